// The save record on disk: the first-launch file, the daily sign-in, achievements re-reported at
// save and load, the start-up order, and every way the file can go wrong without the player losing
// progress (truncated, garbage, an older version, a folder that refuses writes).
#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "GameTypes.h"
#include "engine/app/Application.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "save/AtomicFile.h"
#include "save/SaveClock.h"
#include "save/SaveLoadManager.h"

using namespace engine;
using OJson = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// Local time in the tests' zone (UTC+8, no daylight saving) to Unix seconds.
int64_t Local(int y, int mo, int d, int h, int mi) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  return static_cast<int64_t>(timegm(&tm)) - 8 * 3600;
}

using testing_host::ReadFile;

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder)) {
    std::string n = e.path().filename().string();
    if (n.rfind(prefix, 0) == 0) out.push_back(e.path().string());
  }
  return out;
}

/// Reads the record in its Start; scenes list it before the save manager to show that the order
/// comes from the registered execution order, not from where the objects sit.
struct RecordReader : Component {
  int coinsSeen = -1;
  void Start() override { coinsSeen = SaveLoadManager::currentData.coins; }
};

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    if (const char* tz = std::getenv("TZ")) oldTz = tz;
    setenv("TZ", "CST-8", 1);
    tzset();
    char tmpl[] = "/tmp/save_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root = tmpl;
    chmod(root.c_str(), 0755);  // the unprivileged-user case must be able to walk into it
    UseFolder("data");
    now = Local(2024, 5, 3, 16, 0);
    SaveClock::SetSource([this] { return now; });
    common::ResetLinks();
    SaveLoadManager::currentData = PlayerData();
    host.EmptyScene();
    slm = GameObject::Create("save")->AddComponent<SaveLoadManager>();
  }
  void TearDown() override {
    SaveClock::SetSource(nullptr);
    common::ResetLinks();
    if (oldTz) setenv("TZ", oldTz->c_str(), 1);
    else unsetenv("TZ");
    tzset();
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(root, ec))
      if (e.is_directory()) chmod(e.path().c_str(), 0755);
    fs::remove_all(root, ec);
  }

  /// Points the data folder at "files" in a fresh sub-folder `folder` of this test's temporary folder,
  /// reported as the platform does, without a trailing separator: the save lies in `folder`, beside it.
  void UseFolder(const std::string& name) {
    folder = root + "/" + name;
    fs::create_directories(folder);
    chmod(folder.c_str(), 0755);
    Platform::SetPersistentDataPath(folder + "/files");
  }
  std::string File() const { return folder + "/filessavedata.json"; }
  std::string Backup() const { return File() + ".bak"; }
  OJson FileJson(const std::string& path) const { return OJson::parse(ReadFile(path)); }
  /// Whether an error logged since line `from` names `file` and carries `reason`.
  bool ErrorNames(size_t from, const std::string& file, const std::string& reason) const {
    auto& lines = host.log().lines();
    for (size_t i = from; i < lines.size(); ++i)
      if (lines[i].level == LogLevel::Error && lines[i].text.find(file) != std::string::npos &&
          lines[i].text.find(reason) != std::string::npos)
        return true;
    return false;
  }

  testing_host::TestHost host;
  SaveLoadManager* slm = nullptr;
  std::string root, folder;
  std::optional<std::string> oldTz;
  int64_t now = 0;
};

const char* const kKeys[] = {
    "coins", "unlockedStoryMode", "unlockedChallengeMode", "saveDataTime", "saveDataTimeDebug",
    "currentWeapon", "unlockedWeapons", "currentHat", "unlockedHats", "currentScarf", "unlockedScarves",
    "buffs", "capName", "capeName", "swordName", "endlessLevelMaxKill", "endlessComboKill",
    "settingSoundVolumeAll", "settingSoundVolumeBGM", "settingSoundVolumeBreath", "settingSoundVolumeVFX",
    "SettingSfxAction", "finishedAchievement", "streak3Times", "streak5Times", "streak8Times",
    "streak10Times", "streak15Times", "DaoKillTimes", "QiangKillTimes", "GongKillTimes", "DunKillTimes",
    "RenzheKillTimes", "totalEnemyKills", "totalUltTimes", "signInDays", "assistHoldFreeAim", "assistGameSpeed",
    "assistReduceMotion", "assistTextScale", "assistThreatShapes"};

// The first-launch record apart from its two time stamps.
const char* const kFirstLaunch = R"({
  "coins": 0, "unlockedStoryMode": 0, "unlockedChallengeMode": 0,
  "currentWeapon": 0, "unlockedWeapons": [], "currentHat": 0, "unlockedHats": [],
  "currentScarf": 0, "unlockedScarves": [], "buffs": [],
  "capName": "初始装备", "capeName": "初始装备", "swordName": "初始装备",
  "endlessLevelMaxKill": -1, "endlessComboKill": -1,
  "settingSoundVolumeAll": 1, "settingSoundVolumeBGM": 1, "settingSoundVolumeBreath": 0.5,
  "settingSoundVolumeVFX": 1, "SettingSfxAction": 0.5, "finishedAchievement": [],
  "streak3Times": 0, "streak5Times": 0, "streak8Times": 0, "streak10Times": 0, "streak15Times": 0,
  "DaoKillTimes": 0, "QiangKillTimes": 0, "GongKillTimes": 0, "DunKillTimes": 0, "RenzheKillTimes": 0,
  "totalEnemyKills": 0, "totalUltTimes": 0, "signInDays": 1,
  "assistHoldFreeAim": false, "assistGameSpeed": 1, "assistReduceMotion": false, "assistTextScale": 1,
  "assistThreatShapes": true})";

