#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Assets.h"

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

/// Linear resampling of interleaved stereo: exact lengths (SDL's stream resampler keeps a tail back).
std::vector<float> Resample(const std::vector<float>& in, int fromRate) {
  size_t inFrames = in.size() / 2;
  if (fromRate == AudioClip::kRate || inFrames == 0) return in;
  const double step = static_cast<double>(fromRate) / AudioClip::kRate;
  auto outFrames = static_cast<size_t>(std::llround(static_cast<double>(inFrames) / step));
  std::vector<float> out(outFrames * 2);
  for (size_t i = 0; i < outFrames; ++i) {
    double x = static_cast<double>(i) * step;
    auto i0 = std::min(static_cast<size_t>(x), inFrames - 1);
    size_t i1 = std::min(i0 + 1, inFrames - 1);
    auto f = static_cast<float>(x - static_cast<double>(i0));
    for (size_t c = 0; c < 2; ++c) out[2 * i + c] = in[2 * i0 + c] * (1 - f) + in[2 * i1 + c] * f;
  }
  return out;
}

/// Any PCM the SDL can describe -> interleaved float stereo at the mix rate.
bool ConvertToMix(const void* buf, size_t bytes, SDL_AudioFormat fmt, int channels, int rate,
                  std::vector<float>& out, std::string& error) {
  // Sample format and channel layout through SDL at the source rate (exact), then our own resampling.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, fmt, static_cast<Uint8>(channels), rate, AUDIO_F32SYS, AudioClip::kChannels, rate) < 0) {
    error = std::string("cannot convert the sound: ") + SDL_GetError();
    return false;
  }
  cvt.len = static_cast<int>(bytes);
  std::vector<Uint8> work(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(work.data(), buf, bytes);
  cvt.buf = work.data();
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = std::string("cannot convert the sound: ") + SDL_GetError();
    return false;
  }
  size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes;
  std::vector<float> stereo(outBytes / sizeof(float));
  std::memcpy(stereo.data(), work.data(), stereo.size() * sizeof(float));
  stereo.resize(stereo.size() / AudioClip::kChannels * AudioClip::kChannels);
  out = Resample(stereo, rate);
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
  if (AudioSystem::mixerOpen()) {
    // The mixer decodes WAV and OGG into the format it was opened with.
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
  bool ok = ConvertToMix(buf, len, spec.format, spec.channels, spec.freq, out, error);
  SDL_FreeWAV(buf);
  return ok;
}
}  // namespace

AudioClip::AudioClip(std::string name, std::string handle, std::vector<float> stereo)
    : name_(std::move(name)), handle_(std::move(handle)), data_(std::move(stereo)) {
  data_.resize(data_.size() / kChannels * kChannels);
  chunk_ = std::make_unique<Mix_Chunk>();
  chunk_->allocated = 0;  // the data belongs to the clip
  chunk_->abuf = reinterpret_cast<Uint8*>(data_.data());
  chunk_->alen = static_cast<Uint32>(data_.size() * sizeof(float));
  chunk_->volume = MIX_MAX_VOLUME;
}

AudioClip::~AudioClip() {
  // No channel may go on reading the data once it is gone.
  AudioSystem::ReleaseChunk(chunk_.get());
}

Mix_Chunk* AudioClip::chunk() const { return chunk_.get(); }

float AudioClip::peak() const {
  float p = 0;
  for (float s : data_) p = std::max(p, std::fabs(s));
  return p;
}

AudioClipRef AudioClip::Load(const std::string& contentPath, std::string* error) {
  {
    std::lock_guard lk(T().m);
    auto it = T().files.find(contentPath);
    if (it != T().files.end()) return it->second;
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

AudioClipRef AudioClip::Register(const std::string& name, const std::vector<float>& mono, int sampleRate) {
  std::vector<float> stereo;
  if (sampleRate == kRate) {
    stereo.resize(mono.size() * 2);
    for (size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
  } else {
    std::string err;
    if (!ConvertToMix(mono.data(), mono.size() * sizeof(float), AUDIO_F32SYS, 1, sampleRate, stereo, err))
      throw std::runtime_error("synthesised clip " + name + ": " + err);
  }
  auto clip = std::make_shared<const AudioClip>(name, kSynthPrefix + name, std::move(stereo));
  std::lock_guard lk(T().m);
  T().synths[name] = clip;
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
