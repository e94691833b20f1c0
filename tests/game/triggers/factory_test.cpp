// The enemy factory: its batch timetable on engine time, the growing batch and template draw, the
// cap on the container, the level's hold on production, and where and how a new enemy appears.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "TriggerYard.h"
#include "enemies/EnemyFactory.h"
#include "engine/core/Template.h"

using engine::Vector3;
using trigger_yard::TriggerYard;

namespace {

/// A template whose enemy (behaviour off) carries its index in `enemyType`, placed 1 unit right of
/// where it is built.
engine::TemplateRef IndexedTemplate(int index) {
  const std::string text =
      R"({"name": "T)" + std::to_string(index) +
      R"(", "position": [1, 0], "components": [{"type": "Enemy", "enabled": false, "enemyType": )" +
      std::to_string(index) + "}]}";
  const std::string id = std::to_string(index);
  return engine::Template::FromText("t" + id + ".json", text);
}

class FactoryTest : public TriggerYard {
 protected:
  /// A factory with `templates` indexed templates, two spawn points and the container as its list.
  EnemyFactory* MakeFactory(int templates) {
    container = engine::GameObject::Create("Enemies")->transform();
    auto* f = engine::GameObject::Create("Factory")->AddComponent<EnemyFactory>();
    for (int i = 0; i < templates; ++i) f->enemyPrfabs.push_back(IndexedTemplate(i));
    for (float x : {-5.0f, 5.0f}) {
      engine::GameObject* p = engine::GameObject::Create("Spawn");
      p->transform()->set_position(Vector3(x, 0, 0));
      f->enemyPositions.emplace_back(p->transform());
    }
    f->enemyList = container;
    f->enemyProdueceNumber = 2;
    f->enemyProdueceMaxNumber = 4;
    f->enemyMaxNumber = 1000;
    f->enemyTime = 5;
    f->enemyUnlockTime = 1000;
    f->enemyTypeNumber = static_cast<int32_t>(templates);
    return f;
  }
  /// The template index of each enemy in the container, in order of arrival.
  std::vector<int> Kinds() const {
    std::vector<int> out;
    for (int i = 0; i < container->childCount(); ++i)
      out.push_back(container->GetChild(i)->GetComponent<Enemy>()->enemyType);
    return out;
  }

