#pragma once
// Shared set-up of the physics tests: an empty scene, default physics settings, and helpers that
// place walls, enemies and bodies on the game's layers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "harness/TestHost.h"

namespace physics_test {

using namespace engine;

constexpr int kPlayerBody = 3, kEnemy = 6, kWall = 8, kFragment = 10;
constexpr int kEnemyMask = 1 << kEnemy, kWallMask = 1 << kWall;
constexpr float kStep = 0.02f;  // one frame of this length runs exactly one fixed step

inline void ExpectNear(Vector2 actual, Vector2 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol) << "x";
  EXPECT_NEAR(actual.y, expected.y, tol) << "y";
}

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPhysicsTypes();
    Physics2D::ResetSettings();
    host.EmptyScene();
  }
  void TearDown() override { Physics2D::ResetSettings(); }

  static GameObject* Place(const std::string& name, Vector2 at, int layer, float angle = 0) {
    GameObject* g = GameObject::Create(name);
    g->set_layer(layer);
    g->transform()->set_position(Vector3(at.x, at.y, 0));
    g->transform()->set_eulerAngles(Vector3(0, 0, angle));
    return g;
  }
  static BoxCollider2D* Wall(const std::string& name, Vector2 at, Vector2 size, float angle = 0) {
    auto* c = Place(name, at, kWall, angle)->AddComponent<BoxCollider2D>();
    c->set_size(size);
    return c;
  }
  static CircleCollider2D* Enemy(const std::string& name, Vector2 at, float radius = 0.5f) {
    auto* c = Place(name, at, kEnemy)->AddComponent<CircleCollider2D>();
    c->set_radius(radius);
    return c;
  }
  /// A body of this type with a circle collider.
  static Rigidbody2D* Body(const std::string& name, Vector2 at, RigidbodyType2D type, float radius, bool trigger,
                           int layer = 0) {
    GameObject* g = Place(name, at, layer);
    auto* rb = g->AddComponent<Rigidbody2D>();
    rb->set_bodyType(type);
    rb->set_gravityScale(0);
    auto* c = g->AddComponent<CircleCollider2D>();
    c->set_radius(radius);
    c->set_isTrigger(trigger);
    return rb;
  }
  static void MoveTo(GameObject* g, Vector2 p) { g->transform()->set_position(Vector3(p.x, p.y, 0)); }
  /// Frames of exactly one fixed step each.
  void Steps(int n) { host.Step(n, kStep); }

  testing_host::TestHost host;
};

}  // namespace physics_test