OJson WithoutTimes(OJson j) {
  j.erase("saveDataTime");
  j.erase("saveDataTimeDebug");
  return j;
}

TEST_F(SaveTest, FirstLaunchWritesTheDefaultRecordWithEveryMemberInOrder) {
  host.Step(1);  // the manager's first frame loads, finds no file and writes a new record

  EXPECT_EQ(slm->FilePath(), Platform::persistentDataPath() + "savedata.json");
  EXPECT_EQ(slm->FilePath(), File());
  ASSERT_TRUE(fs::exists(File()));
  const std::string text = ReadFile(File());
  OJson j = OJson::parse(text);
  std::vector<std::string> keys;
  for (auto& [k, v] : j.items()) keys.push_back(k);
  EXPECT_EQ(keys, std::vector<std::string>(std::begin(kKeys), std::end(kKeys)));
  EXPECT_EQ(WithoutTimes(j), OJson::parse(kFirstLaunch));
  EXPECT_TRUE(j["saveDataTime"].is_number_integer());
  EXPECT_EQ(j["saveDataTime"].get<int64_t>(), now);
  EXPECT_EQ(j["saveDataTimeDebug"], "2024/5/316:00");

  // Pretty-printed, one member per line, floats as typed, Chinese as UTF-8 text.
  EXPECT_EQ(text.rfind("{\n    \"coins\": 0,\n    \"unlockedStoryMode\": 0,\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n    \"settingSoundVolumeBreath\": 0.5,\n"), std::string::npos);
  EXPECT_NE(text.find("\"capName\": \"初始装备\""), std::string::npos);

  EXPECT_EQ(SaveLoadManager::currentData.signInDays, 1);
  EXPECT_EQ(SaveLoadManager::lastLoadSource(), "new");
  EXPECT_TRUE(host.log().Contains("checkAch0个"));
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
  EXPECT_EQ(host.log().Count(LogLevel::Warning), 0u);
  EXPECT_FALSE(fs::exists(File() + ".tmp"));
  EXPECT_FALSE(fs::exists(Backup()));  // nothing older to keep yet
}

