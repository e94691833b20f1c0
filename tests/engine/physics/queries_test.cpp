// Ray casts, circle casts, overlaps and closest points against the walls and enemies of a level.
#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using QueriesTest = PhysicsTest;

// A ray against walls of each shape: where it touches, the normal there, and how far it went.
TEST_F(QueriesTest, RayHitsTheNearestWallWithItsPointNormalAndDistance) {
  Wall("box", {5, 0}, {2, 4});
  Wall("diamond", {0, 6}, {std::sqrt(2.0f), std::sqrt(2.0f)}, 45);  // corners 1 from its centre
  Place("pillar", {-6, 0}, kWall)->AddComponent<CircleCollider2D>()->set_radius(1.5f);
  auto* line = Place("fence", {0, -5}, kWall)->AddComponent<EdgeCollider2D>();
  line->set_points({{-3, 0}, {3, 0}});
  auto* notch = Place("notch", {10, 10}, kWall)->AddComponent<PolygonCollider2D>();
  notch->set_points({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {0, 2}});  // an L; (1, 3) is outside it

  struct Case {
    const char* name;
    Vector2 origin, dir;
    float distance;
    const char* hit;
    Vector2 point, normal;
    float travelled;
  } cases[] = {
      {"box face", {0, 0}, {1, 0}, 10, "box", {4, 0}, {-1, 0}, 4},
      {"box from above", {5, 9}, {0, -1}, 20, "box", {5, 2}, {0, 1}, 7},
      {"diamond corner face",
       {-3, 3.5f},
       {1, 1},
       20,
       "diamond",
       {-0.75f, 5.75f},
       {-std::sqrt(0.5f), -std::sqrt(0.5f)},
       std::sqrt(2.0f) * 2.25f},
      {"pillar", {-6, 5}, {0, -1}, 10, "pillar", {-6, 1.5f}, {0, 1}, 3.5f},
      {"fence from below", {1, -9}, {0, 1}, 10, "fence", {1, -5}, {0, -1}, 4},
      {"fence from above", {1, -1}, {0, 1 * -1.0f}, 10, "fence", {1, -5}, {0, 1}, 4},
      {"into the notch", {11, 16}, {0, -1}, 20, "notch", {11, 12}, {0, 1}, 4},
      {"notch inner wall", {10.5f, 13}, {1, 0}, 20, "notch", {12, 13}, {-1, 0}, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaycastHit2D hit = Physics2D::Raycast(c.origin, c.dir, c.distance, kWallMask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject()->name, c.hit);
    ExpectNear(hit.point, c.point);
    ExpectNear(hit.normal, c.normal);
    EXPECT_NEAR(hit.distance, c.travelled, 1e-4f);
    EXPECT_NEAR(hit.fraction, c.travelled / c.distance, 1e-5f);
  }
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 3.9f, kWallMask)) << "too short to reach the box";
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 1}, 20, kWallMask)) << "between the walls";
}

TEST_F(QueriesTest, MaskDecidesWhatTheRayCanHit) {
  Wall("wall", {6, 0}, {1, 10});
  Enemy("enemy", {3, 0});
  Place("ignored", {1.5f, 0}, 2)->AddComponent<BoxCollider2D>();  // "Ignore Raycast"

  struct Case {
    int mask;
    const char* hit;  // nullptr: nothing
  } cases[] = {
      {kWallMask, "wall"},
      {kEnemyMask, "enemy"},
      {kWallMask | kEnemyMask, "enemy"},
      {1 << kFragment, nullptr},
      {Physics2D::DefaultRaycastLayers, "enemy"},
      {Physics2D::AllLayers, "ignored"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 20, c.mask);
    if (!c.hit) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject()->name, c.hit);
  }
  auto all = Physics2D::RaycastAll({0, 0}, {1, 0}, 20, kWallMask | kEnemyMask);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider->gameObject()->name, "enemy");
  EXPECT_NEAR(all[0].distance, 2.5f, 1e-4f);
  EXPECT_EQ(all[1].collider->gameObject()->name, "wall");
  EXPECT_NEAR(all[1].distance, 5.5f, 1e-4f);
}

