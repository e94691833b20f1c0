#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
struct ClipTables {
  std::mutex m;
  std::unordered_map<std::string, AudioClipRef> files;   // content path -> clip
  std::unordered_map<std::string, AudioClipRef> synths;  // registered name -> clip
};
ClipTables& T() {
  static ClipTables t;
  return t;
}

constexpr const char* kSynthPrefix = "synth:";

/// Linear resampling of `inFrames` stereo frames, `sample(frame, channel)` giving each as a float, to the mix
/// rate: exact lengths (SDL's stream resampler keeps a tail back).
template <class Sample>
std::vector<float> ResampleFrames(size_t inFrames, int fromRate, Sample sample) {
  std::vector<float> out;
  if (fromRate == AudioClip::kRate || inFrames == 0) {
    out.resize(inFrames * 2);
    for (size_t i = 0; i < inFrames; ++i)
      for (size_t c = 0; c < 2; ++c) out[2 * i + c] = sample(i, c);
    return out;
  }
  const double step = static_cast<double>(fromRate) / AudioClip::kRate;
  auto outFrames = static_cast<size_t>(std::llround(static_cast<double>(inFrames) / step));
  out.resize(outFrames * 2);
  for (size_t i = 0; i < outFrames; ++i) {
    double x = static_cast<double>(i) * step;
    auto i0 = std::min(static_cast<size_t>(x), inFrames - 1);
    size_t i1 = std::min(i0 + 1, inFrames - 1);
    auto f = static_cast<float>(x - static_cast<double>(i0));
    for (size_t c = 0; c < 2; ++c) out[2 * i + c] = sample(i0, c) * (1 - f) + sample(i1, c) * f;
  }
  return out;
}

/// The same for `samples` floats of interleaved stereo.
std::vector<float> Resample(const float* in, size_t samples, int fromRate) {
  return ResampleFrames(samples / 2, fromRate, [in](size_t i, size_t c) { return in[2 * i + c]; });
}

/// 8-bit unsigned or 16-bit signed PCM, mono or stereo, straight into interleaved float stereo at the mix
/// rate: the very arithmetic of SDL's conversion to float stereo followed by Resample, without the widened
/// copy between them (eight times an 8-bit mono track's bytes). False for any other layout.
bool DirectToMix(const void* buf, size_t bytes, SDL_AudioFormat fmt, int channels, int rate, std::vector<float>& out) {
  if ((fmt != AUDIO_U8 && fmt != AUDIO_S16SYS) || (channels != 1 && channels != 2)) return false;
  const auto* in = static_cast<const Uint8*>(buf);
  const size_t width = fmt == AUDIO_U8 ? 1 : 2;
  const size_t stride = width * static_cast<size_t>(channels);
  const size_t inFrames = bytes / stride;
  auto sample = [&](size_t frame, size_t c) {
    const size_t at = frame * stride + (channels == 2 ? c * width : 0);
    if (fmt == AUDIO_U8) return static_cast<float>(in[at]) * (1.0f / 128.0f) - 1.0f;
    Sint16 v;
    std::memcpy(&v, in + at, sizeof v);
    return static_cast<float>(v) * (1.0f / 32768.0f);
  };
  out = ResampleFrames(inFrames, rate, sample);
  return true;
}

