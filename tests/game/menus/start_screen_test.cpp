// The start screen and its level strip, loaded from the game's own content in this process: what a first
// launch shows, a record with every level cleared, the wipe (only through its confirmation), advert coins,
// the title-card flags, the unlock rule and its clamping of a bad record, the page snapping, one load
// from two quick presses, and the refusal of a card whose level does not exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "combat/CharacterController.h"
#include "common/Link.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "level/LevelGoalDB.h"
#include "level/MissionItem.h"
#include "menus/ButtonLevel.h"
#include "menus/SelectLevel.h"
#include "menus/StartButton.h"
#include "menus/StartLevelManager.h"
#include "menus/StartManager.h"
#include "save/SaveLoadManager.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Json;
using quorvel::scripts::contentDB::LevelGoalDB;

namespace {

/// The story levels in the build order (Level_1, Level_2, ... one card each).
int StoryLevels() {
  // Names are numbered from 1, so n is both the count so far and one less than the next name
  // tried. Counting stops at the first name that has no build index: a gap after Level_3 gives 3,
  // whatever follows it.
  int n = 0;
  while (engine::SceneManager::BuildIndexOf("Level_" + std::to_string(n + 1)) >= 0) ++n;
  return n;
}

/// A strip's cards as Cards() reads them: `head`, then `rest` for every card after it.
std::string CardRow(const std::string& head, char rest) {
  // The subtraction is unsigned, so `head` must not be longer than the number of levels. With five
  // levels, CardRow("CO", 'L') gives "COLLL" and CardRow("", 'C') gives "CCCCC".
  return head + std::string(static_cast<size_t>(StoryLevels()) - head.size(), rest);
}

class StartScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/start_screen_test_XXXXXX";
    // mkdtemp writes the final name over the X's, which is why the template is a local array and
    // not a string literal. A failure here is fatal, and the test body is then not run.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // Set before a test opens the screen, so the game's saves land in this test's own directory,
    // where SaveFile() looks for them. The record below is static and would otherwise carry over
    // from the test before.
    engine::Platform::SetPersistentDataPath(dir_ + "/");
    SaveLoadManager::currentData = PlayerData();
    common::ResetLinks();
    engine::SceneManager::Initialise();
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
    // Time scale is static too and outlives the fixture, so it is put back for whichever test runs
    // next. The directory is removed last, through an error code, so a failed removal does not
    // throw.
    engine::Time::timeScale = 1;
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  /// Writes a record as the save file, as the game would have saved it.
  void WriteSave(const PlayerData& d) const { std::ofstream(SaveFile()) << d.ToText(); }
  // Parses the file anew on each call, so a check through it is about what has reached the disk
  // and not about the record in memory.
  Json SavedFile() const { return Json::parse(testing_host::ReadFile(SaveFile())); }
  std::string SaveFile() const { return dir_ + "/savedata.json"; }

  // A test that needs a particular record must call WriteSave before this, since the record is
  // read as the screen opens. The two frames stepped here count towards any delay the screen
  // starts on loading.
  StartManager* Open() {
    engine::SceneManager::LoadScene("Start");
    host.Step(2);
    EXPECT_TRUE(StartManager::Present());
    return StartManager::Instance();
  }
  // Turns seconds into frames at 60 a second, the added half rounding to the nearest: 0.05 s is 3
  // frames and 0.9 s is 54.
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  // These helpers look the screen up through its instance on each call, so they work only while
  // the start screen is loaded, and they follow it when a test opens it again.
  static std::string Coins() { return StartManager::Instance()->textMoney.at(0)->text(); }
  static StartLevelManager* Levels() { return StartManager::Instance()->startLevelManager.get(); }
  static SelectLevel* Strip() { return Levels()->gameObject()->GetComponentInChildren<SelectLevel>(true); }

  /// The challenge button's look and state in one line, to compare against what it should be.
  static std::string Challenge() {
    StartButton* b = StartManager::Instance()->startButton.get();
    const auto* button = b->gameObject()->GetComponent<engine::ui::Button>();
    // to_string writes six decimals and the first three characters are kept, so 0.5 reads "0.5"
    // and 1 reads "1.0". This cuts and does not round: 0.99 would read "0.9".
    return std::string(b->GetIsUnlock() ? "open" : "locked") + " alpha=" +
           std::to_string(b->startSprite->color().a).substr(0, 3) + " lock=" +
           (b->lockObj->activeSelf() ? "shown" : "hidden") + " press=" + (button->interactable() ? "yes" : "no");
  }
  /// Each card as L (locked), O (open) or C (open and cleared), in level order.
  static std::string Cards() {
    std::string s;
    // The lock is looked at first, so a locked card reads L even if it also counts as cleared.
    for (const ButtonLevel* c : Levels()->Cards()) s += c->isLock ? 'L' : (c->isCleared() ? 'C' : 'O');
    return s;
  }

