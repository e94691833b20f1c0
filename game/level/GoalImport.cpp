#include "level/GoalImport.h"

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "level/LevelGoalDB.h"

using engine::Debug;
using quorvel::scripts::contentDB::LevelGoalDB;

namespace {

bool ValidId(const std::string& id) {
  if (id.empty() || id.size() > 64 || id[0] < 'a' || id[0] > 'z') return false;
  for (char c : id)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r,") == std::string::npos; }

/// Problems the import itself lets through but a shipped catalogue must not have. Goal i comes
/// from file line i + 2 (line 1 is the header).
int CheckTable(const LevelGoalDB& db) {
  int problems = 0;
  auto report = [&](size_t line, const std::string& why) {
    Debug::LogError("目标表第 " + std::to_string(line) + " 行：" + why);
    ++problems;
  };
  std::set<std::string> ids;
  for (size_t i = 0; i < db.levelGoals.size(); ++i) {
    const LevelGoal& g = db.levelGoals[i];
    const size_t line = i + 2;
    if (!ValidId(g.id))
      report(line, "成就标识「" + g.id + "」不合规（小写字母开头，只含小写字母、数字和下划线，至多 64 个字符）");
    else if (!ids.insert(g.id).second)
      report(line, "成就标识「" + g.id + "」重复");
    if (g.name.empty()) report(line, "标题为空");
    if (g.desc.empty()) report(line, "描述为空");
    if (!(g.amount > 0)) report(line, "数量应大于 0");
    if (g.reward < 0) report(line, "奖励不能为负");
  }
  // The asset is JSON, which holds only UTF-8: a stray byte (a table saved in another encoding) is refused
  // at its row rather than failing the write.
  for (size_t lineNo = 1, pos = 0; pos <= db.csv.size(); ++lineNo) {
    size_t end = db.csv.find('\n', pos);
    if (end == std::string::npos) end = db.csv.size();
    const size_t bad = engine::InvalidUtf8At(db.csv.substr(pos, end - pos));
    if (bad != std::string::npos)
      report(lineNo, "含有无效的 UTF-8 字节（第 " + std::to_string(bad + 1) + " 个字节），请以 UTF-8 保存表格");
    pos = end + 1;
  }
  // A short line ends the import; anything after it would be silently lost.
  size_t lineNo = 0, pos = 0;
  const size_t stop = db.levelGoals.size() + 2;  // the line that ended the import
  int unread = 0;
  while (pos <= db.csv.size()) {
    size_t end = db.csv.find('\n', pos);
    if (end == std::string::npos) end = db.csv.size();
    ++lineNo;
    if (lineNo > stop && !Blank(db.csv.substr(pos, end - pos))) ++unread;
    pos = end + 1;
  }
  if (unread > 0) report(stop, "不足三列，导入在此结束，其后还有 " + std::to_string(unread) + " 行未导入");
  if (db.levelGoals.empty()) {
    Debug::LogError("目标表中没有任何目标");
    ++problems;
  }
  return problems;
}

}  // namespace

int RunGoalImport(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    Debug::LogError("用法：--import-goals 表格.csv 资源.json");
    return 2;
  }
  const std::string& csvPath = args[0];
  const std::filesystem::path jsonPath = args[1];
  LevelGoalDB db;
  std::string why;
  if (!engine::Assets::ReadText(csvPath, db.csv, &why)) {
    Debug::LogError("目标表无法读取：" + csvPath + "：" + why);
    return 1;
  }
  const int failedRows = db.Read();
  const int problems = CheckTable(db);
  if (failedRows > 0 || problems > 0) {
    Debug::LogError("目标表有 " + std::to_string(failedRows + problems) + " 处错误，未写入 " + jsonPath.string());
    return 1;
  }

  std::error_code ec;
  if (jsonPath.has_parent_path()) std::filesystem::create_directories(jsonPath.parent_path(), ec);
  // Written beside and renamed over, so a failed write never leaves half an asset behind.
  const std::filesystem::path tmp = jsonPath.string() + ".tmp";
  {
    std::string text;
    try {
      text = db.ToJson().dump(2) + "\n";
    } catch (const std::exception& e) {
      Debug::LogError("目标表无法转为资源：" + std::string(e.what()) + "，未写入 " + jsonPath.string());
      return 1;
    }
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      Debug::LogError("无法写入 " + tmp.string());
      std::filesystem::remove(tmp, ec);
      return 1;
    }
  }
  std::filesystem::rename(tmp, jsonPath, ec);
  if (ec) {
    Debug::LogError("无法写入 " + jsonPath.string() + "：" + ec.message());
    std::filesystem::remove(tmp, ec);
    return 1;
  }
  Debug::Log("已导入 " + std::to_string(db.levelGoals.size()) + " 个目标：" + jsonPath.string());
  return 0;
}
