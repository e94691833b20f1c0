#include "save/SaveLoadManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "common/IAchievements.h"
#include "common/IGoalCatalogue.h"
#include "engine/app/Application.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "save/AtomicFile.h"
#include "save/SaveClock.h"

using engine::Debug;
using OJson = nlohmann::ordered_json;

namespace {

// A record is a flat object with a few lists of numbers and small objects; anything nested deeper is not one.
constexpr int kMaxRecordDepth = 32;
// A full record is a few kilobytes; one this large was not written by the game, and reading it would stall the start.
constexpr size_t kMaxRecordBytes = size_t{1} << 20;

// Writers that know no better put NaN and Infinity into JSON bare, and a person may type a number
// past any double; a JSON reader refuses the whole file for either, which would cost the player the
// record over one setting. Outside strings, such a token is put in quotes instead, so it reads as a
// value of the wrong kind (the member keeps its default, with a warning). Answers how many were quoted.
int QuoteNonFiniteNumbers(const std::string& in, std::string& out) {
  out.clear();
  out.reserve(in.size() + 16);
  int quoted = 0;
  bool inString = false;
  for (size_t i = 0; i < in.size();) {
    const char c = in[i];
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < in.size()) out += in[++i];
      else if (c == '"') inString = false;
      ++i;
      continue;
    }
    if (c == '"') {
      inString = true;
      out += c;
      ++i;
      continue;
    }
    size_t end = i;
    for (const char* word : {"-Infinity", "Infinity", "NaN"})
      if (in.compare(i, std::strlen(word), word) == 0) {
        end = i + std::strlen(word);
        break;
      }
    bool bad = end > i;
    if (!bad && (c == '-' || std::isdigit(static_cast<unsigned char>(c)))) {
      end = i + 1;
      while (end < in.size() && (std::isdigit(static_cast<unsigned char>(in[end])) || std::strchr(".eE+-", in[end]))) ++end;
      const std::string number = in.substr(i, end - i);
      bad = !std::isfinite(std::strtod(number.c_str(), nullptr));
    }
    if (bad) {
      out += '"' + in.substr(i, end - i) + '"';
      ++quoted;
      i = end;
    } else if (end > i) {
      out += in.substr(i, end - i);
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return quoted;
}

// Whether every value the tolerant reading had to quote belongs to one of the record's settings (its
// float members), which then take their defaults. A count, a list or anything else spoilt that way
// makes the file unreadable as before, so that the backup, which holds the real value, takes over.
bool OnlySettingsQuoted(const std::string& original, const OJson& tolerant) {
  if (!tolerant.is_object()) return false;
  PlayerData probe;
  bool ok = true;
  for (const auto& item : tolerant.items()) {
    // Named, not a structured binding: clang 14 (the fuzz build) cannot capture one in the lambda below.
    const std::string& key = item.key();
    const OJson& value = item.value();
    if (!value.is_string()) continue;
    // A string the file really holds is not one the reading put in quotes.
    if (original.find('"' + value.get<std::string>() + '"') != std::string::npos) continue;
    bool isSetting = false;
    PlayerData::ForEachMember(probe, [&](const char* name, auto& member) {
      if constexpr (std::is_same_v<std::decay_t<decltype(member)>, float>) isSetting |= key == name;
    });
    ok &= isSetting;
  }
  return ok;
}

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (auto& e : v) s += (s.empty() ? "" : ", ") + e;
  return s;
}
}  // namespace

std::string SaveLoadManager::FilePath() const { return PathFor(fileName); }

std::string SaveLoadManager::PathFor(const std::string& name) {
  // Plain concatenation, never a path join: a folder reported as ".../files" gives
  // ".../filessavedata.json" beside it, and only a folder path ending in a separator keeps the file in it.
  return engine::Platform::persistentDataPath() + name;
}

std::string SaveLoadManager::BackupPath() const { return FilePath() + ".bak"; }

void SaveLoadManager::Start() { Load(); }

void SaveLoadManager::Save() {
  WriteRecord();
  CheckAchievement();
}