// The save file is the data folder's path as reported, immediately followed by its name: beside a
// folder reported without a trailing separator, inside one given with it. Its backup and moved-aside
// files share that prefix, the file is written and synced in its own folder, and the preference store
// stays inside the data folder whatever its path ends with.
TEST_F(SaveTest, TheSaveFileIsTheDataFolderPathFollowedByItsNameAndThePreferencesStayInside) {
  std::optional<std::string> oldXdg;
  if (const char* x = std::getenv("XDG_DATA_HOME")) oldXdg = x;
  setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
  struct Case {
    const char* what;
    std::string dataDir;   // as given to --data-dir; "" for the per-user folder
    std::string reported;  // what the platform reports
    std::string file;      // where the save lies
    std::string saveFolder;
    std::string prefs;
  };
  const Case cases[] = {
      {"a folder named files", root + "/x/files", root + "/x/files", root + "/x/filessavedata.json", root + "/x",
       root + "/x/files/prefs.sqlite"},
      {"a trailing separator", root + "/y/files/", root + "/y/files/", root + "/y/files/savedata.json",
       root + "/y/files", root + "/y/files/prefs.sqlite"},
      {"the per-user folder", "", root + "/xdg/InkStudio/InkBlade", root + "/xdg/InkStudio/InkBladesavedata.json",
       root + "/xdg/InkStudio", root + "/xdg/InkStudio/InkBlade/prefs.sqlite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Platform::SetPersistentDataPath(c.dataDir);
    EXPECT_EQ(Platform::persistentDataPath(), c.reported);
    EXPECT_TRUE(fs::is_directory(c.reported));

    SaveLoadManager::currentData = PlayerData();
    slm->Load();  // no file yet: a new record is written
    EXPECT_EQ(SaveLoadManager::lastLoadSource(), "new");
    EXPECT_EQ(slm->FilePath(), c.file);
    EXPECT_TRUE(fs::is_regular_file(c.file));
    EXPECT_EQ(AtomicFile::FolderOf(c.file), c.saveFolder) << "the folder written to and synced";
    EXPECT_EQ(SaveLoadManager::DumpState()["file"], c.file);

    SaveLoadManager::currentData.coins = 5;
    slm->Save();
    EXPECT_EQ(slm->BackupPath(), c.file + ".bak");
    EXPECT_TRUE(fs::is_regular_file(c.file + ".bak"));
    WriteFile(c.file, "{{{");
    slm->Load();
    EXPECT_TRUE(fs::is_regular_file(c.file + ".broken-20240503-160000"));
    EXPECT_EQ(SaveLoadManager::lastLoadSource(), "backup");

    PlayerPrefs::Close();
    PlayerPrefs::SetInt("Level_1", 1);
    EXPECT_TRUE(fs::is_regular_file(c.prefs));
    EXPECT_EQ(PlayerPrefs::GetInt("Level_1"), 1);
    // Without a trailing separator nothing of the save is kept inside the data folder.
    if (c.reported.back() != '/') {
      for (auto& e : fs::directory_iterator(c.reported))
        EXPECT_EQ(e.path().filename().string().find("savedata"), std::string::npos) << e.path();
    }
    PlayerPrefs::Close();
  }

  // The folder is made again before the store opens when it went away meanwhile.
  Platform::SetPersistentDataPath(root + "/z/files");
  fs::remove_all(root + "/z");
  PlayerPrefs::SetInt("Level_2", 1);
  EXPECT_TRUE(fs::is_regular_file(root + "/z/files/prefs.sqlite"));
  PlayerPrefs::Close();

  if (oldXdg) setenv("XDG_DATA_HOME", oldXdg->c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

TEST_F(SaveTest, EveryStoredMemberSurvivesASaveAndALoad) {
  auto& d = SaveLoadManager::currentData;
  d.coins = 1234;
  d.unlockedStoryMode = 7;
  d.unlockedChallengeMode = 2;
  d.currentWeapon = 3;
  d.unlockedWeapons = {0, 3};
  d.currentHat = 1;
  d.unlockedHats = {1};
  d.currentScarf = 2;
  d.unlockedScarves = {0, 1, 2};
  d.buffs = {{BuffType::manaRegen, 3}};
  d.capName = "斗笠1";
  d.capeName = "披风2";
  d.swordName = "剑3";
  d.endlessLevelMaxKill = 88;
  d.endlessComboKill = 12;
  d.settingSoundVolumeAll = 0.73f;
  d.settingSoundVolumeBGM = 0.1f;
  d.settingSoundVolumeBreath = 0.0f;
  d.settingSoundVolumeVFX = 0.333f;
  d.SettingSfxAction = 1.0f;
  d.finishedAchievement = {0, 2, 5};
  d.streak3Times = 9;
  d.streak5Times = 8;
  d.streak8Times = 7;
  d.streak10Times = 6;
  d.streak15Times = 5;
  d.DaoKillTimes = 11;
  d.QiangKillTimes = 12;
  d.GongKillTimes = 13;
  d.DunKillTimes = 14;
  d.RenzheKillTimes = 15;
  d.totalEnemyKills = 65;
  d.totalUltTimes = 4;
  d.signInDays = 6;
  slm->Save();
  const PlayerData saved = d;

  const std::string text = ReadFile(File());
  EXPECT_NE(text.find("\"settingSoundVolumeAll\": 0.73,"), std::string::npos) << text;
  EXPECT_NE(text.find("\"settingSoundVolumeVFX\": 0.333,"), std::string::npos) << text;
  EXPECT_EQ(FileJson(File())["buffs"], OJson::parse(R"([{"type": 1, "amount": 3}])"));

  d = PlayerData();
  now += 3600;  // later the same day: no new sign-in
  slm->Load();
  EXPECT_EQ(d, saved);
  EXPECT_EQ(SaveLoadManager::lastLoadSource(), "file");
}

TEST_F(SaveTest, SignInDaysRiseOncePerLocalDayOfLoading) {
  struct Case {
    const char* name;
    int64_t lastWrite, load;
    int rise;
  } cases[] = {
      {"later the same day", Local(2024, 5, 3, 1, 0), Local(2024, 5, 3, 23, 59), 0},
      {"just after midnight", Local(2024, 5, 3, 23, 59), Local(2024, 5, 4, 0, 1), 1},
      {"the next day", Local(2024, 5, 3, 12, 0), Local(2024, 5, 4, 12, 0), 1},
      {"a week later", Local(2024, 5, 3, 12, 0), Local(2024, 5, 10, 9, 0), 1},
      {"clock set back a day", Local(2024, 5, 3, 12, 0), Local(2024, 5, 2, 12, 0), 1},
      // The local date decides, not the UTC one (UTC+8 here).
      {"same local day, different UTC day", Local(2024, 5, 4, 7, 30), Local(2024, 5, 4, 18, 0), 0},
      {"same UTC day, next local day", Local(2024, 5, 3, 23, 30), Local(2024, 5, 4, 0, 30), 1},
  };
  int n = 0;
  for (auto& c : cases) {
    UseFolder("case" + std::to_string(n++));
    SaveLoadManager::currentData = PlayerData();
    SaveLoadManager::currentData.signInDays = 3;
    now = c.lastWrite;
    slm->Save();
    now = c.load;
    slm->Load();
    EXPECT_EQ(SaveLoadManager::currentData.signInDays, 3 + c.rise) << c.name;
    // Every scene start loads again; without a save in between the file still decides.
    slm->Load();
    EXPECT_EQ(SaveLoadManager::currentData.signInDays, 3 + c.rise) << c.name << ", second load";
    // The start screen saves straight after loading; a further load that day adds nothing.
    slm->Save();
    now += 30;
    slm->Load();
    EXPECT_EQ(SaveLoadManager::currentData.signInDays, 3 + c.rise) << c.name << ", after a save";
  }
}

TEST_F(SaveTest, ClearAllDataLeavesAFirstLaunchFileAndKeepsTheOldOneAsBackup) {
  host.Step(1);
  const OJson first = FileJson(File());
  SaveLoadManager::currentData.coins = 500;
  SaveLoadManager::currentData.finishedAchievement = {1, 4};
  SaveLoadManager::currentData.capName = "斗笠1";
  slm->Save();

  now += 600;
  slm->ClearAllData();
  EXPECT_EQ(WithoutTimes(FileJson(File())), WithoutTimes(first));
  EXPECT_EQ(FileJson(File())["saveDataTime"].get<int64_t>(), now);
  EXPECT_EQ(SaveLoadManager::currentData.coins, 0);
  EXPECT_EQ(SaveLoadManager::currentData.capName, "初始装备");
  EXPECT_EQ(SaveLoadManager::currentData.capeName, "初始装备");
  EXPECT_EQ(SaveLoadManager::currentData.swordName, "初始装备");
  EXPECT_EQ(FileJson(Backup())["coins"], 500);  // a mistaken clear can still be undone by hand
}

TEST_F(SaveTest, EachSaveKeepsThePreviousGoodFileAsTheBackup) {
  for (int coins : {10, 20, 30}) {
    SaveLoadManager::currentData.coins = coins;
    slm->Save();
    EXPECT_EQ(FileJson(File())["coins"], coins);
    if (coins > 10) {
      EXPECT_EQ(FileJson(Backup())["coins"], coins - 10);
    }
    EXPECT_FALSE(fs::exists(File() + ".tmp"));
  }
  // A file spoiled after it was written is not good enough to become the backup.
  WriteFile(File(), "{\"coins\": 3");
  SaveLoadManager::currentData.coins = 40;
  slm->Save();
  EXPECT_EQ(FileJson(File())["coins"], 40);
  EXPECT_EQ(FileJson(Backup())["coins"], 20);
}

TEST_F(SaveTest, FinishedGoalsAreReReportedAtEverySaveAndLoadAndUnknownOnesSkipped) {
  // No catalogue linked yet: the indices are kept as they are, without warnings.
  WriteFile(File(), R"({"finishedAchievement": [0, 2, 7]})");
  slm->Load();
  EXPECT_EQ(SaveLoadManager::currentData.finishedAchievement, (std::vector<int>{0, 2, 7}));
  EXPECT_TRUE(host.log().Contains("checkAch3个"));
  EXPECT_EQ(host.log().Count(LogLevel::Warning), 0u);

  std::vector<std::string> reported;
  links::FakeGoalCatalogue catalogue;
  catalogue.Install();
  catalogue.goalId = [](int i) -> std::optional<std::string> {
    if (i < 0 || i >= 3) return std::nullopt;
    return "goal_" + std::to_string(i);
  };
  links::FakeAchievements achievements;
  achievements.Install();
  achievements.finish = [&](const std::string& id) { reported.push_back(id); };
  slm->Load();
  EXPECT_EQ(SaveLoadManager::currentData.finishedAchievement, (std::vector<int>{0, 2}));
  EXPECT_TRUE(host.log().Contains("7", LogLevel::Warning));
  EXPECT_EQ(reported, (std::vector<std::string>{"goal_0", "goal_2"}));
  EXPECT_TRUE(host.log().Contains("checkAch2个"));

  reported.clear();
  slm->Save();
  EXPECT_EQ(reported, (std::vector<std::string>{"goal_0", "goal_2"}));
  EXPECT_EQ(FileJson(File())["finishedAchievement"], OJson::parse("[0, 2]"));
}

TEST_F(SaveTest, AFileThatDoesNotParseIsMovedAsideAndTheBackupOrANewRecordTakesOver) {
  // The good file the cases spoil, as a whole text.
  SaveLoadManager::currentData.coins = 70;
  const std::string good = SaveLoadManager::currentData.ToText();
  struct Case {
    const char* name;
    std::string content;
    const char* reason;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "parse error"},
      {"empty", "", "parse error"},
      {"garbage", std::string(1, '\0') + "\xff\xfe not json at all", "parse error"},
      {"not an object", "[1, 2, 3]", "expected a JSON object"},
      {"bad UTF-8 in a label", "{\"coins\": 5, \"capName\": \"\xff\xfe\"}", "parse error"},
      {"nested 10,000 deep", "{\"coins\": " + std::string(10000, '[') + std::string(10000, ']') + "}",
       "nested deeper than 32 levels at line 1, column 42"},
      {"a number beyond double range", "{\"coins\": 1e309}", "a number out of range at line 1, column 11"},
  };
  int n = 0;
  for (auto& c : cases) {
    for (bool withBackup : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (withBackup ? ", with a backup" : ", without a backup"));
      UseFolder("case" + std::to_string(n++));
      if (withBackup) {
        SaveLoadManager::currentData = PlayerData();
        SaveLoadManager::currentData.coins = 50;
        slm->Save();
        SaveLoadManager::currentData.coins = 70;
        slm->Save();  // the 50-coin file is now the backup
      }
      WriteFile(File(), c.content);
      SaveLoadManager::currentData = PlayerData();
      const size_t mark = host.log().lines().size();

      EXPECT_NO_THROW(slm->Load());

      auto aside = FilesStartingWith(folder, "filessavedata.json.broken-");
      ASSERT_EQ(aside.size(), 1u);
      EXPECT_EQ(aside[0], File() + ".broken-20240503-160000");
      EXPECT_EQ(ReadFile(aside[0]), c.content);  // kept byte for byte
      EXPECT_TRUE(ErrorNames(mark, File(), c.reason));

      const int expected = withBackup ? 50 : 0;
      EXPECT_EQ(SaveLoadManager::currentData.coins, expected);
      EXPECT_EQ(SaveLoadManager::lastLoadSource(), withBackup ? "backup" : "new");
      // The file is whole again and holds what was loaded.
      EXPECT_EQ(FileJson(File())["coins"], expected);
      if (withBackup) {
        EXPECT_EQ(FileJson(Backup())["coins"], 50);
      }
    }
  }
}

TEST_F(SaveTest, ABadBackupBehindABadFileGivesANewRecordAndBothAreKept) {
  WriteFile(File(), "{{{");
  WriteFile(Backup(), "}}}");
  slm->Load();
  EXPECT_EQ(SaveLoadManager::lastLoadSource(), "new");
  EXPECT_EQ(WithoutTimes(FileJson(File())), OJson::parse(kFirstLaunch));
  auto main = FilesStartingWith(folder, "filessavedata.json.broken-");
  auto bak = FilesStartingWith(folder, "filessavedata.json.bak.broken-");
  ASSERT_EQ(main.size(), 1u);
  ASSERT_EQ(bak.size(), 1u);
  EXPECT_EQ(ReadFile(main[0]), "{{{");
  EXPECT_EQ(ReadFile(bak[0]), "}}}");

  // A second bad file on the same second gets its own name.
  WriteFile(File(), "nope");
  slm->Load();
  EXPECT_TRUE(fs::exists(File() + ".broken-20240503-160000-2"));
}

TEST_F(SaveTest, AMissingFileWithABackupIsRestoredFromTheBackup) {
  SaveLoadManager::currentData.coins = 15;
  slm->Save();
  SaveLoadManager::currentData.coins = 25;
  slm->Save();
  fs::remove(File());  // as if the game stopped between moving a bad file aside and putting it back
  SaveLoadManager::currentData = PlayerData();
  slm->Load();
  EXPECT_EQ(SaveLoadManager::currentData.coins, 15);
  EXPECT_EQ(SaveLoadManager::lastLoadSource(), "backup");
  EXPECT_EQ(FileJson(File())["coins"], 15);
}

TEST_F(SaveTest, AnOlderFileLacksMembersThatTakeTheirDefaultsAndUnknownOnesAreDropped) {
  WriteFile(File(), R"({
    "coins": 120, "unlockedStoryMode": 3, "capName": "斗笠1",
    "saveDataTime": )" + std::to_string(Local(2024, 5, 2, 20, 0)) + R"(,
    "finishedAchievement": [1], "signInDays": 4,
    "legacyFlag": true, "futureBlock": {"a": [1, 2]}
  })");
  slm->Load();
  const auto& d = SaveLoadManager::currentData;
  EXPECT_EQ(d.coins, 120);
  EXPECT_EQ(d.unlockedStoryMode, 3);
  EXPECT_EQ(d.capName, "斗笠1");
  EXPECT_EQ(d.capeName, "初始装备");
  EXPECT_EQ(d.swordName, "初始装备");
  EXPECT_EQ(d.endlessLevelMaxKill, -1);
  EXPECT_EQ(d.endlessComboKill, -1);
  EXPECT_FLOAT_EQ(d.settingSoundVolumeBreath, 0.5f);
  EXPECT_FLOAT_EQ(d.SettingSfxAction, 0.5f);
  EXPECT_EQ(d.finishedAchievement, std::vector<int>{1});
  EXPECT_EQ(d.signInDays, 5);  // last written yesterday
  EXPECT_EQ(SaveLoadManager::lastLoadSource(), "file");
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
  EXPECT_EQ(host.log().Count(LogLevel::Warning), 0u);
  EXPECT_TRUE(host.log().Contains("unlockedChallengeMode", LogLevel::Info));

  slm->Save();
  OJson j = FileJson(File());
  EXPECT_EQ(j.size(), std::size(kKeys));
  EXPECT_FALSE(j.contains("legacyFlag"));
  EXPECT_EQ(j["coins"], 120);
  EXPECT_EQ(j["signInDays"], 5);
}

