// The start screen's parts and panels lie inside the screen at a desktop window, a phone held sideways, a
// 4:3 tablet and a phone held upright: the corner pieces at their corners, the three ways on and every panel's frame whole, and the
// strip's cards inside its frame. Measured on the laid-out canvas in screen pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "harness/TestHost.h"
#include "menus/StartManager.h"
#include "save/SaveLoadManager.h"

namespace {

struct Box {
  float left, bottom, right, top;
};

/// The rectangle of the object at `path` under the main canvas, in screen pixels (y up).
Box BoxOf(const std::string& path) {
  engine::GameObject* canvas = engine::GameObject::Find("MainCanvas");
  EXPECT_NE(canvas, nullptr);
  engine::Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
  EXPECT_NE(t, nullptr) << path;
  auto* r = dynamic_cast<engine::ui::RectTransform*>(t);
  if (!r) return {0, 0, 0, 0};
  engine::Vector3 c[4];
  r->GetWorldCorners(c);
  return {c[0].x, c[0].y, c[2].x, c[2].y};
}

/// How wide the text at `path` under the main canvas is drawn, in canvas units.
float TextWidth(const std::string& path) {
  engine::Transform* t = engine::GameObject::Find("MainCanvas")->transform()->Find(path);
  auto* text = t ? t->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
  EXPECT_NE(text, nullptr) << path;
  return text ? text->preferredWidth() : 0.0f;
}

class StartLayout : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  void SetUp() override {
    engine::WindowOptions o;
    o.width = GetParam().first;
    o.height = GetParam().second;
    o.headless = true;
    ASSERT_TRUE(engine::Window::Open(o));
    engine::ui::EventSystem::current().Reset();
    SaveLoadManager::currentData = PlayerData();
    engine::SceneManager::Initialise();
    engine::SceneManager::LoadScene("Start");
    host.Step(2);
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    engine::ui::EventSystem::current().Reset();
    engine::Window::Close();
  }
  void ExpectInside(const std::string& path) {
    const Box b = BoxOf(path);
    const float w = static_cast<float>(GetParam().first), h = static_cast<float>(GetParam().second);
    EXPECT_GE(b.left, -0.5f) << path;
    EXPECT_GE(b.bottom, -0.5f) << path;
    EXPECT_LE(b.right, w + 0.5f) << path;
    EXPECT_LE(b.top, h + 0.5f) << path;
  }
  testing_host::TestHost host;
};

TEST_P(StartLayout, EveryPartAndPanelIsWholeOnTheScreen) {
  for (const char* part : {"Coins", "Quit", "ClearSave", "Version", "Hint", "Title", "Seal", "Subtitle", "Missions",
                           "Enter", "Challenge", "Challenge/Caption", "Missions/Caption", "Enter/Character"})
    ExpectInside(part);
  // the corner pieces sit in their corners, the bottom row does not run into itself
  const float w = static_cast<float>(GetParam().first);
  EXPECT_LT(BoxOf("Coins").left, w * 0.1f);
  EXPECT_GT(BoxOf("Quit").right, w * 0.9f);
  // the bottom line's three texts, as wide as they are drawn: the wipe at the left, the hint centred, the
  // version at the right
  const float k = engine::ui::Canvas::Main()->scaleFactor();
  const float wipeRight = BoxOf("ClearSave").left + TextWidth("ClearSave/Label") * k;
  const float hintMid = (BoxOf("Hint").left + BoxOf("Hint").right) / 2, hintHalf = TextWidth("Hint") * k / 2;
  const float versionLeft = BoxOf("Version").right - TextWidth("Version") * k;
  EXPECT_LT(wipeRight, hintMid - hintHalf);
  EXPECT_LT(hintMid + hintHalf, versionLeft);

  StartManager* s = StartManager::Instance();
  struct Panel {
    void (StartManager::*open)();
    const char* frame;
  } panels[] = {{&StartManager::OpenLevelPanel, "LevelPanel/Frame"},
                {&StartManager::OpenMissionPanel, "MissionPanel/Frame"},
                {&StartManager::AskClearAllSaveData, "ClearConfirm/Frame"}};
  for (const Panel& p : panels) {
    (s->*p.open)();
    host.Step(2);
    ExpectInside(p.frame);
  }
  s->OpenLevelPanel();
  host.Step(2);
  const Box frame = BoxOf("LevelPanel/Frame"), strip = BoxOf("LevelPanel/Strip");
  EXPECT_GE(strip.left, frame.left);
  EXPECT_LE(strip.right, frame.right);
  const Box first = BoxOf("LevelPanel/Strip/Content/Level_1");
  EXPECT_GE(first.left, strip.left) << "the first card is shown whole";
  EXPECT_LE(first.right, strip.right);
  EXPECT_NEAR((first.left + first.right) / 2, (strip.left + strip.right) / 2, 1.0f) << "and centred";
}

INSTANTIATE_TEST_SUITE_P(Screens, StartLayout,
                         ::testing::Values(std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{1024, 768},
                                           std::pair{720, 1280}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
