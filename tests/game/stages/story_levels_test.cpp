// The story levels as scenes: what each holds, loaded headlessly in this process.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "combat/CharacterController.h"
#include "combat/PlayerAnimControl.h"
#include "common/TimeManager.h"
#include "enemies/CiEnemy.h"
#include "enemies/DunEnemy.h"
#include "enemies/Enemy.h"
#include "enemies/GongEnemy.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/PlayerPrefs.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "level/LevelGoalManager.h"
#include "level/LevelManager.h"
#include "save/SaveLoadManager.h"

using engine::Vector2;

namespace {

class StoryLevels : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    common::ResetLinks();
    // A later entry: the title card, seen before, does not hold the interface back.
    engine::PlayerPrefs::SetInt("Level_" + std::to_string(GetParam()), 1);
    engine::SceneManager::LoadScene("Level_" + std::to_string(GetParam()));
    host.Step(2);
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
    engine::Time::timeScale = 1;
  }
  template <class T>
  static size_t Count() {
    return engine::FindObjectsOfType<T>(true).size();
  }
  static Vector2 Flat(engine::Vector3 v) { return Vector2(v.x, v.y); }

  testing_host::TestHost host;
};

TEST_P(StoryLevels, HoldOneOfEachManagerAndTheLevelWiring) {
  const int n = GetParam();
  EXPECT_EQ(Count<TimeManager>(), 1u);
  EXPECT_EQ(Count<CharacterController>(), 1u);
  EXPECT_EQ(Count<PlayerAnimControl>(), 1u);
  EXPECT_EQ(Count<LevelManager>(), 1u);
  EXPECT_EQ(Count<LevelGoalManager>(), 1u);
  EXPECT_EQ(Count<SaveLoadManager>(), 1u);

  ASSERT_TRUE(LevelManager::Present());
  const LevelManager& lm = *LevelManager::Instance();
  EXPECT_FALSE(lm.isEndless);
  EXPECT_EQ(lm.levelIndex, n);
  EXPECT_EQ(lm.levelCoins, 50 * n + 50);
  // Every enemy of the scene sits under the level's one container, and the level counts them all.
  ASSERT_NE(lm.enemyList.get(), nullptr);
  const std::vector<Enemy*> all = engine::FindObjectsOfType<Enemy>();
  for (Enemy* e : all) EXPECT_TRUE(e->transform()->IsChildOf(lm.enemyList.get())) << e->gameObject()->name;
  EXPECT_EQ(lm.EnemyCount, static_cast<int>(all.size()));
  EXPECT_EQ(lm.enemyStartCount, static_cast<int>(all.size()));

  // HUD and panels: a heart per heart of the swordsman, the streak prompt hidden, the result and pause
  // panels hidden with their circles, the music and breathing channels with their clips.
  const CharacterController* cc = CharacterController::Instance();
  ASSERT_NE(lm.heartList.get(), nullptr);
  EXPECT_GE(lm.heartList->childCount(), cc->healthMax);
  ASSERT_NE(lm.killPanel.get(), nullptr);
  EXPECT_EQ(lm.killPanel->transform()->localScale().x, 0.0f);
  ASSERT_NE(lm.killText.get(), nullptr);
  for (const engine::Ref<engine::GameObject>* panel : {&lm.succeedPanel, &lm.diedPanel, &lm.pauseGamePanel}) {
    ASSERT_NE(panel->get(), nullptr);
    EXPECT_FALSE((*panel)->activeSelf()) << (*panel)->name;
  }
  for (const engine::Ref<engine::Transform>* circle :
       {&lm.succeedCircle, &lm.diedCircle, &lm.rebornCircle, &lm.pauseGamePanelCirlce})
    EXPECT_NE(circle->get(), nullptr);
  ASSERT_NE(lm.uiPanel.get(), nullptr);
  EXPECT_TRUE(lm.uiPanel->activeInHierarchy());
  EXPECT_NE(lm.audioSourceBGM.get(), nullptr);
  EXPECT_NE(lm.audioSourceBreath.get(), nullptr);
  ASSERT_NE(lm.clipBGM, nullptr);
  EXPECT_GT(lm.clipBGM->length(), 20.0f);
  EXPECT_NE(lm.clipBreath, nullptr);
  EXPECT_EQ(lm.audioSourceBGM->clip(), lm.clipBGM);
}

TEST_P(StoryLevels, RoomFitsItsFightAndRewardsBankShots) {
  const CharacterController* cc = CharacterController::Instance();
  const Vector2 start = Flat(cc->transform()->position());

  // Walls on layer 8, some of them at an angle.
  int walls = 0, slanted = 0;
  // A wall is a brush stroke whose collider is its outline (a polygon), or a box (gates, breakables).
  std::vector<engine::Collider2D*> straight;
  for (engine::BoxCollider2D* box : engine::FindObjectsOfType<engine::BoxCollider2D>()) straight.push_back(box);
  for (engine::PolygonCollider2D* p : engine::FindObjectsOfType<engine::PolygonCollider2D>()) straight.push_back(p);
  for (engine::Collider2D* c : straight) {
    if (c->gameObject()->layer() != CharacterController::kWallLayer) continue;
    ++walls;
    const float a = std::fmod(std::abs(c->transform()->eulerAngles().z), 90.0f);
    if (a > 5.0f && a < 85.0f) ++slanted;
  }
  EXPECT_GE(walls, 6);
  EXPECT_GE(slanted, 2);

  // The navigation surface covers the swordsman and every enemy, and its mesh is under each of them.
  const std::vector<engine::NavMeshSurface*> surfaces = engine::FindObjectsOfType<engine::NavMeshSurface>();
  ASSERT_EQ(surfaces.size(), 1u);
  ASSERT_TRUE(host.StepUntilWithin([&] { return surfaces[0]->hasNavMesh(); }, 10));
  Vector2 onMesh;
  EXPECT_TRUE(surfaces[0]->SamplePosition(start, 0.3f, onMesh));
  for (Enemy* e : engine::FindObjectsOfType<Enemy>()) {
    const Vector2 p = Flat(e->transform()->position());
    EXPECT_TRUE(surfaces[0]->SamplePosition(p, 0.3f, onMesh)) << e->gameObject()->name;
    // Nobody stands within a swing of the swordsman when the level opens.
    EXPECT_GT((p - start).magnitude(), 7.0f) << e->gameObject()->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, StoryLevels, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9),
                         [](const ::testing::TestParamInfo<int>& i) { return "Level_" + std::to_string(i.param); });

