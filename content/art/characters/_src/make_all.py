"""Regenerates every SVG under characters/, hud/ and level/, the start screen's generated pieces under ui/, then
ART.md. Run from any folder.

    python3 make_all.py [--out DIR]

DIR receives characters/, hud/, level/, shop/, those ui/ pieces and ART.md (default: content/art, beside this folder's parent).
"""
import argparse
import os
import runpy
import sys

here = os.path.dirname(os.path.abspath(__file__))
os.chdir(here)
sys.path.insert(0, here)
sys.dont_write_bytecode = True

import ink  # noqa: E402  (needs the path above)

parser = argparse.ArgumentParser(description="Regenerates the art and ART.md.")
parser.add_argument("--out", default=ink.ART_ROOT, help="art folder to write (default: %(default)s)")
ink.ART_ROOT = os.path.abspath(parser.parse_args().out)
for script in ("swordsman.py", "dress_sets.py", "enemies.py", "boss.py", "hud.py", "threat.py", "level.py", "level_decor.py", "night.py", "breakables.py",
               "menus.py", "guide.py", "sheet.py"):
    runpy.run_path(script, run_name="__main__")
