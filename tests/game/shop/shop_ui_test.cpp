// The start screen's shop driven through its real buttons (pointer presses at their centres on a headless
// 1280x720 screen): a new player's starting dress, the hold that buys and the release that does not, too
// few coins, putting on and taking off, a full set's name, the tabs, the advert items, trying an item on,
// the hold-free confirmation, and coins spent elsewhere while a hold runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/Link.h"
#include "engine/app/ScriptPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "menus/StartManager.h"
#include "save/SaveLoadManager.h"
#include "settings/SettingManager.h"
#include "shop/PlayerDressManager.h"
#include "shop/ShopItem.h"
#include "shop/StoreManager.h"

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Json;

namespace {

// A prefix ending in a slash; CardName and then "/Buy" or "/Picture" complete the path of a card's
// button.
const char* const kCards = "/MainCanvas/Shop/Panel/Slide/Sheet/List/Viewport/Content/";
// The detail panel holds a ShopItem of its own, with the same buttons as a card in the list.
const char* const kDetail = "/MainCanvas/Shop/Panel/Info/Card";

std::string CardName(ItemType t, int index) {
  // The words are those of the scene's object names, so cap 1 gives "Cap1"; renaming the cards in
  // the scene means changing them here.
  const char* word = t == ItemType::cap ? "Cap" : t == ItemType::cape ? "Cape" : "Sword";
  return word + std::to_string(index);
}

// Plays the start screen as a user would: a test writes or keeps a record, Open loads the screen
// and opens the shop, and Tap, Press and Hold send pointer events at the centres of real buttons.
// Results are read from the cards, from the record in memory and from the file on disk. Time
// passes only through host.Step, so each hold lasts an exact number of frames.
class Shop : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/shop_ui_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The data path is set before anything is loaded, so the saves of the test land in its own
    // folder.
    UseFolder("first");
    SaveLoadManager::currentData = PlayerData();
    common::ResetLinks();
    engine::WindowOptions o;
    // The size matters although nothing is seen: the button centres are worked out in this
    // screen's coordinates.
    o.width = 1280;
    o.height = 720;
    o.headless = true;
    ASSERT_TRUE(engine::Window::Open(o));
    // The event system is shared by the whole process; a press left over from another test would
    // otherwise still be held.
    engine::ui::EventSystem::current().Reset();
    engine::SceneManager::Initialise();
  }
  void TearDown() override {
    // Scenes go first, while the window, the links and the data folder their objects may use are
    // still there.
    engine::SceneManager::UnloadAll();
    engine::ui::EventSystem::current().Reset();
    common::ResetLinks();
    // Time scale is global, and a test that ends while the game is slowed or paused would slow the
    // next one.
    engine::Time::timeScale = 1;
    engine::Window::Close();
    std::error_code ec;
    // With an error code, remove_all reports instead of throwing, so a failed clean-up does not
    // fail the test.
    fs::remove_all(dir_, ec);
  }

  // The temporary stream closes at the end of the statement, so the file is complete before a
  // scene loads it. Call it before Open.
  void WriteSave(const PlayerData& d) const { std::ofstream(SaveFile()) << d.ToText(); }
  Json SavedFile() const { return Json::parse(testing_host::ReadFile(SaveFile())); }
  std::string SaveFile() const { return data_ + "savedata.json"; }
  /// A data folder of its own (a first launch there).
  void UseFolder(const std::string& name) {
    // The name is hashed because callers pass descriptions with spaces and commas; the folder is
    // then named by digits alone.
    data_ = dir_ + "/" + std::to_string(std::hash<std::string>{}(name)) + "/";
    fs::create_directories(data_);
    engine::Platform::SetPersistentDataPath(data_);
    testing_host::KeepAdultAccount(data_);
  }

  /// The start screen with its shop opened from its button.
  StoreManager* Open() {
    engine::SceneManager::LoadScene("Start");
    // Two frames let the screen's objects start before its button is pressed.
    host.Step(2);
    Tap("/MainCanvas/ShopButton");
    // Half a second for the shop to finish sliding in; a button's centre taken while it moves
    // would miss it.
    Run(0.5f);
    StoreManager* s = StoreManager::Instance();
    EXPECT_NE(s, nullptr);
    EXPECT_TRUE(s && s->IsOpen());
    return s;
  }
  // Rounds to whole frames at 60 a second, so 0.3 s is 18 frames; a plain cast could lose one when
  // the product falls just under a whole number.
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  engine::Vector2 Centre(const std::string& path) {
    std::string why;
    auto c = engine::ScriptPlayer::ScreenCentre(path, why);
    EXPECT_TRUE(c.has_value()) << path << ": " << why;
    // After a failed lookup the press goes to a point off the screen, where it hits nothing, and
    // the test goes on to report.
    return c.value_or(engine::Vector2{-100, -100});
  }
  void Press(const std::string& path) {
    // Remembered so that Release lifts the pointer where it went down, even if the layout has
    // moved meanwhile.
    pressed_ = Centre(path);
    host.PointerDown(pressed_.x, pressed_.y);
    host.Step(1);
  }
  void Release() {
    host.PointerUp(pressed_.x, pressed_.y);
    host.Step(1);
  }
  void Tap(const std::string& path) {
    Press(path);
    Release();
  }
  /// Presses `path`, keeps it held `seconds` (counted from the frame the press lands), releases it.
  void Hold(const std::string& path, float seconds) {
    Press(path);
    // Press has already run one frame of the hold, so it is taken off here: 0.6 s is 1 + 35 = 36
    // frames.
    Run(seconds - 1.0f / 60.0f);
    Release();
  }

  static ShopItem* Card(ItemType t, int index) { return StoreManager::Instance()->CardOf(t, index); }
  /// The type's tab, so its cards are all in view.
  void ShowType(ItemType t) {
    // Tab 0 shows everything, so a type's tab is its enum value plus one: the cape, with value 1,
    // has Tab2.
    Tap("/MainCanvas/Shop/Panel/Slide/Sheet/Tabs/Tab" + std::to_string(static_cast<int>(t) + 1));
    Run(0.3f);
  }
  /// The buy button of a card, with the card's type shown.
  std::string BuyButton(ItemType t, int index) {
    // Besides building a path this may tap a tab and let about 20 frames pass, so call it before a
    // timed hold begins and not during one. When the right tab is already open, no time passes.
    if (StoreManager::Instance()->currentTab() != static_cast<int>(t) + 1) ShowType(t);
    return kCards + CardName(t, index) + "/Buy";
  }
  std::string Picture(ItemType t, int index) {
    if (StoreManager::Instance()->currentTab() != static_cast<int>(t) + 1) ShowType(t);
    // Pressing the picture opens the detail panel and tries the item on, whereas the buy button
    // acts on the item.
    return kCards + CardName(t, index) + "/Picture";
  }
  static ShopItem* Detail() { return StoreManager::Instance()->DetailCard(); }
  static std::string Hint(const ShopItem* c) {
    const engine::ui::Text* t = c->tmp_buyInfo.get();
    // A text that is inactive, itself or through a parent, counts as no hint, since the player
    // could not read it.
    return t && t->gameObject()->activeInHierarchy() ? t->text() : "";
  }
  /// "owned", "worn" or "-" as the card shows it, with the mark shown.
  static std::string State(const ShopItem* c) {
    std::string marks;
    // One digit for each state picture, 1 when it is on. The tests expect "- 100" for not owned,
    // "owned 010" and "worn 001", so a card showing two marks at once fails as well.
    for (const auto& m : c->buttomStateImage) marks += m && m->gameObject()->activeSelf() ? '1' : '0';
    return std::string(!c->isBuy ? "-" : c->isEquiped ? "worn" : "owned") + " " + marks;
  }
  static std::string SetName() {
    const engine::ui::Text* t = StoreManager::Instance()->tmp_dressName.get();
    // A hidden name differs from an empty one, so a label left visible without text is not taken
    // for hidden.
    return t && t->gameObject()->activeInHierarchy() ? t->text() : "(hidden)";
  }

  std::string dir_, data_;
  engine::Vector2 pressed_{};
  testing_host::TestHost host;
};

