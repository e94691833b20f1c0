// Rigid bodies: forces, drag, gravity, contacts with walls, and bodies kept in step with transforms.
#include <cmath>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using BodiesTest = PhysicsTest;

// A pushed fragment (gravity off, drag 5, angular drag 1) slides to a stop, and its object with it.
TEST_F(BodiesTest, DynamicFragmentWithDragComesToRest) {
  GameObject* g = Place("fragment", {2, 0}, kFragment);
  auto* rb = g->AddComponent<Rigidbody2D>();
  g->AddComponent<PolygonCollider2D>()->set_points({{-0.2f, -0.2f}, {0.2f, -0.2f}, {0.2f, 0.2f}, {-0.2f, 0.2f}});
  rb->set_gravityScale(0);
  rb->set_drag(5);
  rb->set_angularDrag(1);
  rb->AddForce({30, 0});  // as an explosion at the origin pushes a fragment 2 away with force 50, radius 5
  rb->AddTorque(0.01f);

  Steps(1);
  // One step of force: v = F dt / m, then damped by 1 / (1 + dt drag).
  const float v1 = 30.0f * kStep / 1.0f / (1.0f + kStep * 5.0f);
  EXPECT_NEAR(rb->velocity().x, v1, 1e-4f);
  Steps(200);
  EXPECT_LT(rb->velocity().magnitude(), 1e-4f);
  EXPECT_LT(std::fabs(rb->angularVelocity()), 1e-2f);
  // Travelled: dt v1 (1 + q + q² + ...) with q = 1 / (1 + dt drag).
  const float q = 1.0f / (1.0f + kStep * 5.0f);
  const float travelled = kStep * v1 / (1.0f - q);
  Vector3 p = g->transform()->position();
  EXPECT_NEAR(p.x, 2 + travelled, 2e-3f);
  EXPECT_NEAR(p.y, 0, 1e-4f);
  ExpectNear(rb->position(), {p.x, p.y});
  Steps(5);
  EXPECT_NEAR(g->transform()->position().x, p.x, 1e-5f) << "at rest";
}

TEST_F(BodiesTest, ImpulsesGravityAndMassActAsTheirUnitsSay) {
  struct Case {
    const char* name;
    float mass, gravityScale;
    Vector2 impulse;
    int steps;
    Vector2 velocity;  // expected after the steps
  } cases[] = {
      {"impulse on 1 kg", 1, 0, {3, 0}, 1, {3, 0}},
      {"impulse on 2 kg", 2, 0, {3, 0}, 1, {1.5f, 0}},
      {"falling for 0.5 s", 1, 1, {0, 0}, 25, {0, -9.81f * 0.5f}},
      {"half gravity", 3, 0.5f, {0, 0}, 25, {0, -9.81f * 0.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* g = Place(c.name, {0, 0}, 0);
    auto* rb = g->AddComponent<Rigidbody2D>();
    g->AddComponent<CircleCollider2D>();
    rb->set_mass(c.mass);
    rb->set_gravityScale(c.gravityScale);
    rb->AddForce(c.impulse, ForceMode2D::Impulse);
    Steps(c.steps);
    ExpectNear(rb->velocity(), c.velocity, 1e-3f);
    DestroyImmediate(g);
  }
}

TEST_F(BodiesTest, DynamicBodiesStopAtWallsUnlessTheirLayersIgnoreEachOther) {
  Wall("wall", {3, 0}, {1, 6});  // face at 2.5
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore ? "ignored" : "colliding");
    Physics2D::IgnoreLayerCollision(kFragment, kWall, ignore);
    Rigidbody2D* rb = Body("ball", {0, 0}, RigidbodyType2D::Dynamic, 0.5f, false, kFragment);
    rb->set_velocity({5, 0});
    Steps(60);
    float x = rb->transform()->position().x;
    if (ignore)
      EXPECT_GT(x, 5.0f);
    else
      EXPECT_NEAR(x, 2.0f, 0.02f);
    DestroyImmediate(rb->gameObject());
  }
}

