// The game binary's start screen with input scripts on the shop's real buttons (`tap`, `hold PATH S`): a hold
// of 2.1 s buys and one of 1.9 s does not, the state dump's shop section, and what the save file holds when the
// run ends right after a purchase (nothing is written after it, so that is what a crash would leave) — with a
// working disk, and with a disk that refuses the writes, where the next start neither loses coins nor
// half-buys and a later purchase is paid once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "harness/GameRun.h"
#include "save/PlayerData.h"

namespace fs = std::filesystem;
using engine::Json;

namespace {

constexpr const char* kCard = "/MainCanvas/Shop/Panel/Slide/Sheet/List/Viewport/Content/Cap1";

class ShopScript : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() / ("shop_script_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path Data(const std::string& name) const { return dir / (name + "_data"); }
  fs::path SaveFile(const std::string& name) const { return Data(name) / "savedata.json"; }
  void WriteSave(const std::string& name, const PlayerData& d) const {
    fs::create_directories(Data(name));
    std::ofstream(SaveFile(name)) << d.ToText();
  }
  Json SavedFile(const std::string& name) const {
    return Json::parse(testing_host::ReadFile(SaveFile(name).string()));
  }
  /// The start screen for `seconds` with `script`, in the data folder of `name`.
  testing_host::GameRun Run(const std::string& name, float seconds, const std::string& script = "") {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    return testing_host::RunGame(dir, name, "--headless --scene Start --frames " + std::to_string(frames), script);
  }
  static const Json& Item(const Json& dump, const std::string& type, int index) {
    for (const Json& i : dump["shop"]["items"])
      if (i["type"] == type && i["index"] == index) return i;
    static const Json none;
    return none;
  }
  /// The cap's price, from the shop a first look shows.
  int CapPrice() {
    const auto look = Run("look", 0.2f);
    EXPECT_EQ(look.status, 0) << look.err;
    return Item(look.dump, "cap", 1).value("price", -1);
  }
  /// Opens the shop, then holds the cap's buy button for `hold` seconds; the run ends 0.1 s after the release.
  static std::string BuyScript(float hold) {
    return "0.3 tap /MainCanvas/ShopButton\n1.0 hold " + std::string(kCard) + "/Buy " + std::to_string(hold) + "\n";
  }

  fs::path dir;
};

TEST_F(ShopScript, AHoldOfTwoPointOneSecondsBuysAndOneOfOnePointNineDoesNot) {
  const int price = CapPrice();
  ASSERT_GT(price, 0);
  struct Case {
    const char* name;
    float hold;
    bool bought;
  } cases[] = {{"long", 2.1f, true}, {"short", 1.9f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerData d;
    d.coins = price;
    WriteSave(c.name, d);
    const auto r = Run(c.name, 1.0f + c.hold + 0.1f, BuyScript(c.hold));
    ASSERT_EQ(r.status, 0) << r.err;
    const Json& shop = r.dump["shop"];
    EXPECT_TRUE(shop["open"].get<bool>());
    const Json& cap = Item(r.dump, "cap", 1);
    EXPECT_EQ(cap["owned"], c.bought);
    EXPECT_EQ(cap["worn"], c.bought);
    EXPECT_EQ(Item(r.dump, "cap", 0)["worn"], !c.bought);
    EXPECT_EQ(shop["coins"], c.bought ? 0 : price);
    EXPECT_EQ(r.dump["start"]["coinsShown"], Json::array({std::to_string(c.bought ? 0 : price)}));
    if (!c.bought) {
      EXPECT_GT(cap["fill"].get<double>(), 0.8) << "draining back after the release";
    }

    // The run ended right after the release: the file is what a crash then would leave.
    const Json f = SavedFile(c.name);
    EXPECT_EQ(f["coins"], c.bought ? 0 : price);
    EXPECT_EQ(f["unlockedHats"], c.bought ? Json::array({0, 1}) : Json::array({0}));
    EXPECT_EQ(f["capName"], c.bought ? cap["name"] : Json("初始装备"));

    // Started again from that file: the same shop, paid once.
    const auto again = Run(c.name, 0.2f);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(Item(again.dump, "cap", 1)["owned"], c.bought);
    EXPECT_EQ(Item(again.dump, "cap", 1)["worn"], c.bought);
    EXPECT_EQ(again.dump["shop"]["coins"], c.bought ? 0 : price);
  }
}

TEST_F(ShopScript, TheDumpListsEveryItemAndTheWornSet) {
  PlayerData d;
  d.unlockedHats = {0, 3};
  d.unlockedScarves = {0, 3};
  d.unlockedWeapons = {0, 3};
  d.currentHat = d.currentScarf = d.currentWeapon = 3;
  WriteSave("set", d);
  const auto look = Run("look", 0.2f);
  const std::string setName = Item(look.dump, "sword", 3)["name"];
  d.capName = d.capeName = d.swordName = setName;
  WriteSave("set", d);
  const auto r = Run("set", 0.5f, "0.2 tap /MainCanvas/ShopButton\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const Json& shop = r.dump["shop"];
  ASSERT_GE(shop["items"].size(), 15u);
  for (const Json& i : shop["items"]) {
    for (const char* key : {"type", "index", "name", "shopName", "price", "owned", "worn"})
      EXPECT_TRUE(i.contains(key)) << key;
    EXPECT_EQ(i["worn"], i["index"] == 3) << i.dump();
    EXPECT_EQ(i["owned"], i["index"] == 0 || i["index"] == 3) << i.dump();
  }
  EXPECT_EQ(shop["wornSet"]["index"], 3);
  EXPECT_EQ(shop["wornSet"]["name"], setName);
  EXPECT_EQ(shop["setNameShown"], setName);
  EXPECT_EQ(shop["tab"], 0);
  EXPECT_TRUE(shop["detail"].is_null());
}

TEST_F(ShopScript, ABuyWhoseSaveTheDiskRefusesIsNeitherKeptHalfNorPaidTwice) {
  const int price = CapPrice();
  ASSERT_GT(price, 0);
  PlayerData d;
  d.coins = price + 10;
  WriteSave("refused", d);
  const std::string before = testing_host::ReadFile(SaveFile("refused").string());
  // Where the write's temporary file should go, a folder: every save of the run fails.
  fs::create_directory(SaveFile("refused").string() + ".tmp");

  const auto r = Run("refused", 3.2f, BuyScript(2.1f));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Item(r.dump, "cap", 1)["owned"].get<bool>()) << "bought in the running game";
  EXPECT_EQ(r.dump["shop"]["coins"], 10);
  EXPECT_TRUE(r.dump["save"]["unsaved"].get<bool>());
  EXPECT_EQ(testing_host::ReadFile(SaveFile("refused").string()), before) << "the old file is untouched";

  // The game is gone before the disk takes writes again (a crash): the next start has the coins and no
  // cap, nothing half done.
  fs::remove(SaveFile("refused").string() + ".tmp");
  const auto next = Run("refused", 0.2f);
  ASSERT_EQ(next.status, 0) << next.err;
  EXPECT_FALSE(Item(next.dump, "cap", 1)["owned"].get<bool>());
  EXPECT_EQ(next.dump["shop"]["coins"], price + 10);

  // Bought again now: paid once, listed once.
  const auto rebuy = Run("refused", 3.2f, BuyScript(2.1f));
  ASSERT_EQ(rebuy.status, 0) << rebuy.err;
  const Json f = SavedFile("refused");
  EXPECT_EQ(f["coins"], 10);
  EXPECT_EQ(f["unlockedHats"], Json::array({0, 1}));
  EXPECT_EQ(f["capName"], Item(rebuy.dump, "cap", 1)["name"]);
}

}  // namespace