  engine::Transform* container = nullptr;
};

TEST_F(FactoryTest, BatchesOfTwoThreeFourFourAtOneSixElevenSixteenSeconds) {
  EnemyFactory* f = MakeFactory(3);
  struct Mark {
    float at;
    int total;
    int nextBatch;
  };
  // Each mark is checked just before (previous total) and just after its batch.
  const Mark marks[] = {{1, 2, 3}, {6, 5, 4}, {11, 9, 4}, {16, 13, 4}, {21, 17, 4}};
  float now = 0;
  int total = 0;
  for (const Mark& m : marks) {
    SCOPED_TRACE(::testing::Message() << "batch at " << m.at << " s");
    Run(m.at - 0.05f - now);
    EXPECT_EQ(container->childCount(), total);
    Run(0.1f);
    now = m.at + 0.05f;
    EXPECT_EQ(container->childCount(), m.total);
    EXPECT_EQ(f->enemyProdueceNumber, m.nextBatch);
    total = m.total;
  }
}

TEST_F(FactoryTest, BulletTimeSlowsTheTimetable) {
  MakeFactory(1);
  engine::Time::timeScale = 0.5f;
  Run(1.9f);
  EXPECT_EQ(container->childCount(), 0);
  Run(0.2f);
  EXPECT_EQ(container->childCount(), 2) << "the first batch after 1 s of scaled time";
  engine::Time::timeScale = 1.0f;
}

TEST_F(FactoryTest, TheDrawWidensByOneTemplatePerUnlockUpToTheTemplateCount) {
  EnemyFactory* f = MakeFactory(3);
  f->enemyTypeNumber = 0;
  f->enemyProdueceNumber = f->enemyProdueceMaxNumber = 50;
  // typeNumber 0 and 1 both draw only the first template; the count stops at three templates.
  const std::set<int> expected[] = {{0}, {0}, {0, 1}, {0, 1, 2}, {0, 1, 2}};
  for (int unlocks = 0; unlocks < 5; ++unlocks) {
    SCOPED_TRACE(::testing::Message() << unlocks << " unlocks");
    if (unlocks > 0) f->UnlockEnemy();
    EXPECT_EQ(f->enemyTypeNumber, std::min(unlocks, 3));
    const int before = container->childCount();
    f->ProduceByTime();
    std::vector<int> kinds = Kinds();
    EXPECT_EQ(std::set<int>(kinds.begin() + before, kinds.end()), expected[unlocks]);
  }
}

TEST_F(FactoryTest, UnlocksComeOnTheirOwnTimer) {
  EnemyFactory* f = MakeFactory(3);
  f->enemyTypeNumber = 0;
  f->enemyUnlockTime = 2;
  struct Mark {
    float at;
    int typeNumber;
  };
  float now = 0;
  for (Mark m : {Mark{0.9f, 0}, Mark{1.1f, 1}, Mark{2.9f, 1}, Mark{3.1f, 2}, Mark{5.1f, 3}, Mark{9.1f, 3}}) {
    Run(m.at - now);
    now = m.at;
    EXPECT_EQ(f->enemyTypeNumber, m.typeNumber) << "at " << m.at << " s";
  }
}

TEST_F(FactoryTest, ANumberOfTwoDigitsNamesTwoEnemiesOnePerDigit) {
  EnemyFactory* f = MakeFactory(12);
  f->enemyProdueceNumber = 1;
  // A seed whose first draw out of twelve has two digits.
  uint64_t seed = 1;
  int drawn = 0;
  for (;; ++seed) {
    engine::Random::InitState(seed);
    drawn = engine::Random::Range(0, 12);
    if (drawn >= 10) break;
  }
  engine::Random::InitState(seed);
  f->ProduceByTime();
  EXPECT_EQ(Kinds(), (std::vector<int>{1, drawn - 10}));
  EXPECT_EQ(f->enemyProdueceNumber, 2) << "the batch still grows by one";

  // The text form does the same when called directly.
  const int before = container->childCount();
  f->ProduceByString("12");
  std::vector<int> kinds = Kinds();
  EXPECT_EQ(std::vector<int>(kinds.begin() + before, kinds.end()), (std::vector<int>{1, 2}));
}

TEST_F(FactoryTest, WhileTheLevelHoldsProductionNoBatchComesAndTheBatchDoesNotGrow) {
  EnemyFactory* f = MakeFactory(2);
  bool isStop = true;
  links::FakeLevelRun run;
  run.Install();
  run.isStop = [&] { return isStop; };
  Run(12);
  EXPECT_EQ(container->childCount(), 0);
  EXPECT_EQ(f->enemyProdueceNumber, 2);
  isStop = false;
  Run(5);  // the batch at 16 s
  EXPECT_EQ(container->childCount(), 2);
  EXPECT_EQ(f->enemyProdueceNumber, 3);
}

TEST_F(FactoryTest, TheCapIsTestedOnceBeforeABatchAndCountsEveryChildOfTheContainer) {
  struct Case {
    int present;
    int expectAfter;
  };
  // 4 = the cap (held), 3 = one below (a full batch of 2 takes it to 5).
  for (Case c : {Case{4, 4}, Case{3, 5}, Case{0, 2}}) {
    SCOPED_TRACE(::testing::Message() << c.present << " already there");
    EnemyFactory* f = MakeFactory(1);
    f->enemyMaxNumber = 4;
    for (int i = 0; i < c.present; ++i) {
      // Dead bodies waiting to be removed are children like any other.
      Enemy* body = StillEnemy("Body");
      body->isDie = true;
      body->transform()->SetParent(container);
    }
    f->ProduceByTime();
    EXPECT_EQ(container->childCount(), c.expectAfter);
    engine::DestroyImmediate(f->gameObject());
    engine::DestroyImmediate(container->gameObject());
  }
}

TEST_F(FactoryTest, ANewEnemyStandsWhereItsTemplatePutsItFromTheSpawnPointUnderTheContainerAndPursuesFromAfar) {
  EnemyFactory* f = MakeFactory(1);
  container->set_position(Vector3(100, 100, 0));
  engine::Transform* point = f->enemyPositions[0].get();
  point->set_position(Vector3(5, 3, 0));
  point->set_eulerAngles(Vector3(0, 0, 90));
  engine::GameObject* g = f->ProduceEnemy(point, 0);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->transform()->parent(), container);
  const Vector3 at = g->transform()->position();
  EXPECT_NEAR(at.x, 5.0f, 1e-4f);
  EXPECT_NEAR(at.y, 4.0f, 1e-4f) << "the template's (1, 0) turned with the spawn point";
  EXPECT_NEAR(g->transform()->eulerAngles().z, 90.0f, 1e-3f);
  EXPECT_EQ(g->GetComponent<Enemy>()->pursuitDistance, 100.0f);
  EXPECT_EQ(point->childCount(), 0);
}

TEST_F(FactoryTest, SpawnPointsAreDrawnFromAllOfThem) {
  EnemyFactory* f = MakeFactory(1);
  f->ProduceByString(std::string(40, '0'));
  std::set<float> xs;
  for (int i = 0; i < container->childCount(); ++i) xs.insert(container->GetChild(i)->position().x);
  EXPECT_EQ(xs, (std::set<float>{-4.0f, 6.0f}));
}

TEST_F(FactoryTest, TheLevelsContainerReplacesTheOneSetAtStart) {
  EnemyFactory* f = MakeFactory(1);
  engine::Transform* levelList = engine::GameObject::Create("LevelEnemies")->transform();
  links::FakeLevelRun run;
  run.Install();
  run.enemyList = [&] { return levelList; };
  Run(1.1f);
  EXPECT_EQ(f->enemyList.get(), levelList);
  EXPECT_EQ(levelList->childCount(), 2);
  EXPECT_EQ(container->childCount(), 0);
}

TEST_F(FactoryTest, TextsNamingNoTemplateAreLoggedAndSkipped) {
  EnemyFactory* f = MakeFactory(2);
  f->ProduceByString("1x50");
  EXPECT_EQ(Kinds(), (std::vector<int>{1, 0}));
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 2u);
}

}  // namespace
