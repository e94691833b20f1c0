#pragma once
// Holds the sprite library that the SpriteResolvers on this object and below it read from.
#include "engine/core/Component.h"
#include "engine/render/SpriteLibraryAsset.h"

namespace engine {

class SpriteLibrary : public Component {
 public:
  /// The sprite for category and label from the library; null when missing.
  SpriteRef GetSprite(const std::string& category, const std::string& label) const;

  static void Reflect(TypeBuilder<SpriteLibrary>& t);

  SpriteLibraryAssetRef spriteLibraryAsset;
};

}  // namespace engine
