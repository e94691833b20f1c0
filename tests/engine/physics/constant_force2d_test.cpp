// A steady push on a body: world-axis and own-axis forces, and nothing without a body.
#include "PhysicsFixture.h"
#include "engine/physics/ConstantForce2D.h"

namespace physics_test {
namespace {

using ConstantForceTest = PhysicsTest;

TEST_F(ConstantForceTest, PushesItsBodyAlongWorldAndOwnAxes) {
  struct Case {
    const char* name;
    float angle;  // of the object, degrees
    Vector2 force, relativeForce;
    Vector2 velocityGainedInOneSecond;  // mass 1, no gravity, no drag
  } cases[] = {
      {"world force", 0, {2, 0}, {0, 0}, {2, 0}},
      {"own axes, turned a quarter", 90, {0, 0}, {3, 0}, {0, 3}},
      {"both", 90, {1, 0}, {0, 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody2D* rb = Body(c.name, {0, 0}, RigidbodyType2D::Dynamic, 0.5f, false);
    rb->gameObject()->transform()->set_eulerAngles(Vector3(0, 0, c.angle));
    rb->set_freezeRotation(true);
    auto* f = rb->gameObject()->AddComponent<ConstantForce2D>();
    f->force = c.force;
    f->relativeForce = c.relativeForce;
    host.Step(1, kStep);  // the component starts
    const Vector2 v0 = rb->velocity();
    host.Step(50, kStep);
    ExpectNear(rb->velocity() - v0, c.velocityGainedInOneSecond, 1e-3f);
    DestroyImmediate(rb->gameObject());
  }
}

TEST_F(ConstantForceTest, WithoutABodyNothingHappens) {
  GameObject* g = Place("loose", {1, 1}, 0);
  g->AddComponent<ConstantForce2D>()->force = {5, 5};
  host.Step(10, kStep);
  ExpectNear(Vector2(g->transform()->position()), {1, 1}, 0);
}

}  // namespace
}  // namespace physics_test