TEST_F(Shop, ANewPlayerOwnsAndWearsTheStartingItemOfEachTypeAndItsSetIsShown) {
  StoreManager* s = Open();
  for (ItemType t : {ItemType::cap, ItemType::cape, ItemType::sword}) {
    SCOPED_TRACE(CardName(t, 0));
    ASSERT_NE(Card(t, 0), nullptr);
    EXPECT_EQ(Card(t, 0)->itemName, "初始装备");
    EXPECT_EQ(State(Card(t, 0)), "worn 001");
    // Covers all other items of the type, advert ones included: a new player owns only index 0.
    for (ShopItem* c : s->Cards())
      if (c->type == t && c->itemIndex != 0) {
        EXPECT_EQ(State(c), "- 100") << c->itemShopName;
      }
  }
  // No save was written before Open, so the lists in this file come from the shop's first opening,
  // which adds index 0 to each type.
  const Json f = SavedFile();
  for (const char* list : {"unlockedHats", "unlockedScarves", "unlockedWeapons"}) EXPECT_EQ(f[list], Json::array({0})) << list;
  ASSERT_FALSE(s->dressDescribeList.empty());
  // The descriptions are indexed by set, and the starting item of all three types makes set 0
  // complete.
  EXPECT_EQ(SetName(), s->dressDescribeList[0].dressName);
  EXPECT_EQ(s->tmp_dressInfo->text(), s->dressDescribeList[0].dressInfo);
  EXPECT_GE(s->Cards().size(), 15u) << "five sets of three at least";
}

