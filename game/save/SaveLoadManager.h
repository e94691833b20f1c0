#pragma once
// Holds the saved record for the whole run and moves it to and from the save file.
//
// The file is the data folder's path as the platform reports it immediately followed by `fileName`,
// with no separator put between: the data folder ".../files" gives ".../filessavedata.json", beside the
// folder in its parent (a path given with a trailing separator keeps the file inside). Beside the file,
// sharing its name as their prefix:
//   <file>.tmp               a write in progress; renamed over the file once it is on the disk
//   <file>.bak               the previous good file, replaced at every successful save
//   <file>.broken-<stamp>    a file that could not be read, moved aside with the local time
// Readers of the record (settings, the level run, the start screen) read it in their Start and are
// registered with an execution order above kExecutionOrder, so Load() has run before them.
#include <string>

#include "common/Singleton.h"
#include "save/PlayerData.h"

class SaveLoadManager : public common::Singleton<SaveLoadManager> {
 public:
  /// Stamps the record, writes it (the old file kept as the backup) and re-reports the finished
  /// goals. A failed write is logged and leaves the old file and the record in memory as they were.
  void Save();
  /// Replaces the record in memory with the file's (or the backup's, or a new one written at once),
  /// counts a new sign-in day, and re-reports the finished goals. Never throws.
  void Load();
  /// Replaces the record with a new default one, writes it, then loads it back.
  void ClearAllData();
  /// Reports every finished goal to the store's achievements again and logs how many there are.
  void CheckAchievement();

  /// The save file's full path.
  std::string FilePath() const;
  /// The previous good file's full path.
  std::string BackupPath() const;
  /// The data folder's path immediately followed by `name`, as plain text.
  static std::string PathFor(const std::string& name);

  /// Where the last Load() took the record from: "file", "backup", "new" or "memory" (the last
  /// write failed and still fails, so the newer record in memory was kept); "" before any load.
  static const std::string& lastLoadSource() { return lastLoadSource_; }
  /// The "save" section of --dump-state: the file, the backup, where the record came from, whether
  /// the record in memory is newer than the file, and the record itself.
  static engine::Json DumpState();
  /// Adds DumpState() to --dump-state. Idempotent.
  static void InstallDumpSection();

  void Start() override;
  static void Reflect(engine::TypeBuilder<SaveLoadManager>& t);
  /// Runs before every reader of the record (TimeManager is -1000; readers use a higher number).
  static constexpr int kExecutionOrder = -900;

  /// The record in memory, shared by every scene for the whole run.
  static inline PlayerData currentData;
  /// The save file's name as a new manager has it.
  static constexpr const char* kFileName = "savedata.json";
  std::string fileName = kFileName;

 private:
  enum class ReadResult { Ok, Missing, Bad };
  /// Reads and parses one file into `out`, logging what was filled in or skipped.
  ReadResult ReadRecord(const std::string& path, PlayerData& out, std::string& error) const;
  /// Stamps and writes currentData, keeping the old file as the backup. Logs failures.
  bool WriteRecord();
  /// Copies the file, if it is a good record, to the backup path.
  void KeepBackup(const std::string& path) const;
  /// Moves a file that could not be read out of the way; false when it could not be moved.
  bool MoveAside(const std::string& path) const;
  /// Adds the day's sign-in and drops finished goals the catalogue does not know.
  static void Settle(PlayerData& d);

  static inline std::string lastLoadSource_;
  static inline std::string lastPath_;
  // The file whose last write failed: the record in memory is newer than it.
  static inline std::string unsavedPath_;
};