/// Any PCM the SDL can describe -> interleaved float stereo at the mix rate. A music track is tens of
/// megabytes decoded, so the samples are copied as few times as the conversion allows: once when they are
/// float stereo already, else converted in one buffer that becomes the clip's when no resampling is due.
bool ConvertToMix(const void* buf, size_t bytes, SDL_AudioFormat fmt, int channels, int rate,
                  std::vector<float>& out, std::string& error) {
  // Sample format and channel layout through SDL at the source rate (exact), then our own resampling.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, fmt, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, AudioClip::kChannels, rate) < 0) {
    error = std::string("cannot convert the sound: ") + SDL_GetError();
    return false;
  }
  if (!cvt.needed) {
    out = Resample(static_cast<const float*>(buf), bytes / sizeof(float), rate);
    return true;
  }
  cvt.len = static_cast<int>(bytes);
  const size_t workBytes = bytes * static_cast<size_t>(std::max(cvt.len_mult, 1));
  std::vector<float> work((workBytes + sizeof(float) - 1) / sizeof(float));
  std::memcpy(work.data(), buf, bytes);
  cvt.buf = reinterpret_cast<Uint8*>(work.data());
  if (SDL_ConvertAudio(&cvt) < 0) {
    error = std::string("cannot convert the sound: ") + SDL_GetError();
    return false;
  }
  const size_t samples = static_cast<size_t>(cvt.len_cvt) / sizeof(float) / AudioClip::kChannels * AudioClip::kChannels;
  if (rate != AudioClip::kRate) {
    out = Resample(work.data(), samples, rate);
    return true;
  }
  work.resize(samples);
  if (work.capacity() > samples + samples / 8) work.shrink_to_fit();
  out = std::move(work);
  return true;
}

std::string Stem(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

bool EndsWith(const std::string& s, const char* suffix) {
  size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

bool Decode(const std::string& contentPath, std::vector<float>& out, std::string& error) {
  std::string file = Assets::Resolve(contentPath).string();
  // A WAV file is read as it is stored and converted once (a music track is a megabyte of 8-bit mono); the
  // mixer's own reader would first widen it to the device's format, twenty-odd megabytes held at once.
  if (AudioSystem::mixerOpen() && !EndsWith(contentPath, ".wav")) {
    // The mixer decodes OGG into the format it was opened with.
    Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!c) {
      error = std::string("cannot read the sound ") + contentPath + ": " + Mix_GetError();
      return false;
    }
    int rate = 0, channels = 0;
    Uint16 fmt = 0;
    Mix_QuerySpec(&rate, &fmt, &channels);
    bool ok = ConvertToMix(c->abuf, c->alen, fmt, channels, rate, out, error);
    Mix_FreeChunk(c);
    return ok;
  }
  if (!EndsWith(contentPath, ".wav")) {
    error = "cannot read the sound " + contentPath + ": only WAV files decode without the audio mixer";
    return false;
  }
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &buf, &len)) {
    error = std::string("cannot read the sound ") + contentPath + ": " + SDL_GetError();
    return false;
  }
  bool ok = DirectToMix(buf, len, spec.format, spec.channels, spec.freq, out) ||
            ConvertToMix(buf, len, spec.format, spec.channels, spec.freq, out, error);
  SDL_FreeWAV(buf);
  return ok;
}
}  // namespace

/// The samples of a deferred clip: made once, by the loader thread or by the first thread that needs
/// them, whichever comes first.
struct AudioClip::Pending {
  std::mutex m;
  std::condition_variable cv;
  bool started = false;
  bool done = false;
  std::function<std::vector<float>()> make;
  std::vector<float> stereo;
  std::string name;

  /// Makes the samples unless another thread has started; false when one has.
  bool RunIfFirst() {
    {
      std::lock_guard lk(m);
      if (started) return false;
      started = true;
    }
    std::vector<float> out;
    try {
      out = make();
    } catch (const std::exception& e) {
      Debug::LogError(fmt::format("synthesised clip {}: {}", name, e.what()));
      out.clear();
    }
    {
      std::lock_guard lk(m);
      stereo = std::move(out);
      make = nullptr;
      done = true;
    }
    cv.notify_all();
    return true;
  }
  std::vector<float> Take() {
    if (!RunIfFirst()) {
      std::unique_lock lk(m);
      cv.wait(lk, [this] { return done; });
    }
    std::lock_guard lk(m);
    return std::move(stereo);
  }
};

