// The goal table and its import: rows that cannot be read, the command that writes the catalogue
// asset (from code and through the game binary), and the shipped catalogue itself.
#include <cstdio>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "goal_fixture.h"
#include "level/GoalImport.h"

using namespace engine;
using goal_test::LevelGoalDB;
namespace fs = std::filesystem;

namespace {

const char* const kHeader = "成就标识,标题,描述,类型,分类,图标,奖励,数量\n";

// Gives each test its own scratch folder, named by process id and test name, so runs side by side
// do not overwrite each other's tables.
class GoalImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("goal_import_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    // The catalogue instance and the links are global. Both are dropped here so that the next test
    // does not start with this one's goals.
    LevelGoalDB::set_instance(nullptr);
    common::ResetLinks();
    std::error_code ec;
    // With an error code, a failed removal is ignored instead of throwing out of TearDown.
    fs::remove_all(dir, ec);
  }
  /// Runs the import on `table`; answers its status.
  int Import(const std::string& table) {
    goal_test::WriteFile(dir / "goals.csv", table);
    // SetUp does not create the "out" folder, so a successful import also shows that the command
    // makes the missing target folder.
    return RunGoalImport({(dir / "goals.csv").string(), (dir / "out" / "goals.json").string()});
  }
  /// An error logged since the start of the test that holds every one of `parts`.
  bool Logged(const std::vector<std::string>& parts) const {
    // All parts must stand in one and the same error line. Parts spread over several lines do not
    // count, which ties a fault to its line number.
    for (const LogLine& l : host.log().lines()) {
      if (l.level != LogLevel::Error) continue;
      bool all = true;
      for (const std::string& p : parts) all = all && l.text.find(p) != std::string::npos;
      if (all) return true;
    }
    return false;
  }
  testing_host::TestHost host;
  fs::path dir;
};

// Read is the lenient half of the import: a faulty row is reported but keeps its place in the
// list. The save lists finished goals by index, so dropping a row would shift the goals after it.
TEST_F(GoalImportTest, ReadKeepsBadRowsWithAmountZeroAndStopsAtAShortLine) {
  LevelGoalDB db;
  db.csv = std::string(kHeader) +
           "a_ok,好,好的,单局杀敌数,,,20,50\n"                       // line 2
           "b_reward,坏奖,奖励不是数,单局连杀,,,十,5\n"              // line 3: reward first, the row stops there
           "c_amount,坏量,数量不是数,单局连杀,,,30,许多\n"           // line 4: reward kept
           "d_type,坏类,类型不存在,单局跳舞,,,40,7\n"                // line 5: reward and amount read, amount reset
           "e_short,缺列,少了两列,单局连杀,,\n"                      // line 6: no reward column
           "f_spaces,空白,数字带空白,单局弹墙次数,,, 15 , +12 \r\n"  // line 7: tolerated
           "\n"                                                      // line 8: ends the table
           "g_after,之后,不再导入,单局连杀,,,1,1\n";
  // The capture has to exist before Read runs, because the messages checked below are logged
  // during that call.
  Debug::Capture log;
  EXPECT_EQ(db.Read(), 4);
  ASSERT_EQ(db.levelGoals.size(), 6u);
  for (size_t i = 0; i < db.levelGoals.size(); ++i) EXPECT_EQ(db.levelGoals[i].index, static_cast<int>(i));

  const LevelGoal& ok = db.levelGoals[0];
  EXPECT_EQ(ok.id, "a_ok");
  EXPECT_EQ(ok.name, "好");
  EXPECT_EQ(ok.desc, "好的");
  EXPECT_EQ(ok.type, LevelGoalType::KillAmount);
  EXPECT_EQ(ok.reward, 20);
  EXPECT_EQ(ok.amount, 50.0f);
  EXPECT_FALSE(ok.completed);

  // What survives depends on where reading stopped. In b_reward the 5 is never reached, c_amount
  // had stored its 30 before the amount failed, and d_type loses the 7 it had read.
  EXPECT_EQ(db.levelGoals[1].reward, 0);
  EXPECT_EQ(db.levelGoals[1].amount, 0.0f);
  EXPECT_EQ(db.levelGoals[2].reward, 30);
  EXPECT_EQ(db.levelGoals[2].amount, 0.0f);
  EXPECT_EQ(db.levelGoals[3].reward, 40);
  EXPECT_EQ(db.levelGoals[3].amount, 0.0f);
  EXPECT_EQ(db.levelGoals[3].type, LevelGoalType::KillStreak);  // the type it never got
  EXPECT_EQ(db.levelGoals[4].id, "e_short");
  EXPECT_EQ(db.levelGoals[4].amount, 0.0f);
  // The cells " 15 " and " +12 \r" give 15 and 12: blanks, a plus sign and the carriage return of
  // a Windows line ending do no harm.
  EXPECT_EQ(db.levelGoals[5].reward, 15);
  EXPECT_EQ(db.levelGoals[5].amount, 12.0f);
  EXPECT_EQ(db.levelGoals[5].type, LevelGoalType::bounceTime);

  EXPECT_TRUE(log.Contains("目标表第 3 行导入失败：奖励「十」不是整数", LogLevel::Error));
  EXPECT_TRUE(log.Contains("目标表第 4 行导入失败：数量「许多」不是数字", LogLevel::Error));
  EXPECT_TRUE(log.Contains("目标表第 5 行导入失败：类型「单局跳舞」不在类型表中", LogLevel::Error));
  // Columns count from 1. The five commas of e_short make six cells, so the seventh is the first
  // one missing.
  EXPECT_TRUE(log.Contains("目标表第 6 行导入失败：缺少第 7 列（奖励）", LogLevel::Error));
  EXPECT_EQ(log.Count(LogLevel::Error), 4u);

  // Read again from the same table: the list is rebuilt, not appended to.
  db.Read();
  EXPECT_EQ(db.levelGoals.size(), 6u);
}

