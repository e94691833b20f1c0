#pragma once
// Dresses the swordsman's figure as the record says, in every scene that shows him: the worn cap,
// cape (the neck and cape parts) and sword are labels of the figure's sprite set, swapped in through
// the parts' sprite resolvers; the worn sword brings its own effect under `swordPartecalOffset`; cap,
// cape and sword of one set (one item name) bring that set's effect under `dressPartecalOffset`, whose
// DressPartecalManager the figure's animation control then uses in place of its own gathering, spark,
// full-charge and dash-trail effects (element 0 of `dressPartecalPrefabArray` is the effect worn
// without a full set).
//
// Item i of every type belongs to set i and is named `dressNames[i]`; index 0 is the starting item
// "初始装备", which every player owns. A record that names an index with no item, an item not owned,
// a name that is not the item's or a name the sprite set has no picture for: that part wears the
// starting item instead (the record in memory is mended for that part only, and a warning is logged).
//
// Trying on (the shop's try-before-buy): Preview() shows an item on the figure without touching the
// record; EndPreview() puts the worn dress back. While a preview shows, capName/capeName/swordName
// hold the names shown, and the set test, the set effect and the shop's set line follow them.
//
// The figure follows the record: when its worn names or indices change by other means than this
// component (the start screen's wipe, an advert's unlock), the next frame dresses him again.
#include <optional>
#include <string>
#include <vector>

#include "common/Singleton.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteResolver.h"
#include "shop/ItemType.h"

class PlayerDressManager : public common::Singleton<PlayerDressManager> {
 public:
  /// The starting item's name in every type.
  static constexpr const char* kStartingItem = "初始装备";

  /// Takes the worn names from the record (mending a bad part), picks the sword's effect and the set
  /// effect (the set's when all three names agree, else element 0), updates the shop's set line when
  /// a shop is linked, then UpdateDressOnPlayer().
  void LoadDress();
  /// Puts the names on the parts' resolvers (neck and cape both take the cape's), and replaces the
  /// sword's effect (every child of its offset) and the set effect (the offset's first child).
  void UpdateDressOnPlayer();
  /// Wears `name` (index `dressIndex`) as the record's item of `dressType`, logs the name,
  /// LoadDress(), and saves the record.
  void saveDressOnPlayer(ItemType dressType, const std::string& name, int dressIndex);
  /// Adds `dressIndex` to the record's owned list of `dressType` (no duplicate check) and saves.
  void saveDressInStore(ItemType dressType, int dressIndex);

  /// Shows item `index` named `name` of `type` on the figure in place of the worn one, the record
  /// untouched; other previewed types stay shown. An unknown item or picture is refused (false,
  /// logged) and leaves the figure as it was.
  bool Preview(ItemType type, const std::string& name, int index);
  /// Drops every preview: the figure wears the record's dress again.
  void EndPreview();
  /// True while at least one type shows a previewed item.
  bool IsPreviewing() const;

  /// The figure as dressed now: the names on its parts, the indices, whether a full set is worn, the
  /// set effect's and sword effect's objects, the previewed types. For the state dump.
  engine::Json DumpState() const;
  /// The scene's dress manager's DumpState(); null without one.
  static engine::Json DumpWorn();

  void Start() override;
  /// Dresses the figure again when the record's worn items changed since the last LoadDress().
  void Update() override;
  static void Reflect(engine::TypeBuilder<PlayerDressManager>& t);
  /// After the save manager's Load(), which fills the record this reads.
  static constexpr int kExecutionOrder = -850;

  // ---- the figure's parts (each may be missing) ----
  engine::Ref<engine::SpriteResolver> cap;
  engine::Ref<engine::SpriteResolver> neck;
  engine::Ref<engine::SpriteResolver> cape;
  engine::Ref<engine::SpriteResolver> sword;
  // ---- the worn names, copied from the record ----
  std::string capName = kStartingItem;
  std::string capeName = kStartingItem;
  std::string swordName = kStartingItem;
  // ---- effects per group; only the sword and dress groups are read ----
  engine::Ref<engine::Transform> capPartecalOffset;
  std::vector<engine::TemplateRef> capPartecalPrefabArray;
  engine::TemplateRef capPartecalPrefab;
  engine::Ref<engine::Transform> capePartecalOffset;
  std::vector<engine::TemplateRef> capePartecalPrefabArray;
  engine::TemplateRef capePartecalPrefab;
  engine::Ref<engine::Transform> swordPartecalOffset;
  /// Indexed by the worn sword's index.
  std::vector<engine::TemplateRef> swordPartecalPrefabArray;
  engine::TemplateRef swordPartecalPrefab;
  engine::Ref<engine::Transform> dressPartecalOffset;
  /// Indexed by the set (the worn sword's index); element 0 without a full set.
  std::vector<engine::TemplateRef> dressPartecalPrefabArray;
  engine::TemplateRef dressPartecalPrefab;
  // ---- the player's own effects (designer slots) ----
  engine::Ref<engine::FeedbackPlayer> player_Feedbacks_In3;
  engine::Ref<engine::ParticleSystem> player_fx_Xuli;
  engine::Ref<engine::ParticleSystem> player_fxAttackOutFinalSkill;
  engine::Ref<engine::ParticleSystem> player_hurtSpark;
  engine::Ref<engine::ParticleSystem> player_attack3Spark;
  // ---- the catalogue as the figure needs it ----
  /// The other hats of the hearts stack: they wear the cap too.
  std::vector<engine::Ref<engine::SpriteResolver>> capStack;
  /// The other pieces of the neck (the second sash end): they wear the cape's name too.
  std::vector<engine::Ref<engine::SpriteResolver>> neckStack;
  /// The item name of index i in every type (set i); empty: indices and names go unchecked.
  std::vector<std::string> dressNames;

 private:
  struct Shown {
    std::string name;
    int index = 0;
  };
  /// Mends the record's part of `type` when it names no item, an item not owned, the wrong name or
  /// a name without a picture; answers whether it had to.
  bool MendRecord(ItemType type);
  /// Why `name` at `index` cannot be shown as a `type` ("" when it can).
  std::string Problem(ItemType type, const std::string& name, int index) const;
  /// The resolver that shows `type` (the cape's for the cape), or null.
  engine::SpriteResolver* PartOf(ItemType type) const;
  Shown ShownItem(ItemType type) const;
  /// Sets one part's label and shows the picture on the SpriteRenderer or UI image beside it.
  static void Dress(engine::SpriteResolver* part, const std::string& label);
  /// The entry of `list` at `index`, or null (logged) when the list is too short.
  engine::TemplateRef PrefabAt(const std::vector<engine::TemplateRef>& list, int index, const char* what) const;

  /// The record's worn names and indices as of the last LoadDress().
  std::string Worn() const;

  std::optional<Shown> preview_[3];
  std::string loadedWorn_;
  int swordIndex_ = 0;
  bool fullSet_ = false;
};