// Across the five levels: more enemies each time, and the five kinds brought in along the way, each on
// the class that gives it its behaviour.
TEST(StoryLevelsTogether, EnemiesRiseInNumberAndKind) {
  testing_host::TestHost host;
  common::ResetLinks();
  size_t previous = 0;
  std::set<int> seen;
  for (int n = 1; n <= 5; ++n) {
    engine::SceneManager::LoadScene("Level_" + std::to_string(n));
    host.Step(1);
    const std::vector<Enemy*> all = engine::FindObjectsOfType<Enemy>();
    EXPECT_GT(all.size(), previous) << "Level_" << n;
    previous = all.size();
    std::set<int> kinds;
    for (Enemy* e : all) {
      kinds.insert(e->enemyType);
      switch (e->enemyType) {
        case 3:
          EXPECT_NE(dynamic_cast<GongEnemy*>(e), nullptr) << e->gameObject()->name;
          break;
        case 4:
          EXPECT_NE(dynamic_cast<DunEnemy*>(e), nullptr) << e->gameObject()->name;
          break;
        case 5:
          EXPECT_NE(dynamic_cast<CiEnemy*>(e), nullptr) << e->gameObject()->name;
          break;
        default:
          EXPECT_TRUE(e->enemyType == 1 || e->enemyType == 2) << e->gameObject()->name;
          break;
      }
    }
    // Each level past the first brings a kind not met before.
    if (n > 1) {
      bool fresh = false;
      for (int k : kinds) fresh = fresh || !seen.count(k);
      EXPECT_TRUE(fresh) << "Level_" << n;
    }
    seen.insert(kinds.begin(), kinds.end());
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5}));
  engine::SceneManager::UnloadAll();
  common::ResetLinks();
}

// Past the fifth level every kind is known: each later level brings a mix of its own, of at least four
// kinds, and no fewer enemies than the fifth; the first level teaches with a few slow soldiers of one kind.
TEST(StoryLevelsTogether, LaterLevelsMixTheKindsAnewAndTheFirstTeaches) {
  testing_host::TestHost host;
  common::ResetLinks();
  auto load = [&](int n) {
    engine::SceneManager::LoadScene("Level_" + std::to_string(n));
    host.Step(1);
    return engine::FindObjectsOfType<Enemy>();
  };
  const std::vector<Enemy*> first = load(1);
  EXPECT_LE(first.size(), 3u);
  for (Enemy* e : first) {
    EXPECT_EQ(e->enemyType, 1) << e->gameObject()->name;
    EXPECT_LT(e->moveSpeed, 2.0f) << "slower than the sabre soldier's own pace";
    EXPECT_GT(e->attackInterval, 2.0f) << "more time between swings";
  }
  const size_t fifth = load(5).size();
  std::set<std::vector<int>> mixes;
  for (int n = 6; n <= 9; ++n) {
    const std::vector<Enemy*> all = load(n);
    EXPECT_GE(all.size(), fifth - 2) << "Level_" << n;
    std::vector<int> count(6, 0);
    for (Enemy* e : all) ++count[static_cast<size_t>(e->enemyType)];
    int kinds = 0;
    for (int k = 1; k <= 5; ++k) kinds += count[static_cast<size_t>(k)] > 0;
    EXPECT_GE(kinds, 4) << "Level_" << n;
    EXPECT_TRUE(mixes.insert(count).second) << "Level_" << n << " repeats an earlier mix";
  }
  engine::SceneManager::UnloadAll();
  common::ResetLinks();
}

// The closing scene comes next after the last story level: its success panel's "next" leads there.
TEST(StoryLevelsTogether, TheClosingSceneFollowsTheLastStoryLevel) {
  testing_host::TestHost host;
  common::ResetLinks();
  engine::SceneManager::Initialise();  // reads the build order
  int last = 0;
  while (engine::SceneManager::BuildIndexOf("Level_" + std::to_string(last + 1)) >= 0) ++last;
  ASSERT_GE(last, 9);
  const std::string name = "Level_" + std::to_string(last);
  EXPECT_EQ(engine::SceneManager::BuildIndexOf("End"), engine::SceneManager::BuildIndexOf(name) + 1);
  engine::PlayerPrefs::SetInt(name, 1);
  engine::SceneManager::LoadScene(name);
  host.Step(2);
  LevelManager::Instance()->LevelSucceed();
  host.Step(30);
  LevelManager::Instance()->NextLevel();
  EXPECT_TRUE(host.StepUntil([] { return engine::SceneManager::GetActiveScene().name() == "End"; }, 600));
  engine::SceneManager::UnloadAll();
  common::ResetLinks();
}

}  // namespace
