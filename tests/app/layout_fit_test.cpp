// The game's screens laid out on real screens: every story level, the endless level and the closing
// scene, loaded in this process at 1280x720, a 19.5:9 phone (2340x1080), a 4:3 tablet (1024x768) and a
// phone turned upright (720x1280), with each of their panels shown the way play shows it (the title
// card, the HUD with a kill streak up, pause by Escape, success, failure, the endless introduction and
// goal pop-ups), the start screen with its level strip, goal list and wipe confirmation, its shop (each
// filter tab, the detail panel and the purchase's confirmation), and the settings screen opened from the
// start screen and from the pause panel. Every visible
// element's screen rectangle, from its RectTransform, and every glyph of every text must lie inside the
// screen, and no text may lose lines to its box (what a mask clips away counts only as far as the mask shows it); every canvas scales by the
// screen's shorter side. Every case runs with the text at 100 % and at the largest text size the
// player can choose, 150 %: the layouts make room for it.
//
// LAYOUT_SHOTS=DIR in the environment also writes a picture of each case to DIR, to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "combat/CharacterController.h"
#include "common/Link.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FollowTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "level/LevelGoal.h"
#include "level/LevelGoalManager.h"
#include "level/LevelManager.h"
#include "online/AchievementPanel.h"
#include "online/ShareToast.h"
#include "level/MissionDisplay.h"
#include "level/MissionItem.h"
#include "menus/GuidePanel.h"
#include "menus/StartManager.h"
#include "menus/TouchOnly.h"
#include "save/SaveLoadManager.h"
#include "shop/ShopItem.h"
#include "shop/StoreManager.h"

using namespace engine;
using engine::ui::Canvas;

