// Ray queries of the 3D collision world: shapes placed by their transforms, layers, distances, and the
// world following objects that move, scale, switch off or go away.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics3d/BoxCollider3D.h"
#include "engine/physics3d/Physics3D.h"
#include "engine/physics3d/SphereCollider3D.h"
#include "harness/TestHost.h"

namespace {

using namespace engine;

// Exercises ray queries against a world that is static state shared by the whole process, so SetUp
// starts each test in an empty scene. Box and Ball build one object with one collider, and the
// tests then shoot rays at it, either through HitName, which reduces the answer to a name, or
// directly through Physics3D::Raycast when point, normal or distance matter. Apart from the scene
// teardown test, no frame is stepped: a change to a transform, layer or switch has to show in the
// very next query.
constexpr float kTol = 1e-3f;

class Raycast3DTest : public ::testing::Test {
 protected:
  void SetUp() override { host.EmptyScene(); }

  // Layer and position are set before the collider is added, so it is created in its final place;
  // the test that follows changes sets them again afterwards. The returned pointer is only
  // borrowed and dies with its object.
  static BoxCollider3D* Box(const std::string& name, Vector3 at, Vector3 size, int layer = 0) {
    GameObject* g = GameObject::Create(name);
    g->set_layer(layer);
    g->transform()->set_position(at);
    auto* b = g->AddComponent<BoxCollider3D>();
    b->set_size(size);
    return b;
  }
  static SphereCollider3D* Ball(const std::string& name, Vector3 at, float radius, int layer = 0) {
    GameObject* g = GameObject::Create(name);
    g->set_layer(layer);
    g->transform()->set_position(at);
    auto* s = g->AddComponent<SphereCollider3D>();
    s->set_radius(radius);
    return s;
  }
  // An empty string stands for a miss, so colliders in these tests need non-empty names. The mask
  // holds one bit per layer: layer 6 is matched by 1 << 6.
  static std::string HitName(Vector3 from, Vector3 dir, float maxDistance = Physics3D::kInfinity,
                             int mask = Physics3D::kAllLayers) {
    RaycastHit3D hit;
    if (!Physics3D::Raycast(from, dir, hit, maxDistance, mask)) return "";
    return hit.gameObject()->name;
  }

