/*
 * Builds a map from category to label to sprite out of JSON and answers lookups from it. Load goes
 * through a shared cache and stamps the content path on what FromJson built, while a library taken
 * straight from FromJson keeps an empty path. The field codec depends on that difference: a
 * library with a path is written as that path, one without as a full categories object.
 */
#include "engine/render/SpriteLibraryAsset.h"

#include "engine/core/Assets.h"

namespace engine {

namespace {
Assets::Cache<SpriteLibraryAsset>& Cache() {
  static Assets::Cache<SpriteLibraryAsset> c;
  return c;
}
}  // namespace

// One bad entry fails the whole library: the throw discards the sprites gathered so far, so
// callers get either every listed entry or none.
std::shared_ptr<SpriteLibraryAsset> SpriteLibraryAsset::FromJson(const std::string& file, const Json& doc) {
  auto lib = std::make_shared<SpriteLibraryAsset>();
  if (!doc.is_object() || !doc.contains("categories") || !doc["categories"].is_object())
    throw DataError(file, "", "a sprite library needs an object \"categories\"");
  for (auto& [cat, labels] : doc["categories"].items()) {
    if (!labels.is_object()) throw DataError(file, "/categories/" + cat, "expected an object of label: sprite path");
    for (auto& [label, path] : labels.items()) {
      std::string where = "/categories/" + cat + "/" + label;
      if (!path.is_string()) throw DataError(file, where, "expected a sprite path");
      std::string error;
      auto sp = Sprite::Load(path.get<std::string>(), &error);
      if (!sp) throw DataError(file, where, error);
      lib->entries_[cat][label] = sp;
    }
  }
  return lib;
}

std::shared_ptr<SpriteLibraryAsset> SpriteLibraryAsset::Load(const std::string& contentPath, std::string* error) {
  return Assets::LoadJsonOnce(Cache(), contentPath, error, [&](const Json& doc) {
    auto lib = FromJson(contentPath, doc);
    lib->path_ = contentPath;
    return lib;
  });
}

SpriteRef SpriteLibraryAsset::GetSprite(const std::string& category, const std::string& label) const {
  auto c = entries_.find(category);
  if (c == entries_.end()) return nullptr;
  auto l = c->second.find(label);
  return l == c->second.end() ? nullptr : l->second;
}

std::vector<std::string> SpriteLibraryAsset::GetCategoryNames() const {
  std::vector<std::string> out;
  for (auto& [k, v] : entries_) out.push_back(k);
  return out;
}

std::vector<std::string> SpriteLibraryAsset::GetCategoryLabelNames(const std::string& category) const {
  std::vector<std::string> out;
  auto c = entries_.find(category);
  if (c != entries_.end())
    for (auto& [k, v] : c->second) out.push_back(k);
  return out;
}

// An existing entry is replaced. The path stays as it is, so for a library that has one, Write
// still emits the path alone and not the entries added here.
void SpriteLibraryAsset::AddCategoryLabel(SpriteRef sprite, const std::string& category, const std::string& label) {
  entries_[category][label] = std::move(sprite);
}

void FieldCodec<SpriteLibraryAssetRef>::Read(const Json& j, SpriteLibraryAssetRef& v, ReadContext& c) {
  // Cleared first, so a JSON null leaves the field empty whatever it held before.
  v.reset();
  if (j.is_null()) return;
  if (j.is_string()) {
    std::string error;
    v = SpriteLibraryAsset::Load(j.get<std::string>(), &error);
    if (!v) c.Fail(error);
    return;
  }
  if (!j.is_object()) c.Fail("expected a sprite library path or object");
  try {
    v = SpriteLibraryAsset::FromJson(c.File(), j);
  } catch (const DataError& e) {
    c.Fail(e.reason);
  }
}

Json FieldCodec<SpriteLibraryAssetRef>::Write(const SpriteLibraryAssetRef& v, const WriteContext&) {
  if (!v) return nullptr;
  if (!v->path().empty()) return v->path();
  // Starts as an object so that a library without entries is written as an empty categories
  // object, which FromJson accepts; a null would be rejected.
  Json cats = Json::object();
  for (auto& cat : v->GetCategoryNames())
    for (auto& label : v->GetCategoryLabelNames(cat))
      if (auto sp = v->GetSprite(cat, label)) cats[cat][label] = sp->path();
  return Json{{"categories", cats}};
}

}  // namespace engine
