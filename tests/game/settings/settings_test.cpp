// The player's settings in real scenes: the stored volumes reach the level's sounds and the mixer,
// the shake strength and reduced motion reach every shake, flash, hit stop and the vignette, the game
// speed slows the level's clocks under bullet time and pause, and the settings screen fills, changes,
// saves and drops its values as a player uses it, from the start screen and from the pause panel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "combat/CharacterController.h"
#include "common/Link.h"
#include "common/TimeManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/feedback/CameraImpulseFeedback.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/feedback/HitStopFeedback.h"
#include "engine/feedback/LensDistortionFeedback.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ScreenEffects.h"
#include "engine/render/Volume.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "harness/TestHost.h"
#include "level/LevelManager.h"
#include "save/SaveLoadManager.h"
#include "settings/ResetVolume.h"
#include "settings/SettingMMF.h"
#include "settings/SettingManager.h"
#include "settings/SettingUIManager.h"
#include "settings/SettingsDump.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/settings_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    Platform::SetPersistentDataPath(dir_ + "/");
    SaveLoadManager::currentData = PlayerData();
    common::ResetLinks();
    SceneManager::Initialise();
  }
  void TearDown() override {
    SceneManager::UnloadAll();
    common::ResetLinks();
    Time::timeScale = 1;
    Time::gameSpeed = 1;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// Writes a record as the save file, as the game would have saved it.
  void WriteSave(const PlayerData& d) const { std::ofstream(SaveFile()) << d.ToText(); }
  std::string SaveFile() const { return dir_ + "/savedata.json"; }
  Json SavedFile() const { return Json::parse(testing_host::ReadFile(SaveFile())); }

  /// Opens a scene; a level's title card counts as seen so play starts at once.
  void Open(const std::string& scene) {
    PlayerPrefs::SetInt(scene, 1);
    SceneManager::LoadScene(scene);
    host.Step(2);
    ASSERT_EQ(SceneManager::GetActiveScene().name(), scene);
  }
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  /// A source of the settings dump by its path.
  static Json Source(const std::string& path) {
    const Json dump = SettingsDump::Settings();
    for (const Json& s : dump["sources"])
      if (s["path"] == path) return s;
    return nullptr;
  }

  std::string dir_;
  testing_host::TestHost host;
};

// ---------------------------------------------------------------- volumes

TEST_F(Settings, TheStoredVolumesReachTheLevelsSoundsAndTheMixer) {
  PlayerData d;
  d.settingSoundVolumeAll = 0.8f;
  d.settingSoundVolumeBGM = 0.6f;
  d.settingSoundVolumeBreath = 0.2f;
  d.settingSoundVolumeVFX = 0.3f;
  WriteSave(d);
  Open("Level_1");
  Run(11.0f);  // the music's and the breathing's fades are over

  Json dump = SettingsDump::Settings();
  EXPECT_FLOAT_EQ(dump["soundBreathFactor"].get<float>(), 0.2f);
  EXPECT_FLOAT_EQ(dump["engine"]["mixerGroups"]["Master"].get<float>(), 0.8f);
  EXPECT_FLOAT_EQ(dump["engine"]["mixerGroups"]["BGM"].get<float>(), 0.6f);
  EXPECT_FLOAT_EQ(dump["engine"]["mixerGroups"]["Breath"].get<float>(), 0.2f);
  EXPECT_FLOAT_EQ(dump["engine"]["mixerGroups"]["VFX"].get<float>(), 0.3f);
  EXPECT_FLOAT_EQ(dump["engine"]["feedbackVolume"].get<float>(), 0.3f);
  EXPECT_EQ(dump["engine"]["feedbackGroup"], "Master");
  EXPECT_NEAR(Source("/LevelManager/BGM")["volume"].get<float>(), 0.8f * 0.5f * 0.6f, 1e-4f);
  EXPECT_NEAR(Source("/Player/Figure/SourceBreath")["volume"].get<float>(), 0.8f * 0.5f * 0.2f, 1e-4f);

  // The level ends: the breathing loop of the result panel plays at master × breathing.
  LevelManager::Instance()->LevelFail();
  Run(11.0f);
  Json breath = Source("/LevelManager/Breath");
  EXPECT_TRUE(breath["playing"].get<bool>());
  EXPECT_NEAR(breath["volume"].get<float>(), 0.8f * 0.2f, 1e-4f);
}

