// Feedback sequences: reading, playing on their clocks, each effect kind, scaling by kind, sounds.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/feedback/CameraImpulseFeedback.h"
#include "engine/feedback/CameraShakeFeedback.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/feedback/FeedbackTypes.h"
#include "engine/feedback/HitStopFeedback.h"
#include "engine/feedback/LensDistortionFeedback.h"
#include "engine/feedback/ParticlesFeedback.h"
#include "engine/feedback/ScalePunchFeedback.h"
#include "engine/feedback/SoundFeedback.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/ScreenEffects.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

class FeedbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Types come before scenes: PlayerFromJson names Camera, ParticleSystem and FeedbackPlayer in
    // its text, and they are looked up by those names.
    RegisterRenderTypes();
    RegisterFeedbackTypes();
    host.EmptyScene("FeedbackTest");
    camera = GameObject::Create("Main Camera");
    camera->set_tag("MainCamera");
    camera->transform()->set_position({0, 0, -10});
    camera->AddComponent<Camera>();
    FeedbackSoundManager::SetVolume(1);
    // Records sounds in place of playing them. The hook captures this fixture and is held in
    // static state, so TearDown has to clear it before the fixture is gone.
    FeedbackSoundManager::SetPlayHook([this](const std::string& clip, float v, Vector3 p) {
      sounds.push_back({clip, v, p});
    });
  }
  void TearDown() override {
    FeedbackSoundManager::SetPlayHook({});
    // Shakes, screen effects and the time scale are static too, and a test may end in the middle
    // of one; left alone they would carry over into the next test.
    CameraShake::StopAll();
    ScreenEffects::StopAll();
    Time::timeScale = 1;
  }
  /// A player built from a scene entry, as designers write it.
  FeedbackPlayer* PlayerFromJson(const std::string& feedbacks) {
    // `feedbacks` is spliced in as raw JSON: either a list of effects or a quoted path to a
    // sequence file. Sparks emits nothing by itself, so its particles come from an effect that
    // plays it.
    host.SceneFromText(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
      {"name": "FX", "components": [{"type": "FeedbackPlayer", "feedbacks": )" + feedbacks + R"(}],
       "children": [{"name": "Sparks", "components": [{"type": "ParticleSystem", "playOnAwake": false,
                                                        "rateOverTime": 0, "bursts": [{"time": 0, "count": 5}]}]}]}
    ]})");
    // The loaded scene brings its own camera, so the pointer made in SetUp is replaced by the one
    // that shakes will move.
    camera = GameObject::Find("Main Camera");
    return GameObject::Find("FX")->GetComponent<FeedbackPlayer>();
  }
  // Measured from the position that both SetUp and the scene text give the camera; change them
  // together.
  float CameraOffset() { return Vector3::Distance(camera->transform()->position(), {0, 0, -10}); }

  struct Sound {
    std::string clip;
    float volume;
    Vector3 position;
  };
  testing_host::TestHost host;
  GameObject* camera = nullptr;
  std::vector<Sound> sounds;
};

TEST_F(FeedbackTest, SequenceFilesGiveEachPlayerItsOwnEffects) {
  auto* a = PlayerFromJson(R"("feedback/be_hit.json")");
  ASSERT_EQ(a->feedbacks().size(), 5u);
  auto* shake = a->GetFeedbackOfType<CameraShakeFeedback>();
  ASSERT_NE(shake, nullptr);
  EXPECT_FLOAT_EQ(shake->range, 0.4f);
  EXPECT_EQ(a->GetFeedbacksOfType<CameraImpulseFeedback>().size(), 1u);
  EXPECT_EQ(a->GetFeedbackOfType<LensDistortionFeedback>(), nullptr);
  // Scaling one player's shake (as the screen-shake setting does) leaves a fresh load of the file alone.
  shake->range *= 0.5f;
  FeedbackSequence again = FeedbackSequence::Load("feedback/be_hit.json");
  // The effects are held through their base type, so the cast is needed to reach `range`. It
  // relies on the shake being the second effect in the file.
  EXPECT_FLOAT_EQ(dynamic_cast<CameraShakeFeedback*>(again.feedbacks()[1].get())->range, 0.4f);
  // A copy of the object keeps the scaled value.
  GameObject* copy = Instantiate(a->gameObject());
  // The copy starts from 0.4 * 0.5 = 0.2, the live value, and does not read the file again.
  EXPECT_FLOAT_EQ(copy->GetComponent<FeedbackPlayer>()->GetFeedbackOfType<CameraShakeFeedback>()->range, 0.2f);
}

TEST_F(FeedbackTest, EverySampleSequenceReads) {
  // A new sample sequence has to be added to this list by hand to be covered.
  for (const char* f : {"hit", "be_hit", "dash_start", "segment_end", "finish", "buy"}) {
    FeedbackSequence s = FeedbackSequence::Load(std::string("feedback/") + f + ".json");
    EXPECT_FALSE(s.feedbacks().empty()) << f;
    for (auto& fb : s.feedbacks()) EXPECT_FALSE(fb->label.empty()) << f << " " << fb->kind();
  }
}

