#include "engine/render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {
/// An SVG document rasterised to `scale` × its size in RGBA32; null with `error` set on failure. Touches
/// nothing but its arguments, so the raster workers and the main thread may call it at once.
SDL_Surface* RasteriseSvg(const std::string& text, float width, float height, float scale, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
  const int w = std::max(1, static_cast<int>(std::ceil(width * scale)));
  const int h = std::max(1, static_cast<int>(std::ceil(height * scale)));
  SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!raw) {
    error = IMG_GetError();
    return nullptr;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) error = SDL_GetError();
  return s;
}

/// A sheet's raster at one density, made ahead by a raster worker while the scene still loads, or by the
/// first draw that needs it when no worker has started it yet (whichever comes first makes it once).
struct RasterJob {
  std::shared_ptr<const std::string> text;  // the SVG source, shared with the sheet
  float width = 0, height = 0, scale = 1;
  int density = 0;
  std::mutex m;
  std::condition_variable cv;
  bool started = false, done = false;
  SDL_Surface* surface = nullptr;
  std::string error;

  ~RasterJob() {
    if (surface) SDL_FreeSurface(surface);
  }
  /// Makes the raster unless another thread has started it; false when one has.
  bool RunIfFirst() {
    {
      std::lock_guard lk(m);
      if (started) return false;
      started = true;
    }
    std::string err;
    SDL_Surface* s = RasteriseSvg(*text, width, height, scale, err);
    {
      std::lock_guard lk(m);
      surface = s;
      error = std::move(err);
      done = true;
    }
    cv.notify_all();
    return true;
  }
  /// The raster (the caller owns it), made here or waited for; null with `err` set on failure.
  SDL_Surface* Take(std::string& err) {
    if (!RunIfFirst()) {
      std::unique_lock lk(m);
      cv.wait(lk, [this] { return done; });
    }
    std::lock_guard lk(m);
    SDL_Surface* s = surface;
    surface = nullptr;
    err = error;
    return s;
  }
};

/// A few threads that rasterise the sheets a loading scene names, in the order it names them. Jobs are
/// held weakly: a sheet dropped before its turn costs nothing. The pool lives until the program ends and
/// then waits for the rasters in progress (they read only their own copies).
class RasterWorkers {
 public:
  static RasterWorkers& Get() {
    static RasterWorkers w;
    return w;
  }
  void Enqueue(std::weak_ptr<RasterJob> job) {
    {
      std::lock_guard lk(m_);
      if (stop_) return;
      queue_.push_back(std::move(job));
      if (threads_.size() < MaxThreads() && threads_.size() < queue_.size() + busy_)
        threads_.emplace_back([this] { Loop(); });
    }
    cv_.notify_one();
  }
  ~RasterWorkers() {
    {
      std::lock_guard lk(m_);
      stop_ = true;
      queue_.clear();
    }
    cv_.notify_all();
    for (auto& t : threads_) t.join();
  }

