// The bounce-path planner against real walls: corner points, running lengths, refunds, the aim line,
// the end marker, the one-frame arrows, and the two refusals (no arrow template, wedged in a wall).
#include <cmath>

#include "dash_fixture.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using dash_test::DashArena;

namespace {

constexpr float kEps = 2e-3f;

int CountNamed(const std::string& name) {
  int n = 0;
  for (GameObject* g : Scene::Active().AllObjects())
    if (g->name == name) ++n;
  return n;
}

class PlannerTest : public DashArena {
 protected:
  void SetUp() override {
    DashArena::SetUp();
    host.Step(1);  // Start: the player records where he stands
  }
  /// Plans with `T` seconds of breath toward `dir` from where the player stands.
  void Plan(float T, Vector2 dir, bool real) {
    player->inAccumulatedTime = T;
    player->direction = dir;
    player->CalculateBouncePoint(real);
  }
};

TEST_F(PlannerTest, PathsByWallsBreathAndRefund) {
  const float r2 = std::sqrt(2.0f);
  const Vector2 diag{1 / r2, 1 / r2};
  const Vector2 back{-1 / r2, 1 / r2};
  struct Case {
    const char* name;
    std::vector<std::pair<Vector2, Vector2>> walls;  // centre, size
    float T;
    Vector2 dir;
    bool real;
    float fullDashDistance;
    float bounceRegenRatio;
    std::vector<Vector2> points;
    std::vector<float> sums;
    float totalTravel;
    float disappear;
  } cases[] = {
      {"no wall", {}, 1.0f, {1, 0}, false, 8, 0, {{0, 0}, {4, 0}}, {0, 4}, 4, 0.4f * 0.25f},
      {"no wall, tap preview grows with the tap",
       {},
       0.25f,
       {0, 1},
       false,
       8,
       0,
       {{0, 0}, {0, 0.5f}},
       {0, 0.5f},
       0.5f,
       0.4f * 0.5f},
      {"no wall, tap's real path is the whole short dash",
       {},
       0.25f,
       {0, 1},
       true,
       8,
       0,
       {{0, 0}, {0, 1}},
       {0, 1},
       1,
       0.4f * 0.5f},
      {"one bounce off a wall at 45 degrees",
       {{{3.5f, 0}, {1, 40}}},
       2.0f,
       diag,
       false,
       8,
       0,
       {{0, 0}, {2.999f, 3}, Vector2{2.999f, 3} + back * (8 - 3 * r2)},
       {0, 3 * r2, 8},
       8,
       0.4f},
      {"two bounces in a corridor",
       {{{3.5f, 0}, {1, 40}}, {{-3.5f, 0}, {1, 40}}},
       2.0f,
       diag,
       false,
       16,
       0,
       {{0, 0}, {2.999f, 3}, {-2.999f, 8.999f}, Vector2{-2.999f, 8.999f} + diag * (16 - 3 * r2 - 5.999f * r2)},
       {0, 3 * r2, 3 * r2 + 5.999f * r2, 16},
       16,
       0.4f},
      {"half of each bounced segment comes back",
       {{{3.5f, 0}, {1, 40}}},
       2.0f,
       {1, 0},
       false,
       8,
       0.5f,
       {{0, 0}, {2.999f, 0}, {2.999f - 6.5f, 0}},
       {0, 3, 9.5f},
       9.5f,
       0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GameObject*> made;
    for (auto& [centre, size] : c.walls) made.push_back(Wall(centre, size));
    player->fullDashDistance = c.fullDashDistance;
    player->bounceRegenRatio = c.bounceRegenRatio;
    Plan(c.T, c.dir, c.real);

    ASSERT_EQ(player->bouncePointList.size(), c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(player->bouncePointList[i].x, c.points[i].x, kEps) << "point " << i;
      EXPECT_NEAR(player->bouncePointList[i].y, c.points[i].y, kEps) << "point " << i;
      EXPECT_NEAR(player->sumDistanceList[i], c.sums[i], kEps) << "sum " << i;
    }
    EXPECT_NEAR(player->totalTravel, c.totalTravel, kEps);
    // A complete walk spends its budget, and its running length ends at the whole length.
    EXPECT_LE(player->remainedDistance, 0.0f);
    EXPECT_NEAR(player->sumDistanceList.back(), player->totalTravel, kEps);
    EXPECT_NEAR(aim->disappear, c.disappear, 1e-5f);
    EXPECT_FALSE(aim->ifDisappear);
    EXPECT_EQ(aim->points.size(), player->bouncePointList.size());
    const Vector3 end = marker->transform()->position();
    EXPECT_NEAR(end.x, c.points.back().x, kEps);
    EXPECT_NEAR(end.y, c.points.back().y, kEps);

    // One arrow per segment this frame (the last one kept as arrowInstance), none by the next frame.
    EXPECT_EQ(CountNamed("Arrow"), static_cast<int>(c.points.size()) - 1);
    host.Step(2);
    EXPECT_EQ(CountNamed("Arrow"), 0);
    for (GameObject* w : made) DestroyImmediate(w);
  }
}

TEST_F(PlannerTest, LastArrowPointsBackAlongItsSegmentAndStretchesOverIt) {
  Plan(1.0f, {1, 0}, false);  // one segment of 4
  GameObject* a = player->arrowInstance.get();
  ASSERT_NE(a, nullptr);
  const Vector3 up = a->transform()->up();
  EXPECT_NEAR(up.x, -1.0f, 1e-4f);
  EXPECT_NEAR(up.y, 0.0f, 1e-4f);
  auto* sr = a->GetComponent<SpriteRenderer>();
  ASSERT_NE(sr, nullptr);
  EXPECT_NEAR(sr->size.x, 1.0f, 1e-5f);
  EXPECT_NEAR(sr->size.y, 2.29f + (4.0f - 0.16f * 2.29f) / 0.16f, 1e-3f);
  host.Step(2);
  EXPECT_FALSE(player->arrowInstance);
}

TEST_F(PlannerTest, RayStartingOnAWallIsAcceptedOnce) {
  Wall({3.5f, 0}, {1, 40});
  player->playerPos = {2.995f, 0};
  Plan(1.0f, {1, 0}, false);
  ASSERT_EQ(player->bouncePointList.size(), 3u);
  EXPECT_NEAR(player->bouncePointList[1].x, 2.999f, kEps);
  EXPECT_NEAR(player->bouncePointList[2].x, 2.999f - (4.0f - 0.005f), kEps);
  EXPECT_FALSE(host.log().Contains("出现卡墙情况"));
}

TEST_F(PlannerTest, WedgedInAWallWarnsAndKeepsTheLineAndMarker) {
  Wall({0, 0}, {4, 4});  // the player stands inside it
  marker->transform()->set_position({9, 9, 0});
  aim->points = {{5, 5}, {6, 6}};
  Plan(1.0f, {1, 0}, false);
  EXPECT_TRUE(host.log().Contains("出现卡墙情况", LogLevel::Warning));
  // The partial walk: the start and the one accepted contact.
  EXPECT_EQ(player->bouncePointList.size(), 2u);
  EXPECT_EQ(player->sumDistanceList.size(), 2u);
  EXPECT_EQ(aim->points.size(), 2u);
  EXPECT_NEAR(aim->points[0].x, 5.0f, 1e-6f);
  EXPECT_NEAR(marker->transform()->position().x, 9.0f, 1e-6f);
}

TEST_F(PlannerTest, MissingArrowTemplate) {
  player->arrow = nullptr;
  // Open field: the last segment needs the arrow, so the plan fails there.
  try {
    Plan(1.0f, {1, 0}, false);
    ADD_FAILURE() << "expected the planner to refuse";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Player 预制体需要arrow引用 ");
  }
  EXPECT_EQ(player->bouncePointList.size(), 1u);

  // Bounce arrows are skipped without a word; the last segment still refuses.
  Wall({3.5f, 0}, {1, 40});
  EXPECT_THROW(Plan(2.0f, {1, 0}, false), std::runtime_error);
  EXPECT_EQ(player->bouncePointList.size(), 2u);
  EXPECT_EQ(CountNamed("Arrow"), 0);

  // In the frame routine the refusal ends that frame's work and is logged.
  PassCooldown();
  player->InputDown();
  ASSERT_EQ(player->state, CharacterState::In);
  host.Step(2);
  EXPECT_TRUE(host.log().Contains("Player 预制体需要arrow引用 ", LogLevel::Error));
}

}  // namespace