namespace {

struct ScreenSize {
  int w, h;
};
void PrintTo(const ScreenSize& s, std::ostream* os) { *os << s.w << "x" << s.h; }
const ScreenSize kSizes[] = {{1280, 720}, {2340, 1080}, {1024, 768}, {720, 1280}};
/// The player's text sizes checked: the usual and the largest.
const float kTextSizes[] = {1.0f, 1.5f};

using Param = std::tuple<ScreenSize, const char*, float>;

/// "Level_1_1280x720" (text at 100 %), "Level_1_1280x720_text150": the case's name in the test list.
std::string CaseName(const ::testing::TestParamInfo<Param>& info) {
  const ScreenSize s = std::get<0>(info.param);
  const int percent = static_cast<int>(std::lround(std::get<2>(info.param) * 100));
  return std::string(std::get<1>(info.param)) + "_" + std::to_string(s.w) + "x" + std::to_string(s.h) +
         (percent == 100 ? "" : "_text" + std::to_string(percent));
}

std::string PathOf(const Transform* t) {
  std::string p = t->gameObject()->name;
  for (const Transform* q = t->parent(); q; q = q->parent()) p = q->gameObject()->name + "/" + p;
  return p;
}

class LayoutFit : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    size_ = std::get<0>(GetParam());
    WindowOptions o;
    o.width = size_.w;
    o.height = size_.h;
    o.headless = true;
    ASSERT_TRUE(Window::Open(o));
    common::ResetLinks();
    SaveLoadManager::currentData = PlayerData();
    assists_.textScale = std::get<2>(GetParam());
    assists_.Install();
    Random::InitState(1);  // each case plays the same, whichever cases ran before it in the process
  }
  void TearDown() override {
    TouchOnly::SetTouchPlay(false);  // a desktop's, as each case starts
    SceneManager::UnloadAll();
    common::ResetLinks();
    Time::timeScale = 1;
    Window::Close();
  }

  /// Loads a scene; `titleSeen` marks a level's title card as played before, so the HUD shows at once.
  LevelManager* Open(const std::string& scene, bool titleSeen) {
    if (titleSeen)
      PlayerPrefs::SetInt(scene, 1);
    else
      PlayerPrefs::DeleteKey(scene);
    SceneManager::LoadScene(scene);
    assists_.Install();  // over any settings of the scene's own: the case's text size holds
    host.Step(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), scene);
    return LevelManager::Present() ? LevelManager::Instance() : nullptr;
  }
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  /// Checks every visible UI element of the screen as it is now. `mustShow` are elements the case is
  /// about (paths from the scene root): each must be among the visible ones, so the case did show it.
  void ExpectInsideScreen(const std::string& what, const std::vector<std::string>& mustShow) {
    SCOPED_TRACE(what + " at " + std::to_string(size_.w) + "x" + std::to_string(size_.h) + ", text at " +
                 std::to_string(static_cast<int>(std::lround(assists_.textScale * 100))) + " %");
    EXPECT_EQ(ui::Text::sizeFactor(), assists_.textScale) << "the text is drawn at the player's size";
    Canvas::ForceUpdateCanvases();
    visible_.clear();
    const std::vector<Canvas*> canvases = Canvas::RootCanvases();
    EXPECT_FALSE(canvases.empty());
    for (Canvas* c : canvases) {
      EXPECT_EQ(c->scaleMode, Canvas::ScaleMode::ShorterSide) << PathOf(c->transform());
      Walk(c->transform(), kNoClip);
    }
    for (const std::string& p : mustShow) EXPECT_TRUE(visible_.count(p)) << p << " is not shown";
    if (const char* dir = std::getenv("LAYOUT_SHOTS")) {
      std::string name = what;
      for (char& ch : name)
        if (ch == ' ' || ch == '/') ch = '_';
      Renderer::RenderFrame();
      const int percent = static_cast<int>(std::lround(assists_.textScale * 100));
      Renderer::SaveScreenshot(std::string(dir) + "/" + name + "_" + std::to_string(size_.w) + "x" +
                               std::to_string(size_.h) + (percent == 100 ? "" : "_text" + std::to_string(percent)) +
                               ".png");
      Renderer::Present();
    }
  }

  /// The part of the screen a mask lets through (screen pixels, y up).
  struct Clip {
    float left, bottom, right, top;
  };
  static constexpr Clip kNoClip{-1e9f, -1e9f, 1e9f, 1e9f};

  /// Whether a point (screen pixels, y up), brought inside the clip it is drawn through, is on the screen,
  /// give or take half a pixel.
  bool OnScreen(Vector3 p, const Clip& clip) const {
    constexpr float kSlack = 0.5f;
    p.x = std::clamp(p.x, clip.left, clip.right);
    p.y = std::clamp(p.y, clip.bottom, clip.top);
    return p.x >= -kSlack && p.y >= -kSlack && p.x <= size_.w + kSlack && p.y <= size_.h + kSlack;
  }

  void Walk(Transform* t, Clip clip) {
    GameObject* g = t->gameObject();
    if (!g->activeInHierarchy()) return;
    // An element that follows a world object on screen goes where that object goes.
    if (g->GetComponent<ui::FollowTransform>()) return;
    const Vector3 s = t->lossyScale();
    if (std::fabs(s.x) < 1e-4f || std::fabs(s.y) < 1e-4f) return;  // collapsed, with all it holds
    auto* rt = dynamic_cast<ui::RectTransform*>(t);
    if (rt && g->GetComponent<ui::RectMask2D>()) {  // what lies below shows only inside this rectangle
      Vector3 m[4];
      rt->GetWorldCorners(m);
      clip = {std::max(clip.left, m[0].x), std::max(clip.bottom, m[0].y), std::min(clip.right, m[2].x),
              std::min(clip.top, m[2].y)};
    }
    for (ui::Graphic* graphic : g->GetComponents<ui::Graphic>()) {
      if (!rt || !graphic->enabled() || graphic->color().a * graphic->tint().a < 0.01f) continue;
      const std::string path = PathOf(t);
      visible_.insert(path);
      Vector3 c[4];
      rt->GetWorldCorners(c);
      for (const Vector3& p : c) {
        if (OnScreen(p, clip)) continue;
        ADD_FAILURE() << path << " reaches off the screen: (" << c[0].x << ", " << c[0].y << ") to (" << c[2].x << ", "
                      << c[2].y << ") pixels, y up";
        break;
      }
      if (auto* text = dynamic_cast<ui::Text*>(graphic)) {
        graphic->Rebuild();
        // A line its box has no height for is cut off whole: the text must show all of itself.
        const ui::TextGenerator& laid = text->cachedTextGenerator();
        if (laid.characterCountVisible() < laid.characterCount())
          ADD_FAILURE() << path << ": the text \"" << text->text() << "\" is cut off after "
                        << laid.characterCountVisible() << " of its " << laid.characterCount() << " characters";
        for (const ui::UIVertex& v : graphic->mesh().vertices()) {
          const Vector3 p = t->TransformPoint(v.position);
          if (OnScreen(p, clip)) continue;
          ADD_FAILURE() << path << ": the text \"" << text->text() << "\" runs off the screen at (" << p.x << ", "
                        << p.y << ")";
          break;
        }
      }
    }
    for (Transform* child : t->children()) Walk(child, clip);
  }

  ScreenSize size_{};
  links::FakeAssists assists_;
  std::set<std::string> visible_;
  testing_host::TestHost host;
};

