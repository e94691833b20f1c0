// The animator runs authored state machines on a real scene through Engine::Frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "AnimTestRig.h"
#include "engine/core/Assets.h"
#include "engine/core/Transform.h"
#include "harness/TestHost.h"

using namespace engine;
using animtest::Controller;
using animtest::Receiver;

namespace {

// An enemy-like graph: idle loops, a trigger swings once and returns at the swing's end, death is
// reachable from anywhere and never ends. The arm's angle and the figure's glow are animated.
const char* kFighter = R"({
  "parameters": [
    {"name": "Attack", "type": "trigger"}, {"name": "Die", "type": "trigger"},
    {"name": "isAngry", "type": "bool"}, {"name": "rage", "type": "float", "default": 0.25},
    {"name": "combo", "type": "int"}
  ],
  "layers": [{
    "name": "Base Layer", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "loop": true, "clip": {"length": 1, "curves": [
        {"path": "Arm", "type": "Transform", "property": "localEulerAngles.z", "keys": [[0, 0], [1, 0]]}]}},
      {"name": "Attack", "clip": {"length": 0.5,
        "curves": [
          {"path": "Arm", "type": "Transform", "property": "localEulerAngles.z", "keys": [[0, 0], [0.5, 90]]},
          {"path": "", "type": "AnimTestReceiver", "property": "glow", "keys": [[0, 1], [0.5, 1]]}],
        "events": [{"time": 0.25, "function": "ShowWeapon"}, {"time": 0.4, "function": "Hit", "parameter": 3}]}},
      {"name": "Die", "tag": "dead", "clip": {"length": 0.5, "curves": [
        {"path": "Arm", "type": "Transform", "property": "localPosition.y", "keys": [[0, 0], [0.5, -1]]}]}}
    ],
    "transitions": [
      {"from": "any", "to": "Die", "conditions": [{"parameter": "Die"}], "canTransitionToSelf": false},
      {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Attack"}]},
      {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1}
    ]}]})";

// Fixture shared by the tests below. gtest builds a fresh instance for each test, so host, scene
// and figure pointers start anew. A test usually builds a figure from JSON text, changes
// parameters, advances frames with host.Step and then reads the state info, the arm, the receiver
// or the captured log.
class AnimatorTest : public ::testing::Test {
 protected:
  // Registers the types before any controller text is parsed, because parsing already refuses a
  // curve whose property cannot be animated, and curves here name the component as
  // "AnimTestReceiver".
  void SetUp() override {
    RegisterAnimTypes();
    Receiver::Register();
    host.EmptyScene();
  }
  /// A figure with an "Arm" child, a Receiver and an animator running `controller`.
  Animator* Figure(const std::string& controller) {
    // The child and the receiver are in place before the controller is set, since an animator
    // binds its curves to the objects it finds at that time. Curve path "Arm" means this child,
    // and the empty path means the figure itself.
    GameObject* go = GameObject::Create("Figure");
    // arm and receiver are overwritten on each call, so after a second Figure they refer to the
    // newest figure and the earlier one can be reached only through its Animator pointer.
    arm = GameObject::Create("Arm", go->transform())->transform();
    receiver = go->AddComponent<Receiver>();
    auto* a = go->AddComponent<Animator>();
    a->set_controller(Controller(controller));
    return a;
  }
  // Rotation about z in degrees, the same unit as the localEulerAngles.z keys, so the swing runs
  // from 0 to 90.
  float ArmAngle() const { return arm->localEulerAngles().z; }

  testing_host::TestHost host;
  // Both pointers refer to objects owned by the scene and stay null until Figure is called. They
  // must not be used once that figure has been destroyed.
  Transform* arm = nullptr;
  Receiver* receiver = nullptr;
};

// Steps of 1/32 s add up exactly, so clip boundaries fall on known frames.
constexpr float kDt = 1.0f / 32.0f;

