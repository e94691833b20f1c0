#pragma once
// A font face for UI texts: "ui" (WenQuanYi Micro Hei, the plain UI face), "title" (AR PL UKai, the
// brush-like face for titles), or a file: an absolute path or a content path ("fonts/x.ttf"), with an
// optional face index after '#' ("fonts/x.ttc#1"). Faces are opened at each size on first use and kept.
// The file is mapped into memory once and every size reads from that mapping (no file reads per glyph).
// Characters a face lacks are taken from the "ui" face.
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/TypeRegistry.h"

typedef struct _TTF_Font TTF_Font;

namespace engine::ui {

class Font {
 public:
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The font of a name ("ui", "title") or a path (cached). Null with `error` set when it cannot be opened.
  static std::shared_ptr<Font> Load(const std::string& nameOrPath, std::string* error = nullptr);
  /// The plain UI face; never null once the system fonts are installed (an error is logged otherwise).
  static std::shared_ptr<Font> Default();

  /// What scene data calls it ("ui", "title" or the path as given).
  const std::string& name() const { return name_; }
  /// The face at `pixelSize` pixels per em (1..1000), opened on first use; null when it cannot be opened.
  TTF_Font* AtSize(int pixelSize);
  /// The pen advance of `ch` at `pixelSize` in pixels (kept per size: layouts ask for the same characters
  /// again and again); false when the face cannot give it.
  bool Advance(int pixelSize, char32_t ch, int& advance);
  /// Whether the face has a glyph for the character.
  bool HasGlyph(char32_t ch);
  /// The face to draw `ch` with: this one, or the "ui" face when this one lacks it.
  Font* FaceFor(char32_t ch);

 private:
  struct Mapping;  // the font file mapped into memory, shared by every size
  Font(std::string name, std::string file, long face);
  std::string name_;
  std::string file_;
  long face_ = 0;
  std::map<int, TTF_Font*> sizes_;
  std::map<char32_t, bool> has_;
  std::map<std::pair<int, char32_t>, int> advances_;  // (pixel size, character) -> advance; -1: none
  std::unique_ptr<Mapping> mapping_;  // outlives the sizes: ~Font closes them first
};

using FontRef = std::shared_ptr<Font>;

}  // namespace engine::ui

namespace engine {
/// A font field: "ui", "title" or a path; null or "" for the "ui" face.
template <>
struct FieldCodec<ui::FontRef> {
  static void Read(const Json& j, ui::FontRef& v, ReadContext& c);
  static Json Write(const ui::FontRef& v, const WriteContext&) { return v ? Json(v->name()) : Json(nullptr); }
};
}  // namespace engine
