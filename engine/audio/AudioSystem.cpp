/*
 * Holds the one mixer state and steps the sources against it. Initialise opens SDL_mixer, hooks
 * the MasterBus in after the mix and sizes the owner table to the channel count. Each Update first
 * waits for the device if pacing is on, then advances and syncs the tracked sources and destroys
 * the objects of finished one-shots. The owner table decides who may touch a channel: PlayChunk
 * writes the entry, and Halt and SetGain do nothing for a source that no longer holds it.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/MasterBus.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
struct Mixer {
  bool open = false;
  std::string driver;
  std::vector<const AudioSource*> owners;  // per channel: the source that last started it
  std::vector<Ref<AudioSource>> sources;   // enabled sources, in the order they were enabled
  std::unique_ptr<MasterBus> bus;          // the mix's last stage, run by the mixer's thread
  // Pacing a headless run to the device: the run's own clock and where the device's clock stood
  // against it at the first paced frame.
  bool paced = false;
  bool pacedStarted = false;
  double pacedClock = 0;
  double pacedBase = 0;
};
Mixer& M() {
  // Never destroyed: clips held by other statics release their chunks here as the program exits.
  static Mixer* m = new Mixer;
  return *m;
}

bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_OGG);
  // No format changes allowed: SDL converts to whatever the device wants, so every chunk is in the clip format.
  if (Mix_OpenAudioDevice(AudioClip::kRate, AUDIO_F32SYS, AudioClip::kChannels, 1024, nullptr, 0) != 0) {
    // Undoes both initialisations so that a second attempt can start the audio subsystem with
    // another driver.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

void SDLCALL PostMix(void* bus, Uint8* stream, int len) {
  if (len > 0) static_cast<MasterBus*>(bus)->Process(stream, static_cast<size_t>(len));
}

/// Holds the frame until the device has mixed up to the run's clock (see PaceToDevice).
void WaitForDevice(Mixer& m) {
  if (!m.paced || !m.open || !m.bus) return;
  const double rate = m.bus->sampleRate();
  m.pacedClock += Time::unscaledDeltaTime;
  if (!m.pacedStarted) {
    m.pacedStarted = true;
    // The base is the device time minus the run's clock. At a rate of 48000 with 4800 frames mixed
    // and the clock at 0.02 s, it is 0.1 - 0.02 = 0.08; when the clock reaches 0.04, the loop
    // waits for 0.12 s, or 5760 frames.
    m.pacedBase = static_cast<double>(m.bus->framesMixed()) / rate - m.pacedClock;
    return;
  }
  int64_t seen = m.bus->framesMixed();
  auto progress = std::chrono::steady_clock::now();
  while (static_cast<double>(seen) / rate - m.pacedBase < m.pacedClock) {
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    const int64_t now = m.bus->framesMixed();
    if (now != seen) {
      // The one-second limit restarts whenever the count moves, so a slow device is waited for and
      // only a stalled one ends the pacing.
      seen = now;
      progress = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - progress > std::chrono::seconds(1)) {
      Debug::LogWarning("the sound device stopped mixing; the run goes on unpaced");
      m.paced = false;
      return;
    }
  }
}
}  // namespace

bool AudioSystem::Initialise(bool deviceWanted) {
  auto& m = M();
  if (m.open) return true;
  bool ok = false;
  if (deviceWanted) {
    ok = OpenMixer();
    if (!ok) Debug::LogWarning(std::string("no sound device (") + SDL_GetError() + "); sound plays silently");
  }
  if (!ok) {
    // Override priority makes the hint win over an SDL_AUDIODRIVER environment variable. It is
    // reset after the attempt so that a later Initialise sees the user's choice again.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ok = OpenMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) {
      Debug::LogWarning(std::string("the audio mixer does not open (") + SDL_GetError() +
                        "); sounds keep time without being mixed");
      return false;
    }
  }
  m.open = true;
  int rate = AudioClip::kRate, channels = AudioClip::kChannels;
  Uint16 format = AUDIO_F32SYS;
  // The bus must match what the mixer really runs at, so the mixer is asked; the requested values
  // stand if the query fails.
  Mix_QuerySpec(&rate, &format, &channels);
  m.bus = std::make_unique<MasterBus>(rate, format, channels);
  if (!m.bus->handlesFormat())
    Debug::LogWarning("the mixer opened a sample format the master bus does not limit; loud pile-ups may clip");
  Mix_SetPostMix(&PostMix, m.bus.get());
  // Any earlier base was measured against another bus's frame count, so the next paced frame has
  // to measure it again.
  m.pacedStarted = false;
  const char* d = SDL_GetCurrentAudioDriver();
  m.driver = d ? d : "";
  // Uses the count SDL_mixer reports, since an index in owners is also a channel number.
  m.owners.assign(static_cast<size_t>(Mix_AllocateChannels(32)), nullptr);
  return true;
}

void AudioSystem::Shutdown() {
  AudioClip::StopLoading();  // nothing decodes on its own thread past this, nor while the program ends
  auto& m = M();
  if (!m.open) return;
  auto decoding = AudioClip::HoldDecoding();  // no file decodes against a closing mixer
  Mix_HaltChannel(-1);
  // Forgets the channel numbers, which mean nothing once the mixer closes; playing_ and time_ are
  // left alone.
  for (auto& r : m.sources)
    if (r) r->channel_ = -1;
  // The hook is removed and the device closed before the bus is freed, because the mixer's thread
  // calls into it.
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  m.bus.reset();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  m.open = false;
  m.driver.clear();
  m.owners.clear();
}

bool AudioSystem::mixerOpen() { return M().open; }
const std::string& AudioSystem::driverName() { return M().driver; }

int AudioSystem::playingChannels() { return M().open ? Mix_Playing(-1) : 0; }

// When it returns false, `out` is left as it was.
bool AudioSystem::ListenerPosition(Vector3& out) {
  if (AudioListener* l = AudioListener::current()) {
    out = l->transform()->position();
    return true;
  }
  if (Scene::ActivePtr()) {
    if (GameObject* cam = GameObject::FindWithTag("MainCamera")) {
      out = cam->transform()->position();
      return true;
    }
  }
  return false;
}

void AudioSystem::PaceToDevice(bool on) {
  auto& m = M();
  m.paced = on;
  m.pacedStarted = false;
  m.pacedClock = 0;
}

void AudioSystem::Update() {
  auto& m = M();
  WaitForDevice(m);
  Vector3 listener;
  bool found = ListenerPosition(listener);
  float dt = Time::unscaledDeltaTime;
  auto list = m.sources;  // one-shots may be started from inside
  for (auto& r : list) {
    AudioSource* s = r.get();
    if (!s) continue;
    // The clock moves first, so a source that ends in this frame is synced at gain 0 and, if it is
    // a one-shot, its object goes to Destroy in the same pass.
    s->Advance(dt);
    s->Sync(found, listener);
    if (s->oneShotDone() && s->gameObject() && !s->gameObject()->IsDestroyPending()) Destroy(s->gameObject());
  }
  m.sources.erase(std::remove_if(m.sources.begin(), m.sources.end(), [](const Ref<AudioSource>& r) { return !r; }),
                  m.sources.end());
}

// Both OnEnable and Play call this. A duplicate entry would advance the source's clock twice a
// frame.
void AudioSystem::Track(AudioSource* s) {
  for (auto& r : M().sources)
    if (r.get() == s) return;
  M().sources.push_back(s);
}

void AudioSystem::Untrack(AudioSource* s) {
  auto& v = M().sources;
  v.erase(std::remove_if(v.begin(), v.end(), [s](const Ref<AudioSource>& r) { return !r || r.get() == s; }), v.end());
}

int AudioSystem::PlayChunk(const AudioSource* owner, Mix_Chunk* chunk, int loops) {
  auto& m = M();
  if (!m.open || !chunk || chunk->alen == 0) return -1;
  int ch = -1;
  for (size_t i = 0; i < m.owners.size(); ++i)
    if (!Mix_Playing(static_cast<int>(i))) {
      ch = static_cast<int>(i);
      break;
    }
  if (ch < 0) {
    // With every channel busy the table doubles: 32 becomes 64, and channel 32, the first new one,
    // is taken. If SDL_mixer grants no more, the caller gets -1 and its source keeps time unheard.
    ch = static_cast<int>(m.owners.size());
    m.owners.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(m.owners.size() * 2))), nullptr);
    if (ch >= static_cast<int>(m.owners.size())) return -1;
  }
  Mix_Volume(ch, 0);  // the owner sets the gain right after; never a burst at the previous owner's level
  Mix_SetPanning(ch, 255, 255);
  if (Mix_PlayChannel(ch, chunk, loops) < 0) return -1;
  // Overwriting the entry is what takes the channel from its previous owner, whose next Sync sees
  // that Owns fails and drops its number.
  m.owners[static_cast<size_t>(ch)] = owner;
  return ch;
}

bool AudioSystem::Owns(const AudioSource* owner, int channel) {
  auto& m = M();
  return m.open && channel >= 0 && channel < static_cast<int>(m.owners.size()) &&
         m.owners[static_cast<size_t>(channel)] == owner;
}

void AudioSystem::Halt(const AudioSource* owner, int channel) {
  // Without this check, a source with an outdated channel number would cut off whoever plays there
  // now.
  if (!Owns(owner, channel)) return;
  Mix_HaltChannel(channel);
  M().owners[static_cast<size_t>(channel)] = nullptr;
}

void AudioSystem::SetGain(const AudioSource* owner, int channel, float gain, float pan) {
  if (!Owns(owner, channel)) return;
  Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
  pan = std::clamp(pan, -1.0f, 1.0f);
  // Panning only lowers the far side and never boosts the near one: a pan of 0.375 gives left 159
  // and right 255.
  auto left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
  auto right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
  Mix_SetPanning(channel, left, right);
}

void AudioSystem::StopOneShotsOf(const AudioSource* owner) {
  auto list = M().sources;
  for (auto& r : list)
    if (r && r->isOneShot_ && r->owner_.get() == owner) r->Stop();
}

// Matches by chunk rather than by owner, so it also finds channels the source has stopped counting
// as its own. Mix_GetChunk reports the last chunk even after a channel has finished, and halting
// such a channel is harmless.
void AudioSystem::ReleaseChunk(Mix_Chunk* chunk) {
  auto& m = M();
  if (!m.open || !chunk) return;
  for (size_t i = 0; i < m.owners.size(); ++i)
    if (Mix_GetChunk(static_cast<int>(i)) == chunk) {
      Mix_HaltChannel(static_cast<int>(i));
      m.owners[i] = nullptr;
    }
}

}  // namespace engine