TEST_F(SaveTest, ValuesOfTheWrongKindKeepTheirDefaultsAndTheRestIsKept) {
  WriteFile(File(), R"({
    "coins": "lots", "unlockedStoryMode": 2.0, "currentHat": 1.5, "unlockedHats": [1, "x", 2, 3.5],
    "buffs": [{"type": 1, "amount": 2}, 7, {"amount": 4}], "capName": 5,
    "settingSoundVolumeAll": "loud", "settingSoundVolumeBGM": 0.25, "totalEnemyKills": 99999999999
  })");
  EXPECT_NO_THROW(slm->Load());
  const auto& d = SaveLoadManager::currentData;
  EXPECT_EQ(d.coins, 0);
  EXPECT_EQ(d.unlockedStoryMode, 2);
  EXPECT_EQ(d.currentHat, 0);
  EXPECT_EQ(d.unlockedHats, (std::vector<int>{1, 2}));
  EXPECT_EQ(d.buffs, (std::vector<Buff>{{BuffType::manaRegen, 2}, {BuffType::manaMax, 4}}));
  EXPECT_EQ(d.capName, "初始装备");
  EXPECT_FLOAT_EQ(d.settingSoundVolumeAll, 1.0f);
  EXPECT_FLOAT_EQ(d.settingSoundVolumeBGM, 0.25f);
  EXPECT_EQ(d.totalEnemyKills, 0);
  for (const char* member : {"coins", "currentHat", "unlockedHats", "buffs", "capName", "settingSoundVolumeAll",
                             "totalEnemyKills"})
    EXPECT_TRUE(host.log().Contains(member, LogLevel::Warning)) << member;
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
}