namespace {
/// One thread that makes deferred clips in the order they were registered. It is stopped before the
/// program ends (a clip decoding while the statics it reads are destroyed crashed the exit), and starts
/// again with the next clip queued after that.
class ClipLoader {
 public:
  static ClipLoader& Get() {
    static ClipLoader* loader = new ClipLoader();  // never destroyed: Stop() ends its thread
    return *loader;
  }
  void Enqueue(std::weak_ptr<AudioClip::Pending> p);
  /// Waits for the clip being made to be done and ends the thread; what is still queued is made on
  /// first use.
  void Stop();

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::condition_variable idle_;
  std::deque<std::weak_ptr<AudioClip::Pending>> queue_;
  bool running_ = false;
  bool stop_ = false;
  void Loop();
};
}  // namespace

void ClipLoader::Enqueue(std::weak_ptr<AudioClip::Pending> p) {
  {
    std::lock_guard lk(m_);
    queue_.push_back(std::move(p));
    if (!running_) {
      running_ = true;
      stop_ = false;
      std::thread([this] { Loop(); }).detach();
    }
  }
  cv_.notify_one();
}

void ClipLoader::Stop() {
  std::unique_lock lk(m_);
  if (!running_) return;
  stop_ = true;
  cv_.notify_all();
  idle_.wait(lk, [this] { return !running_; });
}

void ClipLoader::Loop() {
  for (;;) {
    std::weak_ptr<AudioClip::Pending> next;
    {
      std::unique_lock lk(m_);
      cv_.wait(lk, [this] { return !queue_.empty() || stop_; });
      if (stop_) {
        running_ = false;
        idle_.notify_all();
        return;
      }
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    if (auto p = next.lock()) p->RunIfFirst();
  }
}

void AudioClip::StopLoading() { ClipLoader::Get().Stop(); }

AudioClip::AudioClip(std::string name, std::string handle, std::vector<float> stereo)
    : name_(std::move(name)), handle_(std::move(handle)) {
  Adopt(std::move(stereo));
}

AudioClip::AudioClip(std::string name, std::string handle, std::shared_ptr<Pending> pending)
    : name_(std::move(name)), handle_(std::move(handle)), pending_(std::move(pending)) {}

void AudioClip::Adopt(std::vector<float> stereo) const {
  data_ = std::move(stereo);
  data_.resize(data_.size() / kChannels * kChannels);
  chunk_ = std::make_unique<Mix_Chunk>();
  chunk_->allocated = 0;  // the data belongs to the clip
  chunk_->abuf = reinterpret_cast<Uint8*>(data_.data());
  chunk_->alen = static_cast<Uint32>(data_.size() * sizeof(float));
  chunk_->volume = MIX_MAX_VOLUME;
}

void AudioClip::Ready() const {
  if (!pending_) return;
  std::call_once(ready_, [this] {
    Adopt(pending_->Take());
    pending_.reset();
  });
}

AudioClip::~AudioClip() {
  // No channel may go on reading the data once it is gone.
  if (chunk_) AudioSystem::ReleaseChunk(chunk_.get());
}

const std::vector<float>& AudioClip::data() const {
  Ready();
  return data_;
}

Mix_Chunk* AudioClip::chunk() const {
  Ready();
  return chunk_.get();
}

float AudioClip::peak() const {
  float p = 0;
  for (float s : data()) p = std::max(p, std::fabs(s));
  return p;
}

std::unique_lock<std::recursive_mutex> AudioClip::HoldDecoding() {
  static std::recursive_mutex decoding;
  return std::unique_lock<std::recursive_mutex>(decoding);
}

namespace {
/// A file that opens and starts as a RIFF/WAVE or Ogg stream: worth decoding off the frame.
bool LooksDecodable(const std::string& contentPath) {
  std::FILE* f = std::fopen(Assets::Resolve(contentPath).string().c_str(), "rb");
  if (!f) return false;
  unsigned char head[12] = {};
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) return true;
  return n >= 4 && std::memcmp(head, "OggS", 4) == 0;
}
}  // namespace

