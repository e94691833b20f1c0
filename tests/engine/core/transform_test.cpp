// World and local placement through parents, reparenting, sibling order, Euler angles.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

// Compares each axis separately with a tolerance, since rotations go through floating-point sines
// and cosines and seldom give exact values.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
 protected:
  testing_host::TestHost host;
  // Each test starts from an empty scene, so names such as "root" or "a" cannot meet objects of an
  // earlier test.
  void SetUp() override { host.EmptyScene(); }
};

TEST_F(TransformTest, ChildPlacementFollowsRotatedScaledParent) {
  auto* p = GameObject::Create("p")->transform();
  p->set_position({10, 0, 0});
  p->set_localRotation(Quaternion::Euler(0, 0, 90));
  p->set_localScale({2, 2, 1});
  auto* c = GameObject::Create("c", p)->transform();
  c->set_localPosition({1, 0, 0});
  // Scale, then turn, then move: (1, 0, 0) doubles to (2, 0, 0), turns by 90 degrees to (0, 2, 0)
  // and lands at (10, 2, 0).
  ExpectNear(c->position(), {10, 2, 0});
  EXPECT_NEAR(c->eulerAngles().z, 90.0f, 1e-3f);
  c->set_position({10, 4, 0});
  // The same steps undone: (10, 4, 0) less the parent's position is (0, 4, 0), turned back it is
  // (4, 0, 0), and halved it is (2, 0, 0).
  ExpectNear(c->localPosition(), {2, 0, 0});
  ExpectNear(p->InverseTransformPoint(p->TransformPoint({3, -1, 0})), {3, -1, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPlacementOrLocal) {
  auto* a = GameObject::Create("a")->transform();
  a->set_position({5, 5, 0});
  a->set_localRotation(Quaternion::Euler(0, 0, 45));
  auto* b = GameObject::Create("b")->transform();
  b->set_position({1, 1, 0});
  // With true the world placement stays and the local one is recomputed, so b must not take on the
  // parent's 45 degrees.
  b->SetParent(a, true);
  ExpectNear(b->position(), {1, 1, 0});
  EXPECT_NEAR(Quaternion::Angle(b->rotation(), Quaternion::identity()), 0.0f, 1e-2f);
  auto* c = GameObject::Create("c")->transform();
  c->set_position({1, 0, 0});
  c->SetParent(a, false);
  ExpectNear(c->localPosition(), {1, 0, 0});
  // Sine and cosine of 45 degrees. With false the local (1, 0, 0) is kept, so in the world it is
  // turned to (s, s, 0) and moved by (5, 5, 0).
  float s = std::sqrt(0.5f);
  ExpectNear(c->position(), {5 + s, 5 + s, 0});
}

TEST_F(TransformTest, SiblingOrderAndPathLookup) {
  auto* root = GameObject::Create("root")->transform();
  auto* x = GameObject::Create("x", root)->transform();
  auto* y = GameObject::Create("y", root)->transform();
  GameObject::Create("deep", y);
  EXPECT_EQ(y->GetSiblingIndex(), 1);
  y->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), y);
  EXPECT_EQ(x->GetSiblingIndex(), 1);
  EXPECT_EQ(root->Find("y/deep")->gameObject()->name, "deep");
  // The path is followed step by step: "deep" exists, but under y, so asking for it under x gives
  // null.
  EXPECT_EQ(root->Find("x/deep"), nullptr);
  EXPECT_EQ(GameObject::Find("root/y/deep")->name, "deep");
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    // Whole turns are added or taken off: -90 + 360 = 270 and 450 - 360 = 90.
    float z, expect;
  } cases[] = {{-90, 270}, {450, 90}, {0, 0}, {180, 180}, {359, 359}};
  for (auto& c : cases) {
    EXPECT_NEAR(Quaternion::Euler(0, 0, c.z).eulerAngles().z, c.expect, 1e-2f) << c.z;
  }
  // the up axis of a turn of 90 degrees points left
  Vector3 up = Quaternion::Euler(0, 0, 90) * Vector3::up();
  ExpectNear(up, {-1, 0, 0});
  // LookRotation(forward z, up in the plane) is a turn about z that points up along `up`
  Quaternion q = Quaternion::LookRotation({0, 0, 1}, {1, 1, 0});
  ExpectNear(q * Vector3::up(), Vector3(1, 1, 0).normalized());
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 0, 10), Quaternion::Euler(0, 0, 70)), 60.0f, 1e-2f);
}

TEST_F(TransformTest, RoundingIsHalfToEven) {
  // A tie goes to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4. Rounding halves up
  // would give 3 for the first.
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::RoundToInt(1.4999f), 1);
}

TEST(RandomTest, SeededRangesStayInsideTheirBounds) {
  Random::InitState(7);
  std::vector<int> a, b;
  for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 3));
  // Seeding again with the same number must replay the same 50 draws.
  Random::InitState(7);
  for (int i = 0; i < 50; ++i) b.push_back(Random::Range(0, 3));
  EXPECT_EQ(a, b);
  // For integers the upper bound is excluded; for floats, below, it may be reached.
  for (int v : a) EXPECT_TRUE(v >= 0 && v < 3);
  // An empty range gives back its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  for (int i = 0; i < 1000; ++i) {
    float f = Random::Range(-1.0f, 2.0f);
    EXPECT_TRUE(f >= -1.0f && f <= 2.0f);
    EXPECT_LE(Random::insideUnitCircle().magnitude(), 1.0f + 1e-6f);
  }
}

}  // namespace
