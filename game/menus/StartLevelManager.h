#pragma once
// The level selection panel of the start screen: one card per story level under levelList (child i
// enters "Level_" + (i + 1); the number of cards is the number of story levels, and a scene that
// holds a card whose level does not exist is refused when it is read). Level 1 is always open, level
// N once level N - 1 has been cleared (the record's unlockedStoryMode, read clamped to 0..cards, with
// a warning when it lies outside). Opening the panel fades its backgrounds in and then shows its
// controls.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
}  // namespace engine
class ButtonLevel;

/// The strip's container of cards as a designer field: a transform whose every child must name an
/// existing level scene, checked when the scene data is read.
struct LevelListRef : engine::Ref<engine::Transform> {
  using engine::Ref<engine::Transform>::Ref;
  using engine::Ref<engine::Transform>::operator=;
};

namespace engine {
template <>
struct FieldCodec<LevelListRef> {
  /// A reference to a transform; once resolved, every child must name an existing "Level_" + (i + 1) scene,
  /// else the data is refused at the field's place.
  static void Read(const Json& j, LevelListRef& v, ReadContext& c);
  static Json Write(const LevelListRef& v, const WriteContext& w) {
    return FieldCodec<Ref<Transform>>::Write(v, w);
  }
};
template <>
struct ReferenceSlots<LevelListRef> : std::true_type {
  static bool Assign(LevelListRef& v, int64_t index, Object* o) { return ReferenceSlots<Ref<Transform>>::Assign(v, index, o); }
};
template <>
struct HoldsReference<LevelListRef> : std::true_type {};
}  // namespace engine

class StartLevelManager : public engine::Component {
 public:
  /// Every story level cleared: the record's unlockedStoryMode >= the number of cards.
  bool CheckAllLevelIsFinish() const;
  /// Numbers, locks and marks every card from the record.
  void SetAllLevelButton();
  /// Opens the panel: cards set, backgrounds faded in after delayTime over 1 s, controls 1 s later.
  void PanelShowDealy(float delayTime);
  /// Unlocks every level, saves, and opens the start screen's challenge button.
  void UnlockAllLevel();

  /// The number of cards (story levels).
  int levelCount() const;
  /// The cards in level order (a child without a ButtonLevel is skipped).
  std::vector<ButtonLevel*> Cards() const;
  /// The record's unlockedStoryMode as the strip reads it: clamped to 0..levelCount().
  int UnlockedLevels() const;

  static void Reflect(engine::TypeBuilder<StartLevelManager>& t);

  // ---- designer fields, in declaration order ----
  LevelListRef levelList;
  std::vector<engine::Ref<engine::ui::Image>> panelList;
  std::vector<engine::Ref<engine::GameObject>> buttonList;
  engine::Color startColor;

  /// Seconds of the backgrounds' fade, and of the wait before the controls show.
  static constexpr float kFadeSeconds = 1.0f;

 private:
  // The last out-of-range value warned about, so a screen that sets its cards often warns once.
  mutable int warned_ = 0;
  mutable bool haveWarned_ = false;
};