// Follows one full round trip, Idle to Attack by trigger and back by exit time, and checks which
// frame each change falls on.
TEST_F(AnimatorTest, TriggerTakesTransitionAndSwingReturnsAtItsEnd) {
  Animator* a = Figure(kFighter);
  host.Step(3, kDt);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Idle"));
  // The very first step already advances the default state: three steps of 1/32 s in a clip of
  // length 1 give 3/32.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 3 * kDt);

  a->SetTrigger("Attack");
  // A trigger reads as true through GetBool while it is pending, which lets the test see below
  // that the transition consumed it.
  EXPECT_TRUE(a->GetBool("Attack"));
  host.Step(1, kDt);  // the transition is taken in this frame's animation step
  AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(s.IsName("Attack"));
  EXPECT_FALSE(s.loop);
  EXPECT_FLOAT_EQ(s.length, 0.5f);
  EXPECT_FALSE(a->GetBool("Attack")) << "the transition used the trigger up";
  // The frame that took the transition left the swing at time 0, so seven more steps put it at
  // 7/32 s. That is 0.4375 of the 0.5 s clip, or 39.375 degrees.
  host.Step(7, kDt);
  EXPECT_NEAR(ArmAngle(), 7 * kDt / 0.5f * 90.0f, 1e-3f);
  EXPECT_FLOAT_EQ(receiver->glow, 1.0f);
  host.Step(8, kDt);  // 15/16 of the swing
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 15.0f / 16.0f);
  // The 16th step after entry brings the swing to exactly 0.5 s, and the exit is taken within that
  // same frame. With a step that does not add up exactly, the frame of the exit would be
  // uncertain.
  host.Step(1, kDt);  // normalised time 1: the exit transition goes back to idle
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_FLOAT_EQ(receiver->glow, 0.0f) << "idle does not animate glow: its bound value comes back";
}

// Normalised time and pose part ways at the end of a clip that does not loop: the time goes on
// growing while the pose is clamped to the last key.
TEST_F(AnimatorTest, NonLoopingStateReachesOneAndHoldsItsLastPose) {
  Animator* a = Figure(kFighter);
  host.Step(1, 0.02f);
  a->SetTrigger("Die");
  host.Step(1, 0.02f);
  ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Die"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsTag("dead"));
  // 24 steps of 0.02 s make 0.48 s, which is 0.96 of the 0.5 s clip. The next step reaches 1,
  // within rounding because 0.02 is not exact in binary.
  host.Step(24, 0.02f);
  EXPECT_LT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
  host.Step(1, 0.02f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-5f);
  EXPECT_NEAR(arm->localPosition().y, -1.0f, 1e-5f);
  host.Step(25, 0.02f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0f, 1e-4f) << "keeps counting past 1";
  EXPECT_NEAR(arm->localPosition().y, -1.0f, 1e-5f);
  // A restart would put the time back near 0, so a value above 2 shows that the transition was
  // refused by canTransitionToSelf being false.
  a->SetTrigger("Die");  // "any" into the current state is not allowed to restart it
  host.Step(1, 0.02f);
  EXPECT_GT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0f);
}

TEST_F(AnimatorTest, SpeedZeroFreezesThePoseAndTheEvents) {
  Animator* a = Figure(kFighter);
  a->SetTrigger("Attack");
  // The first of the 11 steps enters the swing and the other ten advance it. That leaves it at
  // about 36 degrees, just before the ShowWeapon event at 0.25 s.
  host.Step(11, 0.02f);  // 0.2 s into the swing
  float angle = ArmAngle();
  float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  a->set_speed(0);
  // Writes a different angle from outside. If a frozen animator skipped its write, the arm would
  // still stand at 10 degrees after the steps below.
  arm->set_localEulerAngles({0, 0, 10});  // the frozen pose is still written every frame
  host.Step(50, 0.02f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
  EXPECT_NEAR(ArmAngle(), angle, 1e-3f);
  EXPECT_EQ(receiver->shown, 0) << "no events while frozen";
  a->set_speed(1);
  // Five steps carry the swing from 0.2 s to 0.3 s, past the event at 0.25 s. It runs once, so the
  // frozen second neither lost nor repeated it.
  host.Step(5, 0.02f);
  EXPECT_EQ(receiver->shown, 1);
  EXPECT_GT(ArmAngle(), angle);
}

// A step runs the events from its start time up to, but not including, its end time. An event
// lying exactly on a frame boundary therefore belongs to the following step and is not called
// twice.
TEST_F(AnimatorTest, AnimationEventsCallTheNamedMethodAtTheirTime) {
  Animator* a = Figure(kFighter);
  host.Step(1, kDt);
  a->SetTrigger("Attack");
  host.Step(1, kDt);  // enters the swing
  host.Step(8, kDt);  // swing time 0.25: the event at 0.25 is due in the next step
  EXPECT_EQ(receiver->shown, 0);
  // This step covers 0.25 s to 0.28125 s, so the event at its start is called now.
  host.Step(1, kDt);
  EXPECT_EQ(receiver->shown, 1);
  EXPECT_TRUE(receiver->hits.empty());
  host.Step(4, kDt);  // 0.40625: Hit(3) at 0.4 has run
  ASSERT_EQ(receiver->hits.size(), 1u);
  EXPECT_EQ(receiver->hits[0], 3);
  // Long enough for the swing to end and the graph to go back to Idle, whose clip has no events,
  // so the counts must stay as they are.
  host.Step(40, kDt);
  EXPECT_EQ(receiver->shown, 1) << "each event once per pass";

  // A looping clip calls its events on every pass; an event nobody takes is reported.
  Animator* b = Figure(R"({"layers": [{"states": [{"name": "Walk", "clip": {"length": 0.2, "loop": true,
      "events": [{"time": 0.1, "function": "ShowWeapon"}, {"time": 0.15, "function": "Nobody"}]}}]}]})");
  // Each pass of the 0.2 s clip takes two steps, and the event at 0.1 s falls in the second of
  // them, so ten steps give five calls. The count starts at 0 because Figure made a new receiver.
  host.Step(10, 0.1f);  // one second: five passes
  EXPECT_EQ(receiver->shown, 5);
  EXPECT_TRUE(host.log().Contains("AnimationEvent 'Nobody' on animation 'Walk' has no receiver", LogLevel::Error));
  (void)b;
}