  // Compared as whole strings with Challenge(), so spacing and order must change together with it.
  // One comparison then covers the unlock state, the face's alpha, the lock picture and whether
  // the button can be pressed.
  static constexpr const char* kLocked = "locked alpha=0.5 lock=shown press=no";
  static constexpr const char* kOpen = "open alpha=1.0 lock=hidden press=yes";

  std::string dir_;
  testing_host::TestHost host;
};

TEST_F(StartScreen, AFirstLaunchShowsNoCoinsALockedChallengeAndEveryGoalOpen) {
  StartManager* s = Open();
  EXPECT_EQ(Coins(), "0");
  EXPECT_EQ(Challenge(), kLocked);
  EXPECT_EQ(Cards(), CardRow("O", 'L')) << "only the first level is open";

  const LevelGoalDB* db = LevelGoalDB::instance();
  ASSERT_NE(db, nullptr);
  ASSERT_GT(db->levelGoals.size(), 0u);
  EXPECT_EQ(s->missionAllCount(), static_cast<int>(db->levelGoals.size()));
  EXPECT_EQ(s->missionCompletedCount(), 0);
  EXPECT_EQ(s->missionAllCountText->text(), std::to_string(db->levelGoals.size()));
  EXPECT_EQ(s->missionCompletedCountText->text(), "0");
  // the list holds one open item per goal, in catalogue order
  auto items = s->missionList->gameObject()->GetComponentsInChildren<MissionItem>(true);
  // Fatal, because the loop below uses one index for both lists. Comparing names at equal
  // positions is what proves the order.
  ASSERT_EQ(items.size(), db->levelGoals.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_FALSE(items[i]->isFinish);
    EXPECT_EQ(items[i]->item_Title, db->levelGoals[i].name);
  }
  EXPECT_EQ(s->textVersion->text(), "Version-" + StartManager::ApplicationVersion() + "." +
                                        std::to_string(s->bundleVersionCode) + "（点击检查更新）");
  EXPECT_FALSE(s->coverPanel->activeSelf());
  // the record was made, and saved at once
  ASSERT_TRUE(fs::exists(SaveFile()));
  EXPECT_EQ(SavedFile()["coins"], 0);
}