TEST_F(SaveTest, AWarningNamesABadValueByItsKindNeverItsWholeText) {
  std::string many = "[";
  for (int i = 0; i < 20000; ++i) many += (i ? ",[" : "[") + std::to_string(i) + "]";
  many += "]";
  WriteFile(File(), "{\"coins\": " + many + ", \"capName\": \"" + std::string(5000, 'x') + "\", \"currentHat\": \"" +
                        std::string(3000, 'y') + "\", \"unlockedHats\": [1, {\"a\": [1, 2]}, 2]}");
  EXPECT_NO_THROW(slm->Load());
  EXPECT_EQ(SaveLoadManager::currentData.capName, std::string(5000, 'x'));  // a long name is still a name
  EXPECT_EQ(SaveLoadManager::currentData.unlockedHats, (std::vector<int>{1, 2}));
  for (auto& [member, shown] : std::vector<std::pair<std::string, std::string>>{
           {"coins", "expected an integer, found an array of 20000"},
           {"currentHat", "expected an integer, found \"yyyy"},
           {"unlockedHats", "skipped entries that are not integers: an object of 1 members"}}) {
    bool found = false;
    for (auto& line : host.log().lines())
      if (line.text.find(member + ": ") != std::string::npos) {
        found = true;
        EXPECT_NE(line.text.find(shown), std::string::npos) << line.text.substr(0, 300);
        EXPECT_LT(line.text.size(), 300u) << member;
      }
    EXPECT_TRUE(found) << member;
  }
}

