// The dress-up on a figure: the record's worn names on the parts, the sword's effect and the set
// effect (a full set when cap, cape and sword share one name), wearing and owning through the record
// and its file, trying on without the record, and records that name what cannot be worn.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/IDressInfo.h"
#include "engine/core/Template.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "save/SaveLoadManager.h"
#include "shop/PlayerDressManager.h"

using engine::GameObject;
using engine::LogLevel;

namespace {

// Must equal the first entry of `dressNames` in the scene below, which is what a refused part
// falls back to.
constexpr const char* kStart = "初始装备";

// A figure with the four dressed parts, a second hat of the hearts stack, the two effect offsets and
// a sprite set of three sets: the starting one, 青竹 (no sword picture on purpose) and 墨鹤.
const char* const kScene = R"({ "objects": [
  { "name": "SaveLoad", "components": [ { "type": "SaveLoadManager" } ] },
  { "name": "Figure",
    "components": [
      { "type": "SpriteLibrary", "spriteLibraryAsset": { "categories": {
          "cap":   { "初始装备": "art/characters/swordsman/hat.svg", "青竹": "art/characters/swordsman/hat_c.svg",
                     "墨鹤": "art/characters/swordsman/hat_b.svg" },
          "cape":  { "初始装备": "art/characters/swordsman/cape.svg", "青竹": "art/characters/swordsman/cape_c.svg",
                     "墨鹤": "art/characters/swordsman/cape_b.svg" },
          "neck":  { "初始装备": "art/characters/swordsman/strip_a.svg", "青竹": "art/characters/swordsman/strip_b.svg",
                     "墨鹤": "art/characters/swordsman/strip_b.svg" },
          "sword": { "初始装备": "art/characters/swordsman/sword.svg",
                     "墨鹤": "art/characters/swordsman/sword_b.svg" } } } },
      { "type": "PlayerDressManager", "cap": "/Figure/Hat:SpriteResolver", "neck": "/Figure/Neck:SpriteResolver",
        "cape": "/Figure/Cape:SpriteResolver", "sword": "/Figure/Sword:SpriteResolver",
        "swordPartecalOffset": "/Figure/Sword/Fx", "dressPartecalOffset": "/Figure/DressOffset",
        "capStack": [ "/Figure/Hat2:SpriteResolver" ], "dressNames": [ "初始装备", "青竹", "墨鹤" ] } ],
    "children": [
      { "name": "Hat", "components": [ { "type": "SpriteRenderer" }, { "type": "SpriteResolver", "category": "cap" } ] },
      { "name": "Hat2", "components": [ { "type": "SpriteRenderer" }, { "type": "SpriteResolver", "category": "cap" } ] },
      { "name": "Neck", "components": [ { "type": "SpriteRenderer" }, { "type": "SpriteResolver", "category": "neck" } ] },
      { "name": "Cape", "components": [ { "type": "SpriteRenderer" }, { "type": "SpriteResolver", "category": "cape" } ] },
      { "name": "Sword", "components": [ { "type": "SpriteRenderer" }, { "type": "SpriteResolver", "category": "sword" } ],
        "children": [ { "name": "Fx" } ] },
      { "name": "DressOffset" } ] } ] })";

/// Effect templates named after their place, so the object under an offset tells which was chosen.
std::vector<engine::TemplateRef> Effects(const std::string& group, int n) {
  // Builds each template from text, for example {"name": "set2", ... "particelIndex": 2} for group
  // "set" and i = 2. Position, name and index agree, so a name read under an offset shows which
  // array entry was spawned.
  std::vector<engine::TemplateRef> out;
  for (int i = 0; i < n; ++i) {
    const std::string name = group + std::to_string(i);
    out.push_back(engine::Template::FromText(name + ".json", R"({ "name": ")" + name +
                                                                  R"(", "components": [ { "type": "DressPartecalManager", "particelIndex": )" +
                                                                  std::to_string(i) + " } ] }"));
  }
  return out;
}