TEST_F(Shop, HoldingTheBuyButtonBuysOnlyPastTwoSecondsAndOnlyWithTheCoins) {
  // Each case changes one thing against the first: a shorter hold, or one coin too few.
  struct Case {
    const char* what;
    int coinsShort;  // coins below the price
    float hold;
    bool bought;
    const char* hint;
  } cases[] = {
      {"held 2.1 s with the price", 0, 2.1f, true, "长按购买"},
      {"held 1.9 s with the price, released", 0, 1.9f, false, "长按购买"},
      {"one coin short", 1, 2.1f, false, "银两不足"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one test body, so each needs a fresh start of its own: a default record, no
    // scene and an unused folder. The static record would otherwise carry over the cap bought in
    // the first case.
    SaveLoadManager::currentData = PlayerData();
    engine::SceneManager::UnloadAll();
    UseFolder(c.what);
    Open();
    const int price = Card(ItemType::cap, 1)->itemPrice;
    ASSERT_GT(price, 0);
    // Set after Open because the price is read from the card; saved so that the file holds the
    // same sum when the refused cases compare it below.
    SaveLoadManager::currentData.coins = price - c.coinsShort;
    SaveLoadManager::Instance()->Save();

    Press(BuyButton(ItemType::cap, 1));
    EXPECT_EQ(Hint(Card(ItemType::cap, 1)), c.hint);
    // The hold lasts two seconds in full, so one second fills the ring to 0.5.
    Run(1.0f);
    if (c.coinsShort) EXPECT_EQ(Card(ItemType::cap, 1)->Fill(), 0.0f) << "no hold starts";
    else EXPECT_NEAR(Card(ItemType::cap, 1)->Fill(), 0.5f, 0.02f);
    // The rest of the hold without the frame spent in Press: for 2.1 s this is 65 frames, and 1 +
    // 60 + 65 = 126 frames make exactly 2.1 s.
    Run(c.hold - 1.0f - 1.0f / 60.0f);
    // Read before the release, because the fill starts to drain afterwards.
    const float fillAtRelease = Card(ItemType::cap, 1)->Fill();
    Release();

    const ShopItem* cap = Card(ItemType::cap, 1);
    const Json f = SavedFile();
    if (c.bought) {
      // The coins equal the price, so the purchase is allowed down to exactly zero.
      EXPECT_EQ(SaveLoadManager::currentData.coins, 0);
      EXPECT_EQ(State(cap), "worn 001");
      EXPECT_EQ(State(Card(ItemType::cap, 0)), "owned 010") << "the starting cap is taken off";
      // The coin label outside the shop has to follow the purchase without the screen being loaded
      // again.
      EXPECT_EQ(StartManager::Instance()->textMoney[0]->text(), "0");
      // saved at once: coins, ownership and the worn cap
      EXPECT_EQ(f["coins"], 0);
      EXPECT_EQ(f["unlockedHats"], Json::array({0, 1}));
      EXPECT_EQ(f["capName"], cap->itemName);
      EXPECT_EQ(f["currentHat"], 1);
      // A finished purchase empties the ring at once, unlike an early release.
      EXPECT_EQ(cap->Fill(), 0.0f);
    } else {
      EXPECT_EQ(SaveLoadManager::currentData.coins, price - c.coinsShort);
      EXPECT_EQ(State(cap), "- 100");
      EXPECT_EQ(State(Card(ItemType::cap, 0)), "worn 001");
      EXPECT_EQ(f["coins"], price - c.coinsShort);
      EXPECT_EQ(f["unlockedHats"], Json::array({0}));
      EXPECT_EQ(f["capName"], "初始装备");
    }
    if (!c.bought && !c.coinsShort) {
      // The fill drains back at the pace it filled: 1.9 s of hold take 1.9 s to empty.
      EXPECT_NEAR(fillAtRelease, 0.95f, 0.02f);
      // The pace is 0.5 a second: 0.95 after 1.9 s, then 0.95 - 0.475 = 0.475 after 0.95 s.
      // Another second would take it below zero, so the exact 0 shows that it stops there.
      Run(0.95f);
      EXPECT_NEAR(cap->Fill(), 0.475f, 0.03f);
      Run(1.0f);
      EXPECT_EQ(cap->Fill(), 0.0f);
    }
  }
}

TEST_F(Shop, PressingAWornItemTakesItOffAndTheStartingItemCannotBeTakenOff) {
  // Cape 1 is owned but not worn, since the worn names keep their defaults. Only the cape's index
  // 1 can be toggled in this record.
  PlayerData d;
  d.unlockedScarves = {0, 1};
  d.unlockedHats = {0};
  d.unlockedWeapons = {0};
  WriteSave(d);
  Open();
  ShopItem* cape = Card(ItemType::cape, 1);
  ShopItem* plain = Card(ItemType::cape, 0);
  EXPECT_EQ(State(cape), "owned 010");

  Tap(BuyButton(ItemType::cape, 1));  // put on
  EXPECT_EQ(State(cape), "worn 001");
  EXPECT_EQ(State(plain), "owned 010");
  EXPECT_EQ(SavedFile()["capeName"], cape->itemName);
  EXPECT_EQ(SavedFile()["currentScarf"], 1);

  Tap(BuyButton(ItemType::cape, 1));  // take off: the starting cape goes back on
  EXPECT_EQ(State(cape), "owned 010");
  EXPECT_EQ(State(plain), "worn 001");
  EXPECT_EQ(SavedFile()["capeName"], "初始装备");
  EXPECT_EQ(SavedFile()["currentScarf"], 0);

  // The starting item is what a part falls back to, so a press on it while worn has nothing to
  // change to.
  Tap(BuyButton(ItemType::cape, 0));  // the starting cape stays on
  EXPECT_EQ(State(plain), "worn 001");
  EXPECT_EQ(State(cape), "owned 010");
  EXPECT_EQ(SavedFile()["capeName"], "初始装备");
  // Putting on and taking off owned items costs nothing; the record began with no coins.
  EXPECT_EQ(SaveLoadManager::currentData.coins, 0);
}

TEST_F(Shop, WearingAllThreeOfASetShowsItsNameAndChangingOneHidesIt) {
  PlayerData d;
  d.unlockedHats = {0, 3};
  d.unlockedScarves = {0, 3};
  d.unlockedWeapons = {0, 3};
  WriteSave(d);
  StoreManager* s = Open();
  // Fatal, because entry 3 is read below.
  ASSERT_GT(s->dressDescribeList.size(), 3u);
  EXPECT_EQ(SetName(), s->dressDescribeList[0].dressName) << "the starting set";

  // Set 3 is put on one type at a time. The name is hidden as soon as the first part leaves the
  // starting set and comes back only when all three indices agree again.
  Tap(BuyButton(ItemType::cap, 3));
  EXPECT_EQ(SetName(), "(hidden)") << "a cap alone is no set";
  Tap(BuyButton(ItemType::cape, 3));
  EXPECT_EQ(SetName(), "(hidden)");
  Tap(BuyButton(ItemType::sword, 3));
  EXPECT_EQ(SetName(), s->dressDescribeList[3].dressName);
  EXPECT_EQ(s->tmp_dressInfo->text(), s->dressDescribeList[3].dressInfo);
  EXPECT_TRUE(s->tmp_dressInfo->gameObject()->activeInHierarchy());

  // Pressing a worn item takes it off, so the cape goes back to set 0 while cap and sword stay at
  // 3.
  Tap(BuyButton(ItemType::cape, 3));  // the cape off: the set is broken
  EXPECT_EQ(SetName(), "(hidden)");
  EXPECT_FALSE(s->tmp_dressInfo->gameObject()->activeInHierarchy());
}

TEST_F(Shop, EachTabShowsOnlyItsTypeAndTheFirstShowsAllAgain) {
  StoreManager* s = Open();
  const std::string tabs = "/MainCanvas/Shop/Panel/Slide/Sheet/Tabs/Tab";
  struct Case {
    // A tab's number is its type plus one. Tab 0 comes last, after a filtered tab, so it has to
    // bring back cards that were hidden and cannot pass on the state the shop opened with.
    int tab;
    int type;  // -1: every card
  } cases[] = {{2, 1}, {1, 0}, {3, 2}, {0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("tab " + std::to_string(c.tab));
    Tap(tabs + std::to_string(c.tab));
    // Gives the tab's change of size and colour time to finish, since both are compared with their
    // final values.
    Run(0.3f);
    EXPECT_EQ(s->currentTab(), c.tab);
    int shown = 0;
    for (const ShopItem* card : s->Cards()) {
      const bool want = c.type < 0 || static_cast<int>(card->type) == c.type;
      EXPECT_EQ(card->gameObject()->activeSelf(), want) << card->itemShopName;
      shown += card->gameObject()->activeSelf();
    }
    // Without this, a type with no cards at all would pass the loop above.
    EXPECT_GT(shown, 0);
    // the chosen tab grows and whitens, the others stay at their size, black
    for (int i = 0; i < 4; ++i) {
      const auto* b = s->buttonList.at(i).get();
      EXPECT_NEAR(b->transform()->localScale().x, i == c.tab ? 1.2f : 1.0f, 1e-3f) << "tab " << i;
      // Only red is read: 1 for white, 0 for black.
      EXPECT_NEAR(b->gameObject()->GetComponent<engine::ui::Image>()->color().r, i == c.tab ? 1.0f : 0.0f, 1e-3f);
    }
  }
}

TEST_F(Shop, TheAdvertItemsAskForAShopItemAdvertAndOnlyAVerifiedRewardUnlocksThemFree) {
  PlayerData d;
  d.coins = 40;
  WriteSave(d);
  StoreManager* s = Open();
  links::FakeOnline online;  // in place of the screen's advert manager, to see what the cards ask for
  online.Install();
  std::vector<std::pair<int, int>> asked;
  // Records each request and answers nothing, so the test itself decides when a reward is given.
  online.loadAd = [&](int type, int count) { asked.emplace_back(type, count); };
  for (ItemType t : {ItemType::cap, ItemType::cape, ItemType::sword}) {
    ShopItem* ad = Card(t, ShopItem::kAdvertIndex);
    ASSERT_NE(ad, nullptr);
    EXPECT_EQ(ad->tmp_price->text(), "广告解锁");
    EXPECT_EQ(ad->itemPrice, 0);
    // The list is addressed by type plus one, the same number that the card sends as `count` and
    // that UnlockShopItem takes back: 1 cap, 2 cape, 3 sword.
    EXPECT_EQ(s->shopAdItemList.at(static_cast<size_t>(t) + 1).get(), ad);
  }
  ShopItem* cape = Card(ItemType::cape, ShopItem::kAdvertIndex);
  // An advert card needs a much shorter hold than a purchase, half a second; 0.4 s stays below it
  // and 0.6 s passes it.
  Hold(BuyButton(ItemType::cape, ShopItem::kAdvertIndex), 0.4f);
  EXPECT_EQ(Hint(cape), "长按观看广告");
  EXPECT_TRUE(asked.empty()) << "released before half a second: no advert";
  Run(0.5f);  // the ring drains back
  Hold(BuyButton(ItemType::cape, ShopItem::kAdvertIndex), 0.6f);
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{5, 2}})) << "reward \"shopItem\", count 2 for a cape";
  EXPECT_FALSE(cape->buyPressing);
  EXPECT_EQ(State(cape), "- 100") << "asked for, not yet verified: no cape";
  ShopItem* sword = Card(ItemType::sword, ShopItem::kAdvertIndex);
  Hold(BuyButton(ItemType::sword, ShopItem::kAdvertIndex), 0.6f);
  // The pair differs from the cape's only in the count, which is what ties a later reward to its
  // card.
  EXPECT_EQ(asked.back(), (std::pair<int, int>{5, 3}));
  EXPECT_EQ(State(sword), "- 100");

  // The item is given here and not when the advert is asked for, so a video that is not watched to
  // its end unlocks nothing.
  s->UnlockShopItem(2);  // the advert manager's verified "shopItem" reward, count 2: the cape
  EXPECT_EQ(State(cape), "worn 001");
  EXPECT_EQ(State(Card(ItemType::cape, 0)), "owned 010");
  // The advert item's price is 0, so the unlock goes through without changing the 40 coins.
  EXPECT_EQ(SaveLoadManager::currentData.coins, 40);
  const Json f = SavedFile();
  EXPECT_EQ(f["unlockedScarves"], Json::array({0, ShopItem::kAdvertIndex}));
  EXPECT_EQ(f["capeName"], cape->itemName);
  EXPECT_EQ(f["coins"], 40);
  s->UnlockShopItem(7);  // no such advert item: nothing, and no crash
  EXPECT_EQ(SaveLoadManager::currentData.coins, 40);
}

