/*
 * Ties each SDL texture to the generation number of the window renderer that made it. valid()
 * compares that number with the current one, and sdl() and the destructor both go by the answer,
 * so a handle from a vanished renderer is neither handed out nor destroyed.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {
int& Live() {
  static int n = 0;
  return n;
}
}  // namespace

Texture::Texture(SDL_Texture* t, int w, int h, unsigned generation)
    : tex_(t), width_(w), height_(h), generation_(generation) {
  ++Live();
}

// Counts Texture objects, including those whose renderer has gone.
int Texture::liveCount() { return Live(); }

Texture::~Texture() {
  --Live();
  // A texture of a renderer that was closed or recreated was freed with it.
  if (tex_ && valid()) SDL_DestroyTexture(tex_);
}

bool Texture::valid() const { return Window::sdlRenderer() && generation_ == Window::rendererGeneration(); }

SDL_Texture* Texture::sdl() const { return valid() ? tex_ : nullptr; }

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, bool linear) {
  SDL_Renderer* r = Window::sdlRenderer();
  if (!r || !surface) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, surface);
  if (!t) {
    Debug::LogError(std::string("texture could not be created: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  // The constructor is private, so std::make_shared could not call it.
  return std::shared_ptr<Texture>(new Texture(t, surface->w, surface->h, Window::rendererGeneration()));
}

std::shared_ptr<Texture> Texture::FromRGBA(const uint8_t* rgba, int width, int height, bool linear) {
  if (!rgba || width <= 0 || height <= 0) return nullptr;
  // The surface borrows the caller's pixels without copying, and the pitch of width * 4 requires
  // rows without padding. Freeing the surface leaves those pixels to the caller.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto t = FromSurface(s, linear);
  SDL_FreeSurface(s);
  return t;
}

}  // namespace engine
