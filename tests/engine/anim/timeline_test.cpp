// The timeline player drives activation, animation, caption and signal tracks through Engine::Frame.
#include <gtest/gtest.h>

#include "AnimTestRig.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/Assets.h"
#include "engine/core/Transform.h"
#include "harness/TestHost.h"

using namespace engine;
using animtest::Receiver;

namespace {

// A power of two, so adding it up leaves no rounding error: 31 steps give 0.96875 and 32 give
// exactly 1. The tests rely on this to separate the frame before a marker from the frame that
// reaches it, and to compare playhead times as doubles.
constexpr float kDt = 1.0f / 32.0f;  // exact steps: 32 of them make a second

// A title sequence: the title shows for two seconds while it slides in, a caption reads during it,
// and signals call back at 1 s and 3 s.
const char* kTitle = R"({
  "duration": 4,
  "tracks": [
    {"type": "activation", "target": "Title", "postPlayback": "revert", "clips": [{"start": 0.5, "end": 2.5}]},
    {"type": "animation", "target": "Title", "clips": [{"start": 0.5, "duration": 1, "clip": {"length": 1, "curves": [
        {"type": "Transform", "property": "localPosition.x", "keys": [[0, -4], [1, 0]]}],
        "events": [{"time": 0.5, "function": "Say", "parameter": "halfway"}]}}]},
    {"type": "caption", "target": "Caption:AnimTestReceiver", "field": "label",
     "clips": [{"start": 1, "end": 2, "text": "第一章"}, {"start": 2, "end": 3, "text": "风起"}]},
    {"type": "signal", "target": ".", "markers": [
      {"time": 1, "method": "ShowWeapon"},
      {"time": 3, "method": "Hit", "parameter": 2}]}
  ]})";

// Gives each test an empty scene and a way to build a director with the objects its tracks
// address. The receivers record the calls and text that reach them, and the tests read those
// records.
class TimelineTest : public ::testing::Test {
 protected:
  // The receiver type has to be registered because timelines and scene data refer to it by name,
  // as in "Caption:AnimTestReceiver".
  void SetUp() override {
    RegisterAnimTypes();
    Receiver::Register();
    host.EmptyScene();
  }
  // Builds the objects first and starts the director last, so the targets exist when playback
  // begins. Pass false for play to set modes or callbacks before calling Play yourself. Every call
  // makes new objects and points self, title and caption at them, so their records start afresh.
  PlayableDirector* Director(const char* timeline, bool play = true) {
    GameObject* go = GameObject::Create("Sequence");
    self = go->AddComponent<Receiver>();
    GameObject* t = GameObject::Create("Title", go->transform());
    title = t->AddComponent<Receiver>();
    // Starts inactive so that the activation track has a visible effect, and "revert" has an
    // inactive state to go back to.
    t->SetActive(false);
    // A root object, unlike Title, so destroying the director's object does not remove it; tests
    // that build several directors destroy it separately.
    caption = GameObject::Create("Caption")->AddComponent<Receiver>();
    auto* d = go->AddComponent<PlayableDirector>();
    // Leaves the explicit Play below as the one thing that starts the timeline.
    d->playOnAwake = false;
    d->playableAsset = TimelineAsset::FromJson("title.json", Json::parse(timeline));
    if (play) d->Play();
    return d;
  }
  testing_host::TestHost host;
  Receiver* self = nullptr;
  Receiver* title = nullptr;
  Receiver* caption = nullptr;
};

TEST_F(TimelineTest, SignalCallsItsMethodAtItsTime) {
  PlayableDirector* d = Director(kTitle);
  host.Step(31, kDt);
  EXPECT_EQ(self->shown, 0);
  host.Step(1, kDt);
  ASSERT_EQ(self->shown, 1);
  EXPECT_EQ(self->calls[0], "ShowWeapon@" + std::to_string(1.0f)) << "called in the frame that reached 1 s";
  EXPECT_TRUE(title->hits.empty()) << "signals go to the track's target only";
  // 95 steps in all, or 2.96875 s: one step short of the marker at 3 s.
  host.Step(63, kDt);
  EXPECT_TRUE(self->hits.empty());
  host.Step(1, kDt);
  ASSERT_EQ(self->hits.size(), 1u);
  EXPECT_EQ(self->hits[0], 2);
  EXPECT_DOUBLE_EQ(d->time(), 3.0);
  EXPECT_EQ(self->shown, 1);
}