TEST_F(Shop, AnUnlockWhileItsDetailPanelIsOpenIsListedAndPaidForOnce) {
  PlayerData d;
  d.coins = 40;
  WriteSave(d);
  StoreManager* s = Open();
  ShopItem* sword = Card(ItemType::sword, ShopItem::kAdvertIndex);
  // A designer may price an advert item; its unlock costs that price, once.
  sword->itemPrice = 30;
  // The detail panel takes its price when it opens, so the price is set on the card before this
  // tap; the 30 checked below confirms it.
  Tap(Picture(ItemType::sword, ShopItem::kAdvertIndex));
  ASSERT_TRUE(s->DetailShown());
  ASSERT_EQ(Detail()->itemIndex, ShopItem::kAdvertIndex);
  ASSERT_EQ(Detail()->itemPrice, 30);

  // Two ShopItems now stand for one sword, the card and the detail. Both must show the unlock, yet
  // only one may pay: 40 - 30 = 10, where paying twice would ask for 60.
  s->UnlockShopItem(3);
  EXPECT_EQ(State(sword), "worn 001");
  EXPECT_EQ(State(Detail()), "worn 001") << "the open detail panel shows the unlock";
  EXPECT_EQ(SaveLoadManager::currentData.coins, 10);
  EXPECT_EQ(SavedFile()["coins"], 10);
  // The index appears once, although two items show it.
  EXPECT_EQ(SavedFile()["unlockedWeapons"], Json::array({0, ShopItem::kAdvertIndex}));
}

