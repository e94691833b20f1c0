#pragma once
// A sound in memory: decoded once (WAV or OGG from content, or samples made in code) into the mixer's
// own format, 44100 Hz float stereo, so every source can play, seek and re-pitch it the same way.
//
// Scene data names a clip by handle: a content path ("sounds/hit.wav", "sounds/bgm.ogg") or
// "synth:<name>" for a clip registered from code (see Synth). A clip's `name` is the file stem or the
// registered name; game code keys sounds by it.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

struct Mix_Chunk;

namespace engine {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  /// Sample rate and channel count of every clip's data (the mix format).
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  /// A clip from interleaved stereo samples at kRate (the mix format), named `name`.
  AudioClip(std::string name, std::string handle, std::vector<float> stereo);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// Loads (once, cached) a WAV or OGG file from a content path; nullptr with `error` set on failure.
  /// With the mixer open, a readable file is decoded on the clip loader thread and the first use of
  /// the clip's data waits for it; a file that then fails to decode logs an error and plays silence.
  static AudioClipRef Load(const std::string& contentPath, std::string* error = nullptr);
  /// Registers mono samples (-1..1) made in code as "synth:<name>", resampled to kRate; replaces an
  /// earlier clip of that name for later look-ups (sources already holding it keep theirs).
  static AudioClipRef Register(const std::string& name, const std::vector<float>& mono, int sampleRate = kRate);
  /// Registers as "synth:<name>" mono samples (-1..1) that `make` produces, resampled to kRate. The
  /// clip loader thread makes them off the frame; the first use of the clip's data waits for them
  /// (or makes them there and then when the loader has not got to them yet).
  static AudioClipRef RegisterDeferred(const std::string& name, std::function<std::vector<float>()> make,
                                       int sampleRate = kRate);
  /// A clip by handle: "synth:<name>" (registered) or a content path (loaded); nullptr with `error` set.
  static AudioClipRef Get(const std::string& handle, std::string* error = nullptr);
  /// Held while the mixer closes: no file is decoded on the loader thread meanwhile.
  static std::unique_lock<std::recursive_mutex> HoldDecoding();
  /// Waits for the clip loader thread to finish the clip it is making and stops it (before the program
  /// ends); a clip queued later starts it again, and what it left queued is made on first use.
  static void StopLoading();
  /// Drops the file cache (tests; clips still held stay valid).
  static void ClearCache();

  const std::string& name() const { return name_; }
  /// The handle the clip was made from ("sounds/x.wav" or "synth:x").
  const std::string& handle() const { return handle_; }
  /// Seconds.
  float length() const { return static_cast<float>(frames()) / kRate; }
  /// Sample frames (one frame = one left/right pair).
  size_t frames() const { return data().size() / kChannels; }
  int frequency() const { return kRate; }
  int channels() const { return kChannels; }
  /// Interleaved stereo samples at kRate (a deferred clip's, once made).
  const std::vector<float>& data() const;
  /// Peak absolute sample value (0 for silence).
  float peak() const;

  /// Samples being made for a deferred clip (audio module only).
  struct Pending;

  /// The mixer chunk over this clip's data (audio module only; valid while the clip lives).
  Mix_Chunk* chunk() const;

 private:
  AudioClip(std::string name, std::string handle, std::shared_ptr<Pending> pending);
  /// Takes a deferred clip's samples in (waiting for them or making them) the first time.
  void Ready() const;
  void Adopt(std::vector<float> stereo) const;

  std::string name_;
  std::string handle_;
  mutable std::vector<float> data_;
  mutable std::unique_ptr<Mix_Chunk> chunk_;
  mutable std::shared_ptr<Pending> pending_;
  mutable std::once_flag ready_;
};

/// A clip field: a handle string ("sounds/x.wav", "synth:name"); null or "" for none.
template <>
struct FieldCodec<AudioClipRef> {
  static void Read(const Json& j, AudioClipRef& v, ReadContext& c);
  static Json Write(const AudioClipRef& v, const WriteContext&) { return v ? Json(v->handle()) : Json(nullptr); }
};

}  // namespace engine
