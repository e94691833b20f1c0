#pragma once
// Picks the picture of a body part by category and label from the nearest SpriteLibrary on this object
// or a parent, and puts it on the SpriteRenderer beside it. Changing the label swaps the picture at once.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class SpriteLibrary;

class SpriteResolver : public Component {
 public:
  void Awake() override;
  void OnEnable() override;
  /// Catches category or label fields written directly since the last resolve.
  void LateUpdate() override;

  /// Sets both and resolves now; false (and the picture kept) when the library has no such entry.
  bool SetCategoryAndLabel(const std::string& category, const std::string& label);
  const std::string& GetCategory() const { return category; }
  const std::string& GetLabel() const { return label; }
  /// Looks the current category and label up again and updates the SpriteRenderer; false when not found.
  bool ResolveSpriteToSpriteRenderer();
  /// The library used (nearest on this object or its parents, inactive ones included).
  SpriteLibrary* spriteLibrary() const;

  static void Reflect(TypeBuilder<SpriteResolver>& t);

  std::string category;
  std::string label;

 private:
  std::string resolvedCategory_, resolvedLabel_;
};

}  // namespace engine
