// The dress sets as the game ships them: the player's template worn with each set in a story level
// (the pictures on every part, the sword's effect, the set's effects taken by the figure's animation
// and played on a dash), the start screen's swordsman dressed from the record, tried on and wiped,
// and the two figures knowing the same items.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/DressPartecalManager.h"
#include "combat/PlayerAnimControl.h"
#include "engine/core/Assets.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "menus/StartManager.h"
#include "save/SaveLoadManager.h"
#include "shop/PlayerDressManager.h"

using engine::GameObject;
using nlohmann::json;

namespace {

// The name of set 0, the one worn on a part the record leaves at its default; it must match the
// first entry of the shipped `dressNames`.
constexpr const char* kStart = "初始装备";

// A read error is recorded with ADD_FAILURE, which does not leave the function as an ASSERT would;
// ASSERT needs a void function and this one returns a value.
json ContentJson(const std::string& rel) {
  std::string text, error;
  if (!engine::Assets::ReadText(engine::Assets::Resolve(rel), text, &error)) ADD_FAILURE() << error;
  return json::parse(text);
}

/// The player template's dress manager as data.
json PlayerDress() {
  // Looks only at the template's direct children, so the Figure object has to stay directly under
  // the root for the tests to find its dress manager.
  const json t = ContentJson("templates/player.json");
  for (const json& c : t["children"])
    if (c["name"] == "Figure")
      for (const json& k : c["components"])
        if (k["type"] == "PlayerDressManager") return k;
  ADD_FAILURE() << "the player's figure has no PlayerDressManager";
  return json::object();
}

// Dresses the real content through the save file. A test calls SaveWearing to write a record, then
// Enter to load a scene that reads it and to fetch `dress`; Parts and Wears read through `dress`,
// so they are usable only after Enter.
class ShippedDress : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    // Links and stored preferences are global and would carry over from an earlier test in the
    // same process.
    common::ResetLinks();
    engine::PlayerPrefs::DeleteAll();
    // The names come from the template instead of a list copied here, so a set added to the
    // content is covered by the loops below.
    names = PlayerDress()["dressNames"].get<std::vector<std::string>>();
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
  }

  /// Saves a record that owns and wears set `i` whole.
  void SaveWearing(int i) {
    PlayerData d;
    // Index, name and owned list are set to agree, since a part on which they differ is put back
    // to the starting item when the record loads. Set 3 gives lists of {0, 3}; set 0 gives {0, 0}.
    d.unlockedHats = d.unlockedScarves = d.unlockedWeapons = {0, i};
    d.currentHat = d.currentScarf = d.currentWeapon = i;
    d.capName = d.capeName = d.swordName = names[static_cast<size_t>(i)];
    SaveLoadManager::currentData = d;
    // Save() takes no record and writes the static `currentData`, so that is filled first; the
    // writer then stands in a scene of its own.
    host.EmptyScene();
    GameObject::Create("writer")->AddComponent<SaveLoadManager>()->Save();
  }
  void Enter(const std::string& scene) {
    engine::SceneManager::LoadScene(scene);
    host.Step(2);
    dress = PlayerDressManager::Instance();
    ASSERT_NE(dress, nullptr) << scene << " shows the swordsman without his dress";
  }
  /// The picture the sprite set holds for a part's category and `label`.
  static engine::SpriteRef Picture(engine::SpriteResolver* part, const std::string& label) {
    // Asks the library by category and wanted name, not by the part's current label, so a part
    // whose label changed without its picture being redrawn is still caught.
    return part->spriteLibrary()->GetSprite(part->category, label);
  }
  /// The picture a part draws now, on a sprite renderer (levels) or a canvas image (the start screen).
  static engine::SpriteRef Drawn(engine::SpriteResolver* part) {
    if (auto* sr = part->GetComponent<engine::SpriteRenderer>()) return sr->sprite;
    return part->GetComponent<engine::ui::Image>()->sprite();
  }
  // Entries may be null when a reference in the content does not resolve; Wears checks each before
  // using it.
  std::vector<engine::SpriteResolver*> Parts() const {
    std::vector<engine::SpriteResolver*> out = {dress->cap, dress->neck, dress->cape, dress->sword};
    for (auto& r : dress->capStack) out.push_back(r);
    for (auto& r : dress->neckStack) out.push_back(r);
    return out;
  }
  ::testing::AssertionResult Wears(const std::string& name) const {
    for (engine::SpriteResolver* part : Parts()) {
      if (!part) return ::testing::AssertionFailure() << "a dressed part is missing";
      auto want = Picture(part, name);
      // An absent picture counts as a failure on its own; otherwise a part drawing nothing would
      // equal a library entry that does not exist.
      if (!want || Drawn(part) != want)
        return ::testing::AssertionFailure() << part->gameObject()->name << " does not draw " << part->category
                                             << "/" << name << " (label \"" << part->label << "\")";
    }
    return ::testing::AssertionSuccess();
  }

  testing_host::TestHost host;
  std::vector<std::string> names;
  // Borrowed from the loaded scene and fetched anew by each Enter, because the figure of the
  // previous scene is replaced.
  PlayerDressManager* dress = nullptr;
};

