/*
 * Turns the authored table into goals, stores them as JSON, and caches the loaded catalogue for
 * the game. Authoring goes from csv through Read to ToJson; the game goes from the asset through
 * FromJson to the cached instance. Whenever the cache is filled or replaced, LinkSave points the
 * save record's lookup at it, so the two must change together.
 */
#include "level/LevelGoalDB.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "common/Link.h"
#include "common/Resources.h"
#include "engine/core/Log.h"

namespace quorvel::scripts::contentDB {

namespace {

struct KeyEntry {
  const char* key;
  LevelGoalType type;
};

// Serves both directions: the constructor fills map from it and KeyOf scans it. Keys are matched
// byte for byte, without trimming, so a space beside a key in the table makes the row fail.
const KeyEntry kKeys[] = {
    {"单局连杀", LevelGoalType::KillStreak},        {"单局杀敌数", LevelGoalType::KillAmount},
    {"累计杀敌数", LevelGoalType::totalKillAmount}, {"单局存活时间", LevelGoalType::Time},
    {"单局无损时间", LevelGoalType::UnhurtTime},    {"单局大招次数", LevelGoalType::UltTimes},
    {"累计大招次数", LevelGoalType::totalUltTimes}, {"单局弹墙次数", LevelGoalType::bounceTime},
    {"累计3连杀", LevelGoalType::streak3Times},     {"累计5连杀", LevelGoalType::streak5Times},
    {"累计8连杀", LevelGoalType::streak8Times},     {"累计10连杀", LevelGoalType::streak10Times},
    {"累计15连杀", LevelGoalType::streak15Times},   {"单局刀兵", LevelGoalType::DaoKills},
    {"单局枪兵", LevelGoalType::QiangKills},        {"单局弓兵", LevelGoalType::GongKills},
    {"单局盾兵", LevelGoalType::DunKills},          {"单局忍者", LevelGoalType::RenzheKills},
    {"累计刀兵", LevelGoalType::totalDaoKills},     {"累计枪兵", LevelGoalType::totalQiangKills},
    {"累计弓兵", LevelGoalType::totalGongKills},    {"累计盾兵", LevelGoalType::totalDunKills},
    {"累计忍者", LevelGoalType::totalRenzheKills},  {"累计登录", LevelGoalType::totalSingIn},
};

// Never answers an empty list: n separators give n + 1 pieces, so "a,,b" yields three with an
// empty middle one, and "" yields one empty piece. Quotes have no special meaning.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// Numbers in the table may carry spaces around them, a leading "+", and the carriage return that
// a table saved with Windows line ends leaves on its last column.
std::string_view NumberText(std::string_view s) {
  auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!s.empty() && ws(s.front())) s.remove_prefix(1);
  while (!s.empty() && ws(s.back())) s.remove_suffix(1);
  // from_chars takes a minus sign but no plus, so "+5" becomes "5". "+-5" keeps its plus and is
  // refused, instead of passing as -5.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  return s;
}

bool ParseInt(const std::string& text, int& out) {
  std::string_view s = NumberText(text);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end test refuses leftovers: "12a" and "1.5" both stop early and fail, as does a number too
  // large for int.
  return ec == std::errc() && end == s.data() + s.size();
}

bool ParseFloat(const std::string& text, float& out) {
  std::string_view s = NumberText(text);
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also reads "inf" and "nan", hence the finite test. A refused text may already have
  // written to out, which is why Read resets the amount on failure.
  return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

[[noreturn]] void Bad(const std::string& why) { throw std::runtime_error(why); }

}  // namespace

LevelGoalDB::LevelGoalDB() {
  for (const KeyEntry& k : kKeys) map.emplace(k.key, k.type);
}

std::string LevelGoalDB::KeyOf(LevelGoalType t) {
  for (const KeyEntry& k : kKeys)
    if (k.type == t) return k.key;
  return "";
}

LevelGoalDB* LevelGoalDB::instance() {
  // Only a successful load is cached. After a failed one the pointer stays null and LinkSave
  // passes that null on.
  if (!_instance) {
    _instance = common::Resources::Load<LevelGoalDB>(kResourcePath);
    LinkSave();
  }
  return _instance.get();
}

void LevelGoalDB::set_instance(std::shared_ptr<LevelGoalDB> db) {
  // Relinking follows at once because the assignment may free the old catalogue, which the link
  // would otherwise still point to. Don't keep a pointer from instance() across this call.
  _instance = std::move(db);
  LinkSave();
}

void LevelGoalDB::LinkSave() {
  // Without a catalogue the record keeps every completed index: a missing asset must not look like
  // a catalogue that knows no goals, or loading the record would drop them all.
  common::Link<common::IGoalCatalogue>::Register(_instance.get());
}

std::optional<std::string> LevelGoalDB::GoalId(int index) const {
  if (index < 0 || index >= static_cast<int>(levelGoals.size())) return std::nullopt;
  // Looks up by position in the list, not by the goal's own index field; the two are meant to
  // agree.
  return levelGoals[static_cast<size_t>(index)].id;
}

int LevelGoalDB::Read() {
  const std::vector<std::string> lines = Split(csv, '\n');
  levelGoals.clear();
  int failed = 0;
  // Starts at 1 to skip the header. Row r is file line r + 1 and becomes goal r - 1, so the
  // table's second line is goal 0.
  for (size_t r = 1; r < lines.size(); ++r) {
    const std::vector<std::string> cols = Split(lines[r], ',');
    if (cols.size() < 3) break;  // the empty last line, or the end of the table
    LevelGoal goal;
    goal.id = cols[kColId];
    goal.name = cols[kColName];
    goal.desc = cols[kColDesc];
    std::string problem;
    // Answers the cell, or null with problem filled in; the later steps run only while problem is
    // empty. A row of seven columns has its reward at 6 but fails on the amount, reported as
    // column 8.
    auto column = [&](int c, const char* what) -> const std::string* {
      if (static_cast<size_t>(c) < cols.size()) return &cols[static_cast<size_t>(c)];
      problem = "缺少第 " + std::to_string(c + 1) + " 列（" + what + "）";
      return nullptr;
    };
    // Reward, amount, type: the first that cannot be read stops the row, as a parse error would.
    if (const std::string* reward = column(kColReward, "奖励")) {
      if (!ParseInt(*reward, goal.reward)) problem = "奖励「" + *reward + "」不是整数";
    }
    if (problem.empty()) {
      if (const std::string* amount = column(kColAmount, "数量")) {
        if (!ParseFloat(*amount, goal.amount)) problem = "数量「" + *amount + "」不是数字";
      }
    }
    if (problem.empty()) {
      // Needs no column check: getting here means column 7 was present, so column 3 is too.
      const std::string& key = cols[kColType];
      auto it = map.find(key);
      if (it == map.end())
        problem = "类型「" + key + "」不在类型表中";
      else
        goal.type = it->second;
    }
    if (!problem.empty()) {
      // The failed row stays in the list so that the goals after it keep their positions, which
      // the save record refers to. Its amount is cleared even if only the type was wrong.
      goal.amount = 0;
      ++failed;
      engine::Debug::LogError("目标表第 " + std::to_string(r + 1) + " 行导入失败：" + problem);
    }
    goal.index = static_cast<int>(r) - 1;
    levelGoals.push_back(std::move(goal));
  }
  return failed;
}

nlohmann::ordered_json LevelGoalDB::ToJson() const {
  nlohmann::ordered_json goals = nlohmann::ordered_json::array();
  for (const LevelGoal& g : levelGoals) goals.push_back(g.ToJson());
  nlohmann::ordered_json j;
  j["levelGoals"] = std::move(goals);
  j["csv"] = csv;
  return j;
}

std::shared_ptr<LevelGoalDB> LevelGoalDB::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) Bad("目标表资源应为一个对象");
  if (!j.contains("levelGoals") || !j["levelGoals"].is_array()) Bad("缺少 levelGoals 列表");
  auto db = std::make_shared<LevelGoalDB>();
  const auto& list = j["levelGoals"];
  for (size_t i = 0; i < list.size(); ++i) {
    try {
      db->levelGoals.push_back(LevelGoal::FromJson(list[i]));
    } catch (const std::exception& e) {
      // Adds the goal's position to the field error from LevelGoal::FromJson, so the message tells
      // which entry to look at.
      Bad("levelGoals[" + std::to_string(i) + "]：" + e.what());
    }
    // Completion is recorded by the index field while GoalId goes by position, so a mismatch makes
    // the two speak of different goals. It is only logged; loading goes on.
    if (db->levelGoals.back().index != static_cast<int>(i))
      engine::Debug::LogWarning("目标表第 " + std::to_string(i) + " 个目标的序号为 " +
                                std::to_string(db->levelGoals.back().index) + "，与其位置不符");
  }
  if (j.contains("csv")) {
    if (!j["csv"].is_string()) Bad("csv 应为文本");
    db->csv = j["csv"].get<std::string>();
  }
  return db;
}

}  // namespace quorvel::scripts::contentDB