// Values no play could have written are put right on load, each member with one line, and the rest kept.
TEST_F(SaveTest, ImpossibleValuesArePutRightWithOneLineAMember) {
  links::FakeGoalCatalogue catalogue;
  catalogue.Install();
  catalogue.goalId = [](int i) -> std::optional<std::string> {
    if (i < 0 || i >= 37) return std::nullopt;
    return "goal_" + std::to_string(i);
  };
  std::string goals = "[5, 3, 5, 5, 3";
  for (int i = 0; i < 100000; ++i) goals += ", " + std::to_string(1000 + i);  // unknown to the catalogue
  goals += "]";
  WriteFile(File(), "{\"settingSoundVolumeAll\": 1e300, \"settingSoundVolumeBGM\": -1e300, \"coins\": -40, \"unlockedStoryMode\": -3, \"totalEnemyKills\": -1, \"streak5Times\": 4, "
                    "\"saveDataTime\": 1000000000000000, \"signInDays\": 6, \"finishedAchievement\": " + goals + "}");
  const size_t mark = host.log().lines().size();
  EXPECT_NO_THROW(slm->Load());
  const auto& d = SaveLoadManager::currentData;
  EXPECT_EQ(d.coins, 0);
  EXPECT_EQ(d.unlockedStoryMode, 0);
  EXPECT_EQ(d.totalEnemyKills, 0);
  EXPECT_FLOAT_EQ(d.settingSoundVolumeAll, 1.0f);  // not an infinity that would be saved as 0 (muted)
  EXPECT_FLOAT_EQ(d.settingSoundVolumeBGM, 1.0f);
  EXPECT_EQ(d.streak5Times, 4);
  EXPECT_EQ(d.signInDays, 6);  // the last day played is unknown: no day is added
  EXPECT_EQ(d.finishedAchievement, (std::vector<int>{3, 5}));
  const size_t warnings = host.log().Count(LogLevel::Warning);
  EXPECT_LE(warnings, 10u);  // volumes, coins, progress, kills, repeats, the time, the unknown goals: not 100,000 lines
  for (const char* part : {"settingSoundVolumeAll: expected a number within float range, found 1e+300", "coins: -40 is below 0", "unlockedStoryMode: -3 is below 0", "totalEnemyKills: -1",
                           "finishedAchievement: 3 repeated entries dropped", "存档时间 1000000000000000 超出可用范围",
                           "存档中有 100000 个目标序号不在目标表中（首个为 1000）"}) {
    bool found = false;
    for (size_t i = mark; i < host.log().lines().size(); ++i)
      found = found || host.log().lines()[i].text.find(part) != std::string::npos;
    EXPECT_TRUE(found) << part;
  }
  // Written back whole and sane; the time is that of this write.
  slm->Save();
  EXPECT_EQ(FileJson(File())["coins"], 0);
  EXPECT_EQ(FileJson(File())["saveDataTime"], now);
}

TEST_F(SaveTest, ClockReadersAnswerForEveryTimeWithoutOverflow) {
  for (int64_t t : {int64_t{-1000000000000000}, int64_t{1000000000000000}, std::numeric_limits<int64_t>::min(),
                    std::numeric_limits<int64_t>::max(), int64_t{253402300800}}) {
    SCOPED_TRACE(t);
    EXPECT_FALSE(SaveClock::InRange(t));
    EXPECT_EQ(SaveClock::LocalDay(t), 0);
    EXPECT_EQ(SaveClock::ShortDateTime(t), "");
    EXPECT_EQ(SaveClock::FileStamp(t), "unknown-time");
  }
  EXPECT_EQ(SaveClock::LocalDay(253402300799 - 8 * 3600), 99991231);
}

TEST_F(SaveTest, CoinsAndCountersHoldAtTheLargestValueInsteadOfWrapping) {
  struct Case {
    int start;
    long long add;
    int expected;
  } cases[] = {{std::numeric_limits<int>::max(), 1, std::numeric_limits<int>::max()},
               {std::numeric_limits<int>::max() - 5, 10, std::numeric_limits<int>::max()},
               {10, -30, 0},
               {7, 3, 10}};
  for (auto& c : cases) {
    int v = c.start;
    PlayerData::Add(v, c.add);
    EXPECT_EQ(v, c.expected) << c.start << " + " << c.add;
  }
}