TEST_F(FeedbackTest, BadEffectsAreRefusedWithTheirPlace) {
  struct Case {
    const char* json;
    const char* reason;
  } cases[] = {
      {R"([{"kind": "Explosion"}])", "unknown effect kind \"Explosion\""},
      {R"([{"kind": "CameraShake", "rnage": 1}])", "unknown field \"rnage\" for CameraShake"},
      {R"([{"kind": "Flash", "duration": "long"}])", "expected a number"},
      {R"({"effects": []})", "unknown sequence field \"effects\""},
      {R"("feedback/missing.json")", "feedback/missing.json"},
  };
  for (auto& c : cases) {
    try {
      PlayerFromJson(c.json);
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
      // FX is the second object in the scene text and the player its first component, so this
      // place is expected even when the fault is a missing sequence file.
      EXPECT_NE(std::string(e.what()).find("/objects/1/components/0"), std::string::npos) << e.what();
    }
  }
}

TEST_F(FeedbackTest, ShakeMovesTheCameraByIntensityAndReturns) {
  auto* p = PlayerFromJson(R"([{"kind": "CameraShake", "range": 0.5, "duration": 0.3, "frequency": 20}])");
  float most = 0;
  p->PlayFeedbacks({0, 0, 0}, 1.0f);
  // 14 steps of 0.02 s make 0.28 s, just inside the 0.3 s shake. The largest offset is kept
  // because a single frame may catch the camera near its rest position.
  for (int i = 0; i < 14; ++i) {
    host.Step(1, 0.02f);
    most = std::max(most, CameraOffset());
  }
  EXPECT_GT(most, 0.05f);
  // Brings the total to 0.38 s, past the end, when the camera must be back in place.
  host.Step(5, 0.02f);
  EXPECT_LT(CameraOffset(), 1e-5f);
  float weak = 0;
  p->PlayFeedbacks({0, 0, 0}, 0.1f);
  for (int i = 0; i < 14; ++i) {
    host.Step(1, 0.02f);
    weak = std::max(weak, CameraOffset());
  }
  // A tenth of the intensity should give about a tenth of the offset; the limit of a fifth leaves
  // room for the two shakes not peaking alike.
  EXPECT_LT(weak, most * 0.2f) << "intensity scales the shake";
}

TEST_F(FeedbackTest, DelaysRunOnTheirOwnClock) {
  auto* p = PlayerFromJson(R"([
    {"kind": "Sound", "label": "scaled", "clip": "a", "delay": 0.1},
    {"kind": "Sound", "label": "unscaled", "clip": "b", "delay": 0.1, "unscaledTime": true}])");
  // Scaled time stands still from here. Ten steps give 0.2 s of real time, enough for the unscaled
  // delay of 0.1 s and no progress for the other.
  Time::timeScale = 0;
  p->PlayFeedbacks();
  EXPECT_TRUE(p->isPlaying());
  host.Step(10, 0.02f);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].clip, "b");
  Time::timeScale = 1;
  // With time running again the scaled delay passes as well, and once nothing is left waiting the
  // player no longer counts as playing.
  host.Step(10, 0.02f);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[1].clip, "a");
  EXPECT_FALSE(p->isPlaying());

  p->PlayFeedbacks();
  // Stops while both sounds are still waiting out their delay, so neither may be heard afterwards.
  p->StopFeedbacks();
  host.Step(10, 0.02f);
  EXPECT_EQ(sounds.size(), 2u) << "stopped before their delay";
  p->PlayFeedbacks();
  Destroy(p->gameObject());
  host.Step(10, 0.02f);
  EXPECT_EQ(sounds.size(), 2u) << "a destroyed player plays nothing more";
}

TEST_F(FeedbackTest, HitStopFreezesThenRestoresTheTimeScale) {
  auto* p = PlayerFromJson(R"([{"kind": "HitStop", "duration": 0.1}])");
  // Not 1, so that putting back the earlier scale can be told from resetting to the default.
  Time::timeScale = 0.5f;
  p->PlayFeedbacks();
  EXPECT_EQ(Time::timeScale, 0.0f);
  host.Step(3, 0.02f);
  // Comes 0.06 s into the first freeze. The four steps after it reach 0.14 s from the first hit,
  // past its 0.1 s, but only 0.08 s from the second, so time must still be frozen.
  p->PlayFeedbacks();  // a second hit while frozen extends the freeze
  host.Step(4, 0.02f);
  EXPECT_EQ(Time::timeScale, 0.0f);
  float frozenTime = Time::time;
  host.Step(1, 0.02f);  // the freeze ends during this frame, whose delta was still frozen
  // The second hit found the scale already at 0. Had it saved that as the scale to return to, time
  // would never start again.
  EXPECT_FLOAT_EQ(Time::timeScale, 0.5f) << "the scale before the first freeze";
  EXPECT_FLOAT_EQ(Time::time, frozenTime) << "scaled time stood still";
}

