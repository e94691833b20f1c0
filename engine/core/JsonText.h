#pragma once
// The one way data text becomes JSON. Every fault of the text (a syntax error, invalid UTF-8, a number
// out of range, nesting deeper than any of our data needs) becomes a DataError that names the file and
// the line and column, so a bad file is refused like any other instead of taking the game down.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/TypeRegistry.h"

namespace engine {

/// Deeper nesting than this is refused before parsing: no shipped file comes near it, and every reader
/// that walks a value recursively stays far from the end of its stack.
inline constexpr int kMaxJsonDepth = 600;

/// Byte offset of the first byte of `text` that is not well-formed UTF-8 (overlong forms, surrogates and
/// code points beyond U+10FFFF included), or npos when it all is.
size_t InvalidUtf8At(const std::string& text);

/// "line L, column C" of byte offset `byte` in `text`.
std::string LineColumn(const std::string& text, size_t byte);

/// Throws DataError(file, "", ...) at the first place where arrays and objects nest deeper than
/// `maxDepth` (brackets inside strings are not counted).
void CheckJsonDepth(const std::string& file, const std::string& text, int maxDepth);

/// The reason of a JSON library exception, in words a data author can act on.
std::string JsonFault(const std::string& text, const nlohmann::json::exception& e);

/// Parses `text` read from `file` as J (Json or nlohmann::ordered_json); throws DataError on any fault.
template <class J = Json>
J ParseJsonText(const std::string& file, const std::string& text, int maxDepth = kMaxJsonDepth) {
  CheckJsonDepth(file, text, maxDepth);
  try {
    return J::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw DataError(file, "", JsonFault(text, e));
  }
}

}  // namespace engine
