// The swordsman's animation controller as authored in content: the parameters and the idle state the
// figure's code relies on, and the way its triggers move the figure between poses.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "harness/TestHost.h"

using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorControllerParameterType;
using engine::GameObject;

namespace {

// The authored controller is checked in two ways: first as plain data, by parameter name, type and
// state name, then on a live Animator driven by triggers and bools while frames are stepped. The
// live tests build a figure from empty objects that carry the part names, so a pose can be read
// from their transforms with nothing drawn. Each step waits for a state to be fully reached before
// the next request, because a request made during a cross-fade would test something else.
TEST(SwordsmanController, OffersEveryParameterAndStartsInIdleOnLayerZero) {
  testing_host::TestHost host;
  auto c = AnimatorController::Load("anim/swordsman.json");
  struct P { const char* name; AnimatorControllerParameterType type; };
  const P wanted[] = {
      {"toIdle", AnimatorControllerParameterType::Trigger}, {"toIn", AnimatorControllerParameterType::Trigger},
      {"toOut", AnimatorControllerParameterType::Trigger}, {"toFinish", AnimatorControllerParameterType::Trigger},
      {"toTired", AnimatorControllerParameterType::Trigger}, {"toHurt", AnimatorControllerParameterType::Trigger},
      {"toDied", AnimatorControllerParameterType::Trigger},
      {"toAttack_short", AnimatorControllerParameterType::Trigger},
      {"isIn", AnimatorControllerParameterType::Bool}, {"isAttackOut3", AnimatorControllerParameterType::Bool},
      {"isAttackShort", AnimatorControllerParameterType::Bool}};
  for (const P& p : wanted) {
    int i = c->FindParameter(p.name);
    // A missing name gives a negative index, so the test stops here before the index is used.
    ASSERT_GE(i, 0) << p.name;
    EXPECT_EQ(c->parameters()[static_cast<size_t>(i)].type, p.type) << p.name;
  }
  // The first layer is read next, which needs at least one to exist.
  ASSERT_FALSE(c->layers().empty());
  const auto& layer = c->layers()[0];
  EXPECT_EQ(layer.states[static_cast<size_t>(layer.defaultState)].name, "idle");
  for (const char* s : {"idle", "in", "out", "attack_short", "finish", "tired", "hurt", "died"})
    EXPECT_GE(layer.FindState(s), 0) << s;
}

class SwordsmanPoses : public ::testing::Test {
 protected:
  void SetUp() override {
    host.EmptyScene();
    figure = GameObject::Create("Figure");
    // The parts at their rest places; clips animate around them.
    struct Rest { const char* name; float x, y; };
    // The names must match those the clips animate, and the rest places matter too: the sword's
    // 0.422 is what a later test expects to find again.
    for (Rest r : {Rest{"Cape", 0, -0.10f}, Rest{"StripA", -0.16f, -0.26f}, Rest{"StripB", 0.14f, -0.28f},
                   Rest{"Body", 0, 0}, Rest{"Sword", 0.451f, 0.422f}, Rest{"Head", 0, 0.04f}, Rest{"Hats", 0, 0.04f}})
      GameObject::Create(r.name, figure->transform())->transform()->set_localPosition({r.x, r.y, 0});
    animator = figure->AddComponent<Animator>();
    animator->set_controller(AnimatorController::Load("anim/swordsman.json"));
    // One frame lets the Animator enter its default state, which the first test checks straight
    // away.
    host.Step();
  }
  // This looks at the current state alone and may hold while a cross-fade is still running; Reach
  // also waits for the fade to end.
  bool In(const std::string& state) const { return animator->GetCurrentAnimatorStateInfo(0).IsName(state); }
  /// Steps until the state is `state` (cross-fades finished), at most `seconds`.
  bool Reach(const std::string& state, float seconds = 2.0f) {
    // The limit is turned into frames at 60 a second, so 0.5 s allows 30.
    return host.StepUntil([&] { return In(state) && !animator->IsInTransition(0); },
                          static_cast<int>(seconds * 60));
  }
  engine::Transform* Part(const char* name) const { return figure->transform()->Find(name); }