TEST_F(Shop, CoinsSpentDuringAHoldStopThePurchaseAndNeverGoBelowZero) {
  StoreManager* s = Open();
  const int price = Card(ItemType::sword, 1)->itemPrice;
  SaveLoadManager::currentData.coins = price;
  // Enough coins at this moment, so the hold does start; the coins are taken away only halfway
  // through.
  Press(BuyButton(ItemType::sword, 1));
  Run(1.0f);
  // Something else spends the coins while the button is held (here the record itself, as a reward
  // taken back or another purchase would).
  SaveLoadManager::currentData.coins = price / 2;
  // Together with the first second this passes the two seconds of a purchase, so the coins, not a
  // short hold, are what stops it.
  Run(1.2f);
  Release();
  EXPECT_EQ(SaveLoadManager::currentData.coins, price / 2);
  EXPECT_EQ(State(Card(ItemType::sword, 1)), "- 100");
  // The hint changes too, so the player sees why a hold that began as allowed bought nothing.
  EXPECT_EQ(Hint(Card(ItemType::sword, 1)), "银两不足");
  EXPECT_FALSE(StoreManager::Owns(ItemType::sword, 1));
  (void)s;
}

TEST_F(Shop, HoldFreeAimingBuysByATapAndAConfirmation) {
  StoreManager* s = Open();
  // The start screen's own settings, with the assist on.
  ASSERT_NE(SettingManager::Instance(), nullptr);
  // With this setting a tap on the buy button opens a question instead of starting a hold. It
  // belongs to the scene's SettingManager, so it is set after Open.
  SettingManager::Instance()->assistHoldFreeAim = true;
  ShopItem* cap = Card(ItemType::cap, 1);
  const int price = cap->itemPrice;
  // Five coins are left after the purchase, which tells one payment from none and is too little
  // for the cape further down.
  SaveLoadManager::currentData.coins = price + 5;

  Tap(BuyButton(ItemType::cap, 1));
  ASSERT_TRUE(s->ConfirmShown());
  EXPECT_FALSE(cap->buyPressing) << "no hold runs under the confirmation";
  EXPECT_EQ(s->tmp_confirm->text(), "以 " + std::to_string(price) + " 银两购买「" + cap->itemShopName + "」？");
  // Declining must leave the card, the coins and the next attempt as they were; the same tap is
  // repeated below.
  Tap("/MainCanvas/Shop/Panel/Confirm/No");
  EXPECT_FALSE(s->ConfirmShown());
  EXPECT_EQ(State(cap), "- 100");
  EXPECT_EQ(SaveLoadManager::currentData.coins, price + 5);

  Tap(BuyButton(ItemType::cap, 1));
  Tap("/MainCanvas/Shop/Panel/Confirm/Yes");
  EXPECT_FALSE(s->ConfirmShown());
  EXPECT_EQ(State(cap), "worn 001");
  EXPECT_EQ(SaveLoadManager::currentData.coins, 5);
  EXPECT_EQ(SavedFile()["coins"], 5);
  // The first confirmation used up the pending item, so a call made with no question open has
  // nothing to buy.
  s->ConfirmBuy();  // a stray second confirmation buys nothing more
  EXPECT_EQ(SaveLoadManager::currentData.coins, 5);

  // Too few coins: the hint, no confirmation.
  Tap(BuyButton(ItemType::cape, 1));
  EXPECT_FALSE(s->ConfirmShown());
  EXPECT_EQ(Hint(Card(ItemType::cape, 1)), "银两不足");

  // An advert card asks for its video at the tap: the advert is its own confirmation.
  links::FakeOnline online;
  // Installed only now, so the requests recorded come from the last tap alone.
  online.Install();
  std::vector<std::pair<int, int>> asked;
  online.loadAd = [&](int type, int count) { asked.emplace_back(type, count); };
  Tap(BuyButton(ItemType::sword, ShopItem::kAdvertIndex));
  EXPECT_FALSE(s->ConfirmShown());
  // The same pair as after a hold on the sword: the setting changes how the card is operated, not
  // what it asks for.
  EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{5, 3}}));
}