  testing_host::TestHost host;
};

// The expected values follow from centre and half size. The box centred at z = 5 with depth 2 has
// its near face at z = 4, which is 14 from a start at z = -10. The ball's top is at y = 1.5, which
// is 18.5 below y = 20. The direction of length 7 must still give a distance of 9 in world units,
// not 9 / 7.
TEST_F(Raycast3DTest, HitsTheNearFaceOfBoxesAndSpheres) {
  Box("box", {0, 0, 5}, {2, 2, 2});
  Ball("ball", {10, 0, 5}, 1.5f);
  struct Case {
    const char* what;
    Vector3 from, dir;
    const char* name;
    Vector3 point, normal;
    float distance;
  } cases[] = {
      {"box from in front", {0, 0, -10}, {0, 0, 1}, "box", {0, 0, 4}, {0, 0, -1}, 14},
      {"box from the side, off centre", {-5, 0.5f, 5.5f}, {1, 0, 0}, "box", {-1, 0.5f, 5.5f}, {-1, 0, 0}, 4},
      {"box, unnormalised direction", {0, 10, 5}, {0, -7, 0}, "box", {0, 1, 5}, {0, 1, 0}, 9},
      {"sphere from above", {10, 20, 5}, {0, -1, 0}, "ball", {10, 1.5f, 5}, {0, 1, 0}, 18.5f},
      {"sphere from behind", {10, 0, 20}, {0, 0, -1}, "ball", {10, 0, 6.5f}, {0, 0, 1}, 13.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit3D hit;
    // A miss ends the whole test here, because the fields of hit mean nothing without one.
    ASSERT_TRUE(Physics3D::Raycast(c.from, c.dir, hit));
    EXPECT_EQ(hit.gameObject()->name, c.name);
    EXPECT_NEAR(hit.point.x, c.point.x, kTol);
    EXPECT_NEAR(hit.point.y, c.point.y, kTol);
    EXPECT_NEAR(hit.point.z, c.point.z, kTol);
    EXPECT_NEAR(hit.normal.x, c.normal.x, kTol);
    EXPECT_NEAR(hit.normal.y, c.normal.y, kTol);
    EXPECT_NEAR(hit.normal.z, c.normal.z, kTol);
    EXPECT_NEAR(hit.distance, c.distance, kTol);
  }
}

// The box spans -1 to 1 in x and 4 to 6 in z. A ray at x = 1.5 therefore passes it, and a reach of
// 13.9 ends 0.1 before the face at distance 14. A ray that starts inside a box does not report
// that box.
TEST_F(Raycast3DTest, MissesWhatIsBesideBehindOrBeyondTheRay) {
  Box("box", {0, 0, 5}, {2, 2, 2});
  struct Case {
    const char* what;
    Vector3 from, dir;
    float maxDistance;
  } cases[] = {
      {"passes beside", {1.5f, 0, -10}, {0, 0, 1}, Physics3D::kInfinity},
      {"points away", {0, 0, -10}, {0, 0, -1}, Physics3D::kInfinity},
      {"stops short of the face", {0, 0, -10}, {0, 0, 1}, 13.9f},
      {"zero direction", {0, 0, -10}, {0, 0, 0}, Physics3D::kInfinity},
      {"zero length", {0, 0, -10}, {0, 0, 1}, 0.0f},
      {"starts inside", {0, 0, 5}, {0, 0, 1}, Physics3D::kInfinity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HitName(c.from, c.dir, c.maxDistance), "");
  }
  // Counter-check for the short ray: the same start and direction with a reach just over 14 does
  // hit, so the miss at 13.9 comes from the limit alone.
  EXPECT_EQ(HitName({0, 0, -10}, {0, 0, 1}, 14.1f), "box") << "reaches the face";
}

// All three boxes lie on one line, so only the mask decides which is reported. With bits 6 and 7
// both set, the nearer box wins whatever the order of the bits. Layer 31 uses the sign bit of an
// int, hence the shift on an unsigned value, and layer 8 holds nothing.
TEST_F(Raycast3DTest, ClosestHitAmongTheLayersOfTheMask) {
  Box("near on 6", {0, 0, 2}, {1, 1, 1}, 6);
  Box("middle on 7", {0, 0, 4}, {1, 1, 1}, 7);
  Box("far on 31", {0, 0, 6}, {1, 1, 1}, 31);
  struct Case {
    int mask;
    const char* name;
  } cases[] = {
      {Physics3D::kAllLayers, "near on 6"},
      {1 << 6, "near on 6"},
      {1 << 7, "middle on 7"},
      {(1 << 7) | (1 << 6), "near on 6"},
      {static_cast<int>(1u << 31), "far on 31"},
      {1 << 8, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(HitName({0, 0, -10}, {0, 0, 1}, Physics3D::kInfinity, c.mask), c.name);
  }
}

// The steps build on one another: position, scale, centre and rotation stay in force for the later
// checks, so moving or dropping one changes the numbers after it.
TEST_F(Raycast3DTest, FollowsTransformsLayersAndLifetimes) {
  BoxCollider3D* box = Box("box", {0, 0, 5}, {2, 2, 2});
  Vector3 from{0, 0, -10}, ahead{0, 0, 1};
  ASSERT_EQ(HitName(from, ahead), "box");

  box->transform()->set_position({5, 0, 5});
  EXPECT_EQ(HitName(from, ahead), "") << "moved out of the ray";
  EXPECT_EQ(HitName({5, 0, -10}, ahead), "box") << "found where it went";

  // The half depth of 1 becomes 3, so the near face moves from z = 4 to 5 - 3 = 2.
  box->transform()->set_localScale({1, 1, 3});
  RaycastHit3D hit;
  ASSERT_TRUE(Physics3D::Raycast({5, 0, -10}, ahead, hit));
  EXPECT_NEAR(hit.point.z, 2, kTol) << "a scaled box is deeper";

  // The offset of -2 is tripled to -6, putting the middle at z = -1 and the near face at -1 - 3 =
  // -4.
  box->set_center({0, 0, -2});
  ASSERT_TRUE(Physics3D::Raycast({5, 0, -10}, ahead, hit));
  EXPECT_NEAR(hit.point.z, -4, kTol) << "the centre offset is scaled with the object";

  // Unturned, the box ends 1 unit from its centre in x, so a ray 1.3 to the side would miss;
  // turned by 45 degrees, its corner reaches the square root of 2.
  box->transform()->set_eulerAngles({0, 0, 45});
  EXPECT_EQ(HitName({5 + 1.3f, 0, -10}, ahead), "box") << "the turned box's corner reaches out to 1.41";

  box->gameObject()->set_layer(6);
  EXPECT_EQ(HitName({5, 0, -10}, ahead, Physics3D::kInfinity, 1 << 0), "") << "layer changed after it was placed";
  EXPECT_EQ(HitName({5, 0, -10}, ahead, Physics3D::kInfinity, 1 << 6), "box");

  box->set_enabled(false);
  EXPECT_EQ(HitName({5, 0, -10}, ahead), "") << "switched off";
  // Enabled again before the object is switched off, so the next miss can only come from the
  // inactive object.
  box->set_enabled(true);
  box->gameObject()->SetActive(false);
  EXPECT_EQ(HitName({5, 0, -10}, ahead), "") << "object inactive";
  box->gameObject()->SetActive(true);
  EXPECT_EQ(HitName({5, 0, -10}, ahead), "box");

  // Compared as a difference, and read before the object goes; box must not be used after
  // DestroyImmediate.
  const int before = Physics3D::colliderCount();
  DestroyImmediate(box->gameObject());
  EXPECT_EQ(HitName({5, 0, -10}, ahead), "");
  EXPECT_EQ(Physics3D::colliderCount(), before - 1);
}

// The wall's near face is at 5000 - 1 = 4999. Floats near that value are about 0.0005 apart, so a
// tolerance of 0.01 leaves room for rounding but not for a hit point scaled from an enormously
// long ray.
TEST_F(Raycast3DTest, UnlimitedRaysKeepTheirPrecisionFarAway) {
  Box("far wall", {0, 0, 5000}, {100, 100, 2});
  RaycastHit3D hit;
  ASSERT_TRUE(Physics3D::Raycast({3, 4, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.point.z, 4999, 0.01f);
  EXPECT_NEAR(hit.point.x, 3, 0.01f);
  EXPECT_NEAR(hit.distance, 4999, 0.01f);
}

TEST_F(Raycast3DTest, ASceneTornDownLeavesAnEmptyWorld) {
  Box("a", {0, 0, 5}, {1, 1, 1});
  Ball("b", {0, 0, 9}, 1);
  // Replaces the scene without destroying the objects one by one; both colliders lay on the ray
  // cast below and must have left the world with their scene.
  host.EmptyScene("Next");
  EXPECT_EQ(Physics3D::colliderCount(), 0);
  EXPECT_EQ(HitName({0, 0, -10}, {0, 0, 1}), "");
}

}  // namespace