// Checks the comparison modes by the state reached. The conditions within one transition must all
// hold, while the two separate transitions from B are alternatives. No defaultState is given, so
// the first state, A, is where each figure starts.
TEST_F(AnimatorTest, ConditionsOnParameters) {
  const char* graph = R"({
    "parameters": [{"name": "f", "type": "float"}, {"name": "i", "type": "int"}, {"name": "b", "type": "bool"}],
    "layers": [{"states": [{"name": "A"}, {"name": "B"}], "transitions": [
      {"from": "A", "to": "B", "conditions": [{"parameter": "f", "mode": "greater", "threshold": 0.5},
                                              {"parameter": "i", "mode": "notEqual", "threshold": 2},
                                              {"parameter": "b", "mode": "ifNot"}]},
      {"from": "B", "to": "A", "conditions": [{"parameter": "f", "mode": "less", "threshold": -1}]},
      {"from": "B", "to": "A", "conditions": [{"parameter": "i", "mode": "equals", "threshold": 7}]}]}]})";
  // One set of parameter values and the state expected after two steps. Comparison with "greater"
  // is strict, so f = 0.5 stays in A. The third and fourth rows each break one other condition,
  // and f = -2 fails the first one and does not leave A.
  struct Case {
    float f;
    int i;
    bool b;
    const char* after;
  } cases[] = {
      {0.6f, 0, false, "B"}, {0.5f, 0, false, "A"}, {0.6f, 2, false, "A"}, {0.6f, 0, true, "A"},
      {0.6f, 7, false, "A"},  // to B, then equals 7 brings it straight back on the next step
      {-2.0f, 0, false, "A"},
  };
  for (const auto& c : cases) {
    Animator* a = Figure(graph);
    a->SetFloat("f", c.f);
    a->SetInteger("i", c.i);
    a->SetBool("b", c.b);
    // The number of steps matters for the row with i = 7: the first step goes to B and the second
    // returns to A, whereas stopping after one step would show B.
    host.Step(2, 0.02f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName(c.after)) << c.f << " " << c.i << " " << c.b;
    // Plain parameters are not used up by the transitions that read them, unlike triggers.
    EXPECT_FLOAT_EQ(a->GetFloat("f"), c.f);
    EXPECT_EQ(a->GetInteger("i"), c.i);
    EXPECT_EQ(a->GetBool("b"), c.b);
    Destroy(a->gameObject());
  }
}

// Both states hold a constant scale, 1 and 3, so the blended value shows the fade weight directly.
TEST_F(AnimatorTest, CrossFadeBlendsTheTwoPoses) {
  Animator* a = Figure(R"({"parameters": [{"name": "go", "type": "trigger"}],
    "layers": [{"states": [
      {"name": "Low", "clip": {"curves": [{"path": "Arm", "type": "Transform", "property": "localScale.x", "keys": [[0, 1]]}]}},
      {"name": "High", "clip": {"curves": [{"path": "Arm", "type": "Transform", "property": "localScale.x", "keys": [[0, 3]]}]}}],
    "transitions": [{"from": "Low", "to": "High", "conditions": [{"parameter": "go"}], "duration": 0.2}]}]})");
  host.Step(1, 0.05f);
  a->SetTrigger("go");
  // The frame that takes the transition begins the fade at weight 0, so the 0.2 s duration is
  // counted from the following step.
  host.Step(1, 0.05f);  // the fade starts
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Low")) << "the source stays current during the fade";
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("High"));
  // 0.1 s of the 0.2 s fade gives weight 0.5, and 1 + (3 - 1) * 0.5 = 2.
  host.Step(2, 0.05f);  // halfway
  EXPECT_NEAR(arm->localScale().x, 2.0f, 1e-4f);
  // The fade completes here, and the target takes over as the current state.
  host.Step(2, 0.05f);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("High"));
  EXPECT_NEAR(arm->localScale().x, 3.0f, 1e-5f);
}

