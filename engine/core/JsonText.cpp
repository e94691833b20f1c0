/*
 * Locates faults in JSON text and words them for a person. CheckJsonDepth runs before the library
 * parse and throws on deep nesting; JsonFault runs after a failed parse and turns the library's
 * exception into a message. Both take their position from LineColumn. InvalidUtf8At is a separate
 * check of the raw bytes.
 */
#include "engine/core/JsonText.h"

namespace engine {

size_t InvalidUtf8At(const std::string& text) {
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = b[i];
    size_t len;
    unsigned lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      // After E0, a second byte below A0 would encode less than U+0800, which two bytes already
      // hold; after ED, one above 9F would be a surrogate.
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return i;
    }
    // A sequence cut off by the end of the text is reported at its lead byte, and the reads below
    // stay inside the buffer.
    if (i + len > n) return i;
    for (size_t k = 1; k < len; ++k) {
      const unsigned char t = b[i + k];
      if (k == 1 ? (t < lo || t > hi) : (t < 0x80 || t > 0xBF)) return i;
    }
    i += len;
  }
  return std::string::npos;
}

std::string LineColumn(const std::string& text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

void CheckJsonDepth(const std::string& file, const std::string& text, int maxDepth) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth)
        throw DataError(file, "", "nested deeper than " + std::to_string(maxDepth) + " levels at " + LineColumn(text, i));
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A stray closer at depth zero is ignored here and left for the parser to report.
      --depth;
    }
  }
}

std::string JsonFault(const std::string& text, const nlohmann::json::exception& e) {
  // The library's byte position starts at 1, so one is taken off to get an offset.
  if (const auto* p = dynamic_cast<const nlohmann::json::parse_error*>(&e))
    return "syntax error at " + LineColumn(text, p->byte > 0 ? p->byte - 1 : 0) + ": " + e.what();
  if (e.id == 406) {
    // The library names the number but not its place: the first occurrence of that token is it.
    const std::string what = e.what();
    // The message quotes the number, so the text between its first and last quote is the token to
    // look up.
    const size_t open = what.find('\''), close = what.rfind('\'');
    std::string where;
    if (open != std::string::npos && close > open + 1) {
      const size_t at = text.find(what.substr(open + 1, close - open - 1));
      if (at != std::string::npos) where = " at " + LineColumn(text, at);
    }
    return "a number out of range" + where + ": " + what;
  }
  return e.what();
}

}  // namespace engine