void SaveLoadManager::Load() {
  const std::string path = FilePath();
  lastPath_ = path;

  // A save that failed left the newer record only in memory. Reading the older file now would
  // throw that progress away, so write it first; if the disk still refuses, keep the memory.
  if (unsavedPath_ == path) {
    if (WriteRecord()) {
      Debug::LogWarning("之前未能写入的存档已补写：" + path);
    } else {
      Debug::LogWarning("存档仍无法写入，保留内存中的记录：" + path);
      lastLoadSource_ = "memory";
      CheckAchievement();
      return;
    }
  }

  PlayerData record;
  std::string error;
  ReadResult main = ReadRecord(path, record, error);
  if (main == ReadResult::Ok) {
    Settle(record);
    currentData = std::move(record);
    lastLoadSource_ = "file";
    CheckAchievement();
    return;
  }

  // A file that cannot be read is kept aside for whoever wants to look at it; a new record is
  // written in its place only once it is out of the way.
  bool mayWrite = true;
  if (main == ReadResult::Bad) {
    Debug::LogError("存档文件无法读取：" + path + "：" + error);
    mayWrite = MoveAside(path);
  }

  // The previous good file: after a bad file, and also when the file is missing but a backup is
  // there (the file was moved aside and the game stopped before it was put back).
  const std::string bak = BackupPath();
  std::string bakError;
  ReadResult backup = ReadRecord(bak, record, bakError);
  if (backup == ReadResult::Ok) {
    Debug::LogWarning("已从备份恢复存档：" + bak);
    Settle(record);
    currentData = std::move(record);
    lastLoadSource_ = "backup";
    if (mayWrite) WriteRecord();  // the file is whole again; the backup stays as it is
    CheckAchievement();
    return;
  }
  if (backup == ReadResult::Bad) {
    Debug::LogError("备份存档无法读取：" + bak + "：" + bakError);
    MoveAside(bak);
  }

  currentData = PlayerData();
  lastLoadSource_ = "new";
  if (mayWrite) Save();
  else Debug::LogError("损坏的存档无法移开，新存档暂不写入：" + path);
  CheckAchievement();
}

void SaveLoadManager::ClearAllData() {
  currentData = PlayerData();
  Save();
  Load();
}

void SaveLoadManager::CheckAchievement() {
  for (int i : currentData.finishedAchievement) common::IAchievements::ReportFinished(i);
  Debug::LogFormat("checkAch{}个", currentData.finishedAchievement.size());
}

SaveLoadManager::ReadResult SaveLoadManager::ReadRecord(const std::string& path, PlayerData& out,
                                                        std::string& error) const {
  std::string text;
  switch (AtomicFile::Read(path, text, error)) {
    case AtomicFile::ReadResult::Missing: return ReadResult::Missing;
    case AtomicFile::ReadResult::Failed: return ReadResult::Bad;
    case AtomicFile::ReadResult::Ok: break;
  }
  if (text.size() > kMaxRecordBytes) {
    error = "the file is " + std::to_string(text.size()) + " bytes, more than a record can be (" +
            std::to_string(kMaxRecordBytes) + ")";
    return ReadResult::Bad;
  }
  OJson j;
  try {
    j = engine::ParseJsonText<OJson>(path, text, kMaxRecordDepth);
  } catch (const engine::DataError& e) {
    std::string tolerant;
    bool read = false;
    if (QuoteNonFiniteNumbers(text, tolerant) > 0) {
      try {
        j = engine::ParseJsonText<OJson>(path, tolerant, kMaxRecordDepth);
        read = OnlySettingsQuoted(text, j);
      } catch (const engine::DataError&) {
      }
    }
    if (!read) {
      error = e.reason;
      return ReadResult::Bad;
    }
    Debug::LogWarning("存档含有无法作数的数值（NaN、无穷或超出范围），按无效值读取：" + path);
  }
  if (!j.is_object()) {
    error = "expected a JSON object, found " + std::string(j.type_name());
    return ReadResult::Bad;
  }
  PlayerData::ReadReport report;
  out = PlayerData::FromJson(j, report);
  out.Repair(report);
  // An older file simply lacks the newer members; that is expected, so it is noted, not warned.
  if (!report.missing.empty()) Debug::Log("存档缺少字段，使用默认值：" + path + "：" + Join(report.missing));
  for (auto& p : report.problems) Debug::LogWarning("存档字段无效，使用默认值：" + path + "：" + p);
  for (auto& a : report.adjusted) Debug::LogWarning("存档字段超出范围，已取最近的允许值：" + path + "：" + a);
  return ReadResult::Ok;
}

