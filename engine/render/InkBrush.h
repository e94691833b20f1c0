#pragma once
// The ink shader's brush: a dry-brush stroke texture (ragged edges, bristle streaks) that tiles along
// its length, and its dissolved versions. Dissolving removes texels whose noise value lies below the
// threshold, so 0 keeps the whole stroke and 1 removes all of it; the noise is evened out so that a
// threshold of t removes about a share t of the stroke.
#include <cstdint>
#include <vector>

struct SDL_Texture;

namespace engine {

class InkBrush {
 public:
  static constexpr int kWidth = 256;   // texels along the stroke (one repeat)
  static constexpr int kHeight = 64;   // texels across
  static constexpr int kLevels = 33;   // dissolve steps from 0 to 1

  /// The brush texture dissolved to `disappear` (rounded to the nearest step); null when the stroke is
  /// fully gone (1 and above) or there is no renderer.
  static SDL_Texture* TextureFor(float disappear);
  /// The RGBA texels of a dissolve step (white ink with alpha), rows top first.
  static std::vector<uint8_t> Pixels(int level);
};

}  // namespace engine
