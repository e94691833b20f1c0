#pragma once
// An RGBA picture in memory: what a screenshot reads back, what render tests compare.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height) : width_(width), height_(height), rgba_(static_cast<size_t>(width) * height * 4, 0) {}

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  /// Pixel at (x, y), y down from the top row; transparent black outside the picture.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  std::vector<uint8_t>& data() { return rgba_; }
  const std::vector<uint8_t>& data() const { return rgba_; }

  /// Writes a PNG; false (error logged) on failure.
  bool SavePNG(const std::string& file) const;
  /// Reads a PNG (or any format SDL_image knows); false when it cannot.
  static bool Load(const std::string& file, Image& out);

  /// Mean absolute difference of R, G, B over all pixels, 0..255; `diff` (if given) receives a picture
  /// of the per-pixel differences, amplified so small changes show. Different sizes compare as 255.
  static double Compare(const Image& a, const Image& b, Image* diff = nullptr);
  /// The longest straight run, along a row or a column, of pixels where some channel of R, G, B differs by
  /// more than `threshold`: a crack or a stray line shows as a long run even where the mean barely moves.
  /// Different sizes answer the longer side.
  static int LongestDifferingRun(const Image& a, const Image& b, int threshold);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> rgba_;
};

}  // namespace engine
