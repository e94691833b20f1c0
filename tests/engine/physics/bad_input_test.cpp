// Values that would make no shape, no cast or no placement are refused with an error naming what
// was refused; the simulation goes on with everything else.
#include <cmath>
#include <functional>
#include <limits>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using BadInputTest = PhysicsTest;
// NaN compares unequal to everything, itself included, so these tests check refusals through the
// log and through values that must still hold, never by comparing with kNaN.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(BadInputTest, OutlinesThatMakeNoShapeAreRefusedNamingTheObject) {
  struct Case {
    const char* name;
    std::vector<Vector2> points;
    const char* error;  // nullptr: accepted
    bool simulated;
  } cases[] = {
      {"two points", {{0, 0}, {1, 0}}, "needs at least 3 points, got 2", true},  // the default square stays
      {"three in a row", {{0, 0}, {1, 0}, {2, 0}}, "fewer than three distinct corners", false},
      {"repeated corner", {{0, 0}, {0, 0}, {1, 1}}, "fewer than three distinct corners", false},
      {"NaN corner", {{0, 0}, {kNaN, 0}, {1, 1}}, "not a finite number", false},
      {"speck", {{0, 0}, {1e-4f, 0}, {0, 1e-4f}}, "too small to simulate", false},
      {"crossing", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "crosses itself", true},  // its hull stands in
      {"concave", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {0, 1}}, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case keeps earlier errors out of the count, which must be zero for
    // the concave outline.
    engine::Debug::Capture log;
    GameObject* g = Place(c.name, {0, 0}, kWall);
    auto* poly = g->AddComponent<PolygonCollider2D>();
    poly->set_points(c.points);
    Steps(1);
    if (c.error) {
      ASSERT_TRUE(log.Contains(c.error)) << (log.lines().empty() ? "" : log.lines().back().text);
      EXPECT_TRUE(log.Contains(std::string("PolygonCollider2D on '") + c.name + "'"));
    } else {
      EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);
    }
    EXPECT_EQ(poly->isSimulated(), c.simulated);
    // All cases share the origin and the wall layer. An outline left behind, such as the concave
    // one, would cover (0.2, 0.2) and make the overlap check at the end pass by itself.
    DestroyImmediate(g);
  }
  // A refused shape leaves the world working: a later, valid outline is simulated.
  auto* poly = Place("late", {0, 0}, kWall)->AddComponent<PolygonCollider2D>();
  // The row of three leaves the collider without a shape and the triangle gives it one. No step
  // runs in between or afterwards, so the shape must be there as soon as set_points returns. The
  // point queried is inside because 0.2 + 0.2 is less than 1.
  poly->set_points({{0, 0}, {1, 0}, {2, 0}});
  poly->set_points({{0, 0}, {1, 0}, {0, 1}});
  EXPECT_TRUE(poly->isSimulated());
  EXPECT_TRUE(Physics2D::OverlapPoint({0.2f, 0.2f}, kWallMask));
}

// Each of the six calls below must log exactly one error and change nothing. A size or offset with
// a single bad component is refused whole: {1, kNaN} must not leave a width of 1 behind.
TEST_F(BadInputTest, BadShapeValuesAreRefusedAndThePreviousOnesKept) {
  auto* circle = Enemy("ball", {0, 0}, 1);
  auto* box = Wall("crate", {5, 0}, {2, 2});
  auto* edge = Place("rail", {0, 5}, kWall)->AddComponent<EdgeCollider2D>();
  engine::Debug::Capture log;
  circle->set_radius(0);
  circle->set_radius(kNaN);
  box->set_size({0, 1});
  box->set_size({1, kNaN});
  box->set_offset({kNaN, 0});
  edge->set_points({{1, 1}});
  EXPECT_EQ(log.Count(LogLevel::Error), 6u);
  EXPECT_TRUE(log.Contains("CircleCollider2D on 'ball': radius 0"));
  EXPECT_TRUE(log.Contains("BoxCollider2D on 'crate': size (0, 1)"));
  EXPECT_TRUE(log.Contains("EdgeCollider2D on 'rail': a line needs at least 2 points, got 1"));
  EXPECT_EQ(circle->radius(), 1);
  EXPECT_EQ(box->size(), Vector2(2, 2));
  EXPECT_EQ(box->offset(), Vector2(0, 0));
  EXPECT_EQ(edge->points().size(), 2u);
  // The getters show only the stored values. This query shows that the simulated circle kept its
  // radius of 1 too, as 0.9 lies just inside it.
  EXPECT_TRUE(Physics2D::OverlapPoint({0.9f, 0}, kEnemyMask));
}

