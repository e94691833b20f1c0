// The rotation pins and followers on real scenes built from scene data, stepped with injected time:
// a spinning, moving parent and the children that keep their own angle, offset or the camera's turn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "harness/TestHost.h"
#include "util/FaceOrthographicCamera.h"
#include "util/FixedRotation.h"
#include "util/FollowParent.h"
#include "util/UnInheritRotation.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// A cart that starts turned 40 degrees; its children are the components under test.
const char* kScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "rotation": 15,
    "components": [ { "type": "Camera" } ] },
  { "name": "Cart", "position": [2, 1, 0], "rotation": 40, "children": [
    { "name": "Pinned", "position": [1, 0, 0],
      "components": [ { "type": "FixedRotation", "rotationEuler": [0, 0, 30] } ] },
    { "name": "Kept", "position": [0, 1, 0], "rotation": 10,
      "components": [ { "type": "FixedRotation", "useRotationEuler": false } ] },
    { "name": "Flag", "position": [1, 2, 0],
      "components": [ { "type": "FollowParent" } ] },
    { "name": "Level", "position": [0, -1, 0], "rotation": 5,
      "components": [ { "type": "UnInheritRotation" } ] },
    { "name": "Card", "position": [0, 0, 1],
      "components": [ { "type": "FaceOrthographicCamera" } ] } ] } ] })";

// Reads the world angle, not the local one: a child that holds its world angle under a turning
// parent changes its local angle all the time.
float WorldZ(const std::string& name) { return GameObject::Find(name)->transform()->eulerAngles().z; }

/// Angles compared on the circle (358 and -2 are the same).
void ExpectAngle(float actual, float expected, const std::string& what) {
  // DeltaAngle takes the shorter way round, so an angle read as 350 matches an expected -10.
  // Comparing the plain numbers would fail by a full turn.
  EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(actual, expected)), 0.0f, 0.01f) << what << ": " << actual;
}

// Loads the cart scene for each test. Some tests destroy the cart or the camera, after which the
// borrowed pointers to them must not be used.
class Followers : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SceneFromText(kScene, "followers.json");
    cart = GameObject::Find("Cart")->transform();
  }
  /// One frame in which the cart has turned and moved on.
  void Frame(float turn, Vector3 move) {
    // The cart turns and moves before the step, so its children are first carried along and have
    // to correct themselves within the same frame.
    cart->set_eulerAngles({0, 0, cart->eulerAngles().z + turn});
    cart->set_position(cart->position() + move);
    host.Step();
  }
  testing_host::TestHost host;
  Transform* cart = nullptr;
};

TEST_F(Followers, ReadFromSceneDataWithWhatTheyCapturedAtCreation) {
  // No frame is run in this test, so everything read below was set up while the scene was being
  // created.
  auto* pinned = GameObject::Find("Pinned")->GetComponent<util::camera::FixedRotation>();
  ASSERT_NE(pinned, nullptr);
  EXPECT_TRUE(pinned->useRotationEuler);
  EXPECT_EQ(pinned->rotationEuler, Vector3(0, 0, 30));
  // Created: world = rotationEuler minus the parent's angles (30 - 40), which is what it keeps.
  ExpectAngle(pinned->startRotation.eulerAngles().z, -10, "start rotation of the pinned child");
  auto* flag = GameObject::Find("Flag")->GetComponent<util::camera::FollowParent>();
  EXPECT_EQ(flag->parent.get(), cart);
  const Vector3 d = flag->diff;
  // The offset is kept in world space. The flag's local (1, 2) under a cart turned 40 degrees is
  // about (-0.52, 2.17), not (1, 2).
  const Vector3 expected = GameObject::Find("Flag")->transform()->position() - cart->position();
  EXPECT_NEAR(d.x, expected.x, 1e-5f);
  EXPECT_NEAR(d.y, expected.y, 1e-5f);
  auto* level = GameObject::Find("Level")->GetComponent<util::camera::UnInheritRotation>();
  EXPECT_NEAR(level->parentStartRotation.z, 40, 1e-3f);
  // Still zero because the turn since creation is worked out in a frame, and none has run.
  EXPECT_EQ(level->parentRotation, Vector3::zero());
  EXPECT_NE(GameObject::Find("Card")->GetComponent<util::FaceOrthographicCamera>()->camera.get(), nullptr);
}