const char* const kHud[] = {"MainCanvas/HUD/Hearts", "MainCanvas/HUD/Hearts/Heart0", "MainCanvas/HUD/PauseButton",
                            "MainCanvas/HUD/KillPanel/KillText", "MainCanvas/Joystick"};

class StoryLevelLayout : public LayoutFit {};

TEST_P(StoryLevelLayout, TheTitleCardTheHudPauseSuccessAndFailureFit) {
  TouchOnly::SetTouchPlay(true);  // the HUD as a phone shows it, with the on-screen stick
  const std::string level = std::get<1>(GetParam());

  // The first entry plays the title card over the level.
  ASSERT_NE(Open(level, false), nullptr);
  Run(2.5f);
  ExpectInsideScreen(level + " title", {"MainCanvas/LevelTitle/Card/Title", "MainCanvas/LevelTitle/Card/Verse",
                                        "MainCanvas/LevelTitle/Card/Chapter", "MainCanvas/LevelTitle/Card/Skip"});

  // A later entry: the HUD at once, with a streak of two up.
  LevelManager* l = Open(level, true);
  ASSERT_NE(l, nullptr);
  Run(0.5f);
  l->KillCount();
  l->KillCount();
  Run(0.3f);
  std::vector<std::string> hud(std::begin(kHud), std::end(kHud));
  if (level == "Level_1") hud.push_back("MainCanvas/Hint/Text");  // the first level's line of advice
  ExpectInsideScreen(level + " hud", hud);

  host.Key("Escape");
  Run(2.0f);
  ExpectInsideScreen(level + " pause", {"MainCanvas/PausePanel/Card", "MainCanvas/PausePanel/Buttons/Main",
                                        "MainCanvas/PausePanel/Figures/Time/Value"});
  host.Key("Escape");
  Run(0.5f);

  l->LevelFail();
  Run(6.0f);
  ExpectInsideScreen(level + " failure",
                     {"MainCanvas/DiedPanel/Card", "MainCanvas/DiedPanel/Title",
                      "MainCanvas/DiedPanel/Info/Coins/Value", "MainCanvas/DiedPanel/Buttons/Home"});

  l = Open(level, true);
  ASSERT_NE(l, nullptr);
  Run(0.5f);
  l->LevelSucceed();
  Run(6.0f);
  ExpectInsideScreen(level + " success",
                     {"MainCanvas/SucceedPanel/Card", "MainCanvas/SucceedPanel/Motto",
                      "MainCanvas/SucceedPanel/Info/Time/Value", "MainCanvas/SucceedPanel/Buttons/Again"});
}

INSTANTIATE_TEST_SUITE_P(Screens, StoryLevelLayout,
                         ::testing::Combine(::testing::ValuesIn(kSizes),
                                            ::testing::Values("Level_1", "Level_2", "Level_3", "Level_4", "Level_5",
                                                              "Level_6", "Level_7", "Level_8", "Level_9", "Level_10"),
                                            ::testing::ValuesIn(kTextSizes)),
                         CaseName);

class GuideLayout : public LayoutFit {};

