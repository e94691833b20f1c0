#pragma once
// The sound device behind every AudioSource: opens SDL_mixer (a real device, else SDL's dummy driver, so
// clips still decode and play the same code path), steps the sources' play clocks each frame in
// Stage::Animate, and keeps mixer channels matched to the sources that own them. The finished mix
// passes through the MasterBus (headroom and peak limiter) on its way to the device.
#include <string>

#include "engine/core/Math.h"

struct Mix_Chunk;

namespace engine {

class AudioSource;

class AudioSystem {
 public:
  /// Opens the mixer: the SDL audio driver in force when `deviceWanted` (SDL_AUDIODRIVER applies),
  /// falling back to the dummy driver when that fails; the dummy driver at once otherwise. Answers
  /// whether a mixer is open. Calling it again while open does nothing.
  static bool Initialise(bool deviceWanted);
  /// Halts every channel and closes the mixer; sources keep their clocks.
  static void Shutdown();
  /// SDL_mixer is open (on some driver).
  static bool mixerOpen();
  /// The SDL audio driver the mixer runs on ("" when closed).
  static const std::string& driverName();
  /// Steps every enabled source by the frame's unscaled time, applies volumes, removes finished one-shot
  /// objects. Stage::Animate runs it (after tweens); tests may call it between frames.
  static void Update();
  /// The listener position: the first enabled AudioListener, else the object tagged "MainCamera".
  static bool ListenerPosition(Vector3& out);
  /// Mixer channels sounding now (0 without a mixer).
  static int playingChannels();
  /// Paces the frames to the device: each Update waits until the device has mixed as much sound as
  /// the frames' unscaled time adds up to, so a headless run with a fixed delta (far faster than real
  /// time otherwise) is heard as it would be played, and a disk recording of it keeps the game's time.
  static void PaceToDevice(bool on);

 private:
  friend class AudioSource;
  friend class AudioClip;
  static void Track(AudioSource* s);
  static void Untrack(AudioSource* s);
  /// Starts `chunk` on a free channel owned by `owner`; -1 without a mixer.
  static int PlayChunk(const AudioSource* owner, Mix_Chunk* chunk, int loops);
  /// Halts `channel` if `owner` still owns it.
  static void Halt(const AudioSource* owner, int channel);
  /// Whether `owner` still owns `channel` (the mixer may have finished it and given it to another).
  static bool Owns(const AudioSource* owner, int channel);
  static void SetGain(const AudioSource* owner, int channel, float gain, float pan);
  /// Halts every channel that plays `chunk` (before its data goes away).
  static void ReleaseChunk(Mix_Chunk* chunk);
  /// Stops the one-shot voices started from `owner`.
  static void StopOneShotsOf(const AudioSource* owner);
};

}  // namespace engine
