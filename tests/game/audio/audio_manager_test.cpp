// The named sounds: a scene lists them once and plays, stops, fades and re-levels them by the clip's name.
// Each plays on its entry's mixer group, so the player's volume settings (carried by the groups) reach it:
// a sound on "VFX" follows the effects' group and not the music's. Unknown names warn and change nothing;
// a second entry of the same clip ends the registration there.
#include <gtest/gtest.h>

#include <string>

#include "audio/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "harness/TestHost.h"

using engine::AudioMixer;
using engine::AudioSource;
using engine::GameObject;
using engine::LogLevel;

namespace {

// Every step in these tests advances the clock by this much, so a frame count reads directly as
// time: 60 frames are one second, and one frame (about 0.0167 s) is longer than the 0.01 s fade
// interval.
constexpr float kFrame = 1.0f / 60.0f;

// A long loop on the music's group, a positional effect and a short effect on the effects' group, and a
// sound routed nowhere.
const char* const kScene = R"({"objects": [
  {"name": "Listener", "components": [{"type": "AudioListener"}]},
  {"name": "Sounds", "position": [3, 4], "components": [{"type": "AudioManager", "mixer": "Main", "sounds": [
    {"clip": "synth:breath_idle", "outputGroup": "BGM", "volume": 0.6, "loop": true, "playOnAwake": true},
    {"clip": "synth:whoosh", "outputGroup": "VFX", "volume": 0.5, "is3D": true, "_minDistance": 2,
     "_maxDistance": 9},
    {"clip": "synth:page_turn", "outputGroup": "VFX", "volume": 0.8},
    {"clip": "synth:hit"}
  ]}]}
]})";

// Loads the four-sound scene afresh for each test and holds the manager found through its static
// instance. The pointer is not owning: it is good only until TearDown unloads the scenes.
class NamedSounds : public ::testing::Test {
 protected:
  // Group volumes are static mixer state, so they go back to their defaults before the scene
  // starts its looping sound. The instance is read only after a frame has run. If it is null, the
  // fatal assertion keeps the test body from running, so tests can use `audio` unchecked.
  void SetUp() override {
    AudioMixer::ResetVolumes();
    host.SceneFromText(kScene);
    host.Step(1, kFrame);
    audio = AudioManager::instance.get();
    ASSERT_NE(audio, nullptr);
  }
  // Runs while `host` is still alive, since members are destroyed after TearDown. The second reset
  // keeps levels set by one test, such as VFX at 0.25, from reaching tests outside this fixture.
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    AudioMixer::ResetVolumes();
  }
  // Adds half a frame before truncating, so a quotient that lands just under a whole number does
  // not lose a frame: 0.5 s gives 30 frames even if the division yields 29.9999.
  void Run(float seconds) { host.Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
  // Uses EXPECT because a fatal assertion cannot return from a function with a result. A missing
  // name is therefore reported but still returned as null, and a caller that must not dereference
  // it has to assert for itself.
  AudioSource* Source(const std::string& name) {
    AudioSource* s = audio->Find(name);
    EXPECT_NE(s, nullptr) << name;
    return s;
  }

  testing_host::TestHost host;
  AudioManager* audio = nullptr;
};

TEST_F(NamedSounds, EachEntryBecomesASourceOnItsGroupUnderTheManager) {
  EXPECT_EQ(audio->Names(), (std::vector<std::string>{"breath_idle", "whoosh", "page_turn", "hit"}));
  struct Row {
    const char* name;
    const char* group;  // null: routed nowhere
    float volume;
    bool loop, playing;
    float spatial, minD, maxD;
  };
  // The rows follow the order of the scene's entries. "hit" gives nothing but its clip, so its row
  // shows the defaults: volume 1, no loop, not playing, spatial blend 0, distances 1 to 500. The
  // `is3D` flag shows up as a spatial blend of 1.
  const Row rows[] = {{"breath_idle", "BGM", 0.6f, true, true, 0, 1, 500},
                      {"whoosh", "VFX", 0.5f, false, false, 1, 2, 9},
                      {"page_turn", "VFX", 0.8f, false, false, 0, 1, 500},
                      {"hit", nullptr, 1.0f, false, false, 0, 1, 500}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    AudioSource* s = Source(r.name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->name, r.name) << "the child is named after its clip";
    EXPECT_EQ(s->transform()->parent(), audio->transform());
    EXPECT_EQ(s->clip()->name(), r.name);
    // The null case is split off because a source without a group has no group name to compare.
    if (r.group) {
      ASSERT_NE(s->outputAudioMixerGroup, nullptr);
      EXPECT_EQ(s->outputAudioMixerGroup->name(), r.group);
    } else {
      EXPECT_EQ(s->outputAudioMixerGroup, nullptr);
    }
    EXPECT_FLOAT_EQ(s->volume(), r.volume);
    EXPECT_EQ(s->loop, r.loop);
    EXPECT_EQ(s->isPlaying(), r.playing);
    EXPECT_FLOAT_EQ(s->spatialBlend, r.spatial);
    EXPECT_FLOAT_EQ(s->minDistance, r.minD);
    EXPECT_FLOAT_EQ(s->maxDistance, r.maxD);
  }
}