bool SaveLoadManager::WriteRecord() {
  const std::string path = FilePath();
  lastPath_ = path;
  currentData.saveDataTime = SaveClock::Now();
  currentData.saveDataTimeDebug = SaveClock::ShortDateTime(currentData.saveDataTime);
  const std::string text = currentData.ToText();
  KeepBackup(path);
  std::string error;
  if (!AtomicFile::Write(path, text, error)) {
    Debug::LogError("存档写入失败：" + path + "：" + error);
    unsavedPath_ = path;
    return false;
  }
  if (unsavedPath_ == path) unsavedPath_.clear();
  return true;
}

void SaveLoadManager::KeepBackup(const std::string& path) const {
  std::string text, error;
  if (AtomicFile::Read(path, text, error) != AtomicFile::ReadResult::Ok) return;
  // Only a file that reads as a record may replace the previous good one.
  OJson j;
  try {
    j = engine::ParseJsonText<OJson>(path, text, kMaxRecordDepth);
  } catch (const engine::DataError&) {
    return;
  }
  if (!j.is_object()) return;
  if (!AtomicFile::Write(BackupPath(), text, error)) Debug::LogWarning("存档备份失败：" + BackupPath() + "：" + error);
}

bool SaveLoadManager::MoveAside(const std::string& path) const {
  const std::string base = path + ".broken-" + SaveClock::FileStamp(SaveClock::Now());
  std::string aside = base;
  for (int n = 2; AtomicFile::Exists(aside); ++n) aside = base + "-" + std::to_string(n);
  std::string error;
  if (!AtomicFile::Move(path, aside, error)) {
    Debug::LogError("无法移开损坏的存档：" + path + "：" + error);
    return false;
  }
  Debug::LogWarning("损坏的存档已移至：" + aside);
  return true;
}

void SaveLoadManager::Settle(PlayerData& d) {
  // One more day for every load on a local date other than that of the last write, however many
  // days lie between (a clock set back counts too).
  // A stamp no clock could have written (a hand-edited file) says nothing about the last day played.
  if (!SaveClock::InRange(d.saveDataTime))
    Debug::LogWarning("存档时间 " + std::to_string(d.saveDataTime) + " 超出可用范围，按未知处理，签到天数不变");
  else if (SaveClock::LocalDay(d.saveDataTime) != SaveClock::LocalDay(SaveClock::Now()))
    PlayerData::Add(d.signInDays, 1);
  auto& list = d.finishedAchievement;
  size_t unknown = 0;
  int firstUnknown = 0;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](int i) {
                              if (common::IGoalCatalogue::HasGoal(i)) return false;
                              if (unknown++ == 0) firstUnknown = i;
                              return true;
                            }),
             list.end());
  // One line however many: a damaged file may hold millions.
  if (unknown == 1)
    Debug::LogWarning("存档中的目标序号 " + std::to_string(firstUnknown) + " 不在目标表中，已跳过");
  else if (unknown > 1)
    Debug::LogWarning("存档中有 " + std::to_string(unknown) + " 个目标序号不在目标表中（首个为 " +
                      std::to_string(firstUnknown) + "），已跳过");
}

engine::Json SaveLoadManager::DumpState() {
  std::string path = lastPath_.empty() ? PathFor(kFileName) : lastPath_;
  return engine::Json{{"file", path},
                      {"backup", path + ".bak"},
                      {"loadedFrom", lastLoadSource_},
                      {"unsaved", !unsavedPath_.empty() && unsavedPath_ == path},
                      {"record", engine::Json::parse(currentData.ToJson().dump(-1, ' ', false, OJson::error_handler_t::replace))}};
}

void SaveLoadManager::InstallDumpSection() { engine::Application::AddDumpSection("save", &SaveLoadManager::DumpState); }

void SaveLoadManager::Reflect(engine::TypeBuilder<SaveLoadManager>& t) {
  t.Field("fileName", &SaveLoadManager::fileName)
      .Method("Save", &SaveLoadManager::Save)
      .Method("Load", &SaveLoadManager::Load)
      .Method("ClearAllData", &SaveLoadManager::ClearAllData)
      .Method("CheckAchievement", &SaveLoadManager::CheckAchievement);
}
