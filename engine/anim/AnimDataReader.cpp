/*
 * Reads typed members from animation JSON while keeping a stack of path tokens, so that an error
 * can name its place. Each getter pushes its key, checks the type and pops again on success. A
 * failure leaves the key pushed, because Fail has to report it and does not return.
 */
#include "engine/anim/AnimDataReader.h"

#include "engine/core/Assets.h"
#include "engine/core/JsonText.h"

namespace engine {

Json AnimDataReader::ParseFile(const std::string& contentPath) {
  std::string text, error;
  if (!Assets::ReadText(Assets::Resolve(contentPath), text, &error)) throw DataError(contentPath, "", "cannot read: " + error);
  return ParseJsonText(contentPath, text);
}

std::string AnimDataReader::Where() const {
  std::string s;
  // The tokens events, 0 and time give "/events/0/time"; an empty stack gives "", the document
  // root.
  for (auto& p : path_) s += "/" + p;
  return s;
}

float AnimDataReader::Number(const Json& j, const char* key, float fallback) {
  if (!j.contains(key)) return fallback;
  Push(key);
  if (!j[key].is_number()) Fail("expected a number");
  float v = j[key].get<float>();
  Pop();
  return v;
}

std::string AnimDataReader::String(const Json& j, const char* key, const std::string& fallback) {
  if (!j.contains(key)) return fallback;
  Push(key);
  if (!j[key].is_string()) Fail("expected a string");
  std::string v = j[key].get<std::string>();
  Pop();
  return v;
}

bool AnimDataReader::Bool(const Json& j, const char* key, bool fallback) {
  if (!j.contains(key)) return fallback;
  Push(key);
  if (!j[key].is_boolean()) Fail("expected true or false");
  bool v = j[key].get<bool>();
  Pop();
  return v;
}

std::string AnimDataReader::RequiredString(const Json& j, const char* key) {
  // A missing key is reported at its parent, an empty one at the key itself.
  if (!j.contains(key)) Fail(std::string("missing \"") + key + "\"");
  std::string v = String(j, key, "");
  if (v.empty()) {
    Push(key);
    Fail("must not be empty");
  }
  return v;
}

const Json& AnimDataReader::Array(const Json& j, const char* key) {
  // Static because a reference is returned; otherwise the result points into `j`, which must
  // outlive it.
  static const Json empty = Json::array();
  if (!j.contains(key)) return empty;
  if (!j[key].is_array()) {
    Push(key);
    Fail("expected an array");
  }
  return j[key];
}

}  // namespace engine
