/*
 * Turns the record's three worn items into what the figure shows: labels on sprite resolvers and
 * two effect objects. LoadDress is the centre: it mends the record, remembers its state as a
 * string, lays previews over it, chooses the effects and hands over to UpdateDressOnPlayer. Start,
 * wearing an item and the preview calls all lead there, and Update calls it when the remembered
 * string no longer matches the record. Previews stay in this component and are not written to the
 * record.
 */
#include "shop/PlayerDressManager.h"

#include <algorithm>

#include "combat/PlayerAnimControl.h"
#include "common/IDressInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "save/SaveLoadManager.h"

using engine::Debug;
using engine::Json;

namespace {

/// The record's members for one type of item.
struct RecordPart {
  int& index;
  std::vector<int>& owned;
  std::string& name;
};

// The result refers into the static record, so assigning to its members changes the record in
// memory at once; writing it to disk is a separate Save().
RecordPart PartOfRecord(ItemType type) {
  PlayerData& d = SaveLoadManager::currentData;
  switch (type) {
    case ItemType::cap: return {d.currentHat, d.unlockedHats, d.capName};
    case ItemType::cape: return {d.currentScarf, d.unlockedScarves, d.capeName};
    // The sword is returned after the switch, so a value outside the enum is treated as a sword
    // and every path returns something.
    case ItemType::sword: break;
  }
  return {d.currentWeapon, d.unlockedWeapons, d.swordName};
}

/// The type as the log names it.
const char* Word(ItemType type) {
  switch (type) {
    case ItemType::cap: return "斗笠";
    case ItemType::cape: return "披风";
    case ItemType::sword: break;
  }
  return "佩剑";
}

// LoadDress and DumpState walk this list, and preview_ has one slot per enum value. A new item
// type needs an entry here and a larger preview_.
constexpr ItemType kTypes[] = {ItemType::cap, ItemType::cape, ItemType::sword};

/// The first child of `t` that is not on its way out, or null.
engine::GameObject* FirstLiveChild(engine::Transform* t) {
  // A destroyed object can stay among the children for a while, so the first child may be an
  // effect that has already been replaced.
  for (int i = 0; i < t->childCount(); ++i) {
    engine::GameObject* g = t->GetChild(i)->gameObject();
    if (!g->IsDestroyPending()) return g;
  }
  return nullptr;
}

Json NameOrNull(engine::Transform* t) {
  engine::GameObject* g = t ? FirstLiveChild(t) : nullptr;
  return g ? Json(g->name) : Json(nullptr);
}

}  // namespace

void PlayerDressManager::Start() { LoadDress(); }

void PlayerDressManager::Update() {
  if (Worn() != loadedWorn_) LoadDress();
}

// Joins the three names and three indices into one string to compare: with hat 2, scarf 0 and
// weapon 5 its last line is "2,0,5". The owned lists are not part of it, so a change to them alone
// does not dress the figure again.
std::string PlayerDressManager::Worn() const {
  const PlayerData& d = SaveLoadManager::currentData;
  return d.capName + '\n' + d.capeName + '\n' + d.swordName + '\n' + std::to_string(d.currentHat) + ',' +
         std::to_string(d.currentScarf) + ',' + std::to_string(d.currentWeapon);
}

engine::SpriteResolver* PlayerDressManager::PartOf(ItemType type) const {
  switch (type) {
    case ItemType::cap: return cap.get();
    // The neck stands in when the figure has no cape part. Both carry the cape's name, so
    // Problem() can still look for the picture in the neck's library.
    case ItemType::cape: return cape ? cape.get() : neck.get();
    case ItemType::sword: break;
  }
  return sword.get();
}