TEST_F(Shop, TheDetailPanelBuysAsACardAndTellsWhatTheItemIsWornWithAndWhatItsSetAdds) {
  StoreManager* s = Open();
  ShopItem* cape = Card(ItemType::cape, 3);
  // Exactly the price, so the purchase in the panel has to end at 0.
  SaveLoadManager::currentData.coins = cape->itemPrice;
  Tap(Picture(ItemType::cape, 3));
  ASSERT_TRUE(s->DetailShown());
  Run(0.3f);
  EXPECT_EQ(Detail()->itemShopName, cape->itemShopName);
  EXPECT_EQ(Detail()->tmp_describe->text(), cape->itemInfo);
  EXPECT_EQ(State(Detail()), "- 100");
  // Names the other two types only, which are still at the starting item because nothing has been
  // bought yet.
  const std::string with = s->tmp_wornWith->text();
  // what the swordsman wears of the other two types, by their names in the shop
  EXPECT_NE(with.find("头冠「" + Card(ItemType::cap, 0)->itemShopName + "」"), std::string::npos) << with;
  EXPECT_NE(with.find("佩剑「" + Card(ItemType::sword, 0)->itemShopName + "」"), std::string::npos) << with;
  EXPECT_EQ(with.find("披风"), std::string::npos) << "not the detail's own type: " << with;
  const std::string adds = s->tmp_setAdds->text();
  EXPECT_NE(adds.find("「" + s->dressDescribeList[3].dressName + "」"), std::string::npos) << adds;
  // The cape being looked at counts as present, so of set 3 only cap and sword are listed as
  // missing.
  EXPECT_NE(adds.find("还差头冠、佩剑"), std::string::npos) << adds;
  EXPECT_NE(adds.find(s->dressDescribeList[3].dressInfo), std::string::npos) << adds;

  // The panel's button follows the same two-second rule as a card's, and the purchase has to reach
  // the card in the list as well as the panel.
  Hold(std::string(kDetail) + "/Buy", 2.1f);
  EXPECT_EQ(State(Detail()), "worn 001");
  EXPECT_EQ(State(cape), "worn 001") << "its card follows";
  EXPECT_EQ(SaveLoadManager::currentData.coins, 0);
  EXPECT_EQ(SavedFile()["capeName"], cape->itemName);

  Tap(std::string(kDetail) + "/Close");
  Run(0.3f);
  EXPECT_FALSE(s->DetailShown());
  // Closing the panel returns to the list; the shop itself closes only through its back button.
  EXPECT_TRUE(s->IsOpen());
  Tap("/MainCanvas/Shop/Panel/Slide/Sheet/Back");
  Run(0.5f);
  EXPECT_FALSE(s->IsOpen());
}

}  // namespace

