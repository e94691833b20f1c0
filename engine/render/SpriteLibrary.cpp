/*
 * Passes sprite lookups on to the assigned library asset, answering null while none is set, and
 * registers that field.
 */
#include "engine/render/SpriteLibrary.h"

namespace engine {

SpriteRef SpriteLibrary::GetSprite(const std::string& category, const std::string& label) const {
  return spriteLibraryAsset ? spriteLibraryAsset->GetSprite(category, label) : nullptr;
}

void SpriteLibrary::Reflect(TypeBuilder<SpriteLibrary>& t) {
  t.Field("spriteLibraryAsset", &SpriteLibrary::spriteLibraryAsset);
}

}  // namespace engine
