// Every panel as a player sees it at 1280x720, against the picture a person approved: the level's pause,
// failure and success panels over the first level, and the start screen's level strip, goal list, wipe
// confirmation, shop and settings; and the keyboard's focus on the pause panel. The scene runs in this
// process with a fixed seed and frame time, so the same build draws the same picture; small differences
// of rasterising pass, a missing piece, a moved panel or a line of cracks does not (the start screen's
// own tolerance). GAME_UPDATE_EXPECTED=1 rewrites
// the pictures under tests/app/expected/: look at each before committing it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "common/Link.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Window.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "harness/FakeLinks.h"
#include "harness/ApprovedLook.h"
#include "harness/TestHost.h"
#include "level/LevelManager.h"
#include "menus/StartManager.h"
#include "save/SaveLoadManager.h"
#include "shop/StoreManager.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

struct PanelCase {
  const char* name;   // the picture: tests/app/expected/panel_NAME.png
  const char* scene;  // opened as on a later entry (a level's title card already seen)
  std::function<void(testing_host::TestHost&)> open;
  float seconds;  // from opening to the picture: the panel's entrance has finished
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

void Press(const std::string& path) {
  GameObject* g = GameObject::Find(path);
  ASSERT_NE(g, nullptr) << path;
  g->GetComponent<ui::Button>()->Press();
}

const PanelCase kPanels[] = {
    {"level_pause", "Level_1", [](testing_host::TestHost& h) { h.Key("Escape"); }, 2.0f},
    {"level_failure", "Level_1", [](testing_host::TestHost&) { LevelManager::Instance()->LevelFail(); }, 6.0f},
    {"level_success", "Level_1", [](testing_host::TestHost&) { LevelManager::Instance()->LevelSucceed(); }, 6.0f},
    {"start_level_strip", "Start", [](testing_host::TestHost&) { StartManager::Instance()->OpenLevelPanel(); }, 1.5f},
    {"start_goals", "Start", [](testing_host::TestHost&) { StartManager::Instance()->OpenMissionPanel(); }, 1.5f},
    {"start_wipe", "Start", [](testing_host::TestHost&) { StartManager::Instance()->AskClearAllSaveData(); }, 1.5f},
    {"start_shop", "Start", [](testing_host::TestHost&) { StoreManager::Instance()->OpenShop(); }, 1.0f},
    {"start_settings", "Start", [](testing_host::TestHost&) { Press("/MainCanvas/Settings"); }, 1.0f},
    // The keyboard's focus: the first arrow shows it on the button nearest the middle.
    {"level_pause_focus", "Level_1",
     [](testing_host::TestHost& h) {
       h.Key("Escape");
       h.Step(30);
       h.Key("Down");
     },
     1.5f},
};

class PanelLook : public ::testing::TestWithParam<PanelCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_host::OpenHeadlessWindow());
    common::ResetLinks();
    // Each case from a fresh record, whichever ran before it in the process (a won level saves its coins).
    PlayerPrefs::DeleteAll();
    for (const char* f : {"savedata.json", "savedata.json.bak"}) fs::remove(Platform::persistentDataPath() + f);
    SaveLoadManager::currentData = PlayerData();
    testing_host::KeepAdultAccount(Platform::persistentDataPath());  // a returning player: no sign-in screen
    assists_.Install();
    Random::InitState(1);
  }
  void TearDown() override {
    SceneManager::UnloadAll();
    common::ResetLinks();
    Time::timeScale = 1;
    Window::Close();
  }

  links::FakeAssists assists_;
  testing_host::TestHost host;
};

TEST_P(PanelLook, ThePanelMatchesTheApprovedPicture) {
  const PanelCase& c = GetParam();
  PlayerPrefs::SetInt(c.scene, 1);
  SceneManager::LoadScene(c.scene);
  assists_.Install();
  host.Step(90);  // the scene settles: the HUD or the start screen's entrance
  ASSERT_EQ(SceneManager::GetActiveScene().name(), c.scene);
  c.open(host);
  host.Step(static_cast<int>(c.seconds * 60.0f + 0.5f));

  const fs::path shotFile =
      fs::temp_directory_path() / ("panel_" + std::string(c.name) + "_" + std::to_string(::getpid()) + ".png");
  Renderer::RenderFrame();
  ASSERT_TRUE(Renderer::SaveScreenshot(shotFile.string()));
  Renderer::Present();
  Image shot;
  ASSERT_TRUE(Image::Load(shotFile.string(), shot));
  fs::remove(shotFile);

  const fs::path expectedFile = fs::path(GAME_TEST_DIR) / ("app/expected/panel_" + std::string(c.name) + ".png");
  if (std::getenv("GAME_UPDATE_EXPECTED")) {
    fs::create_directories(expectedFile.parent_path());
    ASSERT_TRUE(shot.SavePNG(expectedFile.string()));
    GTEST_SKIP() << "wrote " << expectedFile;
  }
  testing_host::ExpectLooksApproved(shot, expectedFile.string(), "panel_" + std::string(c.name), c.name);
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelLook, ::testing::ValuesIn(kPanels),
                         [](const ::testing::TestParamInfo<PanelCase>& info) { return std::string(info.param.name); });

}  // namespace