// The range test comes first because the name test indexes dressNames. With 5 names, index 5 is
// refused and index 4 goes on to the name test; with an empty list only a negative index is
// refused here. The picture test is skipped when the figure lacks the part or the part has no
// library, so such a figure does not cause a valid record to be mended.
std::string PlayerDressManager::Problem(ItemType type, const std::string& name, int index) const {
  if (index < 0 || (!dressNames.empty() && index >= static_cast<int>(dressNames.size()))) return "没有这个编号的装扮";
  if (!dressNames.empty() && dressNames[static_cast<size_t>(index)] != name)
    return "名称与编号不符（该编号是“" + dressNames[static_cast<size_t>(index)] + "”）";
  if (engine::SpriteResolver* part = PartOf(type)) {
    engine::SpriteLibrary* lib = part->spriteLibrary();
    if (lib && !lib->GetSprite(part->category, name)) return "图集中没有这件的图片";
  }
  return "";
}

// Ownership is tested here and not in Problem(), which is why an item not yet owned can be
// previewed but does not stay worn. The change is made in memory only and reaches the save with
// the next Save().
bool PlayerDressManager::MendRecord(ItemType type) {
  RecordPart r = PartOfRecord(type);
  std::string problem = Problem(type, r.name, r.index);
  // The starting item is every player's, listed or not.
  if (problem.empty() && r.index != 0 && std::find(r.owned.begin(), r.owned.end(), r.index) == r.owned.end())
    problem = "尚未拥有";
  if (problem.empty()) return false;
  // The warning is built before the reset, because `r` refers to the record and would otherwise
  // report the starting item.
  Debug::LogWarning(std::string("存档中的") + Word(type) + "“" + r.name + "”（编号 " + std::to_string(r.index) +
                    "）无法穿戴：" + problem + "，改穿初始装备");
  r.index = 0;
  r.name = kStartingItem;
  return true;
}

// A preview covers its own type only: with a cape previewed, the cap and the sword still come from
// the record.
PlayerDressManager::Shown PlayerDressManager::ShownItem(ItemType type) const {
  if (const auto& p = preview_[static_cast<int>(type)]) return *p;
  RecordPart r = PartOfRecord(type);
  return {r.name, r.index};
}

engine::TemplateRef PlayerDressManager::PrefabAt(const std::vector<engine::TemplateRef>& list, int index,
                                                 const char* what) const {
  // An empty list means the figure has no such effects and stays quiet. A filled list with a bad
  // index is logged as an error: with 3 entries, index 3 gives null and a message.
  if (list.empty()) return nullptr;
  if (index < 0 || index >= static_cast<int>(list.size())) {
    Debug::LogError(std::string(what) + "没有第 " + std::to_string(index) + " 项（共 " + std::to_string(list.size()) +
                    " 项）");
    return nullptr;
  }
  return list[static_cast<size_t>(index)];
}

void PlayerDressManager::LoadDress() {
  // Mending must come before Worn() is stored. Otherwise the remembered string would hold the bad
  // values, and the next Update would see a difference and load a second time.
  for (ItemType t : kTypes) MendRecord(t);
  loadedWorn_ = Worn();
  capName = ShownItem(ItemType::cap).name;
  capeName = ShownItem(ItemType::cape).name;
  const Shown s = ShownItem(ItemType::sword);
  swordName = s.name;
  swordIndex_ = s.index;
  swordPartecalPrefab = PrefabAt(swordPartecalPrefabArray, swordIndex_, "佩剑特效表");
  common::IDressInfo* shop = common::Link<common::IDressInfo>::Get();
  // The set is judged by the names shown, previews included. Three starting items share one name
  // and so count as a full set; with index 0 they pick element 0, the same effect as without a
  // set.
  fullSet_ = capName == swordName && capeName == swordName;
  if (fullSet_) {
    dressPartecalPrefab = PrefabAt(dressPartecalPrefabArray, swordIndex_, "套装特效表");
    if (shop) shop->ShowDressInfo(swordIndex_);
  } else {
    dressPartecalPrefab = PrefabAt(dressPartecalPrefabArray, 0, "套装特效表");
    if (shop) shop->HideDressInfo();
  }
  UpdateDressOnPlayer();
}