// A second layer overrides the first by its weight; its own parameters and states run alongside.
TEST_F(AnimatorTest, LayersOverrideByWeight) {
  Animator* a = Figure(R"({"parameters": [{"name": "aim", "type": "bool"}],
    "layers": [
      {"name": "Body", "states": [{"name": "Stand", "clip": {"curves": [
        {"path": "Arm", "type": "Transform", "property": "localPosition.x", "keys": [[0, 2]]},
        {"path": "Arm", "type": "Transform", "property": "localPosition.y", "keys": [[0, 5]]}]}}]},
      {"name": "Arms", "weight": 0.5, "states": [
        {"name": "Rest", "writeDefaults": false},
        {"name": "Aim", "writeDefaults": false, "clip": {"curves": [
          {"path": "Arm", "type": "Transform", "property": "localPosition.x", "keys": [[0, 6]]}]}}],
       "transitions": [{"from": "Rest", "to": "Aim", "conditions": [{"parameter": "aim"}]}]}]})");
  ASSERT_EQ(a->layerCount(), 2);
  EXPECT_EQ(a->GetLayerIndex("Arms"), 1);
  EXPECT_EQ(a->GetLayerName(0), "Body");
  host.Step(1, kDt);
  EXPECT_FLOAT_EQ(arm->localPosition().x, 2.0f) << "a resting layer that writes nothing leaves the base pose";
  a->SetBool("aim", true);
  host.Step(1, kDt);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(1).IsName("Aim"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Stand"));
  // The layer at weight 0.5 moves the base value halfway to its own: 2 + (6 - 2) * 0.5 = 4. The y
  // value stays at 5 because Aim has no curve for it, so a layer affects just the properties it
  // writes.
  EXPECT_FLOAT_EQ(arm->localPosition().x, 4.0f);
  EXPECT_FLOAT_EQ(arm->localPosition().y, 5.0f);
  // The weight takes effect at the next animation step: full weight replaces the base value, and
  // weight 0 gives it back unchanged.
  a->SetLayerWeight(1, 1.0f);
  host.Step(1, kDt);
  EXPECT_FLOAT_EQ(arm->localPosition().x, 6.0f);
  a->SetLayerWeight(1, 0.0f);
  host.Step(1, kDt);
  EXPECT_FLOAT_EQ(arm->localPosition().x, 2.0f);
}

// Switched values cross a fade at its middle, and a layer lighter than half leaves them to the
// layers below; where nothing below writes one, the value on the object stands.
TEST_F(AnimatorTest, SwitchedValuesAcrossFadesAndLayers) {
  Animator* a = Figure(R"({"parameters": [{"name": "wave", "type": "trigger"}, {"name": "over", "type": "bool"}],
    "layers": [
      {"name": "Body", "states": [
        {"name": "Rest", "writeDefaults": false},
        {"name": "Wave", "writeDefaults": false, "clip": {"curves": [
          {"path": "", "type": "AnimTestReceiver", "property": "label", "keys": [[0, "wave"]]},
          {"path": "Arm", "type": "Transform", "property": "localScale.y", "keys": [[0, 3]]}]}}],
       "transitions": [{"from": "Rest", "to": "Wave", "conditions": [{"parameter": "wave"}], "duration": 0.4}]},
      {"name": "Face", "weight": 0.3, "states": [
        {"name": "Calm", "writeDefaults": false},
        {"name": "Cross", "writeDefaults": false, "clip": {"curves": [
          {"path": "", "type": "AnimTestReceiver", "property": "label", "keys": [[0, "cross"]]}]}}],
       "transitions": [{"from": "Calm", "to": "Cross", "conditions": [{"parameter": "over"}]}]}]})");
  host.Step(1, 0.05f);
  EXPECT_EQ(receiver->label, "none");
  // Face moves to Cross and stays there, as no transition leads back. From here on it offers
  // "cross" at weight 0.3, below the half that a switched value needs.
  a->SetBool("over", true);  // a light layer over nothing: the value on the object stands
  host.Step(2, 0.05f);
  EXPECT_EQ(receiver->label, "none");
  // Changing the label from code tells the value now on the object apart from the one it had at
  // binding. An animator that wrote back the bound value would turn it into "none" again.
  receiver->label = "set by code";
  host.Step(1, 0.05f);
  EXPECT_EQ(receiver->label, "set by code");
  a->SetTrigger("wave");
  host.Step(1, 0.05f);  // the fade starts
  ASSERT_TRUE(a->IsInTransition(0));
  // 0.1 s of the 0.4 s fade. The text label cannot be mixed and waits for the middle, while the
  // numeric scale is already on its way from 1 to 3.
  host.Step(2, 0.05f);  // a quarter in
  EXPECT_EQ(receiver->label, "set by code") << "before the middle the fade keeps what stands";
  EXPECT_GT(arm->localScale().y, 1.0f);
  EXPECT_LT(arm->localScale().y, 3.0f);
  // 0.25 s of 0.4 s is 0.625 of the fade, so the label now comes from Wave.
  host.Step(3, 0.05f);  // past the middle
  EXPECT_EQ(receiver->label, "wave");
  host.Step(4, 0.05f);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_EQ(receiver->label, "wave") << "the light layer's own value stays under the base layer's";
  EXPECT_NEAR(arm->localScale().y, 3.0f, 1e-5f);
  // At full weight the upper layer is past the half mark, so the "cross" it has been offering
  // since early in the test finally replaces the base layer's label.
  a->SetLayerWeight(1, 1.0f);
  host.Step(1, 0.05f);
  EXPECT_EQ(receiver->label, "cross");
}