TEST_F(NamedSounds, TheGroupsLevelWhatIsHeardSoTheSettingsReachEachSoundThroughItsGroup) {
  audio->PlayAudio("page_turn", false);
  host.Step(1, kFrame);
  AudioSource* music = Source("breath_idle");
  AudioSource* effect = Source("page_turn");
  EXPECT_NEAR(music->mixVolume(), 0.6f, 1e-4f);
  EXPECT_NEAR(effect->mixVolume(), 0.8f, 1e-4f);
  // Levels multiply down the chain without altering the source's own volume: 0.8 × 0.25 = 0.2 for
  // the effect. Halving Master below then reaches both groups, giving 0.1 for the effect and 0.3
  // for the music.
  AudioMixer::SetGroupVolume("VFX", 0.25f);  // the effects turned down
  host.Step(1, kFrame);
  EXPECT_NEAR(effect->mixVolume(), 0.8f * 0.25f, 1e-4f);
  EXPECT_NEAR(music->mixVolume(), 0.6f, 1e-4f) << "the music's group is not the effects'";
  AudioMixer::SetGroupVolume("Master", 0.5f);  // everything down
  host.Step(1, kFrame);
  EXPECT_NEAR(effect->mixVolume(), 0.8f * 0.25f * 0.5f, 1e-4f);
  EXPECT_NEAR(music->mixVolume(), 0.6f * 0.5f, 1e-4f);
}

TEST_F(NamedSounds, PlayingWaitsOrRestartsAndPlayingAtAVolumeOnlyReLevelsAPlayingSound) {
  AudioSource* s = Source("breath_idle");
  Run(0.5f);
  const float at = s->time();
  ASSERT_GT(at, 0.4f);
  // The type of the second argument picks the behaviour: a bool says whether to leave a playing
  // sound running, a float is the volume to play at.
  audio->PlayAudio("breath_idle", true);
  host.Step(1, kFrame);
  EXPECT_GT(s->time(), at) << "a playing sound is not restarted when told to wait";
  audio->PlayAudio("breath_idle", 0.3f);
  host.Step(1, kFrame);
  EXPECT_GT(s->time(), at) << "playing at a volume does not restart it either";
  EXPECT_FLOAT_EQ(s->volume(), 0.3f);
  // No frame is stepped before the check, so the restart has to show in the playback time at once.
  audio->PlayAudio("breath_idle", false);
  EXPECT_LT(s->time(), 0.05f) << "without waiting it starts again from the top";
  EXPECT_TRUE(s->isPlaying());

  // The other half of the rule: a sound that is not playing is started by the call with a volume,
  // as well as levelled.
  AudioSource* hit = Source("hit");
  audio->PlayAudio("hit", 0.4f);
  EXPECT_TRUE(hit->isPlaying());
  EXPECT_FLOAT_EQ(hit->volume(), 0.4f);
}

