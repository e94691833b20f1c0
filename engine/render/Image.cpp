/*
 * Reads, writes and compares pictures held as tightly packed rows of four bytes per pixel, in R,
 * G, B, A order. Load and SavePNG pass through SDL surfaces, while the two comparisons work on the
 * stored bytes through GetPixel and leave alpha out.
 */
#include "engine/render/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

Color32 Image::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // Rows follow each other without padding: in a picture 10 wide, pixel (3, 2) starts at byte (2 *
  // 10 + 3) * 4 = 92.
  const uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &rgba_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

bool Image::SavePNG(const std::string& file) const {
  if (empty()) {
    Debug::LogError("nothing to write to " + file + ": the picture is empty");
    return false;
  }
  // The surface borrows rgba_ rather than copying it, so the vector must stay put until
  // SDL_FreeSurface, which leaves the borrowed pixels alone.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba_.data()), width_, height_, 32,
                                                      width_ * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  int rc = IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) Debug::LogError("the picture could not be written to " + file + ": " + IMG_GetError());
  return rc == 0;
}

bool Image::Load(const std::string& file, Image& out) {
  SDL_Surface* s = IMG_Load(file.c_str());
  if (!s) return false;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  // The first surface is released before the result is checked, so a failed conversion does not
  // leak it. Until that check passes, `out` keeps its old picture.
  SDL_FreeSurface(s);
  if (!c) return false;
  out = Image(c->w, c->h);
  SDL_LockSurface(c);
  // Copied row by row because a surface's pitch may be larger than its width times 4.
  for (int y = 0; y < c->h; ++y)
    std::copy_n(static_cast<const uint8_t*>(c->pixels) + static_cast<size_t>(y) * c->pitch, c->w * 4,
                out.rgba_.begin() + static_cast<ptrdiff_t>(y) * c->w * 4);
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  return true;
}

double Image::Compare(const Image& a, const Image& b, Image* diff) {
  // Empty pictures also answer 255, which keeps the final division away from a zero pixel count.
  if (a.width_ != b.width_ || a.height_ != b.height_ || a.empty()) {
    if (diff) *diff = Image();
    return 255.0;
  }
  if (diff) *diff = Image(a.width_, a.height_);
  double sum = 0;
  for (int y = 0; y < a.height_; ++y)
    for (int x = 0; x < a.width_; ++x) {
      Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      int dr = std::abs(p.r - q.r), dg = std::abs(p.g - q.g), db = std::abs(p.b - q.b);
      // A pixel whose red differs by 3 and whose other channels match adds 1.0 here and shows as
      // red 12 in `diff`. Differences of 64 or more saturate at 255.
      sum += (dr + dg + db) / 3.0;
      if (diff) {
        auto amp = [](int d) { return static_cast<uint8_t>(std::min(255, d * 4)); };
        diff->SetPixel(x, y, {amp(dr), amp(dg), amp(db), 255});
      }
    }
  return sum / (static_cast<double>(a.width_) * a.height_);
}

int Image::LongestDifferingRun(const Image& a, const Image& b, int threshold) {
  if (a.width_ != b.width_ || a.height_ != b.height_) return std::max({a.width_, a.height_, b.width_, b.height_});
  const int w = a.width_, h = a.height_;
  std::vector<uint8_t> differs(static_cast<size_t>(w) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color32 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      // The comparison is strict: with a threshold of 8, a difference of 8 still counts as equal.
      differs[static_cast<size_t>(y) * w + x] = d > threshold;
    }
  int longest = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0, run = 0; x < w; ++x) {
      run = differs[static_cast<size_t>(y) * w + x] ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  // The second pass goes down the columns of the same map. As in the row pass, `run` restarts at 0
  // on each line, so a run cannot carry over from one column into the next.
  for (int x = 0; x < w; ++x)
    for (int y = 0, run = 0; y < h; ++y) {
      run = differs[static_cast<size_t>(y) * w + x] ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  return longest;
}

}  // namespace engine