/// The shop's set line, as the start screen's shop would show it.
struct FakeShopLine : common::IDressInfo {
  // Kept in call order, so back() is the line shown last and the size tells how often one was
  // shown.
  std::vector<int> shown;
  int hidden = 0;
  void ShowDressInfo(int i) override { shown.push_back(i); }
  void HideDressInfo() override { ++hidden; }
};

// Runs the dress manager on a small figure built from text. Open sends a record through the save
// file and the scene's first frame, which puts it on the parts; tests then call the manager and
// read the result in four places: the parts' pictures, the objects under the two offsets, the fake
// shop line and the saved file.
class Dress : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    // Registered after the reset, which would otherwise remove it again, and before a scene opens,
    // so the first load of the dress already reports to it.
    common::Link<common::IDressInfo>::Register(&line);
    // The record is static and would keep the last test's clothes and coins.
    SaveLoadManager::currentData = PlayerData();
  }
  // Drops the link while `line` still exists; gtest destroys the fixture's members only after
  // TearDown.
  void TearDown() override { common::ResetLinks(); }

  /// Writes `record` as the save file, then opens the figure's scene (which loads it on its first frame).
  void Open(const PlayerData& record) {
    // The record goes out through Save() and comes back through the scene's own SaveLoadManager,
    // so the checks on loading see what a real start would see.
    SaveLoadManager::currentData = record;
    host.EmptyScene();
    GameObject::Create("writer")->AddComponent<SaveLoadManager>()->Save();
    host.SceneFromText(kScene, "dress.json");
    // Available before the first frame, which leaves room to fill the effect arrays below.
    m = PlayerDressManager::Instance();
    ASSERT_NE(m, nullptr);
    // Must precede the step: the first frame dresses the figure and picks the effects from these
    // arrays, which the scene text leaves out.
    m->swordPartecalPrefabArray = Effects("sword", 3);
    m->dressPartecalPrefabArray = Effects("set", 3);
    host.Step();
  }
  static PlayerData Owning(std::vector<int> all) {
    PlayerData d;
    // One list serves all three types, so it names whole sets; the worn names and indices keep
    // PlayerData's defaults, the starting item.
    d.unlockedHats = d.unlockedScarves = d.unlockedWeapons = all;
    return d;
  }
  static PlayerData Wearing(const std::string& name, int index) {
    // All three sets of the scene are owned, so a worn item is not refused for ownership unless a
    // test shortens a list.
    PlayerData d = Owning({0, 1, 2});
    d.capName = d.capeName = d.swordName = name;
    d.currentHat = d.currentScarf = d.currentWeapon = index;
    return d;
  }
  engine::SpriteResolver* Part(const std::string& name) const {
    return GameObject::Find("/Figure/" + name)->GetComponent<engine::SpriteResolver>();
  }
  /// The sprite the part draws now and the one the sprite set holds for its category and `label`.
  ::testing::AssertionResult Draws(const std::string& part, const std::string& label) const {
    // Demands three things: the label is the wanted one, the sprite set has a picture for it, and
    // the renderer holds that very picture. A right label over an old picture fails.
    engine::SpriteResolver* r = Part(part);
    auto want = r->spriteLibrary()->GetSprite(r->category, label);
    auto have = r->GetComponent<engine::SpriteRenderer>()->sprite;
    if (r->label == label && want && have == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << part << " shows label \"" << r->label << "\", wanted \"" << label << "\"";
  }
  /// Names of the live objects under `offset` ("/Figure/..."), in order.
  std::vector<std::string> Under(const std::string& offset) const {
    std::vector<std::string> out;
    engine::Transform* t = GameObject::Find("/Figure/" + offset)->transform();
    // Destroyed objects stay children until the frame ends, so those pending are skipped here;
    // tests that need the real count step a frame and read childCount().
    for (int i = 0; i < t->childCount(); ++i)
      if (!t->GetChild(i)->gameObject()->IsDestroyPending()) out.push_back(t->GetChild(i)->gameObject()->name);
    return out;
  }
  std::vector<std::string> WarningsSince(size_t from) const {
    std::vector<std::string> out;
    // `from` is a number of log lines noted earlier. The log is not emptied between scenes, so
    // this separates the warnings of one case from those of the cases before it.
    const auto& lines = host.log().lines();
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].level == LogLevel::Warning) out.push_back(lines[i].text);
    return out;
  }
  nlohmann::json SavedFile() const {
    // Read from disk on each call, so a check sees what has been written so far and not the record
    // in memory.
    return nlohmann::json::parse(testing_host::ReadFile(SaveLoadManager::Instance()->FilePath()));
  }

  testing_host::TestHost host;
  FakeShopLine line;
  // Belongs to the scene; Open replaces it, so a pointer kept from before an Open is stale.
  PlayerDressManager* m = nullptr;
};