TEST_F(GoalImportTest, EveryTypeKeyOfTheTableMapsToItsType) {
  LevelGoalDB db;
  // There are 25 types, 0 to 24, and Score has no key, which leaves 24. Together with the round
  // trip below, this proves that no two types share a key and no key is spare.
  EXPECT_EQ(db.map.size(), 24u);
  for (int t = 0; t <= 24; ++t) {
    const auto type = static_cast<LevelGoalType>(t);
    const std::string key = LevelGoalDB::KeyOf(type);
    if (type == LevelGoalType::Score) {
      EXPECT_EQ(key, "");
      continue;
    }
    // An assertion that stops the test, since at() on a missing key would throw.
    ASSERT_EQ(db.map.count(key), 1u) << t;
    EXPECT_EQ(db.map.at(key), type);
  }
  EXPECT_EQ(db.map.at("单局无损时间"), LevelGoalType::UnhurtTime);
  EXPECT_EQ(db.map.at("累计登录"), LevelGoalType::totalSingIn);
}

TEST_F(GoalImportTest, TheCommandWritesAnAssetThatLoadsBackAsTheTable) {
  const std::string table = std::string(kHeader) +
                            "kill_10,初试锋芒,斩敌十人,单局杀敌数,局内,剑,20,10\n"
                            "survive_1m,一炷香,坚持一分钟,单局存活时间,局内,香,30,60.5\n";
  ASSERT_EQ(Import(table), 0);
  const auto asset = nlohmann::json::parse(goal_test::ReadFile(dir / "out" / "goals.json"));
  // The asset carries its source table unchanged beside the goals parsed from it.
  EXPECT_EQ(asset["csv"], table);
  auto db = LevelGoalDB::FromJson(asset);
  ASSERT_EQ(db->levelGoals.size(), 2u);
  EXPECT_EQ(db->levelGoals[1].id, "survive_1m");
  EXPECT_EQ(db->levelGoals[1].name, "一炷香");
  EXPECT_EQ(db->levelGoals[1].desc, "坚持一分钟");
  EXPECT_EQ(db->levelGoals[1].type, LevelGoalType::Time);
  EXPECT_EQ(db->levelGoals[1].amount, 60.5f);
  EXPECT_EQ(db->levelGoals[1].reward, 30);
  EXPECT_EQ(db->levelGoals[1].index, 1);
  // The asset's text lists a goal's fields in their declaration order.
  const std::string text = goal_test::ReadFile(dir / "out" / "goals.json");
  // The order is checked on the raw text because nlohmann::json sorts object keys when it parses,
  // so the parsed asset could not show it.
  EXPECT_LT(text.find("\"id\""), text.find("\"index\""));
  EXPECT_LT(text.find("\"index\""), text.find("\"desc\""));
  EXPECT_LT(text.find("\"name\""), text.find("\"type\""));
  EXPECT_LT(text.find("\"save\""), text.find("\"reward\""));
}