  testing_host::TestHost host;
  GameObject* figure = nullptr;
  Animator* animator = nullptr;
};

TEST_F(SwordsmanPoses, GatherDashFinishAndBackToIdle) {
  ASSERT_TRUE(In("idle"));
  animator->SetTrigger("toIdle");  // the figure's start-up request must not linger into later states
  host.Step(30);
  animator->SetTrigger("toIn");
  // The trigger starts the gathering; the bool tells the controller that it is still going on,
  // which later decides where a hit returns to.
  animator->SetBool("isIn", true);
  ASSERT_TRUE(Reach("in"));
  host.Step(10);
  // Angles are read as 0 to 360, so a blade turned back by 120 degrees shows as 240.
  EXPECT_NEAR(Part("Sword")->localEulerAngles().z, 360.0f - 120.0f, 4.0f) << "the blade is drawn back";
  EXPECT_GT(Part("Cape")->localScale().x, 1.05f) << "the cape swells while gathering";

  animator->SetTrigger("toOut");
  animator->SetBool("isIn", false);
  ASSERT_TRUE(Reach("out"));
  // The full dash pose is reached from out by this bool, with no trigger of its own.
  animator->SetBool("isAttackOut3", true);
  ASSERT_TRUE(Reach("out3"));
  host.Step(6);
  EXPECT_GT(Part("Cape")->localScale().y, 1.3f) << "the cape streams behind a full dash";

  animator->SetTrigger("toFinish");
  ASSERT_TRUE(Reach("finish"));
  animator->SetTrigger("toIdle");
  ASSERT_TRUE(Reach("idle"));
  host.Step(30);
  EXPECT_NEAR(Part("Sword")->localPosition().y, 0.422f, 0.05f) << "the blade is back at rest";
}

TEST_F(SwordsmanPoses, ShortDashLeavesIdleForItsCutAndFinishes) {
  animator->SetTrigger("toAttack_short");
  // The limit is shorter than usual because the cut has to start promptly from idle.
  ASSERT_TRUE(Reach("attack_short", 0.5f));
  animator->SetTrigger("toFinish");
  ASSERT_TRUE(Reach("finish"));
  // No trigger is set here, unlike in the full dash test, where toIdle is asked for.
  ASSERT_TRUE(Reach("idle")) << "the finish returns to idle by itself";
}

TEST_F(SwordsmanPoses, TiredHurtDeathAndRespawn) {
  animator->SetTrigger("toOut");
  ASSERT_TRUE(Reach("out"));
  animator->SetTrigger("toFinish");
  // Both requests are made before a frame is stepped, and the figure must still end up tired: the
  // first may not swallow the second.
  animator->SetTrigger("toTired");
  ASSERT_TRUE(Reach("tired"));
  animator->SetTrigger("toIdle");
  ASSERT_TRUE(Reach("idle"));

  // A hit while gathering goes back to the gathering pose; outside it, back to idle.
  animator->SetTrigger("toIn");
  animator->SetBool("isIn", true);
  ASSERT_TRUE(Reach("in"));
  animator->SetTrigger("toHurt");
  // 0.3 s is 18 frames, so the hit has to show almost at once.
  ASSERT_TRUE(Reach("hurt", 0.3f));
  ASSERT_TRUE(Reach("in"));
  // Cleared before idle is asked for, so that the controller no longer takes the figure to be
  // gathering.
  animator->SetBool("isIn", false);
  animator->SetTrigger("toIdle");
  ASSERT_TRUE(Reach("idle"));

  animator->SetTrigger("toDied");
  ASSERT_TRUE(Reach("died"));
  // Two seconds pass with no request, long enough to show that died does not lead back to idle by
  // itself as hurt and finish do.
  host.Step(120);
  EXPECT_TRUE(In("died")) << "the body stays down";
  // The fall turns the figure's root, not just its parts, so the whole body lies over.
  EXPECT_GT(figure->transform()->localEulerAngles().z, 60.0f);
  animator->SetTrigger("toHurt");  // a respawn
  ASSERT_TRUE(Reach("hurt", 0.3f));
  ASSERT_TRUE(Reach("idle"));
  host.Step(20);
  // The root has to be upright again; a turn left over from the fall would tilt every later pose.
  EXPECT_NEAR(figure->transform()->localEulerAngles().z, 0.0f, 0.5f);
}

}  // namespace