void PlayerDressManager::Dress(engine::SpriteResolver* part, const std::string& label) {
  if (!part) return;
  part->label = label;
  if (part->GetComponent<engine::SpriteRenderer>()) {
    part->ResolveSpriteToSpriteRenderer();
    return;
  }
  // The start screen's figure is drawn by the canvas: its parts are UI images.
  auto* image = part->GetComponent<engine::ui::Image>();
  engine::SpriteLibrary* lib = part->spriteLibrary();
  // When the library has no picture for the label, the image keeps the sprite it had.
  if (image && lib)
    if (engine::SpriteRef sp = lib->GetSprite(part->category, label)) image->set_sprite(sp);
}

void PlayerDressManager::UpdateDressOnPlayer() {
  // Parts may be missing on a given figure; Dress() returns at once on null, so no tests are
  // needed here.
  Dress(cap.get(), capName);
  for (auto& hat : capStack) Dress(hat.get(), capName);
  Dress(neck.get(), capeName);
  for (auto& piece : neckStack) Dress(piece.get(), capeName);
  Dress(cape.get(), capeName);
  Dress(sword.get(), swordName);
  if (engine::Transform* t = swordPartecalOffset.get()) {
    // Counting upward relies on Destroy leaving the child in the list until later. If it were
    // removed at once, the loop would skip every second child.
    for (int i = 0; i < t->childCount(); ++i) engine::Destroy(t->GetChild(i)->gameObject());
    if (swordPartecalPrefab) engine::Instantiate(swordPartecalPrefab, t);
  }
  if (engine::Transform* t = dressPartecalOffset.get()) {
    // Skip an effect already on its way out, so that two loads in one frame leave one effect, not two.
    if (engine::GameObject* old = FirstLiveChild(t)) engine::Destroy(old);
    // This is null when no prefab was chosen. The animation control then gets null as well, and
    // does not keep the manager of the effect being destroyed.
    engine::GameObject* made = dressPartecalPrefab ? engine::Instantiate(dressPartecalPrefab, t) : nullptr;
    // A figure that has already taken its set's effects follows the change at once.
    if (auto* anim = GetComponent<PlayerAnimControl>(); anim && anim->dressPartecalManager.WasSet())
      anim->dressPartecalManager = made ? made->GetComponent<DressPartecalManager>() : nullptr;
  }
}

// The arguments are not checked here; LoadDress() judges them through the record. A bought item
// must therefore be in the owned list first, through saveDressInStore(), or any index other than 0
// is mended back to the starting item.
void PlayerDressManager::saveDressOnPlayer(ItemType dressType, const std::string& name, int dressIndex) {
  RecordPart r = PartOfRecord(dressType);
  r.name = name;
  r.index = dressIndex;
  // What is worn now is what shows; a preview of this type is over.
  preview_[static_cast<int>(dressType)].reset();
  Debug::Log(name);
  // Loading before saving means that the mended record is what gets saved, not a refused item.
  LoadDress();
  if (SaveLoadManager* s = SaveLoadManager::Instance()) s->Save();
  else Debug::LogWarning("场景中没有存档管理器，装扮未能保存");
}

void PlayerDressManager::saveDressInStore(ItemType dressType, int dressIndex) {
  PartOfRecord(dressType).owned.push_back(dressIndex);
  if (SaveLoadManager* s = SaveLoadManager::Instance()) s->Save();
  else Debug::LogWarning("场景中没有存档管理器，装扮未能保存");
}

bool PlayerDressManager::Preview(ItemType type, const std::string& name, int index) {
  // The test runs before preview_ is touched, so a refused item leaves an earlier preview of the
  // same type showing.
  const std::string problem = Problem(type, name, index);
  if (!problem.empty()) {
    Debug::LogWarning(std::string("无法试穿") + Word(type) + "“" + name + "”（编号 " + std::to_string(index) +
                      "）：" + problem);
    return false;
  }
  preview_[static_cast<int>(type)] = Shown{name, index};
  LoadDress();
  return true;
}