TEST_F(Dress, ANewPlayerWearsTheStartingSetWhoseLineIsShown) {
  Open(PlayerData());
  for (const char* part : {"Hat", "Hat2", "Neck", "Cape", "Sword"}) EXPECT_TRUE(Draws(part, kStart));
  // The starting set counts as a full set too: its three names agree, and it gets its own effect
  // and line.
  EXPECT_EQ(Under("DressOffset"), std::vector<std::string>{"set0"});
  EXPECT_EQ(Under("Sword/Fx"), std::vector<std::string>{"sword0"});
  EXPECT_EQ(line.shown, std::vector<int>{0}) << "all three are \"初始装备\": set 0's line";
  EXPECT_EQ(host.log().Count(LogLevel::Warning), 0u);
}

TEST_F(Dress, WearingAnItemDressesItsPartsSavesAndAWholeSetBringsItsEffectAndLine) {
  Open(Owning({0, 1, 2}));
  // The names are now 墨鹤, 初始装备, 初始装备. They differ, so the set effect drops to entry 0 and the line
  // is hidden for the first time.
  m->saveDressOnPlayer(ItemType::cap, "墨鹤", 2);
  EXPECT_TRUE(host.log().Contains("墨鹤", LogLevel::Info));
  EXPECT_TRUE(Draws("Hat", "墨鹤"));
  EXPECT_TRUE(Draws("Hat2", "墨鹤")) << "the hearts stack wears the cap too";
  EXPECT_TRUE(Draws("Cape", kStart));
  // No extra Save() is called here: wearing writes the file by itself, with name and index
  // together.
  EXPECT_EQ(SavedFile()["capName"], "墨鹤");
  EXPECT_EQ(SavedFile()["currentHat"], 2);
  EXPECT_EQ(Under("DressOffset"), std::vector<std::string>{"set0"}) << "one part of a set is no full set";
  EXPECT_EQ(line.hidden, 1);

  // Two of three names agree now, which is still no full set; only the sword below completes it.
  m->saveDressOnPlayer(ItemType::cape, "墨鹤", 2);
  EXPECT_TRUE(Draws("Cape", "墨鹤"));
  EXPECT_TRUE(Draws("Neck", "墨鹤")) << "neck and cape both take the cape's name";
  m->saveDressOnPlayer(ItemType::sword, "墨鹤", 2);
  EXPECT_TRUE(Draws("Sword", "墨鹤"));
  // The sword's effect follows the sword's own index, whatever the other parts are; the set effect
  // needs all three names equal.
  EXPECT_EQ(Under("Sword/Fx"), std::vector<std::string>{"sword2"});
  EXPECT_EQ(Under("DressOffset"), std::vector<std::string>{"set2"});
  EXPECT_EQ(line.shown.back(), 2);
  const nlohmann::json f = SavedFile();
  EXPECT_EQ(f["currentWeapon"], 2);
  EXPECT_EQ(f["currentScarf"], 2);
  EXPECT_EQ(f["swordName"], "墨鹤");

  // Taking one part off breaks the set: effect 0 and no line.
  const int hiddenBefore = line.hidden;
  // Putting on the starting item is how a part is taken off; there is no empty state for a part.
  m->saveDressOnPlayer(ItemType::cape, kStart, 0);
  EXPECT_EQ(Under("DressOffset"), std::vector<std::string>{"set0"});
  EXPECT_EQ(line.hidden, hiddenBefore + 1);
  // The replaced effect was only marked for destruction, so a frame has to pass before the child
  // count falls to 1.
  host.Step();
  EXPECT_EQ(GameObject::Find("/Figure/DressOffset")->transform()->childCount(), 1) << "the old effect is gone";
}

