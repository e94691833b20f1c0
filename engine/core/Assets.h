#pragma once
// Where content lives and how text files are read from it. Paths in scene data are relative to the
// content root ("templates/player.json", "art/hat.svg").
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace engine {

class Assets {
 public:
  /// The content root (the source tree's content/ unless set).
  static const std::filesystem::path& Root();
  static void SetRoot(std::filesystem::path p);
  /// Absolute path of a content path.
  static std::filesystem::path Resolve(const std::string& contentPath);
  /// Whole file as text; false with `error` set when it cannot be read.
  static bool ReadText(const std::filesystem::path& file, std::string& out, std::string* error = nullptr);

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

}  // namespace engine
