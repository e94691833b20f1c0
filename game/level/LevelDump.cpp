/*
 * Reports the level run and its music channel as two separate sections of the state dump. Install
 * registers both readers as function pointers; each looks the level manager up afresh when called
 * and copies its fields into JSON, changing nothing in the level.
 */
#include "level/LevelDump.h"

#include "engine/app/Application.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "level/LevelManager.h"

using engine::Json;
using engine::JsonFloat;

namespace {

/// Whether a panel is shown: null when the scene has none.
Json Shown(const engine::Ref<engine::GameObject>& panel) {
  if (engine::GameObject* g = panel.get()) return g->activeInHierarchy();
  return nullptr;
}

}  // namespace

void LevelDump::Install() {
  engine::Application::AddDumpSection("level", &LevelDump::Level);
  engine::Application::AddDumpSection("music", &LevelDump::Music);
}

Json LevelDump::Music() {
  // Present is asked first because the next line uses Instance without a null test; Level keeps
  // the same order.
  if (!LevelManager::Present()) return nullptr;
  const engine::AudioSource* bgm = LevelManager::Instance()->audioSourceBGM.get();
  // A manager without a music source also gives null, so null here does not prove that the scene
  // has no level manager.
  if (!bgm) return nullptr;
  // Both branches are wrapped in Json because a conditional needs one common type; a source
  // without a clip still reports its other values.
  return Json{{"clip", bgm->clip() ? Json(bgm->clip()->name()) : Json(nullptr)},
              {"playing", bgm->isPlaying()},
              {"time", JsonFloat(bgm->time())},
              {"volume", JsonFloat(bgm->volume())}};
}

Json LevelDump::Level() {
  if (!LevelManager::Present()) return nullptr;
  const LevelManager& l = *LevelManager::Instance();
  // The panels sit in an object of their own, where each entry is true, false or null.
  return Json{{"levelIndex", l.levelIndex},
              {"isEndless", l.isEndless},
              {"EnemyCount", l.EnemyCount},
              {"enemyStartCount", l.enemyStartCount},
              {"killTotal", l.killTotal},
              {"killNumber", l.killNumber},
              {"killOnceMax", l.killOnceMax},
              {"killDouble", l.killDouble},
              {"killMission", l.killMission},
              {"isKillCountFinish", l.isKillCountFinish},
              {"killCountTimer", JsonFloat(l.killCountTimer)},
              {"isLevelFinish", l.isLevelFinish},
              {"isSucceed", l.isSucceed},
              {"isStop", l.isStop},
              {"startCoins", l.startCoins},
              {"levelCoins", l.levelCoins},
              {"isLoading", l.isLoading},
              {"panels",
               Json{{"diedPanel", Shown(l.diedPanel)},
                    {"succeedPanel", Shown(l.succeedPanel)},
                    {"endlessLevelPanel", Shown(l.endlessLevelPanel)},
                    {"pauseGamePanel", Shown(l.pauseGamePanel)},
                    {"uiPanel", Shown(l.uiPanel)}}}};
}