// Unlike Read, the command takes all or nothing: one faulty row makes it return 1 and write no
// asset, even when the other rows are good.
TEST_F(GoalImportTest, TheCommandRefusesATableWithFaultsAndNamesTheirLines) {
  struct Case {
    const char* rows;
    std::vector<std::string> expected;  // parts of one error line
  };
  // Byte positions count from 1 within the line. In "b,乙\xff" the letter and comma take bytes 1
  // and 2 and 乙 takes 3 to 5, so the bad byte is the sixth. A character cut short is reported at
  // its first byte.
  const Case cases[] = {
      {"a,甲,甲,单局连杀,,,1,2\nb,乙,乙,单局连杀,,,x,2\n", {"第 3 行", "奖励「x」不是整数"}},
      {"Kill-1,甲,甲,单局连杀,,,1,2\n", {"第 2 行", "成就标识「Kill-1」不合规"}},
      {"a,甲,甲,单局连杀,,,1,2\na,乙,乙,单局连杀,,,1,2\n", {"第 3 行", "成就标识「a」重复"}},
      {"a,甲,甲,单局连杀,,,1,0\n", {"第 2 行", "数量应大于 0"}},
      {"a,甲,甲,单局连杀,,,-5,1\n", {"第 2 行", "奖励不能为负"}},
      {"a,,甲,单局连杀,,,1,1\n", {"第 2 行", "标题为空"}},
      {"a,甲,甲,单局连杀,,,1,1\nshort\nb,乙,乙,单局连杀,,,1,2\n", {"第 3 行", "其后还有 1 行未导入"}},
      {"", {"目标表中没有任何目标"}},
      {"a,甲,甲,单局连杀,,,1,2\nb,乙\xff,乙,单局连杀,,,1,2\n", {"第 3 行", "无效的 UTF-8 字节（第 6 个字节）"}},
      {"a,\xc0\xaf,甲,单局连杀,,,1,2\n", {"第 2 行", "无效的 UTF-8 字节（第 3 个字节）"}},  // an overlong '/'
      {"a,甲,甲,单局连杀,,,1,2\xe7\x94", {"第 2 行", "无效的 UTF-8 字节（第 29 个字节）"}},   // cut mid-character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    EXPECT_EQ(Import(std::string(kHeader) + c.rows), 1);
    // The log runs on through all cases, so the parts of a new case must not already fit an error
    // line of an earlier one.
    EXPECT_TRUE(Logged(c.expected));
    // The cases share one folder, so a file left behind by one would also fail those after it.
    EXPECT_FALSE(fs::exists(dir / "out" / "goals.json"));
    EXPECT_FALSE(fs::exists(dir / "out" / "goals.json.tmp"));
  }
  // Status 2 means wrong arguments; an input file that cannot be found gives 1, like a faulty
  // table.
  EXPECT_EQ(RunGoalImport({"only-one.csv"}), 2);
  EXPECT_EQ(RunGoalImport({(dir / "missing.csv").string(), (dir / "x.json").string()}), 1);
}

