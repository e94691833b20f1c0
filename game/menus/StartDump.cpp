/*
 * Builds a JSON snapshot of the start screen from the live StartManager and the objects it refers
 * to. Install registers the builder; Start then reads the coin texts and challenge button from the
 * manager, and the cards and strip from its level manager. Unset references come out as null, so
 * the top-level keys stay the same however the scene is wired.
 */
#include "menus/StartDump.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/ButtonLevel.h"
#include "menus/SelectLevel.h"
#include "menus/StartButton.h"
#include "menus/StartLevelManager.h"
#include "menus/StartManager.h"

using engine::Json;

namespace {

// Null stands for an unset reference, which keeps it apart from a text that is set but empty.
Json TextOf(const engine::Ref<engine::ui::Text>& t) {
  if (const engine::ui::Text* p = t.get()) return p->text();
  return nullptr;
}

}  // namespace

void StartDump::Install() { engine::Application::AddDumpSection("start", &StartDump::Start); }

Json StartDump::Start() {
  if (!StartManager::Present()) return nullptr;
  const StartManager& s = *StartManager::Instance();
  Json coins = Json::array();
  for (const auto& t : s.textMoney) coins.push_back(TextOf(t));

  Json challenge = nullptr;
  if (const StartButton* b = s.startButton.get()) {
    const auto* button = b->gameObject()->GetComponent<engine::ui::Button>();
    // isUnlock is the stored flag, the other two are what the screen shows, so a flag set but not
    // yet applied can be seen here.
    challenge = Json{{"isUnlock", b->isUnlock},
                     {"interactable", button ? Json(button->interactable()) : Json(nullptr)},
                     {"lockShown", b->lockObj ? Json(b->lockObj->activeSelf()) : Json(nullptr)}};
  }

  Json cards = Json::array();
  Json strip = nullptr;
  if (const StartLevelManager* levels = s.startLevelManager.get()) {
    for (const ButtonLevel* c : levels->Cards())
      cards.push_back(Json{{"levelIndex", c->levelIndex},
                           {"scene", c->SceneName()},
                           {"name", c->nameText ? Json(c->nameText->text()) : Json(nullptr)},
                           {"isLock", c->isLock},
                           {"cleared", c->isCleared()}});
    strip = Json{{"unlockedLevels", levels->UnlockedLevels()},
                 {"allLevelsFinished", levels->CheckAllLevelIsFinish()},
                 {"isStartLoad", SelectLevel::isStartLoad}};
    // The three keys below are added only when a SelectLevel is found.
    if (const auto* select = levels->gameObject()->GetComponentInChildren<SelectLevel>(true)) {
      strip["contentX"] = select->content ? Json(engine::JsonFloat(select->content->anchoredPosition().x)) : Json(nullptr);
      strip["isStartMove"] = select->isStartMove;
      // The nearest card, even in mid-slide: a contentX of -790 gives 790 / 400 = 1.975, so page
      // 2.
      strip["page"] = select->CurrentPage();
    }
  }

  const std::string panel = s.OpenPanel();
  return Json{{"coinsShown", coins},
              {"version", TextOf(s.textVersion)},
              {"missionsCompleted", s.missionCompletedCount()},
              {"missionsAll", s.missionAllCount()},
              {"missionCompletedText", TextOf(s.missionCompletedCountText)},
              {"missionAllText", TextOf(s.missionAllCountText)},
              {"challenge", challenge},
              {"levels", cards},
              {"strip", strip},
              {"openPanel", panel.empty() ? Json(nullptr) : Json(panel)},
              {"isLoading", s.isLoading},
              {"coverShown", s.coverPanel ? Json(s.coverPanel->activeSelf()) : Json(nullptr)}};
}