TEST_F(Dress, TwoLoadsInOneFrameLeaveOneSetEffect) {
  Open(Wearing("墨鹤", 2));
  // The shop's start loads the dress again in the frame the figure starts; each load replaces the effect.
  m->LoadDress();
  // No step lies between the two loads, so the effect made by the first is still pending when the
  // second replaces it. Each load has to mark its predecessor for this to end with one child.
  m->LoadDress();
  host.Step();
  EXPECT_EQ(Under("DressOffset"), std::vector<std::string>{"set2"});
  EXPECT_EQ(GameObject::Find("/Figure/DressOffset")->transform()->childCount(), 1);
  EXPECT_EQ(GameObject::Find("/Figure/Sword/Fx")->transform()->childCount(), 1);
}

TEST_F(Dress, OwningAddsTheIndexAndSaves) {
  Open(PlayerData());
  // Owning is separate from wearing: these calls change the unlocked lists, while the worn names
  // are set by saveDressOnPlayer.
  m->saveDressInStore(ItemType::cape, 1);
  m->saveDressInStore(ItemType::cape, 1);
  m->saveDressInStore(ItemType::sword, 2);
  EXPECT_EQ(SaveLoadManager::currentData.unlockedScarves, (std::vector<int>{1, 1})) << "no duplicate check";
  EXPECT_EQ(SavedFile()["unlockedScarves"], nlohmann::json::array({1, 1}));
  EXPECT_EQ(SavedFile()["unlockedWeapons"], nlohmann::json::array({2}));
  // Only the list of the given type is touched, and the starting index 0 is not added by owning
  // another item.
  EXPECT_TRUE(SavedFile()["unlockedHats"].empty());
}

// A record naming what cannot be worn: that part falls back to the starting item, a warning names
// it, and the other parts and the rest of the record are kept.
struct BadRecord {
  // The case's label in the failure trace.
  const char* what;
  ItemType type;
  // Name and index are written to the record as a pair; most cases work by making the two disagree
  // with each other or with the scene's catalogue.
  const char* name;
  int index;
  // False replaces the list by {0, 1}, which leaves out index 2.
  bool owned;
  // A part of the expected warning, which shows that the intended check refused the item and not
  // another one.
  const char* reason;
};