TEST_F(StartScreen, EveryButtonReachesTheScreenAndTheCirclePulses) {
  StartManager* s = Open();
  // The calls are checked as scene data and are not invoked, so rows such as quitting or wiping
  // have no effect here. Targets are compared by address: most belong to the screen's manager,
  // while a card's press goes to that card itself.
  struct Case {
    const char* path;
    const char* method;
    const engine::Component* target;
  } cases[] = {
      {"MainCanvas/Enter", "OpenLevelPanel", s},
      {"MainCanvas/Missions", "OpenMissionPanel", s},
      {"MainCanvas/Challenge", "MyLoadScene", s},
      {"MainCanvas/Quit", "MQuitGame", s},
      {"MainCanvas/ClearSave", "AskClearAllSaveData", s},
      {"MainCanvas/ClearConfirm/Confirm", "ConfirmClearAllSaveData", s},
      {"MainCanvas/ClearConfirm/Cancel", "ClosePanels", s},
      {"MainCanvas/MissionPanel/Back", "ClosePanels", s},
      {"MainCanvas/LevelPanel/Back", "ClosePanels", s},
      {"MainCanvas/LevelPanel/Strip/Content/Level_3", "EnterLevel", Levels()->Cards().at(2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    GameObject* g = nullptr;
    // The lookup starts from the root objects of the screen's own scene. The 11 characters cut off
    // are "MainCanvas/", so "MainCanvas/Enter" is looked up as "Enter" below the canvas.
    for (GameObject* root : s->gameObject()->scene()->GetRootGameObjects())
      if (root->name == "MainCanvas") g = root->transform()->Find(std::string(c.path).substr(11))->gameObject();
    ASSERT_NE(g, nullptr);
    auto* b = g->GetComponent<engine::ui::Button>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->onClick.persistentCalls().size(), 1u);
    EXPECT_EQ(b->onClick.persistentCalls()[0].method, c.method);
    EXPECT_EQ(b->onClick.persistentCalls()[0].target.get(), c.target);
  }
  // The challenge shares its method with nothing else in the table; what it loads is decided by
  // this stored argument.
  EXPECT_EQ(s->startButton->gameObject()->GetComponent<engine::ui::Button>()->onClick.persistentCalls()[0].arg,
            "Endless");
  Run(0.5f);
  EXPECT_LT(s->_circle->localScale().x, 0.999f) << "the ink circle pulses";
}

TEST_F(StartScreen, EveryLevelClearedOpensTheChallengeAndMarksEveryCard) {
  PlayerData d;
  // The field holds how many levels are cleared, so the full count marks every card C. Taking it
  // from StoryLevels() keeps the test valid when levels are added.
  d.unlockedStoryMode = StoryLevels();
  WriteSave(d);
  Open();
  EXPECT_EQ(Challenge(), kOpen);
  EXPECT_EQ(Cards(), CardRow("", 'C'));
  EXPECT_TRUE(Levels()->CheckAllLevelIsFinish());
}

TEST_F(StartScreen, OneClearedLevelOpensTheNextCard) {
  PlayerData d;
  // One cleared level makes the first card C and the second O. The challenge stays locked because
  // it needs all of them cleared.
  d.unlockedStoryMode = 1;
  WriteSave(d);
  Open();
  EXPECT_EQ(Cards(), CardRow("CO", 'L'));
  EXPECT_EQ(Challenge(), kLocked);
}

TEST_F(StartScreen, AWipeNeedsItsConfirmationAndResetsCoinsGoalsAndChallengeAtOnce) {
  PlayerData d;
  d.coins = 250;
  d.unlockedStoryMode = StoryLevels();
  d.finishedAchievement = {0, 2};
  WriteSave(d);
  StartManager* s = Open();
  // These starting values are fatal checks: if the record had not been loaded, the zeros expected
  // after the wipe would prove nothing.
  ASSERT_EQ(Coins(), "250");
  ASSERT_EQ(s->missionCompletedCountText->text(), "2");
  ASSERT_EQ(Challenge(), kOpen);

  // a confirmation with no question asked (a stray call) wipes nothing
  s->ConfirmClearAllSaveData();
  EXPECT_EQ(Coins(), "250");
  EXPECT_EQ(SaveLoadManager::currentData.coins, 250);
  // asked and cancelled: nothing either
  s->AskClearAllSaveData();
  EXPECT_EQ(s->OpenPanel(), "clearConfirm");
  s->ClosePanels();
  EXPECT_EQ(s->OpenPanel(), "");
  EXPECT_EQ(SaveLoadManager::currentData.coins, 250);

  s->AskClearAllSaveData();
  s->ConfirmClearAllSaveData();
  // at once, without a frame in between
  EXPECT_EQ(Coins(), "0");
  EXPECT_EQ(s->missionCompletedCountText->text(), "0");
  EXPECT_EQ(s->missionCompletedCount(), 0);
  EXPECT_EQ(Challenge(), kLocked);
  EXPECT_EQ(Cards(), CardRow("O", 'L'));
  EXPECT_EQ(s->OpenPanel(), "");
  // Read after the confirmation with no frame stepped, so the wipe itself must have written the
  // file.
  const Json f = SavedFile();
  EXPECT_EQ(f["coins"], 0);
  EXPECT_EQ(f["unlockedStoryMode"], 0);
  EXPECT_TRUE(f["finishedAchievement"].empty());
}

TEST_F(StartScreen, AdvertCoinsAreShownAndSavedAtOnce) {
  PlayerData d;
  d.coins = 40;
  WriteSave(d);
  StartManager* s = Open();
  // 40 + 30 = 70 must appear in both the label and the file before another frame runs.
  s->AddCoins(30);
  EXPECT_EQ(Coins(), "70");
  EXPECT_EQ(SavedFile()["coins"], 70);
}

TEST_F(StartScreen, TheCoinsAreShownAgainASecondAfterOpening) {
  Open();
  // something pays into the record in memory after the first showing
  SaveLoadManager::currentData.coins = 77;
  // Open() has already run 2 frames, so this brings the total to 56, just short of a second. The
  // 12 frames after it make 68, just past it, and the label then picks up the new value.
  Run(0.9f);
  EXPECT_EQ(Coins(), "0");
  Run(0.2f);
  EXPECT_EQ(Coins(), "77");
}

TEST_F(StartScreen, TheChallengeButtonDrainsWhilePressedAndIsWholeAgainOnRelease) {
  PlayerData d;
  // With every level cleared the challenge is open, the state in which its button accepts a press.
  d.unlockedStoryMode = StoryLevels();
  WriteSave(d);
  StartManager* s = Open();
  StartButton* b = s->startButton.get();
  EXPECT_FALSE(b->hideSprite->enabled()) << "the pressed overlay starts hidden";
  b->Click();
  EXPECT_TRUE(b->hideSprite->enabled());
  // Three frames are half of the 0.1 s drain, so the fill must lie strictly between full and
  // empty. The next six frames take it past the end.
  Run(0.05f);
  EXPECT_GT(b->startSprite->fillAmount(), 0.0f);
  EXPECT_LT(b->startSprite->fillAmount(), 1.0f);
  Run(0.1f);
  EXPECT_EQ(b->startSprite->fillAmount(), 0.0f) << "drained in 0.1 s";
  b->ClickBack();
  EXPECT_FALSE(b->hideSprite->enabled());
  EXPECT_EQ(b->startSprite->fillAmount(), 1.0f);
  // a release in the middle of the drain leaves the face whole, not drained on
  b->Click();
  Run(0.05f);
  b->ClickBack();
  // Twice the drain's length: a drain still running after the release would have emptied the face
  // by now.
  Run(0.2f);
  EXPECT_EQ(b->startSprite->fillAmount(), 1.0f);
}

TEST_F(StartScreen, TheEffectVolumeFollowsTheStoredEffectsVolume) {
  // The screen's own settings manager reads the record's effects volume before the screen opens.
  PlayerData d;
  d.settingSoundVolumeVFX = 0.25f;
  WriteSave(d);
  // A volume different from the record's is set first, so 0.25 afterwards can only have come from
  // the record. The volume is static, hence the reset at the end.
  engine::FeedbackSoundManager::SetVolume(0.8f);
  Open();
  EXPECT_FLOAT_EQ(engine::FeedbackSoundManager::volume(), 0.25f);
  engine::FeedbackSoundManager::SetVolume(1.0f);
}

TEST_F(StartScreen, QuitWaitsItsSeconds) {
  StartManager* s = Open();
  // The quit request is static: cleared here so that an earlier one cannot pass for this one, and
  // again at the end so that this one does not leak. The checks fall at about 0.4 s and 0.6 s,
  // either side of the 0.5 s wait.
  engine::Engine::ClearQuit();
  s->MQuitGame(0.5f);
  Run(0.4f);
  EXPECT_FALSE(engine::Engine::quitRequested());
  Run(0.2f);
  EXPECT_TRUE(engine::Engine::quitRequested());
  engine::Engine::ClearQuit();
}

TEST_F(StartScreen, ReturningToTheStartScreenMakesEveryTitleCardPlayAgain) {
  // Level_1's card has been seen: entering it now does not hold the swordsman.
  engine::PlayerPrefs::SetInt("Level_1", 1);
  engine::PlayerPrefs::SetInt("Level_3", 1);
  engine::SceneManager::LoadScene("Level_1");
  host.Step(2);
  ASSERT_NE(CharacterController::Instance(), nullptr);
  ASSERT_TRUE(CharacterController::Instance()->enabled()) << "a seen title card holds nobody";

  // Opening the start screen removes the flags, which are stored under the level names. Entering
  // Level_1 again then plays its card and sets the flag back to 1.
  Open();
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Level_1"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Level_3"));
  engine::SceneManager::LoadScene("Level_1");
  host.Step(2);
  ASSERT_NE(CharacterController::Instance(), nullptr);
  EXPECT_FALSE(CharacterController::Instance()->enabled()) << "the title card plays and holds him";
  EXPECT_EQ(engine::PlayerPrefs::GetInt("Level_1"), 1);
}