// Play changes the state at once, without waiting for a frame, which is why the state info is read
// straight after each call.
TEST_F(AnimatorTest, PlayJumpsAndKeepsARunningState) {
  Animator* a = Figure(kFighter);
  host.Step(10, 0.02f);
  a->Play("Idle");  // already playing: goes on
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);
  a->Play("Idle", 0, 0.0f);  // an explicit time restarts
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  // The third argument is normalised time, so 0.5 means 0.25 s into the 0.5 s clip. The layer is
  // given as -1 and the state is found by its name.
  a->Play("Die", -1, 0.5f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Die"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  host.Step(1, 0.02f);
  // One step later the clip stands at 0.27 s, and its straight line from 0 to -1 over 0.5 s gives
  // -0.54.
  EXPECT_NEAR(arm->localPosition().y, -(0.25f + 0.02f) / 0.5f, 1e-4f);
  a->Play(Animator::StringToHash("Attack"), 0, 0.0f);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
  // An unknown name logs a warning and leaves the running state alone.
  a->Play("Missing");
  EXPECT_TRUE(host.log().Contains("Animator.GotoState: State could not be found", LogLevel::Warning));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Attack"));
}

// Two figures with the same graph run side by side and differ only in updateMode, so a difference
// in their times comes from the time scale.
TEST_F(AnimatorTest, ScaledAndUnscaledTime) {
  Animator* scaled = Figure(kFighter);
  Animator* unscaled = Figure(kFighter);
  unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
  Time::timeScale = 0;
  host.Step(10, 0.02f);
  EXPECT_FLOAT_EQ(scaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  EXPECT_NEAR(unscaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-5f);
  Time::timeScale = 0.5f;
  // Ten steps of 0.02 s at half scale are 0.1 s of game time. The scaled animator had stood at 0
  // until now, so that is its whole normalised time in the 1 s idle clip.
  host.Step(10, 0.02f);
  EXPECT_NEAR(scaled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-5f);
  // The time scale is global state and would otherwise stay at 0.5 for whatever runs later in this
  // process.
  Time::timeScale = 1;
}

// Covers the parameter list, access by name and by hash, and the two mistakes of an unknown name
// and a wrong type, which are logged as warnings and do not throw.
TEST_F(AnimatorTest, ParameterListAndMistakes) {
  Animator* a = Figure(kFighter);
  // A fatal check, because the loop below indexes five parameters. They come in the order in which
  // the controller text lists them.
  ASSERT_EQ(a->parameterCount(), 5);
  struct Want {
    const char* name;
    AnimatorControllerParameterType type;
  } want[] = {{"Attack", AnimatorControllerParameterType::Trigger}, {"Die", AnimatorControllerParameterType::Trigger},
              {"isAngry", AnimatorControllerParameterType::Bool},   {"rage", AnimatorControllerParameterType::Float},
              {"combo", AnimatorControllerParameterType::Int}};
  for (int i = 0; i < 5; ++i) {
    AnimatorControllerParameter p = a->GetParameter(i);
    EXPECT_EQ(p.name, want[i].name);
    EXPECT_EQ(p.type, want[i].type);
    EXPECT_EQ(p.nameHash, Animator::StringToHash(want[i].name));
  }
  EXPECT_FLOAT_EQ(a->GetFloat("rage"), 0.25f);
  // Set by hash and read back by name: both routes lead to the same stored value.
  a->SetFloat(Animator::StringToHash("rage"), 0.75f);
  EXPECT_FLOAT_EQ(a->GetFloat("rage"), 0.75f);
  EXPECT_NE(Animator::StringToHash("toIdle"), Animator::StringToHash("toIn"));
  a->SetTrigger("toIdle");
  EXPECT_TRUE(host.log().Contains("Parameter 'toIdle' does not exist.", LogLevel::Warning));
  // A setter of the wrong type is refused and does not convert: 1.0 would count as true, yet the
  // bool stays false.
  a->SetFloat("isAngry", 1.0f);
  EXPECT_FALSE(a->GetBool("isAngry"));
  EXPECT_TRUE(host.log().Contains("parameter 'isAngry' is a bool, not a float", LogLevel::Warning));
}

// Runs the same sequence with and without keepAnimatorStateOnDisable. Without it, switching the
// object off and on returns the graph to Idle and isAngry to its default; with it, both survive.
TEST_F(AnimatorTest, DisablingResetsUnlessKept) {
  for (bool keep : {false, true}) {
    Animator* a = Figure(kFighter);
    a->keepAnimatorStateOnDisable = keep;
    a->SetBool("isAngry", true);
    a->SetTrigger("Die");
    // The first step uses up the Die trigger, so the state found after switching on again is
    // either kept or reset and cannot come from a trigger still pending.
    host.Step(2, 0.02f);
    a->gameObject()->SetActive(false);
    host.Step(2, 0.02f);
    a->gameObject()->SetActive(true);
    // Checked before another step runs, so the reset must be complete by the time the object is
    // active again.
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("Die"), keep);
    EXPECT_EQ(a->GetBool("isAngry"), keep);
    Destroy(a->gameObject());
  }
}