TEST_F(Dress, ARecordNamingWhatCannotBeWornPutsTheStartingItemOnThatPartOnly) {
  // Each row passes the checks before the one it aims at. Indices 7 and -1 are listed as owned, so
  // only the catalogue's range of 0 to 2 refuses them. 青竹 with index 1 is owned and its name
  // matches, so only the missing sword picture is left. The unknown name 金甲 is reported as a
  // mismatch, because index 2 belongs to 墨鹤.
  const BadRecord cases[] = {
      {"an index past the catalogue", ItemType::cape, "墨鹤", 7, true, "没有这个编号"},
      {"a negative index", ItemType::cap, "墨鹤", -1, true, "没有这个编号"},
      {"an item not owned", ItemType::sword, "墨鹤", 2, false, "尚未拥有"},
      {"a name that is not the index's", ItemType::cap, "青竹", 2, true, "名称与编号不符"},
      {"a name with no picture", ItemType::sword, "青竹", 1, true, "没有这件的图片"},
      {"a name nobody knows", ItemType::cape, "金甲", 2, true, "名称与编号不符"},
  };
  for (const BadRecord& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t from = host.log().lines().size();
    line.shown.clear();
    // Starts from a valid full set, so the part spoiled below is the only reason for the set to
    // break.
    PlayerData d = Wearing("墨鹤", 2);
    // Coins and story progress serve as witnesses that repairing one part does not reset the rest
    // of the record.
    d.coins = 321;
    d.unlockedStoryMode = 4;
    auto set = [&](std::string& name, int& index, std::vector<int>& owned) {
      name = c.name;
      index = c.index;
      // Adds the index even when it is out of range, so that ownership cannot be the reason for
      // the refusal.
      if (c.owned) owned.push_back(c.index);
      else owned = {0, 1};
    };
    if (c.type == ItemType::cap) set(d.capName, d.currentHat, d.unlockedHats);
    if (c.type == ItemType::cape) set(d.capeName, d.currentScarf, d.unlockedScarves);
    if (c.type == ItemType::sword) set(d.swordName, d.currentWeapon, d.unlockedWeapons);
    Open(d);

    // Bound after Open, so it shows the record as loading left it: the bad part's name and index
    // are corrected there too, not just on the figure.
    const PlayerData& r = SaveLoadManager::currentData;
    const bool capBad = c.type == ItemType::cap, capeBad = c.type == ItemType::cape, swordBad = c.type == ItemType::sword;
    EXPECT_TRUE(Draws("Hat", capBad ? kStart : "墨鹤"));
    EXPECT_TRUE(Draws("Cape", capeBad ? kStart : "墨鹤"));
    EXPECT_TRUE(Draws("Neck", capeBad ? kStart : "墨鹤"));
    EXPECT_TRUE(Draws("Sword", swordBad ? kStart : "墨鹤"));
    // The sword's effect changes only when the sword itself was refused, while the set effect
    // falls to entry 0 in every case.
    EXPECT_EQ(Under("Sword/Fx"), std::vector<std::string>{swordBad ? "sword0" : "sword2"});
    EXPECT_EQ(Under("DressOffset"), std::vector<std::string>{"set0"}) << "the set is broken";
    EXPECT_EQ(r.capName, capBad ? kStart : "墨鹤");
    EXPECT_EQ(r.currentHat, capBad ? 0 : 2);
    EXPECT_EQ(r.capeName, capeBad ? kStart : "墨鹤");
    EXPECT_EQ(r.currentScarf, capeBad ? 0 : 2);
    EXPECT_EQ(r.swordName, swordBad ? kStart : "墨鹤");
    EXPECT_EQ(r.currentWeapon, swordBad ? 0 : 2);
    EXPECT_EQ(r.coins, 321);
    EXPECT_EQ(r.unlockedStoryMode, 4);
    const std::vector<std::string> warned = WarningsSince(from);
    // One refused part gives one warning, not one for each object that draws it; a cape also
    // dresses the neck.
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_NE(warned[0].find(c.reason), std::string::npos) << warned[0];
    EXPECT_NE(warned[0].find("改穿初始装备"), std::string::npos) << warned[0];
    EXPECT_NE(warned[0].find(c.name), std::string::npos) << "names the item: " << warned[0];
  }
}

TEST_F(Dress, TheStartingItemIsWornWithoutBeingListed) {
  PlayerData d;  // lists empty, as before the shop first opened
  Open(d);
  // Index 0 is missing from all three empty lists, and still nothing is refused.
  EXPECT_EQ(host.log().Count(LogLevel::Warning), 0u);
  EXPECT_EQ(SaveLoadManager::currentData.capName, kStart);
}

