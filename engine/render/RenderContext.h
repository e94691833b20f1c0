#pragma once
// One frame being drawn: the camera's view (world units to screen pixels) and a batch of triangles
// that is sent to SDL_RenderGeometry whenever the texture changes.
#include <SDL.h>

#include <vector>

#include "engine/core/Math.h"

namespace engine {

class RenderContext {
 public:
  /// A view centred on `camera` (world units) showing 2 x `orthographicSize` units of height.
  RenderContext(SDL_Renderer* renderer, int width, int height, Vector2 camera, float orthographicSize);
  ~RenderContext();

  /// World point to screen pixels (y down).
  Vector2 WorldToScreen(Vector2 w) const {
    return {(w.x - camera_.x) * pixelsPerUnit_ + width_ * 0.5f, height_ * 0.5f - (w.y - camera_.y) * pixelsPerUnit_};
  }
  /// Screen pixels per world unit.
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  /// The world point at the middle of the view.
  Vector2 camera() const { return camera_; }
  int width() const { return width_; }
  int height() const { return height_; }
  SDL_Renderer* sdl() const { return renderer_; }

  /// Queues triangles in screen pixels; `texture` null draws vertex colours only.
  void AddGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices, int indexCount);
  /// Queues a quad: corners in order (0,1,2,3) around the quad, with their texture coordinates. On the software
  /// renderer an axis-aligned quad is snapped to whole pixels, so quads sharing an edge meet without a crack.
  /// A quad wholly off the screen is dropped.
  void AddQuad(SDL_Texture* texture, const Vector2 corners[4], const Vector2 uvs[4], SDL_Color color);
  /// Sends what is queued.
  void Flush();
  /// SDL geometry calls made so far.
  int drawCalls() const { return drawCalls_; }
  /// Quads dropped so far for lying off the screen.
  int culledQuads() const { return culled_; }

  static SDL_Color ToSDL(const Color& c);
  /// Rounds the corners of a quad (in order around it) to whole pixels when it is axis-aligned: the software
  /// renderer copies such a quad with its position and size each truncated, which leaves a crack between
  /// neighbours on fractional edges; rounded, the same edge lands on the same pixel in both. False if not aligned.
  static bool SnapAlignedQuad(SDL_Vertex* const corners[4]);

 private:
  SDL_Renderer* renderer_;
  int width_, height_;
  Vector2 camera_;
  float pixelsPerUnit_;
  SDL_Texture* batchTexture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int drawCalls_ = 0;
  int culled_ = 0;
  bool errorLogged_ = false;
  bool software_ = false;  // SDL's software renderer: axis-aligned quads are snapped to whole pixels
};

}  // namespace engine
