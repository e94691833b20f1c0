#pragma once
// Reads designer values from a data file outside a scene build (materials, feedback sequences): a bad value
// fails with a DataError naming the file and the JSON pointer; references are refused, since nothing is
// built around them to resolve against.
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace engine {

class FileReadContext : public ReadContext {
 public:
  /// `noReferences` is the reason given when a value is a reference.
  explicit FileReadContext(std::string file, std::string noReferences = "references are not allowed here")
      : file_(std::move(file)), noReferences_(std::move(noReferences)) {}
  void DeferReference(const Json&, ResolveReference) override { Fail(noReferences_); }
  std::string Where() const override {
    std::string s;
    for (auto& t : path_) s += "/" + t;
    return s;
  }
  const std::string& File() const override { return file_; }
  void Push(const std::string& token) override { path_.push_back(token); }
  void Pop() override { path_.pop_back(); }

 private:
  std::string file_;
  std::string noReferences_;
  std::vector<std::string> path_;
};

}  // namespace engine
