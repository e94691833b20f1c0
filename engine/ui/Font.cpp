/*
 * Turns a font name or path into one shared Font and answers size, advance and glyph queries from
 * it. Load looks in the cache first, then works out the file and face index, and opens one size as
 * a trial before caching, so a font that failed is tried again on the next call. The queries all
 * reach SDL_ttf through AtSize, which opens a size once and keeps it until the Font is destroyed.
 */
#include "engine/ui/Font.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace engine::ui {

namespace {
bool InitTtf() {
  // The static runs the start-up once, so a failure is logged once and remembered, not retried.
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    Debug::LogError(std::string("SDL_ttf could not start: ") + TTF_GetError());
    return false;
  }();
  return ok;
}

std::map<std::string, std::shared_ptr<Font>>& Cache() {
  static std::map<std::string, std::shared_ptr<Font>> c;
  return c;
}
}  // namespace

/// The whole file mapped read-only (nothing when it cannot be mapped: sizes then open the file).
struct Font::Mapping {
  void* data = nullptr;
  size_t size = 0;
  explicit Mapping(const std::string& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // An empty file is left out because mmap refuses a zero length. The upper limit is the largest
    // int, since AtSize hands the size to SDL as an int. The mapping stays valid after the
    // descriptor is closed below.
    if (::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= 0x7fffffff) {
      void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        data = p;
        size = static_cast<size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~Mapping() {
    if (data) ::munmap(data, size);
  }
  Mapping(const Mapping&) = delete;
  Mapping& operator=(const Mapping&) = delete;
};

// The mapping is made from file_, not from the moved-from parameter; this relies on file_ being
// declared before mapping_.
Font::Font(std::string name, std::string file, long face)
    : name_(std::move(name)), file_(std::move(file)), face_(face), mapping_(std::make_unique<Mapping>(file_)) {}

Font::~Font() {
  // A font in the static cache can outlive SDL_ttf at exit, and a face must not be closed after
  // the library has shut down.
  if (TTF_WasInit())
    for (auto& [size, f] : sizes_) TTF_CloseFont(f);
}

std::shared_ptr<Font> Font::Load(const std::string& nameOrPath, std::string* error) {
  std::string key = nameOrPath.empty() ? "ui" : nameOrPath;
  if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  if (!InitTtf()) {
    if (error) *error = "SDL_ttf could not start";
    return nullptr;
  }
  std::string file;
  long face = 0;
  if (key == "ui") {
    file = Platform::FontFile(Platform::FontRole::Ui);
  } else if (key == "title") {
    file = Platform::FontFile(Platform::FontRole::Title);
  } else {
    file = key;
    // The last '#' splits the key: "fonts/x.ttc#1" gives the file "fonts/x.ttc" and face 1. Text
    // that std::stol cannot read as a number throws and ends in the error below.
    if (auto hash = key.rfind('#'); hash != std::string::npos) {
      file = key.substr(0, hash);
      try {
        face = std::stol(key.substr(hash + 1));
      } catch (...) {
        if (error) *error = "bad face index in font \"" + key + "\"";
        return nullptr;
      }
    }
    if (!std::filesystem::path(file).is_absolute()) file = Assets::Resolve(file).string();
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (error) *error = "font file " + file + " is missing";
    return nullptr;
  }
  auto font = std::shared_ptr<Font>(new Font(key, file, face));
  // The trial size is the one HasGlyph uses, so that face is already open when characters are
  // looked up.
  if (!font->AtSize(32)) {
    if (error) *error = "font " + file + " (face " + std::to_string(face) + ") cannot be opened: " + TTF_GetError();
    return nullptr;
  }
  Cache()[key] = font;
  return font;
}

std::shared_ptr<Font> Font::Default() {
  std::string err;
  auto f = Load("ui", &err);
  if (!f) {
    static bool told = false;
    if (!told) Debug::LogError("the UI font is missing: " + err + " (install fonts-wqy-microhei)");
    told = true;
  }
  return f;
}

TTF_Font* Font::AtSize(int px) {
  // Sizes are clamped before the lookup, so 0 shares the entry of 1, and 1500 that of 1000.
  px = px < 1 ? 1 : (px > 1000 ? 1000 : px);
  if (auto it = sizes_.find(px); it != sizes_.end()) return it->second;
  if (!InitTtf()) return nullptr;
  TTF_Font* f = nullptr;
  if (mapping_->data) {
    // Every size reads the one mapping; the stream is closed with the font.
    SDL_RWops* rw = SDL_RWFromConstMem(mapping_->data, static_cast<int>(mapping_->size));
    if (rw) f = TTF_OpenFontIndexRW(rw, 1, px, face_);
  } else {
    f = TTF_OpenFontIndex(file_.c_str(), px, face_);
  }
  if (!f) return nullptr;
  // The shaping hint matters only for whole-string rendering, but keeps the face's Han forms preferred.
  TTF_SetFontScriptName(f, "Hani");
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  sizes_[px] = f;
  return f;
}

bool Font::Advance(int pixelSize, char32_t ch, int& advance) {
  const auto key = std::make_pair(pixelSize, ch);
  auto it = advances_.find(key);
  if (it == advances_.end()) {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
    TTF_Font* f = AtSize(pixelSize);
    const bool ok = f && TTF_GlyphMetrics32(f, static_cast<Uint32>(ch), &minx, &maxx, &miny, &maxy, &adv) == 0;
    // A failure is kept as -1, so a character without metrics is asked for only once per size.
    it = advances_.emplace(key, ok ? adv : -1).first;
  }
  if (it->second < 0) return false;
  advance = it->second;
  return true;
}

bool Font::HasGlyph(char32_t ch) {
  if (auto it = has_.find(ch); it != has_.end()) return it->second;
  TTF_Font* f = AtSize(32);
  bool has = f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(ch)) != 0;
  has_[ch] = has;
  return has;
}

// The "ui" face returns itself even for a missing glyph, as there is nothing further to fall back
// to. The raw pointer stays valid because the cache holds a reference to the default font.
Font* Font::FaceFor(char32_t ch) {
  if (HasGlyph(ch) || name_ == "ui") return this;
  auto d = Default();
  return d ? d.get() : this;
}

}  // namespace engine::ui

namespace engine {
void FieldCodec<ui::FontRef>::Read(const Json& j, ui::FontRef& v, ReadContext& c) {
  v.reset();
  // Null or "" takes the default face, and if that is missing the field stays null with only a log
  // entry. A named font that cannot be loaded fails the read instead.
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
    v = ui::Font::Default();
    return;
  }
  if (!j.is_string()) c.Fail("expected a font: \"ui\", \"title\" or a path");
  std::string err;
  v = ui::Font::Load(j.get<std::string>(), &err);
  if (!v) c.Fail(err);
}
}  // namespace engine
