// Level_3's east garden is a music zone: the swordsman stepping in turns the level's music to the garden's
// own piece. Played in the real level scene, the music cross-fades: the old piece goes on from where it was
// on a voice of its own and falls away over half the fade time while the new one rises on the music channel
// to the player's music level, then the old voice is gone; the zone fires once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/BgmTrigger.h"
#include "combat/CharacterController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/PlayerPrefs.h"
#include "harness/TestHost.h"
#include "level/LevelManager.h"
#include "settings/SettingManager.h"

using engine::AudioSource;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class MusicZone : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::SetInt("Level_3", 1);  // the title card seen: the swordsman is free at once
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
    engine::Time::timeScale = 1;
  }
  void Enter() {
    engine::SceneManager::LoadScene("Level_3");
    host.Step(2, kFrame);
    level = LevelManager::Instance();
    ASSERT_NE(level, nullptr);
    music = level->audioSourceBGM.get();
    ASSERT_NE(music, nullptr);
  }
  void Run(float seconds) { host.Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
  /// The swordsman stands at (x, y) as a dash would leave him; the next physics step sees the zones there.
  void Place(float x, float y) {
    CharacterController* cc = CharacterController::Instance();
    ASSERT_NE(cc, nullptr);
    cc->transform()->set_position(Vector3(x, y, 0));
    engine::Physics2D::SyncTransforms();
  }
  static AudioSource* Tail(AudioSource* music) {
    engine::Transform* t = music->transform()->Find(BgmTrigger::kTailName);
    return t ? t->gameObject()->GetComponent<AudioSource>() : nullptr;
  }
  static std::string ClipName(const AudioSource* s) { return s && s->clip() ? s->clip()->name() : ""; }

  testing_host::TestHost host;
  LevelManager* level = nullptr;
  AudioSource* music = nullptr;
};

TEST_F(MusicZone, EnteringTheEastGardenCrossFadesToItsPieceOnce) {
  Enter();
  // The level's own settings, as the player has set them.
  SettingManager* settings = SettingManager::Instance();
  ASSERT_NE(settings, nullptr);
  settings->soundAllFactor = 0.8f;
  settings->soundBGMFactor = 0.5f;
  ASSERT_NE(GameObject::Find("/EastGardenMusic"), nullptr);
  Run(4.0f);
  ASSERT_TRUE(music->isPlaying());
  EXPECT_EQ(ClipName(music), "music_level_3");
  const float before = music->volume();
  const float beforeTime = music->time();
  EXPECT_GT(before, 0.05f);

  Place(9.0f, 0.0f);
  host.Step(2, kFrame);
  EXPECT_EQ(GameObject::Find("/EastGardenMusic"), nullptr) << "the zone removes itself once it fired";
  AudioSource* tail = Tail(music);
  ASSERT_NE(tail, nullptr) << "the old piece goes on on a voice of its own";
  EXPECT_EQ(ClipName(tail), "music_level_3");
  EXPECT_TRUE(tail->isPlaying());
  EXPECT_NEAR(tail->time(), beforeTime + 2 * kFrame, 0.1f) << "it carries on from where the music was";
  EXPECT_EQ(ClipName(music), "music_level_3_east");
  EXPECT_TRUE(music->isPlaying());
  EXPECT_TRUE(music->loop);
  // Back out of the guards' reach before they close in (a lost fight would fade the music out).
  Place(-12.0f, 1.0f);

  // Half a second at a time: the old voice falls and the new piece rises, each steadily, over their fades.
  const float target = 0.8f * 0.2f * 0.5f;
  const float fadeIn = level->audioFadeTime, fadeOut = level->audioFadeTime * 0.5f;
  std::vector<float> rising{music->volume()}, falling{tail->volume()};
  EXPECT_LT(rising[0], 0.02f);
  EXPECT_GT(falling[0], before * 0.9f);
  for (float t = 0.5f; t < fadeOut - 0.25f; t += 0.5f) {
    Run(0.5f);
    ASSERT_EQ(Tail(music), tail);
    rising.push_back(music->volume());
    falling.push_back(tail->volume());
    EXPECT_GT(rising.back(), rising[rising.size() - 2]) << "at " << t << " s";
    EXPECT_LT(falling.back(), falling[falling.size() - 2]) << "at " << t << " s";
    EXPECT_TRUE(tail->isPlaying());
  }
  Run(0.75f);
  host.Step(1, kFrame);
  EXPECT_EQ(Tail(music), nullptr) << "the old piece's voice is gone once it has faded out";
  EXPECT_LT(music->volume(), target) << "still rising after the old piece is gone";
  Run(fadeIn - fadeOut + 0.2f);
  EXPECT_NEAR(music->volume(), target, 1e-4f) << "master × 0.2 × music";
  EXPECT_EQ(ClipName(music), "music_level_3_east");

  ASSERT_FALSE(level->isLevelFinish);

  // Stepping into the garden again changes nothing more.
  Place(9.0f, 0.0f);
  host.Step(3, kFrame);
  EXPECT_EQ(Tail(music), nullptr);
  EXPECT_EQ(ClipName(music), "music_level_3_east");
  EXPECT_NEAR(music->volume(), target, 1e-4f);
}

TEST_F(MusicZone, AZoneEnteredWhileTheMusicIsSilentOnlyFadesItsPieceIn) {
  Enter();
  music->Stop();
  Place(9.0f, 0.0f);
  host.Step(2, kFrame);
  EXPECT_EQ(Tail(music), nullptr) << "nothing to carry out";
  EXPECT_EQ(ClipName(music), "music_level_3_east");
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(MusicZone, OnlyTheSwordsmanSetsTheZoneOff) {
  Enter();
  GameObject* zone = GameObject::Find("/EastGardenMusic");
  ASSERT_NE(zone, nullptr);
  // The garden's own guards stand inside the zone from the start; only the swordsman counts.
  Run(1.0f);
  EXPECT_NE(GameObject::Find("/EastGardenMusic"), nullptr);
  EXPECT_EQ(ClipName(music), "music_level_3");
}

}  // namespace