TEST_F(SaveTest, AFileLargerThanAnyRecordIsMovedAsideAndTheBackupTakesOver) {
  SaveLoadManager::currentData.coins = 50;
  slm->Save();
  SaveLoadManager::currentData.coins = 70;
  slm->Save();  // the 50-coin file is now the backup
  std::string big = "{\"coins\": 9, \"finishedAchievement\": [0";
  while (big.size() < (size_t{1} << 20)) big += ", 0";
  WriteFile(File(), big + "]}");
  SaveLoadManager::currentData = PlayerData();
  const size_t mark = host.log().lines().size();
  EXPECT_NO_THROW(slm->Load());
  EXPECT_EQ(SaveLoadManager::currentData.coins, 50);
  EXPECT_EQ(SaveLoadManager::lastLoadSource(), "backup");
  EXPECT_TRUE(ErrorNames(mark, File(), "more than a record can be"));
  EXPECT_EQ(FilesStartingWith(folder, "filessavedata.json.broken-").size(), 1u);
}

// The settings and assists as a person may have edited them: a number outside its range is brought to
// the nearest allowed value with a warning; a string, a value past any float or one of the wrong kind
// takes the default with a warning. Every other member of the record is kept (a bare NaN or a number past
// any double does not make the file unreadable).
TEST_F(SaveTest, SettingsOutOfRangeAreClampedAndUnusableOnesTakeTheirDefaults) {
  struct Case {
    const char* member;
    const char* json;
    float expected;
    const char* logged;  // what the warning says happened
  } cases[] = {
      {"settingSoundVolumeAll", "1.7", 1.0f, "超出范围"},
      {"settingSoundVolumeBGM", "-0.25", 0.0f, "超出范围"},
      {"settingSoundVolumeBreath", "\"NaN\"", 0.5f, "使用默认值"},
      {"settingSoundVolumeBreath", "NaN", 0.5f, "使用默认值"},  // as writers that allow it put it, bare
      {"SettingSfxAction", "-Infinity", 0.5f, "使用默认值"},
      {"settingSoundVolumeVFX", "1e999", 1.0f, "使用默认值"},
      {"SettingSfxAction", "\"half\"", 0.5f, "使用默认值"},
      {"assistGameSpeed", "0.2", 0.5f, "超出范围"},
      {"assistGameSpeed", "3", 1.0f, "超出范围"},
      {"assistTextScale", "1.3", 1.25f, "超出范围"},
      {"assistTextScale", "9", 1.5f, "超出范围"},
      {"assistTextScale", "\"big\"", 1.0f, "使用默认值"},
  };
  auto value = [](const PlayerData& d, const std::string& m) {
    if (m == "settingSoundVolumeAll") return d.settingSoundVolumeAll;
    if (m == "settingSoundVolumeBGM") return d.settingSoundVolumeBGM;
    if (m == "settingSoundVolumeBreath") return d.settingSoundVolumeBreath;
    if (m == "settingSoundVolumeVFX") return d.settingSoundVolumeVFX;
    if (m == "SettingSfxAction") return d.SettingSfxAction;
    if (m == "assistGameSpeed") return d.assistGameSpeed;
    return d.assistTextScale;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " = " + c.json);
    WriteFile(File(), std::string(R"({"coins": 77, "unlockedStoryMode": 2, "capName": "斗笠1", ")") + c.member +
                          "\": " + c.json + "}");
    const size_t from = host.log().lines().size();
    EXPECT_NO_THROW(slm->Load());
    const PlayerData& d = SaveLoadManager::currentData;
    EXPECT_FLOAT_EQ(value(d, c.member), c.expected);
    EXPECT_EQ(d.coins, 77);
    EXPECT_EQ(d.unlockedStoryMode, 2);
    EXPECT_EQ(d.capName, "斗笠1");
    EXPECT_EQ(SaveLoadManager::lastLoadSource(), "file");
    bool warned = false;
    for (size_t i = from; i < host.log().lines().size(); ++i) {
      const auto& l = host.log().lines()[i];
      warned |= l.level == LogLevel::Warning && l.text.find(c.member) != std::string::npos &&
                l.text.find(c.logged) != std::string::npos;
    }
    EXPECT_TRUE(warned);
  }

  // The assists' switches of the wrong kind take their defaults; the right kind is kept.
  WriteFile(File(), R"({"coins": 5, "assistHoldFreeAim": 1, "assistReduceMotion": true,
                       "assistThreatShapes": "no"})");
  slm->Load();
  EXPECT_FALSE(SaveLoadManager::currentData.assistHoldFreeAim);
  EXPECT_TRUE(SaveLoadManager::currentData.assistReduceMotion);
  EXPECT_TRUE(SaveLoadManager::currentData.assistThreatShapes);
  EXPECT_EQ(SaveLoadManager::currentData.coins, 5);
  EXPECT_TRUE(host.log().Contains("assistHoldFreeAim", LogLevel::Warning));
  EXPECT_TRUE(host.log().Contains("assistThreatShapes", LogLevel::Warning));
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
}

/// Makes the data folder refuse the save and answers whether it took effect. Undone by Allow().
class WriteBlocker {
 public:
  virtual ~WriteBlocker() = default;
  virtual bool Block(const std::string& folder, const std::string& file) = 0;
  virtual void Allow(const std::string& folder, const std::string& file) = 0;
};

// A read-only folder. Root ignores folder permissions, so as root the save runs under an
// unprivileged effective user while the folder is blocked.
class ReadOnlyFolder : public WriteBlocker {
 public:
  bool Block(const std::string& folder, const std::string&) override {
    chmod(folder.c_str(), 0555);
    if (geteuid() == 0 && seteuid(65534) == 0) dropped_ = true;
    std::string probe = folder + "/probe", error;
    if (AtomicFile::Write(probe, "x", error)) {
      ::unlink(probe.c_str());
      Allow(folder, "");
      return false;
    }
    return true;
  }
  void Allow(const std::string& folder, const std::string&) override {
    if (dropped_ && seteuid(0) == 0) dropped_ = false;
    chmod(folder.c_str(), 0755);
  }

