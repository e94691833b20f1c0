#pragma once
// Where content lives and how text files are read from it. Paths in scene data are relative to the
// content root ("templates/player.json", "art/hat.svg").
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/core/TypeRegistry.h"

namespace engine {

class Assets {
 public:
  template <class T>
  class Cache;

  /// The content root (the source tree's content/ unless set).
  static const std::filesystem::path& Root();
  static void SetRoot(std::filesystem::path p);
  /// Absolute path of a content path.
  static std::filesystem::path Resolve(const std::string& contentPath);
  /// Whole file as text; false with `error` set when it cannot be read.
  static bool ReadText(const std::filesystem::path& file, std::string& out, std::string* error = nullptr);

  /// A JSON data asset by content path, loaded once: read, parsed and handed to `fromJson` (which throws
  /// DataError on bad data); later calls answer the cached result. Null with `error` set when the file
  /// cannot be read, does not parse, or is refused.
  template <class T, class FromJson>
  static std::shared_ptr<T> LoadJsonOnce(Cache<T>& cache, const std::string& contentPath, std::string* error,
                                         FromJson&& fromJson);

  /// A per-type cache of loaded assets keyed by content path, for the modules' loaders.
  template <class T>
  class Cache {
   public:
    std::shared_ptr<T> Get(const std::string& key) {
      std::lock_guard lk(m_);
      auto it = map_.find(key);
      return it == map_.end() ? nullptr : it->second;
    }
    void Put(const std::string& key, std::shared_ptr<T> v) {
      std::lock_guard lk(m_);
      map_[key] = std::move(v);
    }
    void Clear() {
      std::lock_guard lk(m_);
      map_.clear();
    }

   private:
    std::mutex m_;
    std::unordered_map<std::string, std::shared_ptr<T>> map_;
  };
};

/// The file read and parsed, or nullopt with `error` set ("cannot read PATH: why" / "PATH: syntax error: why").
std::optional<nlohmann::json> ReadJsonFile(const std::string& contentPath, std::string* error);

template <class T, class FromJson>
std::shared_ptr<T> Assets::LoadJsonOnce(Cache<T>& cache, const std::string& contentPath, std::string* error,
                                        FromJson&& fromJson) {
  if (auto hit = cache.Get(contentPath)) return hit;
  auto doc = ReadJsonFile(contentPath, error);
  if (!doc) return nullptr;
  std::shared_ptr<T> asset;
  try {
    asset = fromJson(*doc);
  } catch (const DataError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  cache.Put(contentPath, asset);
  return asset;
}

}  // namespace engine