TEST_F(Settings, ResetVolumeRelevelsAuthoredSourcesOnceAfterAFifthOfASecond) {
  PlayerData d;
  d.settingSoundVolumeAll = 0.5f;
  d.settingSoundVolumeBGM = 0.4f;
  d.settingSoundVolumeBreath = 0.25f;
  d.settingSoundVolumeVFX = 0.8f;
  WriteSave(d);
  host.SceneFromText(R"({"objects": [
    {"name": "Save", "components": [{"type": "SaveLoadManager"}]},
    {"name": "Settings", "components": [{"type": "SettingManager"}]},
    {"name": "MusicA", "components": [{"type": "AudioSource", "volume": 0.5}]},
    {"name": "MusicB", "components": [{"type": "AudioSource", "volume": 1}]},
    {"name": "Breath", "components": [{"type": "AudioSource", "volume": 0.6}]},
    {"name": "Effects", "components": [{"type": "AudioSource", "volume": 0.9}]},
    {"name": "Levels", "components": [{"type": "ResetVolume", "bgmAudioSource": ["/MusicA:AudioSource", "/MusicB:AudioSource"],
      "breathAudioSource": "/Breath:AudioSource", "sfxAudioSource": "/Effects:AudioSource"}]}]})");
  auto vol = [](const char* name) { return GameObject::Find(name)->GetComponent<AudioSource>()->volume(); };
  host.Step(6);  // 0.1 s: as authored still
  EXPECT_FLOAT_EQ(vol("/MusicA"), 0.5f);
  EXPECT_FLOAT_EQ(vol("/Effects"), 0.9f);
  host.Step(12);
  EXPECT_FLOAT_EQ(vol("/MusicA"), 0.5f * 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(vol("/MusicB"), 1.0f * 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(vol("/Breath"), 0.6f * 0.5f * 0.25f);
  EXPECT_FLOAT_EQ(vol("/Effects"), 0.9f * 0.5f * 0.8f);
  // Once: a second call levels from the authored volumes again, not from the levelled ones.
  GameObject::Find("/Levels")->GetComponent<ResetVolume>()->ReadSetting();
  EXPECT_FLOAT_EQ(vol("/MusicA"), 0.5f * 0.5f * 0.4f);
}

// ---------------------------------------------------------------- shake and motion

struct MotionCase {
  const char* name;
  float sfxAction;
  bool reduceMotion;
  bool cameraMoves, flashes, freezes, vignette;
};
void PrintTo(const MotionCase& c, std::ostream* os) { *os << c.name; }

class Motion : public Settings, public ::testing::WithParamInterface<MotionCase> {};

// Every feedback sequence of the level is played, over and over, while the camera is watched.
TEST_P(Motion, EveryShakeFlashAndFreezeFollowsTheSettings) {
  const MotionCase& c = GetParam();
  PlayerData d;
  d.SettingSfxAction = c.sfxAction;
  d.assistReduceMotion = c.reduceMotion;
  WriteSave(d);
  Open("Level_1");
  LevelManager::Instance()->StopAllEnemy(true);
  Run(1.0f);
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  const Vector3 rest = cam->transform()->position();
  float moved = 0;
  bool flashed = false, froze = false;
  for (int round = 0; round < 3; ++round) {
    for (FeedbackPlayer* p : FindObjectsOfType<FeedbackPlayer>(true)) p->PlayFeedbacks();
    for (int f = 0; f < 40; ++f) {
      host.Step(1);
      moved = std::max(moved, (cam->transform()->position() - rest).magnitude());
      flashed |= ScreenEffects::flashCount() > 0;
      froze |= Time::timeScale == 0;
    }
  }
  // The gathering's vignette, as the swordsman gathers.
  host.PointerDown(900, 400);
  Run(1.2f);
  Volume* v = Volume::Current();
  ASSERT_NE(v, nullptr);
  const bool vignetteShown = Volume::vignetteEnabled() && v->vignette().intensity() > 0;
  host.PointerUp(900, 400);
  Run(0.5f);

  if (c.cameraMoves) EXPECT_GT(moved, 0.01f);
  else EXPECT_EQ(moved, 0.0f) << "the camera moved";
  EXPECT_EQ(flashed, c.flashes);
  EXPECT_EQ(froze, c.freezes);
  EXPECT_EQ(vignetteShown, c.vignette);
  EXPECT_FLOAT_EQ(CameraShake::strength(), c.sfxAction);
}

INSTANTIATE_TEST_SUITE_P(Settings, Motion,
                         ::testing::Values(MotionCase{"HalfShake", 0.5f, false, true, true, true, true},
                                           MotionCase{"NoShake", 0.0f, false, false, true, true, true},
                                           MotionCase{"ReducedMotion", 0.5f, true, false, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, NeverMoreThanThreeFlashesStartInASecond) {
  host.EmptyScene();
  ScreenEffects::StopAll();
  host.Step(1);
  int started = 0;
  // A flash asked for every tenth of a second for two seconds: three in each second at most.
  for (int i = 0; i < 20; ++i) {
    const int before = ScreenEffects::flashCount();
    ScreenEffects::Flash(Color{1, 1, 1, 0.5f}, 0.05f, true);
    started += ScreenEffects::flashCount() > before ? 1 : 0;
    host.Step(6);
  }
  EXPECT_EQ(started, 6);
}

TEST_F(Settings, SettingMMFScalesTheImpulseAndTheLensDistortionOnceAndLeavesOtherSequencesAlone) {
  PlayerData d;
  d.SettingSfxAction = 0.25f;
  WriteSave(d);
  host.SceneFromText(R"({"objects": [
    {"name": "Save", "components": [{"type": "SaveLoadManager"}]},
    {"name": "Settings", "components": [{"type": "SettingManager"}]},
    {"name": "Kick", "components": [{"type": "FeedbackPlayer", "feedbacks": {"feedbacks": [
      {"kind": "CameraImpulse", "velocity": [0, 2, 0], "duration": 0.3},
      {"kind": "LensDistortion", "intensity": 0.4, "duration": 0.3}]}}, {"type": "SettingMMF"}]},
    {"name": "Plain", "components": [{"type": "FeedbackPlayer", "feedbacks": {"feedbacks": [
      {"kind": "Flash", "duration": 0.1}]}}, {"type": "SettingMMF"}]}]})");
  host.Step(2);
  auto* kick = GameObject::Find("/Kick")->GetComponent<FeedbackPlayer>();
  auto* impulse = kick->GetFeedbackOfType<CameraImpulseFeedback>();
  EXPECT_FLOAT_EQ(impulse->velocity.y, 0.5f);
  EXPECT_FLOAT_EQ(kick->GetFeedbackOfType<LensDistortionFeedback>()->intensity, 0.1f);
  // Played, the impulse is not scaled by the shake strength a second time.
  kick->PlayFeedbacks();
  host.Step(3);
  const float withSetting = CameraShake::currentOffset().magnitude();
  CameraShake::StopAll();
  CameraShake::Impulse(Vector3{0, 0.5f, 0}, 0.3f, false, true);
  host.Step(3);
  EXPECT_NEAR(withSetting, CameraShake::currentOffset().magnitude(), 1e-5f);
  auto* plain = GameObject::Find("/Plain")->GetComponent<FeedbackPlayer>();
  EXPECT_EQ(plain->feedbacks().size(), 1u);
}

// ---------------------------------------------------------------- game speed

TEST_F(Settings, GameSpeedSlowsTheLevelUnderBulletTimeAndPause) {
  struct Pace {
    float playerTime, time;
  };
  float bulletScale = 1;
  auto measure = [&](float speed) {
    PlayerData d;
    d.assistGameSpeed = speed;
    WriteSave(d);
    Open("Level_1");
    LevelManager::Instance()->StopAllEnemy(true);
    Run(0.5f);
    TimeManager* tm = TimeManager::Instance();
    Pace p[3];
    // Running, gathering at the full slow-down of bullet time, paused: one real second each (half a
    // second in bullet time, before the breath runs out).
    float t0 = tm->playerTime, s0 = Time::time;
    Run(1.0f);
    p[0] = {tm->playerTime - t0, Time::time - s0};
    host.PointerDown(900, 400);
    EXPECT_TRUE(host.StepUntil([&] { return tm->playerTimeScale < 0.34f; }, 600));
    t0 = tm->playerTime, s0 = Time::time;
    Run(0.5f);
    p[1] = {tm->playerTime - t0, Time::time - s0};
    bulletScale = tm->playerTimeScale;
    host.PointerUp(900, 400);
    Run(2.0f);
    LevelManager::Instance()->PauseGamePanelShow(true);
    Run(0.2f);
    t0 = tm->playerTime, s0 = Time::time;
    Run(1.0f);
    p[2] = {tm->playerTime - t0, Time::time - s0};
    LevelManager::Instance()->PauseGamePanelShow(false);
    SceneManager::UnloadAll();
    return std::vector<Pace>(p, p + 3);
  };
  const auto full = measure(1.0f);
  const auto half = measure(0.5f);
  EXPECT_NEAR(full[0].playerTime, 1.0f, 0.02f);
  EXPECT_NEAR(half[0].playerTime, 0.5f, 0.02f);
  EXPECT_NEAR(half[0].time, 0.5f, 0.02f);
  // Bullet time still slows the half-speed clocks further, by the same factor as at full speed.
  EXPECT_NEAR(full[1].playerTime, 0.5f * bulletScale, 0.01f);
  EXPECT_NEAR(half[1].playerTime, 0.5f * bulletScale * 0.5f, 0.01f);
  EXPECT_NEAR(half[1].time, 0.5f * bulletScale * 0.5f, 0.01f);
  // Pause still holds.
  EXPECT_EQ(half[2].playerTime, 0.0f);
  EXPECT_EQ(half[2].time, 0.0f);
  EXPECT_EQ(full[2].playerTime, 0.0f);
}

TEST_F(Settings, TheStartScreenKeepsFullPace) {
  PlayerData d;
  d.assistGameSpeed = 0.5f;
  WriteSave(d);
  Open("Start");
  EXPECT_FLOAT_EQ(SettingManager::Instance()->assistGameSpeed, 0.5f);
  EXPECT_FLOAT_EQ(Time::gameSpeed, 1.0f);
  Open("Level_1");
  EXPECT_FLOAT_EQ(Time::gameSpeed, 0.5f);
}

// ---------------------------------------------------------------- the settings screen

class Screen : public Settings {
 protected:
  SettingUIManager* OpenFromStart() {
    Open("Start");
    Run(0.5f);
    GameObject::Find("/MainCanvas/Settings")->GetComponent<ui::Button>()->Press();
    Run(0.3f);
    GameObject* panel = GameObject::Find("/MainCanvas/SettingsPanel");
    EXPECT_TRUE(panel && panel->activeInHierarchy());
    return panel ? panel->GetComponent<SettingUIManager>() : nullptr;
  }
  static std::string Shown(const Ref<ui::Text>& t) { return t ? t->text() : "?"; }
  static bool SaveShown(SettingUIManager* ui) { return ui->mButtonSave->activeSelf(); }
};

TEST_F(Screen, FillsFromTheStoredValuesAndRoundsHalvesToEven) {
  PlayerData d;
  d.settingSoundVolumeBreath = 0.5f;
  d.settingSoundVolumeBGM = 0.125f;
  d.settingSoundVolumeVFX = 0.375f;
  d.SettingSfxAction = 0.73f;
  WriteSave(d);
  SettingUIManager* ui = OpenFromStart();
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(Shown(ui->breathText), "50");
  EXPECT_EQ(ui->breathVolume, 50);
  EXPECT_EQ(Shown(ui->bgmText), "12");  // 12.5 goes to the even neighbour
  // Filling a slider runs its handler too, which cuts the fraction off: 37.5 shows 37.
  EXPECT_EQ(Shown(ui->sfxText), "37");
  EXPECT_EQ(Shown(ui->sfxActionText), "73");
  EXPECT_FLOAT_EQ(ui->breathSlider->normalizedValue(), 0.5f);
  EXPECT_FALSE(SaveShown(ui));
  EXPECT_FALSE(ui->isLoad);
}

TEST_F(Screen, ASliderIsLiveAtOnceStoredOnlyBySaveAndDroppedByClosing) {
  SettingUIManager* ui = OpenFromStart();
  ASSERT_NE(ui, nullptr);
  SettingManager* s = SettingManager::Instance();
  ui->bgmSlider->set_value(73.9f);
  EXPECT_EQ(Shown(ui->bgmText), "73");
  EXPECT_FLOAT_EQ(s->soundBGMFactor, 0.73f);
  EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("BGM"), 0.73f);
  EXPECT_TRUE(SaveShown(ui));
  ui->sfxSlider->set_value(20.0f);
  EXPECT_FLOAT_EQ(FeedbackSoundManager::volume(), 0.2f);
  EXPECT_FLOAT_EQ(SavedFile()["settingSoundVolumeBGM"].get<float>(), 1.0f) << "not stored before the save";

  // Closing drops what was not saved.
  GameObject::Find("/MainCanvas/SettingsPanel/Frame/Back")->GetComponent<ui::Button>()->Press();
  Run(0.2f);
  EXPECT_FALSE(ui->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(s->soundBGMFactor, 1.0f);
  EXPECT_FLOAT_EQ(AudioMixer::GetGroupVolume("BGM"), 1.0f);
  EXPECT_FLOAT_EQ(FeedbackSoundManager::volume(), 1.0f);

  // Opened again, moved and saved: stored in the file.
  GameObject::Find("/MainCanvas/Settings")->GetComponent<ui::Button>()->Press();
  Run(0.2f);
  ui->bgmSlider->set_value(40.0f);
  ui->sfxActionSlider->set_value(0.0f);
  GameObject::Find("/MainCanvas/SettingsPanel/Frame/Save")->GetComponent<ui::Button>()->Press();
  Run(0.2f);
  Json f = SavedFile();
  EXPECT_FLOAT_EQ(f["settingSoundVolumeBGM"].get<float>(), 0.4f);
  EXPECT_FLOAT_EQ(f["SettingSfxAction"].get<float>(), 0.0f);
  EXPECT_FALSE(SaveShown(ui));
  EXPECT_FLOAT_EQ(CameraShake::strength(), 0.0f);
}

TEST_F(Screen, EachAssistIsStoredTheMomentItChanges) {
  SettingUIManager* ui = OpenFromStart();
  ASSERT_NE(ui, nullptr);
  auto press = [&](const std::string& path) {
    GameObject::Find("/MainCanvas/SettingsPanel/Frame/Assists/" + path)->GetComponent<ui::Button>()->Press();
  };
  EXPECT_EQ(Shown(ui->holdFreeAimText), "关");
  EXPECT_EQ(Shown(ui->threatShapesText), "开");
  press("HoldFree/Switch");
  press("ReduceMotion/Switch");
  press("ThreatShapes/Switch");
  press("TextSize/Size150");
  ui->gameSpeedSlider->set_value(70.0f);
  Json f = SavedFile();
  EXPECT_EQ(f["assistHoldFreeAim"], true);
  EXPECT_EQ(f["assistReduceMotion"], true);
  EXPECT_EQ(f["assistThreatShapes"], false);
  EXPECT_FLOAT_EQ(f["assistTextScale"].get<float>(), 1.5f);
  EXPECT_FLOAT_EQ(f["assistGameSpeed"].get<float>(), 0.7f);
  EXPECT_EQ(Shown(ui->holdFreeAimText), "开");
  EXPECT_EQ(Shown(ui->gameSpeedText), "70%");
  EXPECT_FALSE(SaveShown(ui)) << "the assists need no save button";
  // What the other parts of the game read.
  EXPECT_TRUE(common::IAssists::HoldFree());
  EXPECT_TRUE(common::IAssists::LessMotion());
  EXPECT_FALSE(common::IAssists::Shapes());
  EXPECT_FLOAT_EQ(common::IAssists::Text(), 1.5f);
  EXPECT_FLOAT_EQ(common::IAssists::Speed(), 0.7f);
  EXPECT_FALSE(CameraShake::enabled());
  // Closing changes none of them.
  GameObject::Find("/MainCanvas/SettingsPanel/Frame/Back")->GetComponent<ui::Button>()->Press();
  EXPECT_TRUE(SettingManager::Instance()->assistReduceMotion);
}

TEST_F(Screen, ThePausePanelOpensItAndResumingDropsWhatWasNotSavedButNotTheLevelsCoins) {
  PlayerData d;
  d.settingSoundVolumeBGM = 0.5f;
  WriteSave(d);
  Open("Level_2");
  Run(2.0f);  // the music still fading in: the change takes over from the fade
  host.Key("Escape");
  Run(1.0f);
  GameObject::Find("/MainCanvas/PausePanel/Settings")->GetComponent<ui::Button>()->Press();
  Run(0.3f);
  GameObject* panel = GameObject::Find("/MainCanvas/PausePanel/SettingsPanel");
  ASSERT_TRUE(panel && panel->activeInHierarchy());
  auto* ui = panel->GetComponent<SettingUIManager>();
  EXPECT_EQ(Shown(ui->bgmText), "50");
  AudioSource* music = LevelManager::Instance()->audioSourceBGM.get();
  SaveLoadManager::currentData.coins += 7;  // earned in this level, not yet saved
  ui->bgmSlider->set_value(100.0f);
  EXPECT_NEAR(music->volume(), 0.5f, 1e-4f) << "the music follows the slider at once";
  host.Key("Escape");  // resume: the panel goes with the pause panel
  Run(1.0f);
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_FLOAT_EQ(SettingManager::Instance()->soundBGMFactor, 0.5f);
  EXPECT_FLOAT_EQ(SavedFile()["settingSoundVolumeBGM"].get<float>(), 0.5f);
  // Dropping the change takes the stored settings back without reading the file again, which would
  // also take back what the level has earned so far.
  EXPECT_EQ(SaveLoadManager::currentData.coins, 7);
}

}  // namespace