// The enemy covers x from 0.5 to 1.5, in reach of these queries if their bad value were a sensible
// one. An empty answer therefore comes from the refusal and not from a miss.
TEST_F(BadInputTest, CastsWithoutADirectionOrWithNaNsFindNothingAndSaySo) {
  Enemy("enemy", {1, 0});
  struct Case {
    const char* name;
    std::function<bool()> query;  // true when something was reported
    const char* error;
  } cases[] = {
      {"ray, zero direction",
       [] {
         return bool(Physics2D::Raycast({0, 0}, {0, 0}, 5, kEnemyMask));
       },
       "Physics2D.Raycast: the direction (0, 0) from (0, 0) has no length"},
      {"circle cast, zero direction",
       [] {
         // The circle already overlaps the enemy at its start, and a length of 0 is allowed for
         // rays, so only the missing direction can empty this result.
         return !Physics2D::CircleCastAll({1, 0}, 1, {0, 0}, 0, kEnemyMask).empty();
       },
       "Physics2D.CircleCastAll: the direction (0, 0) from (1, 0) has no length"},
      {"ray from NaN",
       [] {
         return bool(Physics2D::Raycast({kNaN, 0}, {1, 0}, 5, kEnemyMask));
       },
       "Physics2D.Raycast: the position (nan, 0) is not a number"},
      {"ray with NaN direction",
       [] {
         // A direction with a NaN in it is reported in the same words as a zero one.
         return bool(Physics2D::Raycast({0, 0}, {kNaN, 1}, 5, kEnemyMask));
       },
       "has no length"},
      {"ray with NaN distance",
       [] {
         return bool(Physics2D::Raycast({0, 0}, {1, 0}, kNaN, kEnemyMask));
       },
       "the distance from (0, 0) is not a number"},
      {"circle cast with negative radius",
       [] {
         return !Physics2D::CircleCastAll({0, 0}, -1, {1, 0}, 5, kEnemyMask).empty();
       },
       "the radius -1"},
      {"overlap at NaN",
       [] {
         return !Physics2D::OverlapCircleAll({0, kNaN}, 1, kEnemyMask).empty();
       },
       "Physics2D.OverlapCircleAll: the position (0, nan)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Debug::Capture log;
    EXPECT_FALSE(c.query());
    // The last captured line is printed on failure; the check for an empty log comes first because
    // back() on an empty vector is undefined.
    EXPECT_TRUE(log.Contains(c.error, LogLevel::Error)) << (log.lines().empty() ? "" : log.lines().back().text);
  }
  // A ray of length 0 is fine: it reports only what it starts in.
  EXPECT_TRUE(Physics2D::Raycast({1, 0}, {1, 0}, 0, kEnemyMask));
  // (3, 0) is 1.5 past the enemy's edge, while the ray above starts at its centre.
  EXPECT_FALSE(Physics2D::Raycast({3, 0}, {1, 0}, 0, kEnemyMask));
  // An endless ray is cut to the longest cast.
  EXPECT_TRUE(Physics2D::Raycast({-50, 0}, {1, 0}, std::numeric_limits<float>::infinity(), kEnemyMask));
}

// A NaN placement never reaches the simulation: the body waits where it was and resumes once the
// object is somewhere real again.
TEST_F(BadInputTest, NaNPositionsAreRefusedNamingTheObject) {
  Rigidbody2D* rb = Body("runner", {0, 0}, RigidbodyType2D::Kinematic, 0.5f, false, kEnemy);
  CircleCollider2D* post = Enemy("post", {5, 5});
  // This step runs at finite positions before the capture starts, so the errors counted later come
  // from the NaN moves alone.
  Steps(1);
  engine::Debug::Capture log;
  // One coordinate is still finite, and it must not be taken over alone: at y = 1 the runner would
  // span 0.5 to 1.5 and the query at (0, 0) would miss it.
  MoveTo(rb->gameObject(), {kNaN, 1});
  MoveTo(post->gameObject(), {2, kNaN});
  Steps(3);
  EXPECT_TRUE(log.Contains("Rigidbody2D on 'runner': its position or rotation is not a number", LogLevel::Error));
  EXPECT_TRUE(log.Contains("CircleCollider2D on 'post': its position or rotation is not a number", LogLevel::Error));
  EXPECT_EQ(log.Count(LogLevel::Error), 2u) << "said once, not every step";
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}, kEnemyMask), rb->gameObject()->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}, kEnemyMask), post);

  // These follow the count of two because they log errors of their own. If the NaN velocity were
  // stored, the runner could not be found at (4, 0) after the last step.
  rb->AddForce({kNaN, 0});
  rb->set_velocity({0, kNaN});
  EXPECT_TRUE(log.Contains("Rigidbody2D on 'runner': force (nan, 0) is not a number"));
  EXPECT_TRUE(log.Contains("Rigidbody2D on 'runner': velocity (0, nan) is not a number"));

  MoveTo(rb->gameObject(), {4, 0});
  MoveTo(post->gameObject(), {-4, 0});
  Steps(1);
  ExpectNear(rb->position(), {4, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({-4, 0}, kEnemyMask), post);
  // The old place must be empty as well, which shows that the post moved and left no shape behind.
  EXPECT_EQ(Physics2D::OverlapPoint({5, 5}, kEnemyMask), nullptr);
}

}  // namespace
}  // namespace physics_test