TEST_F(QueriesTest, RayStartingInsideAColliderReportsItAtDistanceZero) {
  BoxCollider2D* wall = Wall("wall", {0, 0}, {4, 4});
  Wall("beyond", {10, 0}, {2, 2});
  struct Case {
    Vector2 origin, dir;
  } cases[] = {{{0, 0}, {1, 0}}, {{1.5f, -1}, {0, 1}}, {{-1, 1}, {1, 1}}};
  for (const Case& c : cases) {
    RaycastHit2D hit = Physics2D::Raycast(c.origin, c.dir, 20, kWallMask);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider.get(), wall);
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.fraction, 0.0f);
    ExpectNear(hit.point, c.origin);
    ExpectNear(hit.normal, -c.dir.normalized());
  }
  // Started just outside, the same ray meets the wall's face instead.
  RaycastHit2D outside = Physics2D::Raycast({-2.001f, 0}, {-1, 0}, 20, kWallMask);
  EXPECT_FALSE(outside);
}

TEST_F(QueriesTest, TriggersAreHitUnlessQueriesSkipThem) {
  auto* zone = Enemy("zone", {3, 0});
  zone->set_isTrigger(true);
  EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}, 10, kEnemyMask));
  Physics2D::set_queriesHitTriggers(false);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 10, kEnemyMask));
  EXPECT_TRUE(Physics2D::OverlapCircleAll({3, 0}, 1, kEnemyMask).empty());
}

// The dash's sweep: a circle pushed along a line of enemies meets them in the order it reaches them.
TEST_F(QueriesTest, CircleCastAllReturnsEnemiesAlongTheLineNearestFirst) {
  // Made out of order, so the answer's order comes from the distances.
  Enemy("e6", {6, 0});
  Enemy("e2", {2, 0.8f});
  Enemy("far", {10, 0});
  Enemy("e4", {4, -0.3f});
  Enemy("aside", {5, 3});
  Enemy("behind", {-3, 0});
  Enemy("start", {0.5f, 0.5f});
  Enemy("e8", {8, 0}, 1.0f);
  Wall("wall", {3, 0}, {0.2f, 4});  // another layer: not reported

  const float r = 1.0f;
  auto hits = Physics2D::CircleCastAll({0, 0}, r, {1, 0}, 7.5f, kEnemyMask);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.collider->gameObject()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"start", "e2", "e4", "e6", "e8"}));
  ASSERT_EQ(hits.size(), 5u);

  // Overlapping at the start: distance 0, facing back, the enemy's point nearest the origin.
  EXPECT_EQ(hits[0].distance, 0.0f);
  ExpectNear(hits[0].normal, {-1, 0});
  ExpectNear(hits[0].point, Vector2(0.5f, 0.5f) - Vector2(0.5f, 0.5f).normalized() * 0.5f);
  // e6 straight ahead: touched when the centres are 1.5 apart.
  EXPECT_NEAR(hits[3].distance, 4.5f, 1e-4f);
  ExpectNear(hits[3].centroid, {4.5f, 0});
  ExpectNear(hits[3].point, {5.5f, 0});
  ExpectNear(hits[3].normal, {-1, 0});
  EXPECT_NEAR(hits[3].fraction, 4.5f / 7.5f, 1e-5f);
  // e2 off the line by 0.8: touched where the centres are 1.5 apart.
  float dx = std::sqrt(1.5f * 1.5f - 0.8f * 0.8f);
  EXPECT_NEAR(hits[1].distance, 2 - dx, 1e-4f);
  // e8 with radius 1: 2 apart.
  EXPECT_NEAR(hits[4].distance, 6.0f, 1e-4f);

  RaycastHit2D first = Physics2D::CircleCast({1.6f, -3}, 0.5f, {0, 1}, 10, kEnemyMask);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.collider->gameObject()->name, "e2");
}

TEST_F(QueriesTest, CircleCastTouchesWallFacesAndCorners) {
  BoxCollider2D* box = Wall("box", {0, 0}, {2, 2});
  struct Case {
    Vector2 origin, dir;
    float distance;
    Vector2 normal, point;
  } cases[] = {
      {{-5, 0}, {1, 0}, 3.5f, {-1, 0}, {-1, 0}},                                                    // face
      {{-5, -5}, {1, 1}, std::sqrt(32.0f) - 0.5f, {-std::sqrt(0.5f), -std::sqrt(0.5f)}, {-1, -1}},  // corner
  };
  for (const Case& c : cases) {
    auto hits = Physics2D::CircleCastAll(c.origin, 0.5f, c.dir, 20, kWallMask);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].collider.get(), box);
    EXPECT_NEAR(hits[0].distance, c.distance, 1e-4f);
    ExpectNear(hits[0].normal, c.normal);
    ExpectNear(hits[0].point, c.point);
  }
}