void PlayerDressManager::EndPreview() {
  // Without this guard, a call with nothing previewed would still destroy and rebuild both
  // effects.
  if (!IsPreviewing()) return;
  for (auto& p : preview_) p.reset();
  LoadDress();
}

bool PlayerDressManager::IsPreviewing() const {
  return std::any_of(std::begin(preview_), std::end(preview_), [](const auto& p) { return p.has_value(); });
}

Json PlayerDressManager::DumpState() const {
  Json previewed = Json::array();
  for (ItemType t : kTypes)
    if (preview_[static_cast<int>(t)]) previewed.push_back(engine::EnumToName(t));
  // Reads the label from the resolver itself, so the dump can be compared with the names the
  // component holds; a missing part reads null.
  auto label = [](const engine::Ref<engine::SpriteResolver>& r) { return r ? Json(r->label) : Json(nullptr); };
  return Json{{"capName", capName},
              {"capeName", capeName},
              {"swordName", swordName},
              {"capIndex", ShownItem(ItemType::cap).index},
              {"capeIndex", ShownItem(ItemType::cape).index},
              {"swordIndex", swordIndex_},
              {"fullSet", fullSet_},
              {"parts", Json{{"cap", label(cap)}, {"neck", label(neck)}, {"cape", label(cape)}, {"sword", label(sword)}}},
              {"dressEffect", NameOrNull(dressPartecalOffset.get())},
              {"swordEffect", NameOrNull(swordPartecalOffset.get())},
              {"preview", previewed}};
}

Json PlayerDressManager::DumpWorn() {
  PlayerDressManager* m = Instance();
  return m ? m->DumpState() : Json(nullptr);
}

// The previews, the remembered string and the set flag are not registered: they are run-time state
// that starts empty and is filled by the calls above.
void PlayerDressManager::Reflect(engine::TypeBuilder<PlayerDressManager>& t) {
  using P = PlayerDressManager;
  t.Field("cap", &P::cap)
      .Field("neck", &P::neck)
      .Field("cape", &P::cape)
      .Field("sword", &P::sword)
      .Field("capName", &P::capName)
      .Field("capeName", &P::capeName)
      .Field("swordName", &P::swordName)
      .Field("capPartecalOffset", &P::capPartecalOffset)
      .Field("capPartecalPrefabArray", &P::capPartecalPrefabArray)
      .Field("capPartecalPrefab", &P::capPartecalPrefab)
      .Field("capePartecalOffset", &P::capePartecalOffset)
      .Field("capePartecalPrefabArray", &P::capePartecalPrefabArray)
      .Field("capePartecalPrefab", &P::capePartecalPrefab)
      .Field("swordPartecalOffset", &P::swordPartecalOffset)
      .Field("swordPartecalPrefabArray", &P::swordPartecalPrefabArray)
      .Field("swordPartecalPrefab", &P::swordPartecalPrefab)
      .Field("dressPartecalOffset", &P::dressPartecalOffset)
      .Field("dressPartecalPrefabArray", &P::dressPartecalPrefabArray)
      .Field("dressPartecalPrefab", &P::dressPartecalPrefab)
      .Field("player_Feedbacks_In3", &P::player_Feedbacks_In3)
      .Field("player_fx_Xuli", &P::player_fx_Xuli)
      .Field("player_fxAttackOutFinalSkill", &P::player_fxAttackOutFinalSkill)
      .Field("player_hurtSpark", &P::player_hurtSpark)
      .Field("player_attack3Spark", &P::player_attack3Spark)
      .Field("capStack", &P::capStack)
      .Field("neckStack", &P::neckStack)
      .Field("dressNames", &P::dressNames)
      .Method("LoadDress", &P::LoadDress)
      .Method("UpdateDressOnPlayer", &P::UpdateDressOnPlayer)
      .Method("EndPreview", &P::EndPreview);
}