AudioClipRef AudioClip::Load(const std::string& contentPath, std::string* error) {
  {
    std::lock_guard lk(T().m);
    auto it = T().files.find(contentPath);
    if (it != T().files.end()) return it->second;
  }
  if (AudioSystem::mixerOpen() && LooksDecodable(contentPath)) {
    auto pending = std::make_shared<Pending>();
    pending->name = contentPath;
    pending->make = [contentPath] {
      auto hold = HoldDecoding();
      std::vector<float> out;
      std::string err;
      if (!Decode(contentPath, out, err)) {
        Debug::LogError(err);
        out.clear();
      }
      return out;
    };
    AudioClipRef clip(new AudioClip(Stem(contentPath), contentPath, pending));
    {
      std::lock_guard lk(T().m);
      auto [it, added] = T().files.emplace(contentPath, clip);
      if (!added) return it->second;  // another thread loaded it meanwhile
    }
    ClipLoader::Get().Enqueue(pending);
    return clip;
  }
  std::vector<float> data;
  std::string err;
  if (!Decode(contentPath, data, err)) {
    if (error) *error = err;
    return nullptr;
  }
  auto clip = std::make_shared<const AudioClip>(Stem(contentPath), contentPath, std::move(data));
  std::lock_guard lk(T().m);
  T().files[contentPath] = clip;
  return clip;
}

namespace {
std::vector<float> MonoToMix(const std::string& name, const std::vector<float>& mono, int sampleRate) {
  std::vector<float> stereo;
  if (sampleRate == AudioClip::kRate) {
    stereo.resize(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
  } else {
    std::string err;
    if (!ConvertToMix(mono.data(), mono.size() * sizeof(float), AUDIO_F32SYS, 1, sampleRate, stereo, err))
      throw std::runtime_error("synthesised clip " + name + ": " + err);
  }
  return stereo;
}
}  // namespace

AudioClipRef AudioClip::Register(const std::string& name, const std::vector<float>& mono, int sampleRate) {
  auto clip = std::make_shared<const AudioClip>(name, kSynthPrefix + name, MonoToMix(name, mono, sampleRate));
  std::lock_guard lk(T().m);
  T().synths[name] = clip;
  return clip;
}

AudioClipRef AudioClip::RegisterDeferred(const std::string& name, std::function<std::vector<float>()> make,
                                         int sampleRate) {
  auto pending = std::make_shared<Pending>();
  pending->name = name;
  pending->make = [name, make = std::move(make), sampleRate] { return MonoToMix(name, make(), sampleRate); };
  AudioClipRef clip(new AudioClip(name, kSynthPrefix + name, pending));
  {
    std::lock_guard lk(T().m);
    T().synths[name] = clip;
  }
  ClipLoader::Get().Enqueue(pending);
  return clip;
}

AudioClipRef AudioClip::Get(const std::string& handle, std::string* error) {
  if (handle.rfind(kSynthPrefix, 0) == 0) {
    std::string name = handle.substr(std::strlen(kSynthPrefix));
    std::lock_guard lk(T().m);
    auto it = T().synths.find(name);
    if (it != T().synths.end()) return it->second;
    if (error) *error = "no synthesised clip is registered as \"" + name + "\"";
    return nullptr;
  }
  return Load(handle, error);
}

void AudioClip::ClearCache() {
  std::lock_guard lk(T().m);
  T().files.clear();
}

void FieldCodec<AudioClipRef>::Read(const Json& j, AudioClipRef& v, ReadContext& c) {
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) c.Fail("expected an audio clip (a content path or \"synth:<name>\")");
  std::string handle = j.get<std::string>();
  if (handle.empty()) return;
  std::string error;
  v = AudioClip::Get(handle, &error);
  if (!v) c.Fail(error);
}

}  // namespace engine
