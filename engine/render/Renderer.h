#pragma once
// Draws the active scene into the window's renderer: the main camera's view of every enabled Renderable
// (sorted by sorting layer, order in layer, then depth), the lens distortion, the vignette of the current
// Volume and the screen flash; then the overlays (the UI registers one) in their order, and last the renderer's debug panel when it is open.
//
// Per frame the runner does: Engine::Frame(dt, true) (its Stage::Render calls RenderFrame), then
// SaveScreenshot(file) when one is due, then Present().
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

struct SDL_Vertex;
struct SDL_Renderer;

namespace engine {

class BackdropCache;

class Renderer {
 public:
  /// Draws a whole frame (world, effects, overlays). Does nothing without an open window or while minimised.
  static void RenderFrame();
  /// Shows the drawn frame.
  static void Present();
  /// Writes the current frame as PNG; draws one first when no frame is waiting to be presented (so game
  /// code may call it at any time). False with an error logged on failure.
  static bool SaveScreenshot(const std::string& path);
  /// The current frame's pixels (drawn first if needed, as above); false without a window.
  static bool ReadPixels(Image& out);

  /// Adds a drawing step after the world and its effects; lower `order` draws first. Returns an id.
  static int AddOverlay(std::function<void()> draw, int order = 0);
  static void RemoveOverlay(int id);

  // ---- immediate drawing in screen pixels, for overlays (the UI) ----
  /// Triangles with per-vertex colour and texture coordinates; `texture` null for colour only. Texture
  /// coordinates must lie within 0..1: SDL refuses the whole call otherwise.
  static void DrawGeometry(const Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                           int indexCount);
  static void FillRect(Rect pixels, Color color);
  /// Limits drawing to `pixels`; null lifts the limit.
  static void SetClipRect(const Rect* pixels);

  /// Size of the frame in pixels (0 without a window or while minimised).
  static int width();
  static int height();
  /// Frames drawn since start; geometry calls in the last frame; renderables drawn in the last frame.
  static int framesRendered();
  /// Whether static runs are drawn through cached tiles (on by default; off draws everything every frame).
  static void SetBackdropCache(bool enabled);
  /// The cache of static runs (its figures, for tests and benchmarks).
  static const BackdropCache& backdrop();
  static int lastDrawCalls();
  static int lastDrawnCount();
  /// Quads of the last frame dropped for lying off the screen.
  static int lastCulledQuads();
  /// Geometry calls and quads (two triangles each, rounded up) the overlays drew in the frame being drawn
  /// or, between frames, in the last one.
  static int overlayDrawCalls();
  static int overlayQuads();
  /// Counts one geometry call of `triangles` by an overlay that draws through SDL itself (the UI).
  static void CountOverlayGeometry(int triangles);
  static SDL_Renderer* sdl();
};

}  // namespace engine
