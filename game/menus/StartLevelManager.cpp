/*
 * Sets up the level cards from the saved progress and plays the panel's opening. UnlockedLevels is
 * the one place that reads the progress for display, clamped to the card count; the locks, the
 * cleared marks and the all-finished test build on it. Nothing here follows the record by itself,
 * so SetAllLevelButton must run again after a change.
 */
#include "menus/StartLevelManager.h"

#include <algorithm>
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "menus/ButtonLevel.h"
#include "menus/StartManager.h"
#include "save/SaveLoadManager.h"

using engine::GameObject;
using engine::ui::Image;

namespace engine {

// Works in two steps: the shape of the JSON is checked at once, while the target and its children
// are checked in the deferred callback. Null or an empty string leaves the reference unset without
// an error.
void FieldCodec<LevelListRef>::Read(const Json& j, LevelListRef& v, ReadContext& c) {
  v.reset();
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
  if (!j.is_string() && !(j.is_object() && j.contains("$ref"))) c.Fail("expected a reference path");
  c.DeferReference(j, [](ResolveContext& r, const Json& ref) -> Object* {
    auto* list = dynamic_cast<Transform*>(
        r.ResolveComponent(ref, [](Component* x) { return dynamic_cast<Transform*>(x) != nullptr; }));
    if (!list) return nullptr;
    for (int i = 0; i < list->childCount(); ++i) {
      const std::string scene = ButtonLevel::SceneNameFor(i);
      if (!SceneManager::Exists(scene))
        r.Fail(fmt::format("关卡卡片 {}（第 {} 张）要进入的场景 \"{}\" 不存在：卡片数就是故事关卡数",
                           list->GetChild(i)->gameObject()->name, i + 1, scene));
    }
    return list;
  });
}

}  // namespace engine

int StartLevelManager::levelCount() const { return levelList ? levelList->childCount() : 0; }

std::vector<ButtonLevel*> StartLevelManager::Cards() const {
  std::vector<ButtonLevel*> out;
  if (!levelList) return out;
  for (engine::Transform* child : levelList->children())
    if (auto* b = child->gameObject()->GetComponent<ButtonLevel>()) out.push_back(b);
  return out;
}

int StartLevelManager::UnlockedLevels() const {
  const int saved = SaveLoadManager::currentData.unlockedStoryMode, n = levelCount();
  const int clamped = std::clamp(saved, 0, n);
  // With 5 cards, a saved 9 is read as 5 and warned about once; a later 7 would warn again. The
  // record itself keeps its value.
  if (clamped != saved && !(haveWarned_ && warned_ == saved)) {
    haveWarned_ = true;
    warned_ = saved;
    engine::Debug::LogWarning(fmt::format("存档的 unlockedStoryMode 为 {}，超出 0 到 {}（关卡数）：选关按 {} 处理",
                                          saved, n, clamped));
  }
  return clamped;
}

// Without cards both sides are 0, so the answer is true.
bool StartLevelManager::CheckAllLevelIsFinish() const { return UnlockedLevels() >= levelCount(); }

void StartLevelManager::SetAllLevelButton() {
  if (!levelList) return;
  const int unlocked = UnlockedLevels();
  for (int i = 0; i < levelList->childCount(); ++i) {
    auto* b = levelList->GetChild(i)->gameObject()->GetComponent<ButtonLevel>();
    if (!b) continue;
    b->SetLevelIndex(i);
    // Card i needs i cleared levels. With `unlocked` at 2, cards 0 and 1 are cleared, card 2 is
    // open but not cleared, and cards from 3 on are locked.
    b->SetLevelSingle(unlocked < i);
    b->SetCleared(i < unlocked);
  }
}

void StartLevelManager::PanelShowDealy(float delayTime) {
  SetAllLevelButton();
  // Must be read before the loop below blanks the images. The first background's colour becomes
  // the fade target of all of them; if there is no first one, startColor keeps its value.
  if (!panelList.empty() && panelList.front()) startColor = panelList.front()->color();
  for (auto& image : panelList)
    if (image) image->set_color(engine::Color(0, 0, 0, 0));
  for (auto& g : buttonList)
    if (g) g->SetActive(false);
  engine::Ref<StartLevelManager> self(this);
  engine::Tween::DelayedCall(delayTime, [self] {
    if (!self) return;
    for (auto& image : self->panelList)
      if (image) engine::ui::DOColor(image.get(), self->startColor, kFadeSeconds);
    // Scheduled from inside the first call, so this wait starts together with the fade: with a
    // delayTime of 0.5 the fade begins at 0.5 s and the controls show at about 1.5 s.
    engine::Tween::DelayedCall(kFadeSeconds, [self] {
      if (!self) return;
      for (auto& g : self->buttonList)
        if (g) g->SetActive(true);
    })->SetTarget(self.get());
  })->SetTarget(this);
}

void StartLevelManager::UnlockAllLevel() {
  // The record changes first, because the save and both refreshes below read it.
  SaveLoadManager::currentData.unlockedStoryMode = levelCount();
  if (SaveLoadManager* s = SaveLoadManager::Instance()) s->Save();
  SetAllLevelButton();
  StartManager::Instance()->UpdateStartButton();
}

void StartLevelManager::Reflect(engine::TypeBuilder<StartLevelManager>& t) {
  t.Field("levelList", &StartLevelManager::levelList)
      .Field("panelList", &StartLevelManager::panelList)
      .Field("buttonList", &StartLevelManager::buttonList)
      .Field("startColor", &StartLevelManager::startColor)
      .Method("PanelShowDealy", &StartLevelManager::PanelShowDealy)
      .Method("SetAllLevelButton", &StartLevelManager::SetAllLevelButton)
      .Method("UnlockAllLevel", &StartLevelManager::UnlockAllLevel);
}
