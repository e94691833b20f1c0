#include "engine/render/InkBrush.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/Math.h"
#include "engine/platform/Window.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393U + y * 668265263U + seed * 2246822519U;
  h = (h ^ (h >> 13U)) * 1274126177U;
  return h ^ (h >> 16U);
}
float Rand(uint32_t x, uint32_t y, uint32_t seed) { return (Hash(x, y, seed) & 0xffffffU) / 16777215.0f; }

// Value noise that repeats every `px` x `py` lattice cells.
float PeriodicNoise(float x, float y, int px, int py, uint32_t seed) {
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  auto w = [](int v, int p) { return static_cast<uint32_t>(((v % p) + p) % p); };
  float a = Rand(w(x0, px), w(y0, py), seed), b = Rand(w(x0 + 1, px), w(y0, py), seed);
  float c = Rand(w(x0, px), w(y0 + 1, py), seed), d = Rand(w(x0 + 1, px), w(y0 + 1, py), seed);
  float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
  return (a * (1 - ux) + b * ux) * (1 - uy) + (c * (1 - ux) + d * ux) * uy;
}

struct BrushData {
  std::vector<float> alpha;  // stroke coverage 0..1
  std::vector<float> rank;   // evened-out dissolve noise 0..1
  BrushData() {
    const int W = InkBrush::kWidth, H = InkBrush::kHeight;
    alpha.resize(static_cast<size_t>(W) * H);
    std::vector<float> noise(alpha.size());
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        float u = static_cast<float>(x) / W, v = (y + 0.5f) / H;
        // Ragged edges: the half-width wanders along the stroke, finely and coarsely.
        float edge = 0.33f + 0.11f * PeriodicNoise(u * 6, 0.5f, 6, 4, 11) + 0.05f * PeriodicNoise(u * 28, 1.5f, 28, 4, 12);
        float d = std::fabs(v - 0.5f);
        float cover = Mathf::Clamp01((edge - d) / 0.03f);
        // Bristle streaks run along the stroke; the outer bristles run dry in patches.
        float streak = PeriodicNoise(u * 2, v * 26, 2, 26, 13);
        float dry = PeriodicNoise(u * 10, v * 18, 10, 18, 14);
        float ink = 0.72f + 0.28f * streak;
        float rim = Mathf::Clamp01((d - edge * 0.45f) / (edge * 0.55f));
        if (dry > 0.78f - 0.25f * rim && streak < 0.55f) ink *= 0.15f;
        alpha[static_cast<size_t>(y) * W + x] = cover * ink;
        // Dissolve noise: a few octaves, the coordinates bent by another noise so blots come out round.
        float wu = u * 8 + 0.6f * PeriodicNoise(u * 8, v * 2, 8, 2, 31), wv = v * 2 + 0.6f * PeriodicNoise(u * 8, v * 2 + 5, 8, 2, 32);
        float n = 0.5f * PeriodicNoise(wu, wv, 8, 2, 21) + 0.25f * PeriodicNoise(wu * 2, wv * 2, 16, 4, 22) +
                  0.15f * PeriodicNoise(wu * 4, wv * 4, 32, 8, 23) + 0.1f * PeriodicNoise(wu * 8, wv * 8, 64, 16, 24);
        noise[static_cast<size_t>(y) * W + x] = n;
      }
    // Rank the noise so thresholds remove evenly: the value of a texel is its rank among all texels.
    std::vector<int> order(noise.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return noise[a] < noise[b]; });
    rank.resize(noise.size());
    for (size_t i = 0; i < order.size(); ++i) rank[order[i]] = static_cast<float>(i) / static_cast<float>(order.size());
  }
};
const BrushData& Data() {
  static BrushData d;
  return d;
}

struct LevelCache {
  unsigned generation = 0;
  TexturePtr textures[InkBrush::kLevels];
};
LevelCache& Levels() {
  static LevelCache c;
  return c;
}
}  // namespace

std::vector<uint8_t> InkBrush::Pixels(int level) {
  const auto& d = Data();
  float t = static_cast<float>(std::clamp(level, 0, kLevels - 1)) / (kLevels - 1);
  std::vector<uint8_t> px(d.alpha.size() * 4);
  for (size_t i = 0; i < d.alpha.size(); ++i) {
    // A soft band just above the threshold gives the dissolving edge a little feathering.
    float keep = t <= 0 ? 1.0f : Mathf::Clamp01((d.rank[i] - t) / 0.04f);
    px[i * 4 + 0] = px[i * 4 + 1] = px[i * 4 + 2] = 255;
    px[i * 4 + 3] = static_cast<uint8_t>(std::lround(255.0f * d.alpha[i] * keep));
  }
  return px;
}

SDL_Texture* InkBrush::TextureFor(float disappear) {
  if (disappear >= 1.0f || !Window::sdlRenderer()) return nullptr;
  int level = std::clamp(static_cast<int>(std::lround(std::max(disappear, 0.0f) * (kLevels - 1))), 0, kLevels - 1);
  if (level == kLevels - 1) return nullptr;
  auto& c = Levels();
  if (c.generation != Window::rendererGeneration()) {
    for (auto& t : c.textures) t.reset();
    c.generation = Window::rendererGeneration();
  }
  if (!c.textures[level]) {
    auto px = Pixels(level);
    c.textures[level] = Texture::FromRGBA(px.data(), kWidth, kHeight, true);
  }
  return c.textures[level] ? c.textures[level]->sdl() : nullptr;
}

}  // namespace engine