// An animator binds its clips' properties once, to the objects there then: a new controller binds
// afresh (the old clips' properties are left as they were), a child replaced after binding is
// animated once the animator is rebound, and the one replaced is left alone.
TEST_F(AnimatorTest, BoundOnceFollowsANewControllerAndARebind) {
  Animator* a = Figure(R"({"layers": [{"states": [{"name": "Reach", "loop": true, "clip": {"length": 1, "curves": [
      {"path": "Arm", "type": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 2]]}]}}]}]})");
  host.Step(16, kDt);  // 0.5 s
  EXPECT_FLOAT_EQ(arm->localPosition().x, 1.0f);
  a->set_controller(Controller(R"({"layers": [{"states": [{"name": "Grow", "loop": true, "clip": {"length": 1,
      "curves": [{"path": "Arm", "type": "Transform", "property": "localScale.y", "keys": [[0, 1], [1, 3]]},
                 {"path": "", "type": "AnimTestReceiver", "property": "glow", "keys": [[0, 0], [1, 4]]}]}}]}]})"));
  host.Step(8, kDt);  // 0.25 s into the new state
  EXPECT_FLOAT_EQ(arm->localScale().y, 1.5f);
  EXPECT_FLOAT_EQ(receiver->glow, 1.0f);
  EXPECT_FLOAT_EQ(arm->localPosition().x, 1.0f) << "the old controller's property moved on";

  Transform* old = arm;
  // The old child has to give up its name first, or path "Arm" would match two children when the
  // animator is rebound.
  old->gameObject()->name = "OldArm";
  arm = GameObject::Create("Arm", a->transform())->transform();
  host.Step(1, kDt);
  EXPECT_FLOAT_EQ(arm->localScale().y, 1.0f) << "bound before the child came";
  a->Rebind();
  // Read after Rebind, so the comparison below covers just the steps that follow it.
  const float oldScale = old->localScale().y;
  // 8 + 1 + 7 steps make 0.5 s, which holds only because Rebind keeps the playing state's time.
  // Scale is then 1 + 2 * 0.5 = 2 and glow is 4 * 0.5 = 2.
  host.Step(7, kDt);  // 0.5 s
  EXPECT_FLOAT_EQ(arm->localScale().y, 2.0f);
  EXPECT_FLOAT_EQ(old->localScale().y, oldScale) << "the replaced child is still animated";
  EXPECT_FLOAT_EQ(receiver->glow, 2.0f);
}

/// Runs a hook when its object is switched off, as game code reacts to an animated flag.
class OffHook : public Component {
 public:
  static void Reflect(TypeBuilder<OffHook>&) {}
  void OnDisable() override {
    // Calling an empty std::function throws, so an object without a hook is switched off quietly.
    if (hook) hook();
  }
  std::function<void()> hook;
};

