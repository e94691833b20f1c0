#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"

namespace engine {

struct Sprite::Sheet {
  std::string file;
  bool svg = false;
  std::string text;  // SVG source, or the raw bytes of a bitmap
  float width = 0, height = 0;
  float ppu = 100;
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border{};
  struct Part {
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    Vector4 border{};
  };
  std::map<std::string, Part> parts;

  // The raster for drawing, at one density at a time.
  int rasterDensity = -1;
  unsigned rasterGeneration = 0;
  float rasterScale = 1;
  TexturePtr texture;

  ~Sheet() = default;
  SDL_Surface* Rasterise(float scale) const;
  const Texture* TextureFor(int density, float* scaleOut);
};

namespace {
int g_density = 80;
std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<Sprite::Sheet>>& Sheets() {
  static std::map<std::string, std::shared_ptr<Sprite::Sheet>> m;
  return m;
}
std::map<std::string, std::shared_ptr<Sprite>>& Sprites() {
  static std::map<std::string, std::shared_ptr<Sprite>> m;
  return m;
}

std::map<std::string, std::string> Attributes(const std::string& tag) {
  std::map<std::string, std::string> out;
  static const std::regex attr(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*("([^"]*)"|'([^']*)'))re");
  for (auto it = std::sregex_iterator(tag.begin(), tag.end(), attr); it != std::sregex_iterator(); ++it)
    out[(*it)[1]] = (*it)[3].matched ? (*it)[3].str() : (*it)[4].str();
  return out;
}

std::vector<float> Numbers(const std::string& s) {
  std::vector<float> v;
  std::string t = s;
  std::replace(t.begin(), t.end(), ',', ' ');
  std::istringstream in(t);
  for (float f; in >> f;) v.push_back(f);
  return v;
}

float Length(const std::string& s) {
  auto v = Numbers(s);  // "120px" reads as 120
  return v.empty() ? 0.0f : v[0];
}

bool ReadVector2(const std::map<std::string, std::string>& a, const char* key, Vector2& out) {
  auto it = a.find(key);
  if (it == a.end()) return false;
  auto v = Numbers(it->second);
  if (v.size() != 2) return false;
  out = {v[0], v[1]};
  return true;
}

bool ReadBorder(const std::map<std::string, std::string>& a, Vector4& out) {
  auto it = a.find("data-border");
  if (it == a.end()) return false;
  auto v = Numbers(it->second);
  if (v.size() != 4) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

std::shared_ptr<Sprite::Sheet> LoadSheet(const std::string& file, std::string* error) {
  {
    std::lock_guard lk(g_cacheMutex);
    auto it = Sheets().find(file);
    if (it != Sheets().end()) return it->second;
  }
  auto sheet = std::make_shared<Sprite::Sheet>();
  sheet->file = file;
  std::string err;
  if (!Assets::ReadText(Assets::Resolve(file), sheet->text, &err)) {
    if (error) *error = "cannot read " + file + ": " + err;
    return nullptr;
  }
  std::string ext = file.size() > 4 ? file.substr(file.size() - 4) : "";
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  sheet->svg = ext == ".svg";
  if (sheet->svg) {
    auto open = sheet->text.find("<svg");
    auto close = open == std::string::npos ? open : sheet->text.find('>', open);
    if (close == std::string::npos) {
      if (error) *error = file + " is not an SVG document";
      return nullptr;
    }
    auto a = Attributes(sheet->text.substr(open, close - open));
    sheet->width = a.count("width") ? Length(a["width"]) : 0;
    sheet->height = a.count("height") ? Length(a["height"]) : 0;
    if ((sheet->width <= 0 || sheet->height <= 0) && a.count("viewBox")) {
      auto vb = Numbers(a["viewBox"]);
      if (vb.size() == 4) {
        sheet->width = vb[2];
        sheet->height = vb[3];
      }
    }
    if (sheet->width <= 0 || sheet->height <= 0) {
      if (error) *error = file + ": the <svg> element needs a width and height (or a viewBox)";
      return nullptr;
    }
    if (a.count("data-ppu")) sheet->ppu = std::max(1e-3f, Length(a["data-ppu"]));
    ReadVector2(a, "data-pivot", sheet->pivot);
    ReadBorder(a, sheet->border);
    static const std::regex part(R"re(<[A-Za-z]+\b[^>]*\bdata-sprite\s*=[^>]*>)re");
    for (auto it = std::sregex_iterator(sheet->text.begin(), sheet->text.end(), part); it != std::sregex_iterator(); ++it) {
      auto pa = Attributes(it->str());
      Sprite::Sheet::Part p;
      p.rect = {Length(pa["x"]), Length(pa["y"]), Length(pa["width"]), Length(pa["height"])};
      ReadVector2(pa, "data-pivot", p.pivot);
      ReadBorder(pa, p.border);
      if (p.rect.width > 0 && p.rect.height > 0) sheet->parts[pa["data-sprite"]] = p;
    }
  } else {
    SDL_RWops* rw = SDL_RWFromConstMem(sheet->text.data(), static_cast<int>(sheet->text.size()));
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
      if (error) *error = file + " is not a picture SDL_image can read: " + IMG_GetError();
      return nullptr;
    }
    sheet->width = static_cast<float>(s->w);
    sheet->height = static_cast<float>(s->h);
    SDL_FreeSurface(s);
  }
  std::lock_guard lk(g_cacheMutex);
  auto [it, inserted] = Sheets().emplace(file, sheet);
  return it->second;
}
}  // namespace