// Finds the frame in which the signal at 1 s arrives. At half scale a step moves the playhead by
// 1/64 s, so it takes 64 frames; unscaled time still needs 32 even with the game clock stopped.
TEST_F(TimelineTest, RunsOnScaledTimeUnlessToldOtherwise) {
  struct Case {
    DirectorUpdateMode mode;
    float scale;
    int framesToSignal;
  } cases[] = {{DirectorUpdateMode::GameTime, 1.0f, 32},
               {DirectorUpdateMode::GameTime, 0.5f, 64},
               {DirectorUpdateMode::UnscaledGameTime, 0.0f, 32}};
  for (const auto& c : cases) {
    PlayableDirector* d = Director(kTitle, false);
    d->timeUpdateMode = c.mode;
    d->Play();
    Time::timeScale = c.scale;
    host.Step(c.framesToSignal - 1, kDt);
    EXPECT_EQ(self->shown, 0);
    host.Step(1, kDt);
    EXPECT_EQ(self->shown, 1);
    // The scale is static and would otherwise carry over into the next case and later tests.
    Time::timeScale = 1.0f;
    // Title is a child and goes with the director's object. The step afterwards runs before the
    // next case creates objects with the same names.
    Destroy(d->gameObject());
    Destroy(caption->gameObject());
    host.Step();
  }
  PlayableDirector* manual = Director(kTitle, false);
  manual->timeUpdateMode = DirectorUpdateMode::Manual;
  manual->Play();
  host.Step(64, kDt);
  EXPECT_DOUBLE_EQ(manual->time(), 0.0);
  // Two seconds of frames left a manual director at 0; this one tick takes it to 1 s, and reaching
  // the marker exactly is enough to fire it.
  manual->Tick(1.0f);
  EXPECT_EQ(self->shown, 1);
}

TEST_F(TimelineTest, ActivationAnimationAndCaptionTracks) {
  PlayableDirector* d = Director(kTitle);
  Transform* t = title->transform();
  host.Step(8, kDt);  // 0.25
  EXPECT_FALSE(t->gameObject()->activeSelf());
  EXPECT_EQ(caption->label, "");
  host.Step(16, kDt);  // 0.75: shown, a quarter into the slide
  EXPECT_TRUE(t->gameObject()->activeSelf());
  // The clip began at 0.5, so its own time is 0.25: -4 + 4 * 0.25 = -3. Its event at 0.5 is still
  // ahead.
  EXPECT_NEAR(t->localPosition().x, -3.0f, 1e-4f);
  EXPECT_TRUE(title->said.empty());
  host.Step(16, kDt);  // 1.25: past the clip event at its 0.5
  ASSERT_EQ(title->said.size(), 1u);
  EXPECT_EQ(title->said[0], "halfway");
  EXPECT_EQ(caption->label, "第一章");
  host.Step(32, kDt);  // 2.25: the slide has ended on its last pose
  EXPECT_FLOAT_EQ(t->localPosition().x, 0.0f);
  EXPECT_EQ(caption->label, "风起");
  // The activation clip ended at 2.5, so the title has reverted to inactive while the timeline
  // plays on.
  host.Step(16, kDt);  // 2.75
  EXPECT_FALSE(t->gameObject()->activeSelf());
  host.Step(16, kDt);  // 3.25
  EXPECT_EQ(caption->label, "");
  EXPECT_EQ(d->state(), PlayState::Playing);
}

// Runs 5.5 s of a 4 s timeline. None stops and rewinds to 0, Hold stays playing at 4, and Loop
// wraps to 5.5 - 4 = 1.5, which passes the signal at 1 s a second time.
TEST_F(TimelineTest, EndOfTimelineByWrapMode) {
  struct Case {
    DirectorWrapMode mode;
    PlayState after;
    double time;
    int signals;
  } cases[] = {{DirectorWrapMode::None, PlayState::Paused, 0.0, 1},
               {DirectorWrapMode::Hold, PlayState::Playing, 4.0, 1},
               {DirectorWrapMode::Loop, PlayState::Playing, 1.5, 2}};
  for (const auto& c : cases) {
    PlayableDirector* d = Director(kTitle, false);
    d->extrapolationMode = c.mode;
    int stoppedCalls = 0;
    // The callback refers to a counter local to this pass of the loop, so the director is
    // destroyed before the pass ends.
    d->stopped.push_back([&](PlayableDirector*) { ++stoppedCalls; });
    d->Play();
    host.Step(32 * 5 + 16, kDt);  // 5.5 s
    EXPECT_EQ(d->state(), c.after);
    EXPECT_DOUBLE_EQ(d->time(), c.time);
    EXPECT_EQ(self->shown, c.signals);
    EXPECT_EQ(stoppedCalls, c.mode == DirectorWrapMode::None ? 1 : 0);
    Destroy(d->gameObject());
    Destroy(caption->gameObject());
    host.Step();
  }
}