// A switched value whose callbacks give the animator another controller, with more animated
// properties than the pose being written: that pose stops there, and the next step poses by the new
// controller (the rest of the old pose was written onto the new binding's slots, past its end).
TEST_F(AnimatorTest, ASwitchThatRebindsTheAnimatorEndsThePoseMadeForTheOldBinding) {
  TypeRegistry::Register<OffHook>("AnimTestOffHook");
  Animator* a = Figure(R"({"layers": [{"states": [{"name": "Hide", "clip": {"length": 1, "curves": [
      {"path": "Arm", "type": "GameObject", "property": "active", "keys": [[0, true], [0.25, false]]},
      {"path": "", "type": "AnimTestReceiver", "property": "glow", "keys": [[0, 5], [1, 5]]}]}}]}]})");
  // The hook sits on the arm, so the active curve of the running clip is what sets it off, in the
  // middle of writing a pose.
  auto* hook = arm->gameObject()->AddComponent<OffHook>();
  int swaps = 0;
  hook->hook = [&] {
    ++swaps;
    a->set_controller(Controller(R"({"layers": [{"states": [{"name": "Pose", "clip": {"length": 1, "curves": [
        {"path": "Arm", "type": "Transform", "property": "localPosition.x", "keys": [[0, 1]]},
        {"path": "Arm", "type": "Transform", "property": "localPosition.y", "keys": [[0, 2]]},
        {"path": "Arm", "type": "Transform", "property": "localScale.x", "keys": [[0, 3]]},
        {"path": "Arm", "type": "Transform", "property": "localScale.y", "keys": [[0, 4]]},
        {"path": "", "type": "AnimTestReceiver", "property": "label", "keys": [[0, "new"]]},
        {"path": "", "type": "AnimTestReceiver", "property": "glow", "keys": [[0, 7]]}]}}]}]})"));
  };
  // 7/32 s is 0.21875 s, just short of the key at 0.25 s that switches the arm off.
  host.Step(7, kDt);
  EXPECT_FLOAT_EQ(receiver->glow, 5.0f);
  EXPECT_EQ(swaps, 0);
  host.Step(1, kDt);  // 0.25 s: the arm goes off and the controller changes under the pose
  EXPECT_EQ(swaps, 1);
  EXPECT_EQ(receiver->label, "none") << "the old pose went on over the new binding";
  // The new pose is written in full now. The arm is inactive but still gets its position and
  // scale, because the animator sits on the parent, which is still active.
  host.Step(1, kDt);
  EXPECT_EQ(receiver->label, "new");
  EXPECT_FLOAT_EQ(receiver->glow, 7.0f);
  EXPECT_FLOAT_EQ(arm->localScale().y, 4.0f);
}

// One clip drives a flag, a text, a colour and a held number together. The curve for
// "Missing/Child" has no object to bind to and must not disturb the others.
TEST_F(AnimatorTest, ClipsDriveActiveFlagsFieldsAndColours) {
  Figure(R"({"layers": [{"states": [{"name": "Flash", "clip": {"length": 1, "curves": [
      {"path": "Arm", "type": "GameObject", "property": "active", "keys": [[0, true], [0.5, false]]},
      {"path": "", "type": "AnimTestReceiver", "property": "label", "keys": [[0, "calm"], [0.3, "angry"]]},
      {"path": "", "type": "AnimTestReceiver", "property": "tint", "keys": [[0, "#FFFFFF"], [1, "#00000000"]]},
      {"path": "", "type": "AnimTestReceiver", "property": "glow", "interp": "constant", "keys": [[0, 1], [0.6, 2]]},
      {"path": "Missing/Child", "type": "Transform", "property": "localScale.y", "keys": [[0, 5]]}]}}]}]})");
  host.Step(1, 0.1f);
  EXPECT_TRUE(arm->gameObject()->activeSelf());
  EXPECT_EQ(receiver->label, "calm");
  // Colours blend per channel, alpha included: from opaque white to all zeros, a tenth of the way
  // leaves 0.9.
  EXPECT_NEAR(receiver->tint.r, 0.9f, 1e-4f);
  EXPECT_NEAR(receiver->tint.a, 0.9f, 1e-4f);
  EXPECT_FLOAT_EQ(receiver->glow, 1.0f);
  // The flag and the label switch at their keys, at 0.5 s and 0.3 s, with no blending in between.
  // The colour is halfway, and glow waits for its key at 0.6 s.
  host.Step(4, 0.1f);  // 0.5
  EXPECT_FALSE(arm->gameObject()->activeSelf());
  EXPECT_EQ(receiver->label, "angry");
  EXPECT_NEAR(receiver->tint.g, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(receiver->glow, 1.0f) << "a constant curve holds until its next key";
  host.Step(1, 0.1f);
  EXPECT_FLOAT_EQ(receiver->glow, 2.0f);
}