// Objects moved by code: static and kinematic bodies follow their transforms before the step.
TEST_F(BodiesTest, BodiesFollowTransformsMovedByCode) {
  Rigidbody2D* kin = Body("kinematic", {0, 0}, RigidbodyType2D::Kinematic, 0.5f, false, kEnemy);
  CircleCollider2D* stat = Enemy("static", {0, 5});
  Steps(1);
  MoveTo(kin->gameObject(), {3, 0});
  MoveTo(stat->gameObject(), {3, 5});
  kin->transform()->set_eulerAngles(Vector3(0, 0, 90));
  Steps(1);
  ExpectNear(kin->position(), {3, 0});
  EXPECT_NEAR(kin->rotation(), 90, 1e-3f);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 5}, kEnemyMask), stat);

  // A kinematic body moving by its velocity writes its transform back, z kept.
  kin->transform()->set_position(Vector3(3, 0, -2));
  kin->set_velocity({0, 1});
  Steps(50);
  Vector3 p = kin->transform()->position();
  EXPECT_NEAR(p.y, 1, 1e-3f);
  EXPECT_EQ(p.z, -2);

  // MovePosition reaches the target in one step and leaves the velocity as it was; far moves jump.
  kin->set_velocity({0, 0});
  for (Vector2 target : {Vector2(2, 1.5f), Vector2(-4, 2)}) {
    kin->MovePosition(target);
    Steps(1);
    ExpectNear(kin->position(), target, 1e-3f);
    ExpectNear(kin->velocity(), {0, 0});
  }
}

// A collider on a child moves with its parent's body; without the body it stays where it is, static.
TEST_F(BodiesTest, ChildCollidersRideTheirParentsBody) {
  GameObject* parent = Place("parent", {0, 0}, 0);
  auto* rb = parent->AddComponent<Rigidbody2D>();
  rb->set_bodyType(RigidbodyType2D::Kinematic);
  GameObject* child = Place("child", {0, 0}, kEnemy);
  child->transform()->SetParent(parent->transform(), false);
  child->transform()->set_localPosition(Vector3(2, 0, 0));
  auto* c = child->AddComponent<BoxCollider2D>();
  EXPECT_EQ(c->attachedRigidbody(), rb);
  rb->set_velocity({0, 2});
  Steps(25);
  ExpectNear(Vector2(child->transform()->position().x, child->transform()->position().y), {2, 1}, 1e-3f);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 1}, kEnemyMask), c);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 0}, kEnemyMask), nullptr);

  DestroyImmediate(rb);
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 1}, kEnemyMask), c) << "now on a static body of its own";
  Steps(5);
  EXPECT_EQ(Physics2D::OverlapPoint({2, 1}, kEnemyMask), c);

  // A body added later takes the collider over.
  auto* rb2 = parent->AddComponent<Rigidbody2D>();
  EXPECT_EQ(c->attachedRigidbody(), rb2);
  EXPECT_EQ(rb2->bodyType(), RigidbodyType2D::Dynamic);
}

TEST_F(BodiesTest, BodyTypeReadsFromSceneDataByName) {
  RegisterPhysicsTypes();
  host.SceneFromText(R"({"objects": [
    {"name": "crate", "layer": 10, "components": [
      {"type": "Rigidbody2D", "bodyType": "Kinematic", "gravityScale": 0, "drag": 5, "angularDrag": 1, "mass": 2},
      {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [1, 1], [0, 1]], "isTrigger": true, "offset": [0.5, 0]}
    ]}]})");
  GameObject* crate = GameObject::Find("crate");
  ASSERT_NE(crate, nullptr);
  auto* rb = crate->GetComponent<Rigidbody2D>();
  ASSERT_NE(rb, nullptr);
  EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_EQ(rb->drag(), 5);
  EXPECT_EQ(rb->mass(), 2);
  auto* poly = crate->GetComponent<PolygonCollider2D>();
  EXPECT_TRUE(poly->isTrigger());
  EXPECT_EQ(poly->attachedRigidbody(), rb);
  EXPECT_EQ(Physics2D::OverlapPoint({1.2f, 0.5f}, 1 << kFragment), poly);
}

}  // namespace
}  // namespace physics_test
