#!/usr/bin/env python3
"""Look at the art as the game rasterises it: SDL2_image (nanosvg inside) through ctypes, no other packages.
usage: preview.py OUT.png SIZE file1.svg [file2.svg ...]   each picture fitted in a SIZE px cell, on rice paper
                                                           (BG=dark for a grey ground, for the white pieces)
       preview.py --compose OUT.png SCALE spec.json         pictures placed by their pivots, SCALE px per unit;
                                                           spec: {"size": [W, H], "items": [{"file", "x", "y"}]}
       preview.py --figures OUT.png SCALE                   every figure assembled from its parts (rigs.py)"""
import ctypes as C, sys, json, re, os
sdl = C.CDLL("libSDL2-2.0.so.0"); img = C.CDLL("libSDL2_image-2.0.so.0")
class Surf(C.Structure):
    _fields_ = [("flags", C.c_uint32), ("format", C.c_void_p), ("w", C.c_int), ("h", C.c_int),
                ("pitch", C.c_int), ("pixels", C.c_void_p)]
class Rect(C.Structure):
    _fields_ = [("x", C.c_int), ("y", C.c_int), ("w", C.c_int), ("h", C.c_int)]
sdl.SDL_RWFromConstMem.restype = C.c_void_p
sdl.SDL_RWFromConstMem.argtypes = [C.c_char_p, C.c_int]
img.IMG_LoadSizedSVG_RW.restype = C.POINTER(Surf)
img.IMG_LoadSizedSVG_RW.argtypes = [C.c_void_p, C.c_int, C.c_int]
sdl.SDL_CreateRGBSurfaceWithFormat.restype = C.POINTER(Surf)
sdl.SDL_CreateRGBSurfaceWithFormat.argtypes = [C.c_uint32, C.c_int, C.c_int, C.c_int, C.c_uint32]
sdl.SDL_MapRGBA.argtypes = [C.c_void_p, C.c_uint8, C.c_uint8, C.c_uint8, C.c_uint8]
sdl.SDL_FillRect.argtypes = [C.POINTER(Surf), C.c_void_p, C.c_uint32]
sdl.SDL_UpperBlitScaled.argtypes = [C.POINTER(Surf), C.c_void_p, C.POINTER(Surf), C.POINTER(Rect)]
sdl.SDL_UpperBlit.argtypes = [C.POINTER(Surf), C.c_void_p, C.POINTER(Surf), C.POINTER(Rect)]
sdl.SDL_SetSurfaceBlendMode.argtypes = [C.POINTER(Surf), C.c_int]
img.IMG_SavePNG.argtypes = [C.POINTER(Surf), C.c_char_p]
sdl.SDL_ConvertSurfaceFormat.restype = C.POINTER(Surf)
sdl.SDL_ConvertSurfaceFormat.argtypes = [C.POINTER(Surf), C.c_uint32, C.c_uint32]
RGBA32 = 0x16762004  # SDL_PIXELFORMAT_ABGR8888 == RGBA32 on little endian

def svg_size(path):
    t = open(path).read()
    head = t[t.find("<svg"):]
    head = head[:head.find(">")]
    w = float(re.search(r'\bwidth="([\d.]+)', head).group(1)); h = float(re.search(r'\bheight="([\d.]+)', head).group(1))
    piv = re.search(r'data-pivot="([\d.\s-]+)"', head)
    pv = [float(x) for x in piv.group(1).split()] if piv else [0.5, 0.5]
    ppu = re.search(r'data-ppu="([\d.]+)"', head)
    return w, h, pv, float(ppu.group(1)) if ppu else 100.0

def load(path, w, h):
    data = open(path, "rb").read()
    rw = sdl.SDL_RWFromConstMem(data, len(data))
    s = img.IMG_LoadSizedSVG_RW(rw, int(w), int(h))
    if not s: raise SystemExit("failed " + path)
    s2 = sdl.SDL_ConvertSurfaceFormat(s, RGBA32, 0)
    sdl.SDL_SetSurfaceBlendMode(s2, 1)
    return s2

def canvas(W, H, bg=(0xF2, 0xEB, 0xDD)):
    c = sdl.SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, RGBA32)
    sdl.SDL_FillRect(c, None, sdl.SDL_MapRGBA(c.contents.format, *bg, 255))
    return c

def blit(dst, src, x, y):
    r = Rect(int(x), int(y), src.contents.w, src.contents.h)
    sdl.SDL_UpperBlit(src, None, dst, C.byref(r))

if sys.argv[1] == "--figures":
    here = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, here)
    from rigs import RIGS
    out, scale = sys.argv[2], float(sys.argv[3])
    cell = int(scale * 2)
    items = []
    for i, name in enumerate(RIGS):
        x = (i - (len(RIGS) - 1) / 2) * cell / scale
        for f, px, py, z in sorted(RIGS[name], key=lambda r: r[3]):
            items.append({"file": os.path.join(here, "..", name, f), "x": x + px, "y": py - 0.35})
    spec_path = "/tmp/figures_spec.json"
    json.dump({"size": [cell * len(RIGS), int(cell * 1.7)], "items": items}, open(spec_path, "w"))
    sys.argv = [sys.argv[0], "--compose", out, str(scale), spec_path]

if sys.argv[1] == "--compose":
    # spec: {"bg":[r,g,b], "items":[{"file":..,"x":units,"y":units (y up), "scale":1}], "size":[W,H]}
    out, scale, spec = sys.argv[2], float(sys.argv[3]), json.load(open(sys.argv[4]))
    W, H = spec["size"]; c = canvas(W, H, tuple(spec.get("bg", [0xF2, 0xEB, 0xDD])))
    for it in spec["items"]:
        w, h, pv, ppu = svg_size(it["file"])
        k = scale / ppu * it.get("scale", 1)
        s = load(it["file"], round(w * k), round(h * k))
        cx, cy = W / 2 + it["x"] * scale, H / 2 - it["y"] * scale
        blit(c, s, cx - pv[0] * s.contents.w, cy - (1 - pv[1]) * s.contents.h)
    img.IMG_SavePNG(c, out.encode()); sys.exit(0)

out, cell = sys.argv[1], int(sys.argv[2]); files = sys.argv[3:]
surfs = []
for f in files:
    w, h, pv, ppu = svg_size(f)
    k = cell / max(w, h)
    surfs.append(load(f, max(1, round(w * k)), max(1, round(h * k))))
cols = min(len(surfs), max(1, 1600 // (cell + 8)))
rows = (len(surfs) + cols - 1) // cols
bg = (0xF2, 0xEB, 0xDD) if os.environ.get("BG") != "dark" else (0x50, 0x50, 0x50)
c = canvas(cols * (cell + 8) + 8, rows * (cell + 8) + 8, bg)
for i, s in enumerate(surfs):
    blit(c, s, 8 + (i % cols) * (cell + 8), 8 + (i // cols) * (cell + 8))
img.IMG_SavePNG(c, out.encode())