// Loads a controller by path from scene data, where the other tests hand over parsed text. The
// asset root is pointed at the fixtures for this test and put back at the end.
TEST_F(AnimatorTest, ControllersFromContentAndScenes) {
  auto old = Assets::Root();
  Assets::SetRoot(std::filesystem::path(GAME_TEST_DIR) / "engine/anim/fixtures");
  // The caches are emptied after the root changes, so that nothing loaded under the former root
  // answers for these paths.
  AnimatorController::ClearCache();
  AnimationClip::ClearCache();
  host.SceneFromText(R"({"objects": [{"name": "Figure", "children": [{"name": "Arm"}],
    "components": [{"type": "AnimTestReceiver"}, {"type": "Animator", "controller": "anim/swing.json", "speed": 2}]}]})");
  auto* a = GameObject::Find("Figure")->GetComponent<Animator>();
  ASSERT_NE(a->controller(), nullptr);
  EXPECT_EQ(a->controller()->path(), "anim/swing.json");
  EXPECT_FLOAT_EQ(a->speed(), 2.0f);
  a->SetTrigger("toSwing");
  host.Step(7, 0.05f);  // entered on the first step, then 0.6 s of clip time at speed 2
  auto* r = GameObject::Find("Figure")->GetComponent<Receiver>();
  EXPECT_EQ(r->shown, 1) << "the file clip's event ran";
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("swing"));
  EXPECT_NEAR(GameObject::Find("Figure")->transform()->Find("Arm")->localEulerAngles().z, 60.0f, 1e-3f)
      << "the child built after the animator's fields is animated";

  try {
    host.SceneFromText(R"({"objects": [{"name": "F", "components": [{"type": "Animator", "controller": "anim/broken.json"}]}]})",
                       "level.json");
    FAIL() << "a broken controller must refuse the scene";
  } catch (const DataError& e) {
    // The error names the scene being loaded as its file, and the reason carries the controller's
    // own path and the JSON pointer inside it, so both ends of the reference can be found.
    EXPECT_EQ(e.file, "level.json");
    EXPECT_NE(e.reason.find("anim/broken.json:/layers/0/transitions/0/to"), std::string::npos) << e.what();
  }
  Assets::SetRoot(old);
}

// Controllers are only parsed here and no figure is built, so mistakes must be caught at load time
// and not when the animator first runs.
TEST_F(AnimatorTest, BadControllerDataNamesThePlace) {
  // A document that must be refused, the exact JSON pointer the error must carry and a piece of
  // text its reason must contain. An empty pointer stands for the document as a whole.
  struct Case {
    const char* doc;
    const char* where;
    const char* why;
  } cases[] = {
      {R"({"layers": []})", "", "at least one layer"},
      {R"({"parameters": [{"name": "a", "type": "vector"}], "layers": [{"states": [{"name": "S"}]}]})",
       "/parameters/0/type", "expected"},
      {R"({"layers": [{"states": [{"name": "S"}, {"name": "S"}]}]})", "/layers/0/states/1", "second state"},
      {R"({"layers": [{"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "S"}]}]})",
       "/layers/0/transitions/0", "needs a condition or an exit time"},
      {R"({"parameters": [{"name": "t", "type": "trigger"}], "layers": [{"states": [{"name": "S"}],
         "transitions": [{"from": "S", "to": "S", "conditions": [{"parameter": "t", "mode": "ifNot"}]}]}]})",
       "/layers/0/transitions/0/conditions/0", "a trigger condition"},
      {R"({"layers": [{"states": [{"name": "S", "clip": {"curves": [
         {"type": "Transform", "property": "localWobble.x", "keys": [[0, 1]]}]}}]}]})",
       "/layers/0/states/0/clip", "cannot animate Transform.localWobble.x"},
      {R"({"layers": [{"states": [{"name": "S", "clip": {"curves": [
         {"type": "Transform", "property": "localPosition.x", "keys": [[1, 1], [0, 2]]}]}}]}]})",
       "/layers/0/states/0/clip", "time order"},
  };
  for (const auto& c : cases) {
    try {
      Controller(c.doc);
      // A non-fatal failure, so one wrongly accepted document does not hide the results of the
      // remaining cases.
      ADD_FAILURE() << "accepted: " << c.doc;
    } catch (const DataError& e) {
      EXPECT_EQ(e.pointer, c.where) << e.what();
      EXPECT_NE(e.reason.find(c.why), std::string::npos) << e.what();
    }
  }
}

}  // namespace
