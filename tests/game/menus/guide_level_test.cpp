// Level_1's guide, in the real level: hidden while the title card holds the swordsman, opened on its first
// page as the card lets him go, turned page by page by its buttons (each turn heard as a page on the effects'
// group) or, on a touch screen, by tapping the card's halves, closed by its close button, after which play
// goes on: the swordsman gathers and dashes. A later entry, with the card seen, shows no guide. The same
// through the game binary with `tap` script events.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "audio/AudioManager.h"
#include "combat/CharacterController.h"
#include "combat/CharacterState.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "harness/FakeLinks.h"
#include "harness/GameRun.h"
#include "harness/TestHost.h"
#include "level/LevelManager.h"
#include "menus/GuidePanel.h"
#include "menus/TouchOnly.h"

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPages = 6;
const char* const kTitles[kPages] = {"按住蓄气", "墨线折返", "松手出剑", "气与力竭", "连　斩", "红　心"};

class GuideInLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    TouchOnly::SetTouchPlay(false);
    engine::PlayerPrefs::DeleteAll();
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
    TouchOnly::SetTouchPlay(false);
    engine::Time::timeScale = 1;
  }
  void Enter(bool seen) {
    if (seen) engine::PlayerPrefs::SetInt("Level_1", 1);
    engine::SceneManager::LoadScene("Level_1");
    host.Step(2, kFrame);
    cc = CharacterController::Instance();
    ASSERT_NE(cc, nullptr);
  }
  void Run(float seconds) { host.Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
  /// The object at `path` from the canvas ("Guide/Card/Next"), active or not.
  static GameObject* Need(const std::string& path) {
    GameObject* canvas = GameObject::Find("/MainCanvas");
    engine::Transform* t = canvas ? canvas->transform()->Find(path) : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t ? t->gameObject() : nullptr;
  }
  static Vector2 At(const std::string& path) {
    return engine::ui::Canvas::WorldToScreen(Need(path)->transform()->position());
  }
  void Click(const std::string& path) {
    const Vector2 p = At(path);
    host.PointerDown(p.x, p.y);
    host.Step(1, kFrame);
    host.PointerUp(p.x, p.y);
    host.Step(1, kFrame);
  }
  void Touch(Vector2 p) {
    engine::Input::BeginFrame();
    engine::Input::FeedTouch(3, engine::TouchPhase::Began, p);
    engine::Engine::Frame(kFrame, false);
    engine::Input::BeginFrame();
    engine::Input::FeedTouch(3, engine::TouchPhase::Ended, p);
    engine::Engine::Frame(kFrame, false);
    host.Step(1, kFrame);
  }
  static bool GuideShown() { return Need("Guide")->activeInHierarchy(); }
  /// The heading of the page shown; "" when none or more than one page stands in the holder.
  static std::string PageTitle() {
    engine::Transform* holder = Need("Guide/Card/Page")->transform();
    if (holder->childCount() != 1) return "";
    engine::Transform* title = holder->GetChild(0)->Find("Title");
    auto* text = title ? title->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
    return text ? text->text() : "";
  }
  static bool On(const std::string& button) {
    return Need("Guide/Card/" + button)->GetComponent<engine::ui::Button>()->interactable();
  }
  /// Waits out the title card: the guide opens as it lets the swordsman go.
  void UntilTheGuideOpens() {
    ASSERT_FALSE(GuideShown()) << "nothing over the title card";
    ASSERT_TRUE(host.StepUntil([] { return GuideShown(); }, 60 * 8, kFrame)) << "the guide never opened";
    host.Step(1, kFrame);
  }

  testing_host::TestHost host;
  CharacterController* cc = nullptr;
};