TEST_P(GuideLayout, EveryPageOfTheGuideFits) {
  // The guide opens as the first entry's title card lets the swordsman go.
  ASSERT_NE(Open("Level_1", false), nullptr);
  ASSERT_TRUE(host.StepUntil([] { return GameObject::Find("/MainCanvas/Guide") != nullptr; }, 60 * 8));
  GuidePanel* guide = GameObject::Find("/MainCanvas/Guide")->GetComponent<GuidePanel>();
  ASSERT_NE(guide, nullptr);
  Run(0.5f);
  const int pages = static_cast<int>(guide->panelPrefabList.size());
  ASSERT_EQ(pages, 6);
  const std::string card = "MainCanvas/Guide/Card/";
  for (int i = 0; i < pages; ++i) {
    if (i > 0) guide->GuideNext();
    Run(0.3f);
    const std::string page = card + "Page/Page" + std::to_string(i + 1) + "/";
    ExpectInsideScreen("Level_1 guide page " + std::to_string(i + 1),
                       {page + "Title", page + "Picture", page + "Body", page + "Number", card + "Before",
                        card + "Next/Label", card + "Close/Label"});
  }
  // A caption beside its button, under the mouse.
  const Vector2 close = ui::Canvas::WorldToScreen(GameObject::Find("/" + card + "Close")->transform()->position());
  host.PointerMove(close.x, close.y);
  Run(0.4f);
  ExpectInsideScreen("Level_1 guide caption", {card + "Close/Caption", card + "Close/Caption/Text"});
  // A finger: the card's halves become tap zones.
  TouchOnly::SetTouchPlay(true);
  Run(0.1f);
  ExpectInsideScreen("Level_1 guide by touch", {card + "TouchAreas/TapBefore", card + "TouchAreas/TapNext"});
  TouchOnly::SetTouchPlay(false);
}

INSTANTIATE_TEST_SUITE_P(Screens, GuideLayout,
                         ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Values("Level_1"),
                                            ::testing::ValuesIn(kTextSizes)),
                         CaseName);

class EndlessLayout : public LayoutFit {};

TEST_P(EndlessLayout, TheHudTheGoalsTheIntroductionPauseAndTheResultFit) {
  TouchOnly::SetTouchPlay(true);  // the HUD as a phone shows it, with the on-screen stick
  LevelManager* l = Open("Endless", true);
  ASSERT_NE(l, nullptr);
  // No blow lands, not even from the enemies that come later: a lost heart bursts past the corner as it
  // fades, by design.
  l->StopAllEnemy(true);
  ASSERT_NE(CharacterController::Instance(), nullptr);
  CharacterController::Instance()->cantHurt = true;
  Run(0.5f);
  l->KillCount();
  l->KillCount();
  Run(0.3f);
  std::vector<std::string> hud(std::begin(kHud), std::end(kHud));
  hud.insert(hud.end(), {"MainCanvas/Mission", "MainCanvas/Mission/Title", "MainCanvas/Mission/Summary"});
  ExpectInsideScreen("Endless hud", hud);

  // Four goals met together (the two kills may have met one themselves) come one at a time, in the order
  // they were met, each slid down from the screen's top edge and never reaching into the middle third,
  // where the fight is; the last is gone within its five seconds after the queue empties.
  Transform* list = GameObject::Find("/MainCanvas/MissionList")->transform();
  Run(6.0f);  // whatever the two kills popped up has gone
  ASSERT_EQ(list->childCount(), 0);
  std::vector<std::string> met;
  for (const LevelGoal& g : LevelGoalManager::levelGoals()) {
    if (met.size() >= 4) break;
    if (g.index == l->missionIndex) continue;
    MissionDisplay::UpdateMission(g);
    met.push_back(g.name);
  }
  ASSERT_EQ(met.size(), 4u);
  std::vector<std::string> seen;
  const float middleTop = size_.h * 2.0f / 3.0f;  // screen pixels, y up
  for (int frame = 0; frame < 60 * 14 && (frame == 0 || list->childCount() > 0); ++frame) {
    ASSERT_LE(list->childCount(), 1) << "at " << frame << " frames: pop-ups on screen together";
    if (list->childCount() == 1) {
      Transform* p = list->GetChild(0);
      auto* item = p->gameObject()->GetComponent<MissionItem>();
      ASSERT_NE(item, nullptr);
      if (seen.empty() || seen.back() != item->item_Title) {
        seen.push_back(item->item_Title);
        Run(0.5f);  // slid in: the whole pop-up on the screen, in the band under the top edge
        Canvas::ForceUpdateCanvases();
        ExpectInsideScreen("Endless goal " + std::to_string(seen.size()),
                           {PathOf(p) + "/Header", PathOf(p) + "/Summary"});
        Vector3 c[4];
        static_cast<ui::RectTransform*>(p)->GetWorldCorners(c);
        EXPECT_NEAR(c[2].y, size_.h, 1.0f) << item->item_Title << ": not hung from the top edge";
        frame += 30;
      }
      Vector3 c[4];
      static_cast<ui::RectTransform*>(p)->GetWorldCorners(c);
      EXPECT_GT(c[0].y, middleTop) << item->item_Title << " reaches into the middle third at " << frame << " frames";
    }
    host.Step(1);
  }
  EXPECT_EQ(seen, met);
  EXPECT_EQ(list->childCount(), 0);

  l->EndlessLevel();
  Run(3.0f);
  ExpectInsideScreen("Endless introduction", {"MainCanvas/EndlessPanel/Card", "MainCanvas/EndlessPanel/About",
                                              "MainCanvas/EndlessPanel/Buttons/Main"});
  GameObject::Find("/MainCanvas/EndlessPanel")->SetActive(false);

  host.Key("Escape");
  Run(2.0f);
  ExpectInsideScreen("Endless pause", {"MainCanvas/PausePanel/Card", "MainCanvas/PausePanel/Buttons/Home"});
  host.Key("Escape");
  Run(0.5f);

  l->killTotal = 123;
  l->killDouble = 45;
  l->killMission = 60;
  l->killOnceMax = 9;
  l->LevelFail();
  l->ShowNewKillScore();
  Run(6.0f);
  ExpectInsideScreen("Endless result", {"MainCanvas/DiedPanel/Card", "MainCanvas/DiedPanel/Info/Streak/Value",
                                        "MainCanvas/DiedPanel/Info/Breakdown", "MainCanvas/DiedPanel/Info/NewScore",
                                        "MainCanvas/DiedPanel/Buttons/Share"});
}

