#pragma once
// Named pictures grouped by category, e.g. category "cap" with labels "初始装备", "斗笠2". Content file:
//   { "categories": { "cap": { "初始装备": "art/hat0.svg", "斗笠2": "art/dress.svg#hat2" } } }
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteLibraryAsset {
 public:
  /// Loads (cached) a library from a content path; null with `error` set on bad data.
  static std::shared_ptr<SpriteLibraryAsset> Load(const std::string& contentPath, std::string* error = nullptr);
  /// A library from JSON in the format above; `file` names it in messages. Throws DataError on bad data.
  static std::shared_ptr<SpriteLibraryAsset> FromJson(const std::string& file, const Json& doc);

  /// The sprite under category and label; null when either is unknown.
  SpriteRef GetSprite(const std::string& category, const std::string& label) const;
  std::vector<std::string> GetCategoryNames() const;
  std::vector<std::string> GetCategoryLabelNames(const std::string& category) const;
  /// Adds or replaces an entry (run-time libraries, tests).
  void AddCategoryLabel(SpriteRef sprite, const std::string& category, const std::string& label);
  /// Content path of a loaded library; "" for one written inline or made at run time.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::map<std::string, std::map<std::string, SpriteRef>> entries_;
};

using SpriteLibraryAssetRef = std::shared_ptr<SpriteLibraryAsset>;

/// A library field: a content path ("art/dress.library.json") or the library object inline.
template <>
struct FieldCodec<SpriteLibraryAssetRef> {
  static void Read(const Json& j, SpriteLibraryAssetRef& v, ReadContext& c);
  static Json Write(const SpriteLibraryAssetRef& v, const WriteContext&);
};

}  // namespace engine
