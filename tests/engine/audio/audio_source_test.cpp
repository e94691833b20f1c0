// Audio sources keep time in engine time with or without a sound device; volumes combine source,
// mixer groups and distance to the listener.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTweens.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/Synth.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTypes.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

// Plays synthesised tones on a headless mixer and steps frames by hand, so that positions, levels
// and end times can be worked out in advance. A clip is registered under a name, set on a new
// source and played; each Step then moves the position on and brings the heard level up to date.
// Group volumes are shared by all tests, so the fixture resets them before each one.
AudioClipRef ToneClip(const std::string& name, float seconds) {
  return Synth(seconds).Tone(Synth::Wave::Sine, 440, 440, 0.5f).Register(name);
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs for each test, so these registrations must stand being repeated.
    RegisterTweenTypes();
    RegisterAudioTypes();
    // Passing false gives the dummy driver that the first test checks for, so no sound device is
    // needed.
    AudioSystem::Initialise(false);
    AudioMixer::ResetVolumes();
    host.EmptyScene();
  }
  AudioSource* MakeSource(const AudioClipRef& clip, bool play = true) {
    GameObject* go = GameObject::Create("Speaker");
    auto* s = go->AddComponent<AudioSource>();
    // With this off, the `play` argument alone decides whether the source starts.
    s->playOnAwake = false;
    s->set_clip(clip);
    if (play) s->Play();
    return s;
  }
  testing_host::TestHost host;
};

TEST_F(AudioTest, HeadlessMixerOpensOnTheDummyDriver) {
  EXPECT_TRUE(AudioSystem::mixerOpen());
  EXPECT_EQ(AudioSystem::driverName(), "dummy");
}

// A source plays for length / pitch seconds of real time; scaled time does not matter.
TEST_F(AudioTest, StopsPlayingWhenItsClipHasPlayedOut) {
  struct Case {
    float pitch, timeScale;
  } cases[] = {{1.0f, 1.0f}, {2.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}, {1.0f, 0.25f}};
  auto clip = ToneClip("beep", 0.5f);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " timeScale " << c.timeScale);
    AudioSource* s = MakeSource(clip, false);
    s->set_pitch(c.pitch);
    Time::timeScale = c.timeScale;
    s->Play();
    const float playFor = 0.5f / c.pitch;
    const float dt = 1.0f / 100.0f;
    // One frame short of the end, to keep rounding out of the check. At pitch 2 the clip lasts
    // 0.25 s, or 25 frames, so 24 are run and the position is 24 x 0.01 x 2 = 0.48.
    int framesBefore = static_cast<int>(std::floor(playFor / dt)) - 1;
    host.Step(framesBefore, dt);
    EXPECT_TRUE(s->isPlaying());
    // time() is the position in the clip, not the time since Play, hence the factor of pitch.
    EXPECT_NEAR(s->time(), framesBefore * dt * c.pitch, 1e-3f);
    EXPECT_GE(s->channel(), 0) << "the mixer should be sounding it";
    // Goes two frames past the end. The source then rewinds to 0 and gives up its channel, which
    // reads -1.
    host.Step(3, dt);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    EXPECT_EQ(s->channel(), -1);
    EXPECT_FLOAT_EQ(s->mixVolume(), 0.0f);
    // Time scale is global: left at 0 or 0.25, it would carry over into what follows.
    Time::timeScale = 1.0f;
    Destroy(s->gameObject());
    host.Step();
  }
}