TEST_F(GoalImportTest, TheGameBinaryRunsTheImport) {
  // Runs the real binary through the shell, with error output merged into the text that is
  // searched. The paths are quoted in case the folder name holds spaces.
  auto run = [&](const std::string& table, std::string& output) {
    goal_test::WriteFile(dir / "goals.csv", table);
    const std::string cmd = std::string("\"") + GAME_BINARY + "\" --import-goals \"" + (dir / "goals.csv").string() +
                            "\" \"" + (dir / "goals.json").string() + "\" 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    char buf[512];
    output.clear();
    while (p && std::fgets(buf, sizeof buf, p)) output += buf;
    const int status = p ? ::pclose(p) : -1;
    // If the binary could not be started or was ended by a signal, the answer is -1, which matches
    // no status expected below.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  EXPECT_EQ(run(std::string(kHeader) + "a,甲,甲,单局连杀,,,1,2\nb,乙,乙,单局杀敌数,,,3,4\n", out), 0) << out;
  EXPECT_NE(out.find("已导入 2 个目标"), std::string::npos) << out;
  ASSERT_TRUE(fs::exists(dir / "goals.json"));
  EXPECT_EQ(LevelGoalDB::FromJson(nlohmann::json::parse(goal_test::ReadFile(dir / "goals.json")))->levelGoals.size(),
            2u);

  // The first run's asset must go, or the check that the refused import wrote nothing would find
  // the old file.
  fs::remove(dir / "goals.json");
  EXPECT_EQ(run(std::string(kHeader) + "a,甲,甲,单局连杀,,,1,2\nb,乙,乙,单局杀敌数,,,3,很多\n", out), 1) << out;
  EXPECT_NE(out.find("目标表第 3 行导入失败"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir / "goals.json"));

  // A byte that is not UTF-8 in a cell: the row is refused, nothing (not even a temp file) is left.
  EXPECT_EQ(run(std::string(kHeader) + "a,甲,甲,单局连杀,,,1,2\nb,乙,乙\xfe,单局杀敌数,,,3,4\n", out), 1) << out;
  EXPECT_NE(out.find("目标表第 3 行：含有无效的 UTF-8 字节"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir / "goals.json"));
  EXPECT_FALSE(fs::exists(dir / "goals.json.tmp"));
}

TEST_F(GoalImportTest, TheShippedCatalogueIsTheImportOfItsTable) {
  // The committed asset is exactly what the command makes of the committed table.
  const fs::path table = Assets::Resolve("Achievement/LevelGoalDB.csv");
  ASSERT_EQ(RunGoalImport({table.string(), (dir / "fresh.json").string()}), 0);
  // Compared byte for byte: a change to the table, or to how the command writes, needs the
  // committed JSON to be imported anew.
  EXPECT_EQ(goal_test::ReadFile(dir / "fresh.json"),
            goal_test::ReadFile(Assets::Resolve("Achievement/LevelGoalDB.json")));

  LevelGoalDB* db = LevelGoalDB::instance();
  ASSERT_NE(db, nullptr);
  EXPECT_GE(db->levelGoals.size(), 30u);
  std::set<LevelGoalType> types;
  for (size_t i = 0; i < db->levelGoals.size(); ++i) {
    const LevelGoal& g = db->levelGoals[i];
    EXPECT_EQ(g.index, static_cast<int>(i));
    EXPECT_FALSE(g.completed);
    // Stricter than the command, which refuses only negative rewards: a shipped goal must pay
    // something.
    EXPECT_GT(g.reward, 0) << g.id;
    types.insert(g.type);
  }
  // Each type that has a key needs at least one shipped goal, so a new key in the map also needs a
  // row in the table.
  for (const auto& [key, type] : db->map) EXPECT_EQ(types.count(type), 1u) << key;
}

TEST_F(GoalImportTest, TheCatalogueLoadsOnceAndTellsTheRecordWhichGoalsExist) {
  LevelGoalDB::set_instance(nullptr);
  // Asking about a goal does not load the catalogue. If it did, 100000 would be refused here as it
  // is below.
  EXPECT_TRUE(common::IGoalCatalogue::HasGoal(100000));  // no catalogue: the record keeps what it has
  LevelGoalDB* first = LevelGoalDB::instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LevelGoalDB::instance(), first);
  EXPECT_EQ(LevelGoalDB::loaded(), first);
  EXPECT_TRUE(common::IGoalCatalogue::HasGoal(0));
  EXPECT_FALSE(common::IGoalCatalogue::HasGoal(100000));
  EXPECT_FALSE(common::IGoalCatalogue::HasGoal(-1));
  ASSERT_NE(common::Link<common::IGoalCatalogue>::Get(), nullptr);
  EXPECT_EQ(common::Link<common::IGoalCatalogue>::Get()->GoalId(0), first->levelGoals[0].id);

  // A missing asset answers nothing, says why once, and leaves the record's goals alone.
  LevelGoalDB::set_instance(nullptr);
  // The asset root is global, so it is kept here and put back before the log is checked. The
  // checks in between are EXPECTs, which let the test run on to that line even when they fail.
  const fs::path root = Assets::Root();
  Assets::SetRoot(dir);
  EXPECT_EQ(LevelGoalDB::instance(), nullptr);
  EXPECT_EQ(LevelGoalDB::instance(), nullptr);
  EXPECT_TRUE(common::IGoalCatalogue::HasGoal(3));
  Assets::SetRoot(root);
  EXPECT_TRUE(host.log().Contains("资源缺失：Achievement/LevelGoalDB", LogLevel::Error));
  size_t lines = 0;
  // Adds 1 for each line that holds the text. The two failed calls above must give a total of one.
  for (const LogLine& l : host.log().lines()) lines += l.text.find("资源缺失") != std::string::npos;
  EXPECT_EQ(lines, 1u);
  // The next read tries again.
  EXPECT_NE(LevelGoalDB::instance(), nullptr);
}

}  // namespace