SDL_Surface* Sprite::Sheet::Rasterise(float scale) const {
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  SDL_Surface* raw = nullptr;
  if (svg) {
    int w = std::max(1, static_cast<int>(std::ceil(width * scale)));
    int h = std::max(1, static_cast<int>(std::ceil(height * scale)));
    raw = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
  } else {
    raw = IMG_Load_RW(rw, 1);
  }
  if (!raw) {
    Debug::LogError("the picture " + file + " could not be rasterised: " + IMG_GetError());
    return nullptr;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return s;
}

const Texture* Sprite::Sheet::TextureFor(int dens, float* scaleOut) {
  if (!Window::sdlRenderer()) return nullptr;
  float scale = svg ? static_cast<float>(dens) / ppu : 1.0f;
  if (texture && texture->valid() && (rasterDensity == dens || !svg)) {
    *scaleOut = rasterScale;
    return texture.get();
  }
  SDL_Surface* s = Rasterise(scale);
  if (!s) return nullptr;
  texture = Texture::FromSurface(s, true);
  rasterScale = svg ? static_cast<float>(s->w) / width : 1.0f;
  SDL_FreeSurface(s);
  rasterDensity = dens;
  *scaleOut = rasterScale;
  return texture.get();
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& contentPath, std::string* error) {
  {
    std::lock_guard lk(g_cacheMutex);
    auto it = Sprites().find(contentPath);
    if (it != Sprites().end()) return it->second;
  }
  auto hash = contentPath.find('#');
  std::string file = contentPath.substr(0, hash);
  auto sheet = LoadSheet(file, error);
  if (!sheet) return nullptr;
  auto sp = std::make_shared<Sprite>();
  sp->path_ = contentPath;
  sp->sheet_ = sheet;
  sp->pixelsPerUnit_ = sheet->svg ? sheet->ppu : 100.0f;
  if (hash == std::string::npos) {
    sp->rect_ = {0, 0, sheet->width, sheet->height};
    sp->pivot_ = sheet->pivot;
    sp->border_ = sheet->border;
  } else {
    std::string name = contentPath.substr(hash + 1);
    auto it = sheet->parts.find(name);
    if (it == sheet->parts.end()) {
      if (error) *error = file + " has no sprite named \"" + name + "\"";
      return nullptr;
    }
    sp->rect_ = it->second.rect;
    sp->pivot_ = it->second.pivot;
    sp->border_ = it->second.border;
  }
  std::lock_guard lk(g_cacheMutex);
  auto [it, inserted] = Sprites().emplace(contentPath, sp);
  return it->second;
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vector2 pivot, float pixelsPerUnit) {
  auto sp = std::make_shared<Sprite>();
  sp->runtimeTexture_ = std::move(texture);
  sp->rect_ = rect;
  sp->pivot_ = pivot;
  sp->pixelsPerUnit_ = std::max(pixelsPerUnit, 1e-3f);
  return sp;
}

void Sprite::ClearCache() {
  std::lock_guard lk(g_cacheMutex);
  Sprites().clear();
  Sheets().clear();
}

void Sprite::SetDensity(int texelsPerUnit) { g_density = std::clamp(texelsPerUnit, 8, 512); }
int Sprite::density() { return g_density; }

const Texture* Sprite::texture(Rect* textureRect) const {
  if (runtimeTexture_) {
    if (textureRect) *textureRect = rect_;
    return runtimeTexture_->valid() ? runtimeTexture_.get() : nullptr;
  }
  if (!sheet_) return nullptr;
  float scale = 1;
  const Texture* t = sheet_->TextureFor(g_density, &scale);
  if (t && textureRect)
    *textureRect = {rect_.x * scale, rect_.y * scale, rect_.width * scale, rect_.height * scale};
  return t;
}

bool Sprite::ReadAlpha(std::vector<uint8_t>& alpha, int& w, int& h, int maxSide) const {
  if (!sheet_) return false;
  float longer = std::max(rect_.width, rect_.height);
  float scale = sheet_->svg ? static_cast<float>(std::max(maxSide, 4)) / longer : 1.0f;
  SDL_Surface* s = sheet_->Rasterise(scale);
  if (!s) return false;
  float k = sheet_->svg ? static_cast<float>(s->w) / sheet_->width : 1.0f;
  int x0 = static_cast<int>(std::floor(rect_.x * k)), y0 = static_cast<int>(std::floor(rect_.y * k));
  w = std::max(1, static_cast<int>(std::round(rect_.width * k)));
  h = std::max(1, static_cast<int>(std::round(rect_.height * k)));
  // Bitmaps larger than asked are sampled down by picking the nearest pixel.
  int step = sheet_->svg ? 1 : std::max(1, static_cast<int>(std::ceil(std::max(w, h) / static_cast<float>(maxSide))));
  int ow = (w + step - 1) / step, oh = (h + step - 1) / step;
  alpha.assign(static_cast<size_t>(ow) * oh, 0);
  SDL_LockSurface(s);
  for (int y = 0; y < oh; ++y)
    for (int x = 0; x < ow; ++x) {
      int sx = x0 + x * step, sy = y0 + y * step;
      if (sx < 0 || sy < 0 || sx >= s->w || sy >= s->h) continue;
      const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(sy) * s->pitch + sx * 4;
      alpha[static_cast<size_t>(y) * ow + x] = p[3];
    }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  w = ow;
  h = oh;
  return true;
}

void FieldCodec<SpriteRef>::Read(const Json& j, SpriteRef& v, ReadContext& c) {
  v.reset();
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
  if (!j.is_string()) c.Fail("expected a sprite path such as \"art/x.svg\" or \"art/sheet.svg#name\"");
  std::string error;
  v = Sprite::Load(j.get<std::string>(), &error);
  if (!v) c.Fail(error);
}

}  // namespace engine
