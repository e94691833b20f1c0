/*
 * Turns hexadecimal text into a colour by parsing it as one 32-bit number and slicing that into
 * four channels.
 */
#include "util/ColorUtil.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace util {

engine::Color ColorUtil::hexToColor(const std::string& hex) {
  std::string digits = !hex.empty() && hex.front() == '#' ? hex.substr(1) : hex;
  if (digits.size() == 6) digits += "FF";
  uint32_t value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, ec] = std::from_chars(digits.data(), end, value, 16);
  // from_chars also takes a leading minus sign; a colour never has one.
  if (digits.empty() || digits.front() == '-' || ec != std::errc() || stop != end)
    throw std::invalid_argument("不是十六进制颜色：\"" + hex + "\"");
  // Red sits in the highest byte: "#FF8000" becomes FF8000FF, giving 1, 128/255 (about 0.5), 0 and
  // 1.
  auto byte = [value](int shift) { return static_cast<float>((value >> shift) & 0xFFu) / 255.0f; };
  return {byte(24), byte(16), byte(8), byte(0)};
}

engine::Color ColorUtil::ExcludeAlpha(engine::Color c) { return {c.r, c.g, c.b, 1.0f}; }

}  // namespace util