TEST_F(AudioTest, LoopingWrapsAndPauseHoldsThePosition) {
  AudioSource* s = MakeSource(ToneClip("loop", 0.3f), false);
  s->loop = true;
  s->Play();
  host.Step(10, 0.05f);  // 0.5 s: once round and 0.2 in
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f, 1e-3f);
  s->Pause();
  // 0.25 s go by without moving the position, so UnPause goes on from 0.2.
  host.Step(5, 0.05f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.2f, 1e-3f);
  s->UnPause();
  host.Step(3, 0.05f);
  EXPECT_NEAR(s->time(), 0.05f, 1e-3f);  // 0.35 wraps to 0.05
  // 0.25 + 0.02 stays below the clip's 0.3 s, so no wrap comes into it.
  s->set_time(0.25f);
  host.Step(1, 0.02f);
  EXPECT_NEAR(s->time(), 0.27f, 1e-3f);
  // Stop goes back to the start, where Pause kept the position.
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioTest, PlayOnAwakeAndDisabling) {
  auto clip = ToneClip("awake", 1.0f);
  GameObject* go = GameObject::Create("Music");
  // The object is inactive before the source is added, which leaves time to set the clip before
  // play-on-awake happens.
  go->SetActive(false);
  auto* s = go->AddComponent<AudioSource>();
  s->set_clip(clip);
  EXPECT_FALSE(s->isPlaying());
  go->SetActive(true);  // play-on-awake fires when the source comes alive
  EXPECT_TRUE(s->isPlaying());
  host.Step(10, 0.02f);
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  // Play on an inactive object is refused with a warning and is not remembered for later.
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(host.log().Contains("Can not play a disabled audio source", LogLevel::Warning));
}

// Heard volume = source volume x the group chain up to Master; sources without a group bypass the mixer.
TEST_F(AudioTest, GroupVolumesMultiplyDownToTheSource) {
  auto clip = ToneClip("groups", 2.0f);
  AudioSource* music = MakeSource(clip);
  AudioSource* hit = MakeSource(clip);
  AudioSource* loose = MakeSource(clip);
  music->outputAudioMixerGroup = AudioMixer::Group("BGM");
  // A path creates the chain Master, SFX, Hits, while a bare name such as BGM lands directly under
  // Master. Find then takes just the last name.
  hit->outputAudioMixerGroup = AudioMixer::Group("Master/SFX/Hits");
  music->set_volume(0.5f);
  hit->set_volume(0.8f);
  loose->set_volume(0.7f);
  EXPECT_EQ(AudioMixer::Group("BGM")->parent(), AudioMixer::Master());
  EXPECT_EQ(AudioMixer::Find("Hits")->parent(), AudioMixer::Find("SFX"));

  struct Case {
    float master, bgm, sfx, hits;
    bool muteSfx;
    // Expected levels are products along the chain. With all groups at 0.5, music is 0.5 x 0.5 x
    // 0.5 = 0.125, and hit, one group deeper, is 0.8 x 0.5 x 0.5 x 0.5 = 0.1.
    float music, hit;
  } cases[] = {
      {1, 1, 1, 1, false, 0.5f, 0.8f},
      {1, 0.5f, 1, 1, false, 0.25f, 0.8f},
      {0.5f, 0.5f, 0.5f, 0.5f, false, 0.125f, 0.1f},
      {1, 1, 1, 0.25f, true, 0.5f, 0.0f},
      {0, 1, 1, 1, false, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    AudioMixer::SetGroupVolume("Master", c.master);
    AudioMixer::SetGroupVolume("BGM", c.bgm);
    AudioMixer::SetGroupVolume("SFX", c.sfx);
    AudioMixer::SetGroupVolume("Hits", c.hits);
    // Muting SFX silences Hits below it but leaves Hits' own volume at 0.25, as the last check of
    // the loop shows.
    AudioMixer::Find("SFX")->mute = c.muteSfx;
    host.Step();
    EXPECT_NEAR(music->mixVolume(), c.music, 1e-6f);
    EXPECT_NEAR(hit->mixVolume(), c.hit, 1e-6f);
    // Without a group the source stays at 0.7 even in the row where Master is 0.
    EXPECT_NEAR(loose->mixVolume(), 0.7f, 1e-6f);
    EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("Hits"), c.hits);
  }
  // Volumes above 1 are cut to 1. A group that does not exist also reads as 1.
  AudioMixer::SetGroupVolume("BGM", 3.0f);
  EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("BGM"), 1.0f);
  EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("NoSuchGroup"), 1.0f);
}