TEST_F(StartScreen, ARecordOutsideTheLevelsOpensTheStripClampedAndKeepsTheRest) {
  struct Case {
    int unlocked;
    std::string cards;
    int clamped;
    bool challenge;
    bool warned;
  };
  const int n = StoryLevels();
  // The rows cover both sides of each limit: n is the last value accepted without a warning and n
  // + 1 the first that is clamped with one. The value 2 is an ordinary record, with two cards
  // cleared and the third open.
  const Case cases[] = {
      {n + 4, CardRow("", 'C'), n, true, true},
      {n + 1, CardRow("", 'C'), n, true, true},
      {-3, CardRow("O", 'L'), 0, false, false},  // put right to 0 when the record is read, before the strip opens
      {n, CardRow("", 'C'), n, true, false},
      {2, CardRow("CCO", 'L'), 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unlocked);
    PlayerData d;
    d.unlockedStoryMode = c.unlocked;
    d.coins = 321;
    d.unlockedHats = {1, 2};
    d.finishedAchievement = {1};
    WriteSave(d);
    // Clears the record in memory, so what the screen shows must come from the file just written.
    SaveLoadManager::currentData = PlayerData();
    // The log gathers across cases, and a warning from an earlier row would satisfy a later one.
    // The host hands it out as const, hence the cast.
    const_cast<engine::Debug::Capture&>(host.log()).Clear();
    Open();
    EXPECT_EQ(Cards(), c.cards);
    EXPECT_EQ(Levels()->UnlockedLevels(), c.clamped);
    EXPECT_EQ(Levels()->CheckAllLevelIsFinish(), c.challenge);
    EXPECT_EQ(host.log().Contains("超出 0 到 " + std::to_string(n), engine::LogLevel::Warning), c.warned);
    EXPECT_EQ(Coins(), "321");
    // the record is kept as it was: the start screen's save writes it back whole
    const Json f = SavedFile();
    // Clamping affects only what the strip uses. A stored n + 4 stays n + 4 in the file while the
    // strip works with n; only a negative count is changed, to 0.
    EXPECT_EQ(f["unlockedStoryMode"], std::max(c.unlocked, 0));
    EXPECT_EQ(f["coins"], 321);
    EXPECT_EQ(f["unlockedHats"], Json::array({1, 2}));
    EXPECT_EQ(f["finishedAchievement"], Json::array({1}));
    engine::SceneManager::UnloadAll();
  }
}

