/*
 * Builds a JSON report from the scene's goal tracker and the goal catalogue. Install hands the
 * application a pointer to Goals instead of a finished result, so the values are gathered when the
 * section is called for. The two halves are independent: either can be null while the other is
 * filled.
 */
#include "level/GoalDump.h"

#include "engine/app/Application.h"
#include "level/LevelGoalDB.h"
#include "level/LevelGoalManager.h"

using engine::Json;
using engine::JsonFloat;

void GoalDump::Install() { engine::Application::AddDumpSection("goals", &GoalDump::Goals); }

Json GoalDump::Goals() {
  Json j;
  if (const LevelGoalManager* m = LevelGoalManager::Instance()) {
    j["tracker"] = Json{{"currentLevel", m->currentLevel},
                        {"levelGoalPassAmount", m->levelGoalPassAmount},
                        {"time", JsonFloat(m->time)},
                        {"unhurtTime", JsonFloat(m->unhurtTime)},
                        {"ultTimes", m->ultTimes},
                        {"highestKillStreak", m->highestKillStreak},
                        {"killsChainNow", m->killsChainNow},
                        {"killAmount", m->killAmount},
                        {"score", m->score},
                        {"bounceTime", m->bounceTime},
                        {"DaoKillTimes", m->DaoKillTimes},
                        {"QiangKillTimes", m->QiangKillTimes},
                        {"GongKillTimes", m->GongKillTimes},
                        {"DunKillTimes", m->DunKillTimes},
                        {"RenzheKillTimes", m->RenzheKillTimes},
                        {"hasStartedTime", m->hasStartedTime}};
  } else {
    // The key is written even without a tracker, so a reader sees an explicit null instead of a
    // missing entry.
    j["tracker"] = nullptr;
  }
  // Only a catalogue that is already loaded: the dump reports the run, it does not load content.
  if (const auto* db = quorvel::scripts::contentDB::LevelGoalDB::loaded()) {
    // Starting from an array matters for an empty catalogue: it comes out as [], whereas a default
    // Json would stay null and look like no catalogue.
    Json list = Json::array();
    for (const LevelGoal& g : db->levelGoals)
      list.push_back(Json{{"index", g.index}, {"id", g.id}, {"completed", g.completed}});
    j["catalogue"] = std::move(list);
  } else {
    j["catalogue"] = nullptr;
  }
  return j;
}
