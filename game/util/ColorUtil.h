#pragma once
// Colour helpers: designer colours written as hexadecimal text.
#include <string>

#include "engine/core/Math.h"

namespace util {

class ColorUtil {
 public:
  /// "RRGGBBAA" or "RRGGBB" (opaque), with or without one leading "#", each byte over 255. Text that is
  /// not a hexadecimal number of at most eight digits throws std::invalid_argument naming it.
  static engine::Color hexToColor(const std::string& hex);
  /// The same colour with alpha 1.
  static engine::Color ExcludeAlpha(engine::Color c);
};

}  // namespace util