TEST_F(StartScreen, UnlockAllOpensEveryCardAndTheChallengeAndIsSaved) {
  Open();
  // Called on an open screen with no frame stepped afterwards, so cards, challenge and file must
  // all be updated within the call.
  Levels()->UnlockAllLevel();
  EXPECT_EQ(Cards(), CardRow("", 'C'));
  EXPECT_EQ(Challenge(), kOpen);
  EXPECT_EQ(SavedFile()["unlockedStoryMode"], StoryLevels());
}

TEST(LevelStrip, ARestingStripGoesToTheNearestCardWithHalvesToTheEvenOne) {
  struct Case {
    // Cards are 400 apart. -620 is 1.55 cards and goes to 2, so -800. Halves go to the even card:
    // -1000 is 2.5 and goes to 2, -1400 is 3.5 and goes to 4. A strip pulled to 300 is 0.75 cards
    // by size and is expected at -400.
    float x, target;
  } cases[] = {{-620, -800}, {-1000, -800}, {-1400, -1600}, {-200, 0}, {-600, -800},
               {-190, 0},    {0, 0},        {300, -400},    {-1610, -1600}};
  for (const Case& c : cases) EXPECT_EQ(SelectLevel::RestTarget(c.x), c.target) << c.x;
}

TEST_F(StartScreen, ASnapRunsTwoSecondsWithScrollingOffAndReportsIgnored) {
  StartManager* s = Open();
  s->OpenLevelPanel();
  host.Step(2);
  SelectLevel* strip = Strip();
  ASSERT_NE(strip, nullptr);
  engine::ui::ScrollRect* view = strip->m_ScrollView.get();
  ASSERT_NE(view, nullptr);
  // the strip let go at x = -620 (1.55 cards): two equal reports say it is at rest
  strip->content->set_anchoredPosition({-620, 0});
  strip->ScrollValueChange({0.3f, 0});
  strip->ScrollValueChange({0.3f, 0});
  EXPECT_TRUE(strip->isScrollStop);
  EXPECT_TRUE(strip->isStartMove);
  EXPECT_TRUE(host.log().Contains("停止拖拽"));
  // One frame takes up the stop: isScrollStop is cleared and the snap begins, while isStartMove
  // stays set until scrolling is given back.
  host.Step(1);
  EXPECT_FALSE(strip->isScrollStop);
  EXPECT_FALSE(view->horizontal) << "scrolling is off while the strip snaps";
  Run(0.3f);
  EXPECT_NEAR(strip->content->anchoredPosition().x, -800.0f, 0.5f);
  // reports during the snap change nothing
  strip->ScrollValueChange({0.9f, 0});
  strip->ScrollValueChange({0.9f, 0});
  EXPECT_FALSE(strip->isScrollStop);
  EXPECT_TRUE(strip->isStartMove);
  // Since the snap began, 1 + 18 + 90 = 109 frames have run, about 1.8 s, so scrolling is still
  // off. The 18 frames after the next check make 127, about 2.1 s.
  Run(1.5f);
  EXPECT_FALSE(view->horizontal);
  Run(0.3f);
  EXPECT_TRUE(view->horizontal) << "2 s after the snap scrolling is on again";
  EXPECT_FALSE(strip->isStartMove);
  EXPECT_EQ(strip->content->anchoredPosition(), (engine::Vector2{-800, 0}));
  EXPECT_EQ(strip->CurrentPage(), 2);
}

