/*
 * Pays out a goal that has been met, and converts goals to and from the asset's JSON. Complete
 * passes two guards, the run-time flag and then the saved index list, before it touches the
 * record, saves it and tells the level. FromJson throws at the first bad field, so a caller never
 * receives a half-read goal.
 */
#include "level/LevelGoal.h"

#include <algorithm>
#include <stdexcept>

#include "common/IAchievements.h"
#include "common/IGoalHost.h"
#include "common/Link.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "level/MissionDisplay.h"
#include "save/SaveLoadManager.h"

using common::IGoalHost;
using common::Link;

void LevelGoal::Complete() {
  if (completed) return;
  // Set before the record is consulted, so a goal that was paid in an earlier run is flagged too
  // and later calls return at once.
  completed = true;
  PlayerData& d = SaveLoadManager::currentData;
  std::vector<int>& done = d.finishedAchievement;
  // The flags are read from the record only at the endless level's start; a goal the record
  // already lists was paid when it was met and is not paid again.
  if (std::find(done.begin(), done.end(), index) != done.end()) return;

  if (common::IAchievements* a = Link<common::IAchievements>::Get()) a->Finish(id);
  // The index and the reward both enter the record before Save, so one write carries both; saving
  // in between could store a goal as done but unpaid.
  done.push_back(index);
  std::sort(done.begin(), done.end());
  PlayerData::Add(d.coins, reward);
  if (SaveLoadManager* slm = SaveLoadManager::Instance())
    slm->Save();
  else
    engine::Debug::LogWarning("场景中没有存档管理器，目标「" + name + "」的完成未能存档");
  if (Link<IGoalHost>::Get()) MissionDisplay::UpdateMission(*this);
  if (IGoalHost* level = Link<IGoalHost>::Get()) level->AddKillMission(reward);
}

nlohmann::ordered_json LevelGoal::ToJson() const {
  nlohmann::ordered_json j;
  j["id"] = id;
  j["index"] = index;
  j["desc"] = desc;
  j["name"] = name;
  j["type"] = static_cast<int>(type);
  j["amount"] = engine::JsonFloat(amount);
  j["completed"] = completed;
  j["save"] = save;
  j["reward"] = reward;
  return j;
}

LevelGoal LevelGoal::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("目标应为一个对象");
  auto need = [&](const char* key) -> const nlohmann::json& {
    if (!j.contains(key)) throw std::runtime_error(std::string("缺少 ") + key);
    return j[key];
  };
  auto text = [&](const char* key) {
    const auto& v = need(key);
    if (!v.is_string()) throw std::runtime_error(std::string(key) + " 应为文本");
    return v.get<std::string>();
  };
  auto whole = [&](const char* key) {
    const auto& v = need(key);
    // A JSON number with a fraction part is refused even when its value is whole: 3 passes, 3.0
    // does not.
    if (!v.is_number_integer()) throw std::runtime_error(std::string(key) + " 应为整数");
    return v.get<int>();
  };
  auto flag = [&](const char* key) {
    // Flags are optional and default to false, but a key that is present must hold a boolean; null
    // is an error.
    if (!j.contains(key)) return false;
    if (!j[key].is_boolean()) throw std::runtime_error(std::string(key) + " 应为真假值");
    return j[key].get<bool>();
  };
  LevelGoal g;
  g.id = text("id");
  g.index = whole("index");
  g.desc = text("desc");
  g.name = text("name");
  const auto& type = need("type");
  if (type.is_string()) {
    if (!engine::EnumFromName(type.get<std::string>(), g.type))
      throw std::runtime_error("type「" + type.get<std::string>() + "」不是目标的种类");
  } else {
    // ToJson writes the type as a number, while a name is accepted as well. The number must belong
    // to a known enumerator before it is stored.
    const int t = whole("type");
    if (!engine::EnumToName(static_cast<LevelGoalType>(t)))
      throw std::runtime_error("type " + std::to_string(t) + " 不是目标的种类");
    g.type = static_cast<LevelGoalType>(t);
  }
  const auto& amount = need("amount");
  if (!amount.is_number()) throw std::runtime_error("amount 应为数字");
  g.amount = amount.get<float>();
  g.completed = flag("completed");
  g.save = flag("save");
  g.reward = whole("reward");
  return g;
}
