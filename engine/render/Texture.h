#pragma once
// A texture owned by the renderer's current device. Made from a surface or RGBA pixels; freed with its
// last owner, and silently dropped (never freed twice) when the renderer it belongs to has gone.
#include <cstdint>
#include <memory>

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// A texture with the surface's pixels; null (error logged) without an open window or on failure.
  /// `linear` chooses smooth filtering when the texture is drawn scaled.
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, bool linear = true);
  /// A texture from `width` x `height` pixels of 8-bit R, G, B, A (straight alpha), rows top first.
  static std::shared_ptr<Texture> FromRGBA(const uint8_t* rgba, int width, int height, bool linear = true);

  int width() const { return width_; }
  int height() const { return height_; }
  /// The SDL texture, or null once the renderer that made it is gone.
  SDL_Texture* sdl() const;
  /// True while the texture belongs to the live renderer.
  bool valid() const;
  /// Textures alive now (the renderer's debug panel shows it).
  static int liveCount();

 private:
  Texture(SDL_Texture* t, int w, int h, unsigned generation);
  SDL_Texture* tex_ = nullptr;
  int width_ = 0, height_ = 0;
  unsigned generation_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
