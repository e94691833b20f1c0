#pragma once
// Pictures kept in the application's resources, named by their content path without the extension
// (as data assets are): "art/ui/coin" is the picture content/art/ui/coin.svg (or .png).
#include <string>

#include "engine/render/Sprite.h"

namespace quorvel::scripts::util {

class ResourceLoadingUtil {
 public:
  /// The sprite of the picture at `path`; null when no picture is there (a data asset of that name is
  /// not a sprite) or it cannot be read (logged as a warning).
  static engine::SpriteRef LoadSprite(const std::string& path);
};

}  // namespace quorvel::scripts::util