namespace {

TEST_F(Shop, AChosenCardIsTriedOnUntilTheShopClosesAndTheRecordIsLeftAsItWas) {
  Open();
  PlayerDressManager* dress = PlayerDressManager::Instance();
  ASSERT_NE(dress, nullptr);
  // Taken after Open, because a first opening already writes the starting items; an earlier copy
  // would differ for that reason alone.
  const std::string before = testing_host::ReadFile(SaveFile());
  ShopItem* cape = Card(ItemType::cape, 1);

  // Neither this cape nor the sword below is owned; the tap on a picture shows the item on the
  // swordsman without buying it.
  Tap(Picture(ItemType::cape, 1));
  EXPECT_TRUE(dress->IsPreviewing());
  EXPECT_EQ(dress->DumpState()["capeName"], cape->itemName) << "the swordsman shows the cape";
  EXPECT_EQ(SaveLoadManager::currentData.capeName, "初始装备");

  // Another card after it: both are shown together until the shop closes.
  Tap(std::string(kDetail) + "/Close");
  Run(0.3f);
  // The preview belongs to the shop and not to the detail panel, so closing the panel leaves the
  // cape on.
  EXPECT_TRUE(dress->IsPreviewing());
  Tap(Picture(ItemType::sword, 3));
  // Previews are kept for each type, so trying on a sword adds to the cape and does not replace
  // it.
  EXPECT_EQ(dress->DumpState()["swordName"], Card(ItemType::sword, 3)->itemName);
  EXPECT_EQ(dress->DumpState()["capeName"], cape->itemName);
  EXPECT_EQ(SaveLoadManager::currentData.swordName, "初始装备");

  // Closing the shop ends all previews and dresses the swordsman from the record, which still
  // names the starting items.
  StoreManager::Instance()->CloseShop();
  Run(0.5f);
  EXPECT_FALSE(dress->IsPreviewing());
  EXPECT_EQ(dress->DumpState()["swordName"], "初始装备");
  EXPECT_EQ(SaveLoadManager::currentData.swordName, "初始装备");
  EXPECT_EQ(testing_host::ReadFile(SaveFile()), before) << "trying on writes nothing";
}

}  // namespace