INSTANTIATE_TEST_SUITE_P(Screens, EndlessLayout,
                         ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Values("Endless"),
                                            ::testing::ValuesIn(kTextSizes)),
                         CaseName);

// Scenes that are one screen, checked as they open: the scene and the elements it must show.
struct StillScene {
  const char* scene;
  std::vector<std::string> mustShow;
};
const StillScene kStillScenes[] = {
    {"Start",
     {"MainCanvas/Title", "MainCanvas/Subtitle", "MainCanvas/Verse", "MainCanvas/Seal", "MainCanvas/Coins/Amount",
      "MainCanvas/Quit", "MainCanvas/Missions", "MainCanvas/Missions/Caption", "MainCanvas/Enter",
      "MainCanvas/Enter/Label", "MainCanvas/Enter/Character/Body", "MainCanvas/Challenge",
      "MainCanvas/Challenge/Caption", "MainCanvas/ClearSave/Label", "MainCanvas/Hint", "MainCanvas/Version"}},
    {"End", {"Canvas/Title", "Canvas/Verse", "Canvas/Buttons/Endless", "Canvas/Buttons/Home", "Canvas/Buttons/Quit"}},
};

class StillSceneLayout : public LayoutFit {};

TEST_P(StillSceneLayout, TheSceneFitsAsItOpens) {
  const std::string name = std::get<1>(GetParam());
  for (const StillScene& s : kStillScenes) {
    if (name != s.scene) continue;
    Open(name, true);
    Run(3.0f);
    ExpectInsideScreen(name, s.mustShow);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, StillSceneLayout,
                         ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Values("End", "Start"),
                                            ::testing::ValuesIn(kTextSizes)),
                         CaseName);

class StartPanelLayout : public LayoutFit {};