// Distance in the game plane to the listener on the camera (its depth is ignored).
TEST_F(AudioTest, PositionalSourcesFadeWithDistanceToTheListener) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->set_tag("MainCamera");
  // Distances below are measured from x = 2. The depth of -10 would put every source beyond
  // maxDistance if it counted.
  cam->transform()->set_position({2, 0, -10});
  auto clip = ToneClip("pos", 5.0f);
  struct Case {
    // Blend goes between no fading and full fading: at 0.5, a rolloff of 0.5 gives halfway between
    // 1 and 0.5, which is 0.75.
    float x, blend;
    // Logarithmic is minDistance over the distance, held between min and max: at 4 away, 0.5 / 2 =
    // 0.25. Linear falls from 1 to 0 over that range: at 1.25 away, (2 - 1.25) / 1.5 = 0.5.
    AudioRolloffMode mode;
    float expected;
  } cases[] = {
      {2.25f, 1, AudioRolloffMode::Logarithmic, 1.0f},  // inside minDistance
      {3.0f, 1, AudioRolloffMode::Logarithmic, 0.5f},   // d = 1 = 2 x min
      {2.0f + 4.0f, 1, AudioRolloffMode::Logarithmic, 0.25f},  // beyond max: min / max
      {3.0f, 0, AudioRolloffMode::Logarithmic, 1.0f},   // 2D
      {3.0f, 0.5f, AudioRolloffMode::Logarithmic, 0.75f},
      {3.25f, 1, AudioRolloffMode::Linear, 0.5f},       // halfway from min to max
      {9.0f, 1, AudioRolloffMode::Linear, 0.0f},
  };
  for (const auto& c : cases) {
    AudioSource* s = MakeSource(clip);
    s->transform()->set_position({c.x, 0, 0});
    s->spatialBlend = c.blend;
    s->rolloffMode = c.mode;
    s->minDistance = 0.5f;
    s->maxDistance = 2.0f;
    host.Step();
    EXPECT_NEAR(s->attenuation(), c.expected, 1e-5f) << "x " << c.x;
    EXPECT_NEAR(s->mixVolume(), c.expected, 1e-5f);
    Destroy(s->gameObject());
  }
  // An AudioListener wins over the camera tag.
  GameObject* ears = GameObject::Create("Ears");
  ears->AddComponent<AudioListener>();
  ears->transform()->set_position({10, 0, 0});
  AudioSource* s = MakeSource(clip);
  s->transform()->set_position({11, 0, 0});
  s->spatialBlend = 1;
  s->minDistance = 0.5f;
  s->maxDistance = 2.0f;
  // From the listener the distance is 1, giving 0.5. From the camera it would be 9, past
  // maxDistance, and the level would be 0.25.
  host.Step();
  EXPECT_NEAR(s->mixVolume(), 0.5f, 1e-5f);
}

TEST_F(AudioTest, OneShotsPlayOnTheirOwnAndClearAway) {
  auto clip = ToneClip("shot", 0.2f);
  AudioSource* s = AudioSource::PlayClipAtPoint(clip, {1, 2, 0}, 0.6f, AudioMixer::Group("SFX"));
  ASSERT_NE(s, nullptr);
  // The Ref turns false once the object is destroyed, which the raw pointer `s` could not show.
  Ref<GameObject> go = s->gameObject();
  EXPECT_EQ(go->name, "One shot audio");
  EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 0));
  EXPECT_TRUE(s->isPlaying());
  host.Step(3, 0.05f);
  ASSERT_TRUE(go);
  EXPECT_TRUE(s->isPlaying());
  // Brings the total to 0.25 s, past the clip's 0.2 s. `s` must not be used after this.
  host.Step(2, 0.05f);
  EXPECT_FALSE(go) << "the one-shot object is destroyed once its clip is over";

  // PlayOneShot: the source's own clip and state are untouched; the voice follows its volume.
  AudioSource* src = MakeSource(ToneClip("own", 2.0f), false);
  src->set_volume(0.5f);
  src->PlayOneShot(clip, 0.5f);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->clip()->name(), "own");
  auto voices = Scene::Active().FindObjectsOfType<AudioSource>();
  ASSERT_EQ(voices.size(), 2u);
  // Relies on the search listing the original source first and the voice second.
  AudioSource* voice = voices[1];
  host.Step(1, 0.05f);
  // The source's volume times the one-shot's own scale: 0.5 x 0.5 = 0.25, and 0.5 once the source
  // is at 1.
  EXPECT_NEAR(voice->mixVolume(), 0.25f, 1e-6f);
  src->set_volume(1.0f);
  host.Step(1, 0.05f);
  EXPECT_NEAR(voice->mixVolume(), 0.5f, 1e-6f);
  // The voice has played 0.1 s and reaches only 0.15 s in the next step, short of its 0.2 s, so it
  // goes because of Stop and not because it ended.
  src->Stop();
  host.Step(1, 0.05f);
  EXPECT_EQ(Scene::Active().FindObjectsOfType<AudioSource>().size(), 1u);
}