 private:
  static size_t MaxThreads() {
    // Leave a core to the main thread, which goes on loading the scene meanwhile.
    const unsigned n = std::thread::hardware_concurrency();
    return std::clamp<size_t>(n > 1 ? n - 1 : 1, 1, 4);
  }
  void Loop() {
    for (;;) {
      std::weak_ptr<RasterJob> next;
      {
        std::unique_lock lk(m_);
        cv_.wait(lk, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        next = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
      }
      if (auto job = next.lock()) job->RunIfFirst();
      std::lock_guard lk(m_);
      --busy_;
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::weak_ptr<RasterJob>> queue_;
  std::vector<std::thread> threads_;
  size_t busy_ = 0;
  bool stop_ = false;
};
}  // namespace

struct Sprite::Sheet {
  std::string file;
  bool svg = false;
  std::shared_ptr<const std::string> text;  // SVG source, or the raw bytes of a bitmap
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
  std::shared_ptr<RasterJob> ahead;  // the raster for the next draw, being made ahead (SVG only)

  ~Sheet() = default;
  SDL_Surface* Rasterise(float scale) const;
  const Texture* TextureFor(int density, float* scaleOut);
  /// Starts making the raster at `density` on a raster worker.
  void RasteriseAhead(int density);
};

namespace {
int g_density = 80;
std::atomic<bool> g_aheadWhenHeadless{false};  // sheets are read on the scene loader's thread too
std::mutex g_cacheMutex;
std::map<std::string, std::shared_ptr<Sprite::Sheet>>& Sheets() {
  static std::map<std::string, std::shared_ptr<Sprite::Sheet>> m;
  return m;
}
std::map<std::string, std::shared_ptr<Sprite>>& Sprites() {
  static std::map<std::string, std::shared_ptr<Sprite>> m;
  return m;
}

bool NameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool NameChar(char c) { return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool WordChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }
bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

/// The attributes of one tag, name="value" or name='value' (scanned by hand: sheets are read while
/// scenes load, where a regular expression engine cost a tenth of the start).
std::map<std::string, std::string> Attributes(const std::string& tag) {
  std::map<std::string, std::string> out;
  const size_t n = tag.size();
  size_t i = 0;
  while (i < n) {
    if (!NameStart(tag[i])) {
      ++i;
      continue;
    }
    size_t nameEnd = i + 1;
    while (nameEnd < n && NameChar(tag[nameEnd])) ++nameEnd;
    size_t k = nameEnd;
    while (k < n && Space(tag[k])) ++k;
    bool ok = k < n && tag[k] == '=';
    size_t close = 0;
    if (ok) {
      ++k;
      while (k < n && Space(tag[k])) ++k;
      ok = k < n && (tag[k] == '"' || tag[k] == '\'');
      if (ok) {
        close = tag.find(tag[k], k + 1);
        ok = close != std::string::npos;
      }
    }
    if (!ok) {
      // Every later start inside this name ends at the same place and fails the same way.
      i = nameEnd;
      continue;
    }
    out[tag.substr(i, nameEnd - i)] = tag.substr(k + 1, close - k - 1);
    i = close + 1;
  }
  return out;
}

/// The next tag from `from` on (`<` letters, a word's end, ... `>`) with a data-sprite="..." attribute:
/// its start and length, or npos.
size_t NextSpriteTag(const std::string& text, size_t from, size_t& length) {
  static const std::string key = "data-sprite";
  for (size_t lt = text.find('<', from); lt != std::string::npos; lt = text.find('<', lt + 1)) {
    size_t k = lt + 1;
    while (k < text.size() && ((text[k] >= 'A' && text[k] <= 'Z') || (text[k] >= 'a' && text[k] <= 'z'))) ++k;
    if (k == lt + 1 || (k < text.size() && WordChar(text[k]))) continue;
    const size_t gt = text.find('>', k);
    if (gt == std::string::npos) return std::string::npos;
    for (size_t at = text.find(key, k); at != std::string::npos && at < gt; at = text.find(key, at + 1)) {
      if (WordChar(text[at - 1])) continue;
      size_t e = at + key.size();
      while (e < gt && Space(text[e])) ++e;
      if (e < gt && text[e] == '=') {
        length = gt + 1 - lt;
        return lt;
      }
    }
  }
  return std::string::npos;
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
  std::string err, source;
  if (!Assets::ReadText(Assets::Resolve(file), source, &err)) {
    if (error) *error = "cannot read " + file + ": " + err;
    return nullptr;
  }
  sheet->text = std::make_shared<const std::string>(std::move(source));
  const std::string& text = *sheet->text;
  std::string ext = file.size() > 4 ? file.substr(file.size() - 4) : "";
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  sheet->svg = ext == ".svg";
  if (sheet->svg) {
    auto open = text.find("<svg");
    auto close = open == std::string::npos ? open : text.find('>', open);
    if (close == std::string::npos) {
      if (error) *error = file + " is not an SVG document";
      return nullptr;
    }
    auto a = Attributes(text.substr(open, close - open));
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
    size_t length = 0;
    for (size_t at = NextSpriteTag(text, 0, length); at != std::string::npos;
         at = NextSpriteTag(text, at + length, length)) {
      auto pa = Attributes(text.substr(at, length));
      Sprite::Sheet::Part p;
      p.rect = {Length(pa["x"]), Length(pa["y"]), Length(pa["width"]), Length(pa["height"])};
      ReadVector2(pa, "data-pivot", p.pivot);
      ReadBorder(pa, p.border);
      if (p.rect.width > 0 && p.rect.height > 0) sheet->parts[pa["data-sprite"]] = p;
    }
  } else {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
      if (error) *error = file + " is not a picture SDL_image can read: " + IMG_GetError();
      return nullptr;
    }
    sheet->width = static_cast<float>(s->w);
    sheet->height = static_cast<float>(s->h);
    SDL_FreeSurface(s);
  }
  // A sheet read while a window is open is drawn soon: its raster is started now, off the main thread
  // (a sheet another thread cached meanwhile drops this one, and its job with it). A headless run draws only
  // the frames it writes out, if any: rasters made ahead there would only be held, most never drawn.
  if (sheet->svg && Window::sdlRenderer() && (!Window::headless() || g_aheadWhenHeadless))
    sheet->RasteriseAhead(Sprite::DensityForScreenHeight(Window::height()));
  std::lock_guard lk(g_cacheMutex);
  auto [it, inserted] = Sheets().emplace(file, sheet);
  return it->second;
}
}  // namespace

SDL_Surface* Sprite::Sheet::Rasterise(float scale) const {
  if (svg) {
    std::string err;
    SDL_Surface* s = RasteriseSvg(*text, width, height, scale, err);
    if (!s) Debug::LogError("the picture " + file + " could not be rasterised: " + err);
    return s;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
  SDL_Surface* raw = IMG_Load_RW(rw, 1);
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
  SDL_Surface* s = nullptr;
  if (ahead && ahead->density == dens) {
    std::string err;
    s = ahead->Take(err);
    if (!s) Debug::LogError("the picture " + file + " could not be rasterised: " + err);
  } else {
    s = Rasterise(scale);
  }
  ahead.reset();
  if (!s) return nullptr;
  texture = Texture::FromSurface(s, true);
  rasterScale = svg ? static_cast<float>(s->w) / width : 1.0f;
  SDL_FreeSurface(s);
  rasterDensity = dens;
  *scaleOut = rasterScale;
  return texture.get();
}

void Sprite::Sheet::RasteriseAhead(int density) {
  auto job = std::make_shared<RasterJob>();
  job->text = text;
  job->width = width;
  job->height = height;
  job->scale = static_cast<float>(density) / ppu;
  job->density = density;
  ahead = job;
  RasterWorkers::Get().Enqueue(job);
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

void Sprite::SetRasteriseAheadWhenHeadless(bool ahead) { g_aheadWhenHeadless = ahead; }
void Sprite::SetDensity(int texelsPerUnit) { g_density = std::clamp(texelsPerUnit, 8, 512); }
int Sprite::DensityForScreenHeight(int height) {
  return std::clamp(std::max(16, static_cast<int>(std::ceil(height / 10.0 / 16.0)) * 16), 8, 512);
}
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