TEST_P(StartPanelLayout, TheLevelStripTheGoalListAndTheWipeConfirmationFit) {
  Open("Start", true);
  Run(1.5f);
  StartManager* s = StartManager::Instance();
  ASSERT_NE(s, nullptr);
  const std::string strip = "MainCanvas/LevelPanel/Strip/Content/";
  struct Panel {
    const char* name;
    void (StartManager::*open)();
    std::vector<std::string> mustShow;
  } panels[] = {
      {"Start level strip",
       &StartManager::OpenLevelPanel,
       {"MainCanvas/LevelPanel/Frame", "MainCanvas/LevelPanel/Header", strip + "Level_1", strip + "Level_1/Name",
        strip + "Level_1/Circle/Number", strip + "Level_2", "MainCanvas/LevelPanel/Back/Label"}},
      {"Start goals",
       &StartManager::OpenMissionPanel,
       {"MainCanvas/MissionPanel/Frame", "MainCanvas/MissionPanel/Header", "MainCanvas/MissionPanel/Count/Completed",
        "MainCanvas/MissionPanel/Count/All", "MainCanvas/MissionPanel/Back/Label"}},
      {"Start wipe",
       &StartManager::AskClearAllSaveData,
       {"MainCanvas/ClearConfirm/Frame", "MainCanvas/ClearConfirm/Question", "MainCanvas/ClearConfirm/Detail",
        "MainCanvas/ClearConfirm/Confirm/Label", "MainCanvas/ClearConfirm/Cancel/Label"}},
  };
  for (const Panel& p : panels) {
    (s->*p.open)();
    Run(1.5f);
    ExpectInsideScreen(p.name, p.mustShow);
    s->ClosePanels();
    Run(0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, StartPanelLayout,
                         ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Values("Start"),
                                            ::testing::ValuesIn(kTextSizes)),
                         CaseName);

class OnlinePanelLayout : public LayoutFit {};

// The achievements page as its control opens it, and the note a share leaves with the longest path it names.
TEST_P(OnlinePanelLayout, TheAchievementsPanelAndTheSharesNoteFit) {
  Open("Start", true);
  Run(1.0f);
  ASSERT_NE(AchievementPanel::Instance(), nullptr);
  AchievementPanel::Instance()->Open();
  Run(0.5f);
  const std::string p = "MainCanvas/AchievementPanel/";
  ExpectInsideScreen("Start achievements", {p + "Frame", p + "Header", p + "Count/Label", p + "Count/Value", p + "Sync",
                                            p + "List/Viewport/Content/AchievementItem/Title",
                                            p + "List/Viewport/Content/AchievementItem/State", p + "Back/Label"});
  AchievementPanel::Instance()->Close();
  Run(0.2f);
  ShareToast::Instance()->Show("截图已保存　路径已复制",
                               "~/Pictures/kestruneScreenshot25-37-2026-05-37-25.png", "");
  Run(0.2f);
  ExpectInsideScreen("Start share note", {"MainCanvas/ShareToast/Card", "MainCanvas/ShareToast/Title",
                                          "MainCanvas/ShareToast/Detail"});
}

INSTANTIATE_TEST_SUITE_P(Screens, OnlinePanelLayout,
                         ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Values("Start"),
                                            ::testing::ValuesIn(kTextSizes)),
                         CaseName);

class ShopLayout : public LayoutFit {};