// A fade runs on scaled time (the default of tweens) and the heard level follows it in the same frame.
TEST_F(AudioTest, VolumeFadesAreTweens) {
  AudioSource* s = MakeSource(ToneClip("fade", 5.0f));
  s->set_volume(1.0f);
  DOFade(s, 0.0f, 1.0f)->SetEase(Ease::Linear);
  host.Step(3, 0.1f);
  EXPECT_NEAR(s->volume(), 0.7f, 1e-4f);
  EXPECT_NEAR(s->mixVolume(), 0.7f, 1e-4f);
  Time::timeScale = 0.5f;
  // Four frames at half speed add 0.2 s to the fade's 0.3 s, so the volume is at 0.5.
  host.Step(4, 0.1f);
  EXPECT_NEAR(s->volume(), 0.5f, 1e-4f);
  Time::timeScale = 1.0f;
  // The remaining 0.5 s takes five frames; the sixth goes past the end, so the value must be
  // exactly 0.
  host.Step(6, 0.1f);
  EXPECT_FLOAT_EQ(s->volume(), 0.0f);
  EXPECT_TRUE(s->isPlaying()) << "fading out does not stop the source";

  // A group fade, and a source destroyed mid-fade ends its tween quietly.
  AudioMixerGroup* bgm = AudioMixer::Group("BGM");
  DOFade(bgm, 0.5f, 0.5f)->SetEase(Ease::Linear);
  s->set_volume(1.0f);
  // Far longer than the test runs, so this tween is still active when its source is destroyed.
  DOFade(s, 0.2f, 10.0f);
  host.Step(6, 0.1f);
  EXPECT_NEAR(bgm->volume(), 0.5f, 1e-4f);
  Destroy(s->gameObject());
  host.Step(2, 0.1f);
  EXPECT_EQ(TweenManager::activeCount(), 0);
}

TEST_F(AudioTest, ScenesNameClipsAndGroups) {
  // The returned clip is not needed: registering it is what lets the scene text name it as
  // synth:scene_loop.
  ToneClip("scene_loop", 1.0f);
  host.SceneFromText(R"({"objects": [
    {"name": "Music", "components": [
      {"type": "AudioSource", "clip": "synth:scene_loop", "outputAudioMixerGroup": "BGM", "loop": true,
       "volume": 0.4, "spatialBlend": 1, "minDistance": 0.5, "maxDistance": 1}]}]})");
  auto* s = GameObject::Find("Music")->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->clip()->name(), "scene_loop");
  EXPECT_EQ(s->outputAudioMixerGroup, AudioMixer::Find("BGM"));
  EXPECT_FLOAT_EQ(s->volume(), 0.4f);
  EXPECT_FLOAT_EQ(s->minDistance, 0.5f);

  EXPECT_THROW(host.SceneFromText(R"({"objects": [{"name": "X", "components": [
    {"type": "AudioSource", "clip": "synth:never_made"}]}]})"), DataError);
  try {
    host.SceneFromText(R"({"objects": [{"name": "X", "components": [
      {"type": "AudioSource", "clip": "sounds/missing.wav"}]}]})", "level.json");
    // Without this, a scene that loaded after all would skip the catch block and the test would
    // pass.
    FAIL() << "a missing sound file must refuse the scene";
  } catch (const DataError& e) {
    // The name given to SceneFromText comes back in the error, and the reason holds the path that
    // could not be found.
    EXPECT_EQ(e.file, "level.json");
    EXPECT_NE(e.reason.find("sounds/missing.wav"), std::string::npos) << e.what();
  }
}

}  // namespace