TEST_F(Followers, KeepTheirAnglesAndOffsetWhileTheParentTurnsAndMoves) {
  // Taken before the first frame, while both still stand at their scene angles: 40 + 10 = 50 for
  // Kept and 40 + 5 = 45 for Level.
  const float keptStart = WorldZ("Kept");
  const float levelStart = WorldZ("Level");
  const Vector3 flagOffset = GameObject::Find("Flag")->GetComponent<util::camera::FollowParent>()->diff;
  // The first step changes nothing, which would show a component that drifts by itself. After that
  // the cart stands at 65, -5, 175 and 178 degrees, so the angles also cross zero.
  struct Step {
    float turn;
    Vector3 move;
  } steps[] = {{0, {0, 0, 0}}, {25, {1, 0, 0}}, {-70, {0, -2, 0}}, {180, {0.5f, 0.5f, 0}}, {3, {0, 0, 0}}};
  for (const Step& s : steps) {
    Frame(s.turn, s.move);
    SCOPED_TRACE("cart at " + std::to_string(cart->eulerAngles().z));
    ExpectAngle(WorldZ("Pinned"), 30, "pinned to its designer angle");
    ExpectAngle(WorldZ("Kept"), keptStart, "kept at its start angle");
    ExpectAngle(WorldZ("Level"), levelStart, "the parent's turn cancelled");
    // The card takes the camera's 15 degrees whatever the cart does.
    ExpectAngle(WorldZ("Card"), 15, "square to the camera");
    const Vector3 flag = GameObject::Find("Flag")->transform()->position();
    // The offset does not turn with the cart; a plain child would swing around it instead.
    EXPECT_NEAR(flag.x, cart->position().x + flagOffset.x, 1e-4f);
    EXPECT_NEAR(flag.y, cart->position().y + flagOffset.y, 1e-4f);
  }
  // The cart ends at 178 degrees and began at 40, so 138 is expected. Adding 360 before fmod keeps
  // the sum from going negative if the steps are changed.
  EXPECT_NEAR(GameObject::Find("Level")->GetComponent<util::camera::UnInheritRotation>()->parentRotation.z,
              std::fmod(40.0f + 25 - 70 + 180 + 3 - 40 + 360, 360.0f), 1e-2f)
      << "the parent's turn since creation";
}

TEST_F(Followers, FaceTheCameraFollowsItsTurnAndWaitsAFrameWhenItIsGone) {
  Transform* cam = GameObject::Find("Main Camera")->transform();
  cam->set_eulerAngles({0, 0, 50});
  host.Step();
  ExpectAngle(WorldZ("Card"), 50, "follows the camera's turn");
  // From here on cam points to a destroyed transform and must not be used.
  engine::DestroyImmediate(cam->gameObject());
  cart->set_eulerAngles({0, 0, 0});
  host.Step();
  // Its local angle is 10 (50 on a cart at 40); with no camera it is left where the cart takes it.
  ExpectAngle(WorldZ("Card"), 10, "no camera: it turns with its parent and skips");
  // The replacement is found through its tag. Finding it costs one frame, so the card still shows
  // 10 after the first step and turns to 70 in the second.
  GameObject* again = GameObject::Create("Second Camera");
  again->set_tag("MainCamera");
  again->AddComponent<engine::Camera>();
  again->transform()->set_eulerAngles({0, 0, 70});
  host.Step();
  ExpectAngle(WorldZ("Card"), 10, "the frame that finds the new camera is skipped");
  host.Step();
  ExpectAngle(WorldZ("Card"), 70, "then it follows the new one");
}

TEST_F(Followers, FollowParentStaysPutOnceTheParentIsGone) {
  GameObject* flag = GameObject::Find("Flag");
  // The flag is detached first, because destroying the cart takes its children with it. The
  // component still refers to the cart as its parent, and that reference is then gone.
  flag->transform()->SetParent(nullptr);
  engine::DestroyImmediate(cart->gameObject());
  const Vector3 at = flag->transform()->position();
  host.Step(3);
  EXPECT_EQ(flag->transform()->position(), at);
}

}  // namespace