// The shop as the start screen's button opens it: each filter tab, the detail panel of a chosen card (the
// sheet slid away, the swordsman below it), and the hold-free purchase's confirmation.
TEST_P(ShopLayout, EveryTabTheDetailPanelAndTheConfirmationFit) {
  Open("Start", true);
  Run(1.0f);
  StoreManager* s = StoreManager::Instance();
  ASSERT_NE(s, nullptr);
  s->OpenShop();
  Run(0.5f);
  const std::string sheet = "MainCanvas/Shop/Panel/Slide/Sheet/";
  const char* const tabs[] = {"all", "caps", "capes", "swords"};
  for (int tab = 0; tab < 4; ++tab) {
    s->OnClick(tab);
    Run(0.4f);
    std::vector<std::string> shown = {sheet + "Frame", sheet + "Header", sheet + "Coins/Amount", sheet + "SetName",
                                      sheet + "SetInfo", sheet + "Back/Label"};
    for (int i = 0; i < 4; ++i) shown.push_back(sheet + "Tabs/Tab" + std::to_string(i) + "/Label");
    // the first card the tab shows, whole: picture, name, price and buy button
    for (ShopItem* c : s->Cards()) {
      if (!c->gameObject()->activeSelf()) continue;
      const std::string card = sheet + "List/Viewport/Content/" + c->gameObject()->name + "/";
      for (const char* part : {"Picture", "Name", "Price/Amount", "Buy", "Set"}) shown.push_back(card + part);
      break;
    }
    ExpectInsideScreen(std::string("Start shop ") + tabs[tab], shown);
  }

  // The detail panel of the sword priced highest, with its hint line up.
  ShopItem* chosen = nullptr;
  for (ShopItem* c : s->Cards())
    if (c->type == ItemType::sword && (!chosen || c->itemPrice > chosen->itemPrice)) chosen = c;
  ASSERT_NE(chosen, nullptr);
  chosen->PanelShow();
  Run(0.3f);
  s->DetailCard()->ShowBuyInfo("银两不足", 5.0f);
  Run(0.2f);
  const std::string info = "MainCanvas/Shop/Panel/Info/Card/";
  ExpectInsideScreen("Start shop detail",
                     {info + "Picture", info + "Name", info + "Set", info + "Price/Amount", info + "Describe",
                      info + "WornWith", info + "SetAdds", info + "Hint", info + "Buy/NotOwned/Label",
                      info + "Close/Label", "MainCanvas/Enter/Character/Body"});
  s->CloseShopItemInfo();
  Run(0.5f);

  s->AskToBuy(chosen);
  Run(0.3f);
  ExpectInsideScreen("Start shop confirmation",
                     {"MainCanvas/Shop/Panel/Confirm/Frame", "MainCanvas/Shop/Panel/Confirm/Question",
                      "MainCanvas/Shop/Panel/Confirm/Yes/Label", "MainCanvas/Shop/Panel/Confirm/No/Label"});
}

INSTANTIATE_TEST_SUITE_P(Screens, ShopLayout,
                         ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Values("Start"),
                                            ::testing::ValuesIn(kTextSizes)),
                         CaseName);

class SettingsLayout : public LayoutFit {};

// The settings screen, from the start screen's settings button and from the pause panel's.
TEST_P(SettingsLayout, TheSettingsScreenFitsFromTheStartScreenAndFromThePausePanel) {
  auto shown = [](const std::string& root) {
    const std::string f = root + "/Frame/";
    return std::vector<std::string>{root + "/Frame", f + "Title", f + "Sound/Header", f + "Sound/Music/Slider/Background",
                                    f + "Sound/Music/Value", f + "Sound/Shake/Label", f + "Assists/Header",
                                    f + "Assists/HoldFree/Switch/Label", f + "Assists/Speed/Value",
                                    f + "Assists/TextSize/Size150/Label", f + "Assists/ThreatShapes/Label",
                                    f + "Note", f + "Back/Label", f + "Save/Label"};
  };
  auto press = [](const std::string& path) {
    GameObject* g = GameObject::Find(path);
    ASSERT_NE(g, nullptr) << path;
    g->GetComponent<ui::Button>()->Press();
  };
  Open("Start", true);
  Run(1.5f);
  press("/MainCanvas/Settings");
  Run(0.5f);
  // A slider moved, so the save button shows too.
  GameObject::Find("/MainCanvas/SettingsPanel/Frame/Sound/Music/Slider")->GetComponent<ui::Slider>()->set_value(40);
  Run(0.2f);
  ExpectInsideScreen("Start settings", shown("MainCanvas/SettingsPanel"));

  ASSERT_NE(Open("Level_1", true), nullptr);
  Run(0.5f);
  host.Key("Escape");
  Run(2.0f);
  ExpectInsideScreen("Level_1 pause with settings button", {"MainCanvas/PausePanel/Settings/Label"});
  press("/MainCanvas/PausePanel/Settings");
  Run(0.5f);
  GameObject::Find("/MainCanvas/PausePanel/SettingsPanel/Frame/Sound/Music/Slider")
      ->GetComponent<ui::Slider>()->set_value(40);
  Run(0.2f);
  ExpectInsideScreen("Level_1 pause settings", shown("MainCanvas/PausePanel/SettingsPanel"));
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsLayout,
                         ::testing::Combine(::testing::ValuesIn(kSizes), ::testing::Values("Settings"),
                                            ::testing::ValuesIn(kTextSizes)),
                         CaseName);

}  // namespace