TEST_F(Dress, TryingOnShowsAnItemWithoutTouchingTheRecord) {
  Open(Owning({0}));
  // The file's text is kept whole, so a later comparison catches any write that changed it, not
  // only changes to the worn names.
  const std::string before = testing_host::ReadFile(SaveLoadManager::Instance()->FilePath());
  ASSERT_TRUE(m->Preview(ItemType::cap, "墨鹤", 2)) << "not owned: trying on is what it is for";
  ASSERT_TRUE(m->Preview(ItemType::cape, "墨鹤", 2));
  ASSERT_TRUE(m->Preview(ItemType::sword, "墨鹤", 2));
  EXPECT_TRUE(m->IsPreviewing());
  EXPECT_TRUE(Draws("Hat", "墨鹤"));
  EXPECT_TRUE(Draws("Neck", "墨鹤"));
  EXPECT_TRUE(Draws("Sword", "墨鹤"));
  EXPECT_EQ(Under("DressOffset"), std::vector<std::string>{"set2"}) << "the whole set tried on shows its effect";
  EXPECT_EQ(line.shown.back(), 2);
  // Checked while all three items are still tried on, the moment at which a leak into the record
  // would show.
  EXPECT_EQ(SaveLoadManager::currentData.capName, kStart);
  EXPECT_EQ(SaveLoadManager::currentData.currentWeapon, 0);
  EXPECT_EQ(testing_host::ReadFile(SaveLoadManager::Instance()->FilePath()), before) << "nothing saved";

  // Unknown items are refused and leave the preview as it was.
  EXPECT_FALSE(m->Preview(ItemType::sword, "青竹", 1));
  EXPECT_FALSE(m->Preview(ItemType::cap, "墨鹤", 9));
  EXPECT_TRUE(Draws("Sword", "墨鹤"));
  EXPECT_EQ(host.log().Count(LogLevel::Warning), 2u);

  // Ends the preview of all three types at once and dresses the figure from the record again,
  // effects included.
  m->EndPreview();
  EXPECT_FALSE(m->IsPreviewing());
  for (const char* part : {"Hat", "Neck", "Cape", "Sword"}) EXPECT_TRUE(Draws(part, kStart));
  EXPECT_EQ(Under("DressOffset"), std::vector<std::string>{"set0"});
  EXPECT_EQ(Under("Sword/Fx"), std::vector<std::string>{"sword0"});
}

TEST_F(Dress, WearingATriedOnItemEndsItsPreviewOnly) {
  // Owns 墨鹤 but not 青竹: the cap can really be worn later, while both previews show an item that is
  // not owned.
  Open(Owning({0, 2}));
  m->Preview(ItemType::cap, "青竹", 1);
  m->Preview(ItemType::cape, "青竹", 1);
  // The worn cap takes the place of the cap's preview, so EndPreview below has only the cape left
  // to put back.
  m->saveDressOnPlayer(ItemType::cap, "墨鹤", 2);
  EXPECT_TRUE(Draws("Hat", "墨鹤"));
  EXPECT_TRUE(Draws("Cape", "青竹")) << "the cape is still tried on";
  m->EndPreview();
  EXPECT_TRUE(Draws("Cape", kStart));
  EXPECT_TRUE(Draws("Hat", "墨鹤"));
}

TEST_F(Dress, TheDumpShowsWhatTheFigureWears) {
  Open(Wearing("墨鹤", 2));
  // Tries on the starting cap over a full 墨鹤 set, so what is shown and what is recorded differ in
  // one part.
  m->Preview(ItemType::cap, kStart, 0);
  const nlohmann::json j = PlayerDressManager::DumpWorn();
  EXPECT_EQ(j["capName"], kStart);
  EXPECT_EQ(j["swordName"], "墨鹤");
  EXPECT_EQ(j["swordIndex"], 2);
  // The dump judges the set by what is shown, previews included: the cap differs from cape and
  // sword, so the set effect is entry 0 while the sword keeps its own.
  EXPECT_EQ(j["fullSet"], false);
  EXPECT_EQ(j["parts"]["neck"], "墨鹤");
  EXPECT_EQ(j["dressEffect"], "set0");
  EXPECT_EQ(j["swordEffect"], "sword2");
  // Lists only the types now tried on, not all that are dressed.
  EXPECT_EQ(j["preview"], nlohmann::json::array({"cap"}));
}

}  // namespace