TEST_F(GuideInLevel, TheTitleCardOpensTheGuideWhosePagesTurnAndCloseAndThenPlayGoesOn) {
  Enter(false);
  UntilTheGuideOpens();
  EXPECT_TRUE(LevelManager::Instance()->uiPanel->activeInHierarchy()) << "the HUD is back under the guide";
  EXPECT_EQ(PageTitle(), kTitles[0]);
  EXPECT_FALSE(On("Before"));
  EXPECT_TRUE(On("Next"));

  engine::AudioSource* page = AudioManager::instance ? AudioManager::instance->Find("page_turn") : nullptr;
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->outputAudioMixerGroup, nullptr);
  EXPECT_EQ(page->outputAudioMixerGroup->name(), "VFX");
  for (int i = 1; i < kPages; ++i) {
    Click("Guide/Card/Next");
    host.Step(1, kFrame);
    SCOPED_TRACE("page " + std::to_string(i + 1));
    EXPECT_EQ(PageTitle(), kTitles[i]);
    EXPECT_TRUE(page->isPlaying()) << "the page turn is heard";
    EXPECT_TRUE(On("Before"));
    EXPECT_EQ(On("Next"), i < kPages - 1);
    Run(0.5f);
  }
  Click("Guide/Card/Before");
  host.Step(1, kFrame);
  EXPECT_EQ(PageTitle(), kTitles[kPages - 2]);
  EXPECT_TRUE(On("Next"));

  // Nothing under the guide reaches the swordsman while it is open.
  EXPECT_EQ(cc->state, CharacterState::Idle);
  Click("Guide/Card/Close");
  EXPECT_FALSE(GuideShown());

  // Play goes on: a press in the room gathers, its release dashes the swordsman away.
  const engine::Vector3 start = cc->transform()->position();
  host.PointerMove(900, 330);
  host.PointerDown(900, 330);
  host.Step(1, kFrame);
  Run(0.8f);
  EXPECT_EQ(cc->state, CharacterState::In);
  host.PointerUp(900, 330);
  host.Step(1, kFrame);
  Run(1.5f);
  const engine::Vector3 end = cc->transform()->position();
  EXPECT_GT(std::hypot(end.x - start.x, end.y - start.y), 1.0f) << "the dash moved him";
}

TEST_F(GuideInLevel, OnATouchScreenTheCardsHalvesTurnThePages) {
  Enter(false);
  UntilTheGuideOpens();
  TouchOnly::SetTouchPlay(true);
  host.Step(1, kFrame);
  ASSERT_TRUE(Need("Guide/Card/TouchAreas/TapNext")->activeInHierarchy());
  // A finger on the right of the picture turns on, on the left back.
  const Vector2 right = At("Guide/Card/TouchAreas/TapNext"), left = At("Guide/Card/TouchAreas/TapBefore");
  Touch(right);
  EXPECT_EQ(PageTitle(), kTitles[1]);
  Touch(right);
  EXPECT_EQ(PageTitle(), kTitles[2]);
  Touch(left);
  EXPECT_EQ(PageTitle(), kTitles[1]);
  // The mouse back in hand: the tap zones go and the buttons do the turning.
  host.PointerMove(10, 10);
  host.Step(2, kFrame);
  EXPECT_FALSE(Need("Guide/Card/TouchAreas/TapNext")->activeInHierarchy());
  Click("Guide/Card/Next");
  host.Step(1, kFrame);
  EXPECT_EQ(PageTitle(), kTitles[2]);
}

TEST_F(GuideInLevel, ALaterEntryShowsNoGuide) {
  Enter(true);
  Run(8.0f);
  EXPECT_FALSE(GuideShown());
}

TEST(GuideByScript, TapsTurnThePagesAndCloseTheGuideAndTheSwordsmanDashesAfter) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "guide_script_test";
  std::filesystem::create_directories(dir);
  std::string script = "# the title card lets go at 5.6 s\n";
  for (int i = 0; i < kPages - 1; ++i) script += std::to_string(7.0 + 0.5 * i) + " tap /MainCanvas/Guide/Card/Next\n";
  script +=
      "10.0 tap /MainCanvas/Guide/Card/Before\n"
      "10.5 tap /MainCanvas/Guide/Card/Close\n"
      "11.0 down 900 330\n"
      "12.0 up 900 330\n";
  const testing_host::GameRun run =
      testing_host::RunGame(dir, "guide", "--headless --scene Level_1 --frames 840 --seed 3", script);
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_TRUE(run.dump.is_object());
  const engine::Json& pos = run.dump["player"]["position"];
  EXPECT_GT(std::hypot(pos[0].get<float>() + 10.5f, pos[1].get<float>() + 2.5f), 1.0f)
      << "the swordsman dashed from his start: " << pos.dump();

  // Once closed, the guide's buttons are no longer there to tap.
  const testing_host::GameRun closed = testing_host::RunGame(
      dir, "closed", "--headless --scene Level_1 --frames 600 --seed 3",
      "7.0 tap /MainCanvas/Guide/Card/Close\n8.0 tap /MainCanvas/Guide/Card/Next\n");
  EXPECT_EQ(closed.status, 2);
  EXPECT_NE(closed.err.find("Guide/Card/Next"), std::string::npos) << closed.err;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

}  // namespace
