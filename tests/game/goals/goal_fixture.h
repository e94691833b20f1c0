#pragma once
// A level scene for the goal tests: the save manager on a fresh data folder, the goal tracker, a
// catalogue imported from a table the test writes, and the level run's side of the links (endless or
// story, its streak and goal coins, its mission display with real mission items and pop-ups).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "level/LevelGoalDB.h"
#include "level/LevelGoalManager.h"
#include "level/MissionItem.h"
#include "save/SaveLoadManager.h"

namespace goal_test {

using quorvel::scripts::contentDB::LevelGoalDB;

using testing_host::ReadFile;

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

/// A catalogue imported from table rows ("id,name,desc,type,,,reward,amount" each), header added.
inline std::shared_ptr<LevelGoalDB> Catalogue(const std::vector<std::string>& rows) {
  auto db = std::make_shared<LevelGoalDB>();
  db->csv = "id,name,desc,type,kind,icon,reward,amount\n";
  for (const std::string& r : rows) db->csv += r + "\n";
  db->Read();
  return db;
}

/// The level run as the goal code reaches it through its links.
struct LevelRun : common::IGoalHost {
  bool endless = true;
  int killDouble = 0;
  int killMission = 0;
  int missionIndex = 0;
  std::vector<engine::Ref<MissionItem>> endlessLevelMission;
  engine::Ref<engine::Transform> missionList;
  engine::TemplateRef missionPrefab;

  LevelRun() = default;
  LevelRun(const LevelRun&) = delete;
  LevelRun& operator=(const LevelRun&) = delete;
  ~LevelRun() override { common::Link<common::IGoalHost>::Unregister(this); }
  void Install() { common::Link<common::IGoalHost>::Register(this); }

  bool IsEndless() const override { return endless; }
  void AddKillDouble(int n) override { killDouble += n; }
  void AddKillMission(int n) override { killMission += n; }
  int MissionIndex() const override { return missionIndex; }
  void SetMissionIndex(int i) override { missionIndex = i; }
  std::vector<MissionItem*> EndlessLevelMission() const override {
    std::vector<MissionItem*> out;
    for (auto& r : endlessLevelMission)
      if (r) out.push_back(r.get());
    return out;
  }
  engine::Transform* MissionList() const override { return missionList.get(); }
  std::shared_ptr<const engine::Template> MissionPrefab() const override { return missionPrefab; }
};

class GoalScene : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("goals_test_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::Platform::SetPersistentDataPath(folder.string() + "/");  // the save inside the folder
    host.EmptyScene("Level_Endless");
    common::ResetLinks();
    common::ResetLinks();
    achievements.Install();
    achievements.finish = [this](const std::string& id) { reported.push_back(id); };
    SaveLoadManager::currentData = PlayerData();
    save = engine::GameObject::Create("SaveLoadManager")->AddComponent<SaveLoadManager>();
  }

  void TearDown() override {
    common::ResetLinks();
    LevelGoalDB::set_instance(nullptr);
    common::ResetLinks();
    engine::Time::timeScale = 1.0f;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  /// Installs the catalogue, the level run's links (unless `linkLevel` is false) and the tracker, then runs the first
  /// frame (the record is loaded, the tracker starts its run).
  void Start(std::shared_ptr<LevelGoalDB> db, bool endless, bool linkLevel = true) {
    LevelGoalDB::set_instance(std::move(db));
    level.endless = endless;
    if (linkLevel) level.Install();
    tracker = engine::GameObject::Create("LevelGoalManager")->AddComponent<LevelGoalManager>();
    host.Step(1);
  }

  /// A canvas with `n` mission items of the endless HUD and the pop-up list, from the game's templates.
  void BuildMissionDisplay(int n) {
    auto* canvas = engine::GameObject::Create("MainCanvas");
    canvas->AddComponent<engine::ui::Canvas>();
    auto item = engine::Template::Load("templates/mission_item.json");
    for (int i = 0; i < n; ++i) {
      engine::GameObject* g = engine::Instantiate(item, canvas->transform());
      level.endlessLevelMission.push_back(g->GetComponent<MissionItem>());
    }
    auto* list = engine::GameObject::Create("MissionList");
    list->transform()->SetParent(canvas->transform(), false);
    level.missionList = list->transform();
    level.missionPrefab = engine::Template::Load("templates/mission_popup.json");
  }

  PlayerData& record() { return SaveLoadManager::currentData; }
  /// The record as the save file holds it now.
  nlohmann::json SavedFile() const { return nlohmann::json::parse(ReadFile(folder / "savedata.json")); }
  std::vector<LevelGoal>& goals() { return LevelGoalManager::levelGoals(); }

  testing_host::TestHost host;
  std::filesystem::path folder;
  SaveLoadManager* save = nullptr;
  LevelGoalManager* tracker = nullptr;
  LevelRun level;
  std::vector<std::string> reported;
  links::FakeAchievements achievements;  // the store's achievements, recording into `reported`
};

}  // namespace goal_test