TEST_F(FeedbackTest, ScalePunchSwellsAndSettlesAtRest) {
  auto* p = PlayerFromJson(R"([{"kind": "ScalePunch", "target": "Sparks", "amount": [0.5, 0.5, 0], "duration": 0.2}])");
  Transform* t = p->transform()->Find("Sparks");
  // A rest scale other than 1 shows that the punch works from the target's own scale and returns
  // to it.
  t->set_localScale({2, 2, 1});
  p->PlayFeedbacks();
  float biggest = 0;
  // 12 steps make 0.24 s, past the 0.2 s of the punch, so the loop sees both the swelling and the
  // end.
  for (int i = 0; i < 12; ++i) {
    host.Step(1, 0.02f);
    biggest = std::max(biggest, t->localScale().x);
  }
  EXPECT_GT(biggest, 2.2f);
  // Compared exactly: the scale is put back as it was, with no rounding left over that could build
  // up from punch to punch.
  EXPECT_EQ(t->localScale(), Vector3(2, 2, 1));
  p->PlayFeedbacks();
  // Stops at 0.04 s, well inside the punch, to catch a target left swollen.
  host.Step(2, 0.02f);
  p->StopFeedbacks();
  EXPECT_EQ(t->localScale(), Vector3(2, 2, 1)) << "stopping puts the scale back";
}

TEST_F(FeedbackTest, ParticlesLensAndFlashStart) {
  auto* p = PlayerFromJson(R"([
    {"kind": "Particles", "target": "Sparks"},
    {"kind": "LensDistortion", "intensity": 0.6, "duration": 0.2},
    {"kind": "Flash", "color": "#FFFFFF80", "duration": 0.2}])");
  auto* ps = p->transform()->Find("Sparks")->gameObject()->GetComponent<ParticleSystem>();
  p->PlayFeedbacks({0, 0, 0}, 0.5f);
  EXPECT_TRUE(ps->isPlaying());
  // 0.1 s is half of the 0.2 s that lens and flash last, so both are still running but have begun
  // to fade.
  host.Step(5, 0.02f);
  // With a rate of 0 over time, the single burst of 5 accounts for each particle.
  EXPECT_EQ(ps->particleCount(), 5);
  EXPECT_GT(ScreenEffects::lensDistortion(), 0.1f);
  // The upper limit is 0.6 * 0.5 = 0.3.
  EXPECT_LE(ScreenEffects::lensDistortion(), 0.3f) << "half intensity, half the full strength";
  EXPECT_GT(ScreenEffects::flashColor().a, 0.0f);
  // Alpha 80 in hexadecimal is 128 / 255, about 0.5. Half intensity brings it to about 0.25, and
  // the fade takes it below that.
  EXPECT_LT(ScreenEffects::flashColor().a, 0.25f);
  host.Step(10, 0.02f);
  EXPECT_EQ(ScreenEffects::lensDistortion(), 0.0f);
  EXPECT_EQ(ScreenEffects::flashColor().a, 0.0f);
}

TEST_F(FeedbackTest, SoundsFollowTheEffectVolume) {
  auto* p = PlayerFromJson(R"([{"kind": "Sound", "clip": "synth:hit", "volume": 0.8}])");
  // The manager is an object in the scene, but its setting reaches sounds of other players: 0.8 *
  // 0.5 = 0.4 is what the hook receives.
  GameObject::Create("MMSoundManager")->AddComponent<FeedbackSoundManager>()->SetEffectVolume(0.5f);
  p->PlayFeedbacks({3, 1, 0}, 1);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_FLOAT_EQ(sounds[0].volume, 0.4f);
  EXPECT_EQ(sounds[0].position, Vector3(3, 1, 0));
  FeedbackSoundManager::SetVolume(0);
  p->PlayFeedbacks();
  // A volume of 0 does not drop the sound; the hook is still called, with 0.
  EXPECT_FLOAT_EQ(sounds[1].volume, 0.0f);
  // Without a hook the sound goes to the audio module; an unknown clip is logged and skipped.
  FeedbackSoundManager::SetPlayHook({});
  FeedbackSoundManager::SetVolume(1);
  // Must exist before the sound is played, so that the warning falls within the capture.
  Debug::Capture log;
  p->PlayFeedbacks();
  EXPECT_TRUE(log.Contains("synth:hit", LogLevel::Warning));
}

TEST_F(FeedbackTest, AllUnscaledPutsEveryEffectOnRealTime) {
  auto* p = PlayerFromJson(R"("feedback/hit.json")");
  // Changes the effects already loaded in this player, whatever the file says for each of them.
  p->SetAllUnscaled();
  for (auto& f : p->feedbacks()) EXPECT_TRUE(f->unscaledTime) << f->kind();
}

}  // namespace
