/*
 * Copies the sprite named by category and label from a library into the neighbouring
 * SpriteRenderer. Awake, OnEnable and SetCategoryAndLabel resolve at once, while LateUpdate
 * compares the names with those of the last attempt and resolves only on a difference.
 */
#include "engine/render/SpriteResolver.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void SpriteResolver::Awake() { ResolveSpriteToSpriteRenderer(); }
void SpriteResolver::OnEnable() { ResolveSpriteToSpriteRenderer(); }
void SpriteResolver::LateUpdate() {
  if (category != resolvedCategory_ || label != resolvedLabel_) ResolveSpriteToSpriteRenderer();
}

SpriteLibrary* SpriteResolver::spriteLibrary() const { return GetComponentInParent<SpriteLibrary>(true); }

bool SpriteResolver::ResolveSpriteToSpriteRenderer() {
  // Recorded before the early returns, so a failed lookup is not repeated every frame. A change in
  // the library alone goes unnoticed by LateUpdate and needs an explicit call.
  resolvedCategory_ = category;
  resolvedLabel_ = label;
  if (category.empty() || label.empty()) return false;
  SpriteLibrary* lib = spriteLibrary();
  auto* sr = GetComponent<SpriteRenderer>();
  if (!lib || !sr) return false;
  SpriteRef sp = lib->GetSprite(category, label);
  if (!sp) return false;
  sr->sprite = sp;
  return true;
}

bool SpriteResolver::SetCategoryAndLabel(const std::string& cat, const std::string& lab) {
  category = cat;
  label = lab;
  if (ResolveSpriteToSpriteRenderer()) return true;
  Debug::LogWarning("sprite library has no entry " + cat + "/" + lab + " for " + gameObject()->name);
  return false;
}

void SpriteResolver::Reflect(TypeBuilder<SpriteResolver>& t) {
  t.Field("category", &SpriteResolver::category).Field("label", &SpriteResolver::label);
}

}  // namespace engine