TEST_F(NamedSounds, AFadedOutSoundStopsAndPlaysAtItsOldVolumeNextTime) {
  AudioSource* s = Source("breath_idle");
  audio->StopAudio("breath_idle", true);
  // 0.01 lower every 0.01 s: one step a frame at 60 frames a second.
  host.Step(10, kFrame);
  // Ten frames may hold ten to twelve fade steps, depending on when the first one falls; the
  // tolerance around 0.49 accepts volumes from 0.50 down to 0.48.
  EXPECT_NEAR(s->volume(), 0.6f - 0.11f, 0.015f);
  EXPECT_TRUE(s->isPlaying());
  // About 49 steps remain, so 60 more frames see the fade through to the stop.
  Run(1.0f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->volume(), 0.6f) << "its volume is given back once it has stopped";
  audio->PlayAudio("breath_idle", true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->volume(), 0.6f);

  audio->StopAudio("breath_idle", false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(NamedSounds, APointSoundPlaysOnItsOwnVoiceThroughTheSameGroup) {
  AudioSource* s = Source("whoosh");
  // The factor scales the entry's volume: 0.5 × 0.5 = 0.25. The voice is looked up by its object
  // name without stepping a frame, so it must exist as soon as the call returns.
  audio->PlayAudioAtPoint("whoosh", engine::Vector3(5, -2, 0), 0.5f);
  GameObject* voice = GameObject::Find("One shot audio");
  ASSERT_NE(voice, nullptr);
  auto* shot = voice->GetComponent<AudioSource>();
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(shot->isPlaying());
  EXPECT_FLOAT_EQ(shot->volume(), 0.25f) << "the registered volume × the factor";
  EXPECT_EQ(shot->outputAudioMixerGroup, s->outputAudioMixerGroup);
  EXPECT_EQ(shot->clip(), s->clip());
  EXPECT_FLOAT_EQ(voice->transform()->position().x, 5.0f);
  EXPECT_FALSE(s->isPlaying()) << "the registered source is not touched";
  // Two seconds outlast the clip. From here `voice` and `shot` point to a destroyed object, so the
  // check searches by name again.
  Run(2.0f);
  EXPECT_EQ(GameObject::Find("One shot audio"), nullptr) << "the voice goes once the clip has played";
}

TEST_F(NamedSounds, AGroupIsReLevelledAsAWholeAndSoundsWithoutAGroupAreLeftAlone) {
  // Overwrites the volume of each source in the group, where the mixer's group volume multiplies:
  // 0.5 and 0.8 both become 0.1, and their former ratio is lost.
  audio->SetGroupAudioVolume("VFX", 0.1f);
  EXPECT_FLOAT_EQ(Source("whoosh")->volume(), 0.1f);
  EXPECT_FLOAT_EQ(Source("page_turn")->volume(), 0.1f);
  EXPECT_FLOAT_EQ(Source("breath_idle")->volume(), 0.6f);
  EXPECT_FLOAT_EQ(Source("hit")->volume(), 1.0f);
  audio->SetGroupAudioVolume("", 0.2f);
  EXPECT_FLOAT_EQ(Source("hit")->volume(), 1.0f) << "no group is not a group named \"\"";
  audio->SetAudioVolume("hit", 0.7f);
  EXPECT_FLOAT_EQ(Source("hit")->volume(), 0.7f);
}

TEST_F(NamedSounds, UnknownNamesWarnAndChangeNothingAndAnEmptyNameIsQuiet) {
  struct Call {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; the manager is
    // passed in instead.
    void (*call)(AudioManager*);
  };
  const Call calls[] = {
      {"PlayAudio wait", [](AudioManager* a) { a->PlayAudio("gong", true); }},
      {"PlayAudio volume", [](AudioManager* a) { a->PlayAudio("gong", 0.5f); }},
      {"PlayAudioAtPoint", [](AudioManager* a) { a->PlayAudioAtPoint("gong", {}, 1.0f); }},
      {"StopAudio", [](AudioManager* a) { a->StopAudio("gong", true); }},
      {"SetAudioVolume", [](AudioManager* a) { a->SetAudioVolume("gong", 0.5f); }},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.what);
    // A new capture for each call starts the count at zero, so exactly one warning is required of
    // every entry point.
    engine::Debug::Capture log;
    c.call(audio);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains("名为gong音频不存在", LogLevel::Warning));
    EXPECT_EQ(GameObject::Find("One shot audio"), nullptr);
  }
  engine::Debug::Capture log;
  audio->PlayAudio("", true);
  audio->PlayAudio("", 0.5f);
  audio->PlayAudioAtPoint("", {}, 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

// Builds its own host, since the fixture would load its scene first. The suite has its own name
// because GoogleTest does not allow TEST and TEST_F to share one.
TEST(NamedSoundsRegistration, ASecondEntryOfTheSameClipEndsTheRegistrationThere) {
  testing_host::TestHost host;
  host.SceneFromText(R"({"objects": [{"name": "Sounds", "components": [{"type": "AudioManager", "sounds": [
    {"clip": "synth:hit"}, {"clip": "synth:whoosh"}, {"clip": "synth:hit", "volume": 0.2},
    {"clip": "synth:kill"}]}]}]})");
  host.Step(1, kFrame);
  AudioManager* audio = AudioManager::instance.get();
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(host.log().Contains("音频名重复", LogLevel::Error));
  EXPECT_EQ(audio->Names(), (std::vector<std::string>{"hit", "whoosh"}));
  ASSERT_NE(audio->Find("hit"), nullptr);
  // The duplicate asks for 0.2, so a volume of 1 shows that it neither replaced nor re-levelled
  // the first entry.
  EXPECT_FLOAT_EQ(audio->Find("hit")->volume(), 1.0f) << "the first entry stays";
  EXPECT_EQ(audio->Find("kill"), nullptr) << "nothing after the duplicate is registered";
  engine::SceneManager::UnloadAll();
}

TEST(NamedSoundsRegistration, ASoundEntryWithAnUnknownMemberIsRefusedWithItsPlace) {
  testing_host::TestHost host;
  try {
    host.SceneFromText(R"({"objects": [{"name": "Sounds", "components": [{"type": "AudioManager", "sounds": [
      {"clip": "synth:hit", "volumn": 0.2}]}]}]})");
    FAIL() << "the scene was accepted";
  } catch (const engine::DataError& e) {
    // The message has to quote the misspelt key, so that whoever wrote the scene can find it.
    EXPECT_NE(std::string(e.what()).find("volumn"), std::string::npos) << e.what();
  }
  engine::SceneManager::UnloadAll();
}

}  // namespace