TEST_F(TimelineTest, StopRestoresAndPlayStartsAtTheInitialTime) {
  const char* tl = R"({"duration": 6, "tracks": [
    {"type": "activation", "target": "Title", "postPlayback": "revert", "clips": [{"start": 0, "end": 5}]},
    {"type": "signal", "markers": [
      {"time": 1, "method": "ShowWeapon"}, {"time": 1.5, "method": "Say", "parameter": "late", "retroactive": true},
      {"time": 2, "method": "Hit", "parameter": 7}]}]})";
  struct Case {
    const char* post;
    bool titleAfterStop;
  } cases[] = {{"revert", false}, {"active", true}, {"inactive", false}, {"leaveAsIs", true}};
  for (const auto& c : cases) {
    std::string text = tl;
    // Swaps the first "revert" in a copy of the text, so each case starts from the unchanged
    // timeline.
    text.replace(text.find("revert"), 6, c.post);
    PlayableDirector* d = Director(text.c_str());
    host.Step(4, kDt);
    EXPECT_TRUE(title->gameObject()->activeSelf());
    d->Stop();
    // Stopped at 0.125 s, inside the activation clip, with the title shown. "leaveAsIs" therefore
    // keeps it active, while "revert" returns to the inactive state from before playback.
    EXPECT_EQ(title->gameObject()->activeSelf(), c.titleAfterStop) << c.post;
    EXPECT_EQ(d->state(), PlayState::Paused);
    Destroy(d->gameObject());
    Destroy(caption->gameObject());
    host.Step();
  }

  // Skipping ahead: stop, start time 2, play. Signals before 2 stay quiet unless retroactive; the one
  // on 2 itself fires with the first step.
  PlayableDirector* d = Director(tl);
  host.Step(8, kDt);
  d->Stop();
  d->initialTime = 2.0;
  d->Play();
  EXPECT_DOUBLE_EQ(d->time(), 2.0);
  // Checked before any step: Play itself emits the retroactive signal at 1.5.
  ASSERT_EQ(self->said.size(), 1u);
  EXPECT_EQ(self->said[0], "late");
  host.Step(1, kDt);
  EXPECT_EQ(self->shown, 0);
  ASSERT_EQ(self->hits.size(), 1u);
  EXPECT_EQ(self->hits[0], 7);

  // A jump of the playhead emits nothing on the way; pausing holds it.
  d->set_time(0.5);
  host.Step(1, kDt);
  d->Pause();
  host.Step(40, kDt);
  EXPECT_DOUBLE_EQ(d->time(), 0.5 + kDt);
  d->Play();
  // Play after a pause goes on from the held 0.53125 rather than from initialTime, so 16 steps
  // reach 1.03125 and cross the signal at 1 s.
  host.Step(16, kDt);
  EXPECT_EQ(self->shown, 1);
}

TEST_F(TimelineTest, DirectorsFromSceneData) {
  auto old = Assets::Root();
  Assets::SetRoot(std::filesystem::path(GAME_TEST_DIR) / "engine/anim/fixtures");
  // Drops timelines cached earlier, so the asset is loaded from the fixture folder just set as
  // root.
  TimelineAsset::ClearCache();
  host.SceneFromText(R"({"objects": [
    {"name": "Intro", "components": [{"type": "AnimTestReceiver"},
      {"type": "PlayableDirector", "playableAsset": "anim/intro_timeline.json", "extrapolationMode": 0}],
     "children": [{"name": "Title", "active": false}]}]})");
  auto* d = GameObject::Find("Intro")->GetComponent<PlayableDirector>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->state(), PlayState::Playing) << "plays on awake by default";
  EXPECT_EQ(d->extrapolationMode, DirectorWrapMode::Hold);
  host.Step(40, kDt);
  EXPECT_EQ(GameObject::Find("Intro")->GetComponent<Receiver>()->shown, 1);
  EXPECT_TRUE(GameObject::Find("Intro")->transform()->Find("Title")->gameObject()->activeSelf());

  // A missing timeline makes the scene load throw instead of leaving a director without an asset.
  EXPECT_THROW(host.SceneFromText(R"({"objects": [{"name": "X", "components": [
      {"type": "PlayableDirector", "playableAsset": "anim/missing_timeline.json"}]}]})"), DataError);
  Assets::SetRoot(old);

  try {
    // The target lacks the component type after a colon. The error must point at the exact field
    // by its JSON pointer, with tracks counted from 0.
    TimelineAsset::FromJson("bad.json", Json::parse(R"({"tracks": [{"type": "caption", "target": "Caption"}]})"));
    FAIL();
  } catch (const DataError& e) {
    EXPECT_EQ(e.pointer, "/tracks/0/target");
    EXPECT_NE(e.reason.find("Object:Type"), std::string::npos);
  }
}

}  // namespace