TEST_F(ShippedDress, TheCatalogueHasTheStartingSetTheAdvertSetAndThreeBoughtOnes) {
  // Fatal, because names[0] is read next.
  ASSERT_GE(names.size(), 5u);
  EXPECT_EQ(names[0], kStart);
  // A std::set drops repeats, so equal sizes mean that no name occurs twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "set names are unique";
  const json d = PlayerDress();
  // The prefab arrays run parallel to `dressNames`: entry i is the effect of set i, so a shorter
  // array would leave a set without one.
  EXPECT_EQ(d["swordPartecalPrefabArray"].size(), names.size());
  EXPECT_EQ(d["dressPartecalPrefabArray"].size(), names.size());
  // Every set has a picture in every category the figure dresses.
  const json lib = ContentJson("art/characters/swordsman/dress.library.json")["categories"];
  for (const char* cat : {"cap", "cape", "neck", "neck_b", "sword"})
    for (const std::string& n : names) EXPECT_TRUE(lib[cat].contains(n)) << cat << "/" << n;
}

TEST_F(ShippedDress, EachSetIsWornWholeInALevelWithItsOwnEffects) {
  std::set<std::string> trails, motes, pictures;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    SCOPED_TRACE(names[static_cast<size_t>(i)]);
    SaveWearing(i);
    Enter("Level_1");
    EXPECT_TRUE(Wears(names[static_cast<size_t>(i)]));
    // Paths are gathered over all sets and counted at the end; two sets sharing a cape picture
    // would make the count too small.
    pictures.insert(Drawn(dress->cape)->path());
    ASSERT_EQ(dress->swordPartecalOffset->childCount(), 1);
    ASSERT_EQ(dress->dressPartecalOffset->childCount(), 1);
    auto* set = dress->dressPartecalOffset->GetChild(0)->GetComponent<DressPartecalManager>();
    PlayerAnimControl* anim = PlayerAnimControl::Instance();
    // 70 frames are about 1.17 s at 60 a second, just past that delay.
    host.Step(70);  // the figure takes the set's effects a second after it starts
    // Set 0's effect object carries no DressPartecalManager, so the dash checks do not apply and
    // it adds no motes; hence names.size() - 1 at the end.
    if (i == 0) {
      EXPECT_EQ(set, nullptr) << "no full set: the figure keeps its own effects";
      EXPECT_EQ(anim->dressPartecalManager.get(), nullptr);
      continue;
    }
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->particelIndex, i);
    ASSERT_TRUE(set->fxXuli && set->inSpark && set->inPhaseThree && set->fxAttackOutLiner);
    EXPECT_EQ(anim->dressPartecalManager.get(), set);
    // A charged dash trails the set's effect, not the figure's own.
    engine::ParticleSystem* own = anim->fxAttackOutLiner;
    anim->OnAttackOut();
    host.Step(3);
    EXPECT_TRUE(set->fxAttackOutLiner->isPlaying());
    // If both were one particle system, the check above and the one below would contradict each
    // other.
    ASSERT_NE(own, set->fxAttackOutLiner.get());
    EXPECT_FALSE(own->isPlaying()) << "the figure's own trail stays off";
    trails.insert(set->fxAttackOutLiner->sprite ? set->fxAttackOutLiner->sprite->path() : "dot");
    // Motes are told apart by sprite and red start colour together, so two sets may share a sprite
    // if they tint it differently; "dot" stands for no sprite.
    motes.insert((set->fxXuli->sprite ? set->fxXuli->sprite->path() : "dot") + "|" +
                 std::to_string(set->fxXuli->startColor.max.r));
  }
  EXPECT_EQ(pictures.size(), names.size()) << "every set's cape is its own";
  EXPECT_EQ(motes.size(), names.size() - 1) << "every bought set gathers its own motes";
}

TEST_F(ShippedDress, TheStartScreensSwordsmanWearsTheRecordTriesOnAndFollowsAWipe) {
  SaveWearing(2);
  Enter("Start");
  EXPECT_TRUE(Wears(names[2]));
  // The record owns only 0 and 2, so this also shows that an item not owned can be tried on.
  ASSERT_TRUE(dress->Preview(ItemType::cape, names[3], 3));
  EXPECT_EQ(Drawn(dress->cape), Picture(dress->cape, names[3]));
  EXPECT_EQ(Drawn(dress->cap), Picture(dress->cap, names[2]));
  EXPECT_EQ(SaveLoadManager::currentData.capeName, names[2]) << "trying on leaves the record";
  dress->EndPreview();
  EXPECT_TRUE(Wears(names[2]));

  StartManager::Instance()->ClearAllSaveData();
  host.Step();
  EXPECT_TRUE(Wears(kStart)) << "a wiped record undresses the swordsman at once";
}

TEST_F(ShippedDress, TheStartScreenAndThePlayerKnowTheSameItems) {
  const json start = ContentJson("scenes/Start.json");
  json figure;
  // A std::function rather than `auto`, because the lambda calls itself by name to reach nested
  // children.
  std::function<void(const json&)> find = [&](const json& o) {
    for (const json& c : o.value("components", json::array()))
      if (c["type"] == "PlayerDressManager") figure = c;
    for (const json& k : o.value("children", json::array())) find(k);
  };
  for (const json& o : start["objects"]) find(o);
  // `figure` starts as JSON null and becomes an object only when the walk finds the component.
  ASSERT_TRUE(figure.is_object()) << "the start screen's swordsman has no PlayerDressManager";
  // Compares order as well as content: the record stores positions in this list, so a different
  // order would dress the two figures differently from one save.
  EXPECT_EQ(figure["dressNames"], PlayerDress()["dressNames"]);
}

}  // namespace
