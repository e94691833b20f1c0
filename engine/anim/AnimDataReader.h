#pragma once
// Reads the animation content files (clips, controllers, timelines) with the place of every mistake:
// errors are DataError(file, JSON pointer, reason), like scene data.
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace engine {

class AnimDataReader : public ReadContext {
 public:
  explicit AnimDataReader(std::string file) : file_(std::move(file)) {}

  /// Parses a content file (content path) or throws DataError naming it.
  static Json ParseFile(const std::string& contentPath);

  /// `j[key]` as a number / string / bool, `fallback` when absent; wrong types fail at that place.
  float Number(const Json& j, const char* key, float fallback);
  std::string String(const Json& j, const char* key, const std::string& fallback);
  bool Bool(const Json& j, const char* key, bool fallback);
  /// `j[key]` as a string that must be there.
  std::string RequiredString(const Json& j, const char* key);
  /// `j[key]` as an array (empty when absent).
  const Json& Array(const Json& j, const char* key);
  /// Enters an object member or array index for messages; Leave() goes back.
  void Enter(const std::string& token) { Push(token); }
  void Enter(size_t index) { Push(std::to_string(index)); }
  void Leave() { Pop(); }

  void DeferReference(const Json&, ResolveReference) override { Fail("references to scene objects are not allowed here"); }
  std::string Where() const override;
  const std::string& File() const override { return file_; }
  void Push(const std::string& token) override { path_.push_back(token); }
  void Pop() override {
    if (!path_.empty()) path_.pop_back();
  }

 private:
  std::string file_;
  std::vector<std::string> path_;
};

}  // namespace engine