TEST_F(QueriesTest, OverlapCircleFindsWhatTouchesTheCircle) {
  Enemy("near", {1, 0});
  Enemy("touching", {0, 2.5f});  // edge exactly on the circle of 2
  Enemy("outside", {3, 0});
  Wall("wall", {-2.5f, 0}, {2, 2});  // its face at -1.5
  auto found = Physics2D::OverlapCircleAll({0, 0}, 2, kEnemyMask);
  std::vector<std::string> names;
  for (auto* c : found) names.push_back(c->gameObject()->name);
  EXPECT_EQ(names, (std::vector<std::string>{"near", "touching"}));
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 2, kWallMask).size(), 1u);
  EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 2, kWallMask | kEnemyMask).size(), 3u);
  ASSERT_NE(Physics2D::OverlapCircle({0, 0}, 2, kEnemyMask), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 2, kEnemyMask)->gameObject()->name, "near");
  EXPECT_EQ(Physics2D::OverlapPoint({-2.5f, 0.5f}, kWallMask)->gameObject()->name, "wall");
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, Physics2D::AllLayers), nullptr);
}

// The player's push out of walls asks for the wall's point nearest to him.
TEST_F(QueriesTest, ClosestPointIsOnTheColliderOrThePointItselfInside) {
  BoxCollider2D* box = Wall("box", {0, 0}, {4, 2});
  BoxCollider2D* turned = Wall("turned", {10, 0}, {2, 2}, 45);
  CircleCollider2D* ring = Enemy("ring", {0, 10}, 2);
  auto* l = Place("L", {-10, 0}, kWall)->AddComponent<PolygonCollider2D>();
  l->set_points({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}, {0, 2}});
  struct Case {
    Collider2D* c;
    Vector2 p, expected;
  } cases[] = {
      {box, {5, 0}, {2, 0}},          // beside a face
      {box, {3, 4}, {2, 1}},          // beyond a corner
      {box, {-1, 0.5f}, {-1, 0.5f}},  // inside
      {turned, {13, 0}, {10 + std::sqrt(2.0f), 0}},
      {ring, {0, 5}, {0, 8}},
      {ring, {1, 10}, {1, 10}},
      {l, {-9.5f, 3}, {-9.5f, 2}},     // in the notch, nearer the lower arm
      {l, {-8.5f, 3.9f}, {-8, 3.9f}},  // in the notch, nearer the upper arm
      {l, {-7, 3}, {-7, 3}},           // inside the upper arm
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c->gameObject()->name);
    ExpectNear(c.c->ClosestPoint(c.p), c.expected);
    EXPECT_NEAR(c.c->Distance(c.p), (c.expected - c.p).magnitude(), 1e-4f);
  }
  EXPECT_GE(l->pieceCount(), 2);  // concave: more than one convex piece
  EXPECT_LE(l->pieceCount(), 3);
}

// The wall's placement follows its object: moved, turned or scaled walls are met where they are.
TEST_F(QueriesTest, MovedTurnedAndScaledCollidersAreMetWhereTheyAre) {
  BoxCollider2D* wall = Wall("wall", {5, 0}, {1, 1});
  Transform* t = wall->transform();
  t->set_localScale(Vector3(2, 4, 1));
  Physics2D::SyncTransforms();
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 10, kWallMask);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.distance, 4, 1e-4f);
  EXPECT_TRUE(Physics2D::OverlapPoint({5, 1.9f}, kWallMask));

  t->set_position(Vector3(8, 0, 0));
  EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}, 10, kWallMask).distance, 4, 1e-4f) << "not synced yet";
  Physics2D::SyncTransforms();
  EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}, 10, kWallMask).distance, 7, 1e-4f);

  wall->set_offset({0, 1});  // local units: 4 world units up
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 10, kWallMask)) << "lifted out of the ray's way";
  EXPECT_TRUE(Physics2D::Raycast({0, 4}, {1, 0}, 10, kWallMask));
}

}  // namespace
}  // namespace physics_test