 private:
  bool dropped_ = false;
};

// A folder where the temporary file should go: the write cannot even start, whoever runs it.
class TempPathTaken : public WriteBlocker {
 public:
  bool Block(const std::string&, const std::string& file) override {
    return fs::create_directory(AtomicFile::TempPathFor(file));
  }
  void Allow(const std::string&, const std::string& file) override { fs::remove(AtomicFile::TempPathFor(file)); }
};

class SaveWriteFailureTest : public SaveTest {
 protected:
  void ExpectNothingLost(WriteBlocker& blocker, const char* reason) {
    SaveLoadManager::currentData.coins = 10;
    slm->Save();
    const std::string before = ReadFile(File());
    ASSERT_TRUE(blocker.Block(folder, File()))
        << "cannot make the folder refuse writes here (privileges that ignore permissions and no way to drop them)";

    SaveLoadManager::currentData.coins = 99;
    EXPECT_NO_THROW(slm->Save());
    EXPECT_TRUE(ErrorNames(0, File(), reason)) << "no error naming the file and \"" << reason << "\"";
    EXPECT_EQ(ReadFile(File()), before);  // the old file is untouched
    EXPECT_EQ(SaveLoadManager::currentData.coins, 99);
    EXPECT_TRUE(SaveLoadManager::DumpState()["unsaved"].get<bool>());

    // The next scene's load must not put the older file's 10 coins back.
    now += 60;
    slm->Load();
    EXPECT_EQ(SaveLoadManager::currentData.coins, 99);
    EXPECT_EQ(SaveLoadManager::lastLoadSource(), "memory");
    EXPECT_EQ(ReadFile(File()), before);

    blocker.Allow(folder, File());
    slm->Load();  // the disk takes writes again: the newer record is written, then read back
    EXPECT_EQ(SaveLoadManager::currentData.coins, 99);
    EXPECT_EQ(FileJson(File())["coins"], 99);
    EXPECT_EQ(FileJson(Backup())["coins"], 10);
    EXPECT_FALSE(SaveLoadManager::DumpState()["unsaved"].get<bool>());
    EXPECT_FALSE(fs::exists(File() + ".tmp"));
  }
};

TEST_F(SaveWriteFailureTest, AReadOnlyFolderLosesNothing) {
  ReadOnlyFolder blocker;
  if (!blocker.Block(folder, File()))
    GTEST_SKIP() << "folder permissions do not stop this user and it cannot drop its privileges; "
                    "TempPathTakenLosesNothing covers the failed write";
  blocker.Allow(folder, File());
  ExpectNothingLost(blocker, "Permission denied");
}

TEST_F(SaveWriteFailureTest, TempPathTakenLosesNothing) {
  TempPathTaken blocker;
  ExpectNothingLost(blocker, "Is a directory");
}

TEST_F(SaveWriteFailureTest, AFirstLaunchInAFolderThatRefusesWritesStillPlays) {
  ReadOnlyFolder readOnly;
  TempPathTaken taken;
  std::pair<const char*, WriteBlocker*> blockers[] = {{"read-only folder", &readOnly}, {"temp path taken", &taken}};
  int n = 0;
  for (auto& [name, blocker] : blockers) {
    SCOPED_TRACE(name);
    UseFolder("first" + std::to_string(n++));
    if (!blocker->Block(folder, File())) {
      std::cout << "[   NOTE   ] " << name << " not tried: folder permissions do not stop this user\n";
      continue;
    }
    const size_t mark = host.log().lines().size();
    SaveLoadManager::currentData = PlayerData();
    EXPECT_NO_THROW(slm->Load());
    blocker->Allow(folder, File());
    EXPECT_EQ(SaveLoadManager::lastLoadSource(), "new");
    EXPECT_EQ(SaveLoadManager::currentData.signInDays, 1);
    EXPECT_TRUE(ErrorNames(mark, File(), ""));
    EXPECT_FALSE(fs::is_regular_file(File()));
  }
}

TEST_F(SaveTest, TheRecordIsLoadedBeforeReadersStartWhereverTheySitInTheScene) {
  TypeRegistry::Register<RecordReader>("RecordReader");
  SaveLoadManager::currentData.coins = 321;
  slm->Save();
  SaveLoadManager::currentData = PlayerData();  // what a new run holds before any load
  host.SceneFromText(R"({"objects": [
    {"name": "Reader", "components": [{"type": "RecordReader"}]},
    {"name": "Save", "components": [{"type": "SaveLoadManager"}]}
  ]})");
  auto* reader = GameObject::Find("Reader")->GetComponent<RecordReader>();
  ASSERT_NE(reader, nullptr);
  host.Step(1);
  EXPECT_EQ(reader->coinsSeen, 321);
}

TEST_F(SaveTest, TheStateDumpCarriesTheRecord) {
  host.Step(1);
  SaveLoadManager::currentData.coins = 42;
  Json dump = Application::DumpState();
  ASSERT_TRUE(dump.contains("save"));
  EXPECT_EQ(dump["save"]["file"], File());
  EXPECT_EQ(dump["save"]["backup"], Backup());
  EXPECT_EQ(dump["save"]["loadedFrom"], "new");
  EXPECT_EQ(dump["save"]["record"]["coins"], 42);
  EXPECT_EQ(dump["save"]["record"]["capName"], "初始装备");
  EXPECT_EQ(dump["save"]["record"].size(), std::size(kKeys));
}

}  // namespace