TEST_F(StartScreen, TwoQuickPressesOnTwoOpenCardsLoadOnlyTheFirst) {
  PlayerData d;
  // Three cleared levels leave the first four cards open, so both presses below are on cards that
  // could load. Only the order of the presses decides.
  d.unlockedStoryMode = 3;
  WriteSave(d);
  StartManager* s = Open();
  s->OpenLevelPanel();
  host.Step(2);
  auto cards = Levels()->Cards();
  ASSERT_EQ(cards.size(), static_cast<size_t>(StoryLevels()));
  cards[2]->EnterLevel();
  cards[1]->EnterLevel();
  EXPECT_TRUE(SelectLevel::isStartLoad);
  EXPECT_TRUE(host.StepUntil(
      [] {
        // The millisecond's sleep gives the load real time to finish, since stepped frames need
        // not take as long as the time they stand for.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return engine::SceneManager::GetActiveScene().name() != "Start";
      },
      600));
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Level_3");
  // The flag is static and survives the scene, so if it stayed set it would still be set for the
  // next strip.
  EXPECT_FALSE(SelectLevel::isStartLoad) << "the load was released";
}

TEST_F(StartScreen, ALockedCardIgnoresItsPress) {
  StartManager* s = Open();
  s->OpenLevelPanel();
  host.Step(2);
  // No record was written, so only the first card is open; index 3 is the fourth card. The two
  // seconds stepped below leave time for a wrongly started load to show itself.
  Levels()->Cards()[3]->EnterLevel();
  EXPECT_FALSE(SelectLevel::isStartLoad);
  Run(2.0f);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Start");
}

TEST_F(StartScreen, ACardForALevelThatDoesNotExistIsRefusedWithFileAndPlace) {
  // A strip with a card for the first level whose scene does not exist.
  int n = StoryLevels();
  while (engine::SceneManager::Exists("Level_" + std::to_string(n + 1))) ++n;
  const std::string beyond = "Level_" + std::to_string(n + 1);
  Json cards = Json::array();
  // The loop includes n, so n + 1 cards are made: with n = 5 they are Card1 to Card6, and Card6
  // stands for the missing Level_6. The error must name both that card and that level.
  for (int i = 0; i <= n; ++i) cards.push_back({{"name", "Card" + std::to_string(i + 1)}});
  const Json scene = {{"objects",
                       Json::array({{{"name", "Panel"},
                                     {"components", Json::array({{{"type", "StartLevelManager"}, {"levelList", "/Panel/List"}}})},
                                     {"children", Json::array({{{"name", "List"}, {"children", cards}}})}}})}};
  try {
    host.SceneFromText(scene.dump(), "scenes/one_card_too_many.json");
    FAIL() << "a card for " << beyond << " was let in";
  } catch (const engine::DataError& e) {
    EXPECT_EQ(e.file, "scenes/one_card_too_many.json");
    EXPECT_EQ(e.pointer, "/objects/0/components/0/levelList");
    EXPECT_NE(e.reason.find("Card" + std::to_string(n + 1)), std::string::npos) << e.reason;
    EXPECT_NE(e.reason.find("\"" + beyond + "\""), std::string::npos) << e.reason;
  }
  // a card for every level there is
  cards.erase(cards.end() - 1);
  // `scene` holds its own copy of the cards, so the shortened list has to be put into this copy.
  // Despite the name it has n cards, one for each level found, and must load without an error.
  Json five = scene;
  five["objects"][0]["children"][0]["children"] = cards;
  EXPECT_NO_THROW(host.SceneFromText(five.dump(), "scenes/every_card.json"));
}

}  // namespace
