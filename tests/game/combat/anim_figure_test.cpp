// The figure's animation control: the controller's moments become animator states, effects and the
// breath sounds; hats show the hearts; the worn dress's effects replace the figure's own; death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/CharacterController.h"
#include "combat/DressPartecalManager.h"
#include "combat/PlayerAnimControl.h"
#include "common/TimeManager.h"
#include "engine/core/Assets.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

using engine::GameObject;
using engine::ParticleSystem;

namespace {

// Reads a scene text from the fixtures folder. A failed read is recorded with ADD_FAILURE, because
// gtest's ASSERT macros cannot be used in a function that returns a value; the test then goes on
// with whatever `text` holds.
std::string Fixture(const char* name) {
  std::string text, error;
  const auto path = std::filesystem::path(GAME_TEST_DIR) / "game/combat/fixtures" / name;
  if (!engine::Assets::ReadText(path, text, &error)) ADD_FAILURE() << error;
  return text;
}

// Loads the figure's scene into a new host for each test and runs one frame, so test bodies start
// with the start-up requests already served. Tests call the controller's moments on `pac`
// directly, then step the host to see the result.
class Figure : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    host.SceneFromText(Fixture("figure.json"), "figure.json");
    pac = PlayerAnimControl::Instance();
    ASSERT_NE(pac, nullptr);
    host.Step();
  }
  // Tests install links whose lambdas capture their own locals by reference. Those locals are gone
  // once the body ends, so the links must be dropped here.
  void TearDown() override { common::ResetLinks(); }

  bool InState(const std::string& s) const { return pac->animator->GetCurrentAnimatorStateInfo(0).IsName(s); }
  /// Steps until the animator has settled in `s` (at most `seconds`).
  bool Reach(const std::string& s, float seconds = 2.0f) {
    // The state's name alone is not enough: a blend may still be running, so the wait also
    // requires that no transition is under way. Seconds become frames at 60 a second, so 0.5 s
    // allows 30 steps.
    return host.StepUntil([&] { return InState(s) && !pac->animator->IsInTransition(0); },
                          static_cast<int>(seconds * 60));
  }
  // Adding 0.5 rounds to the nearest frame. 1.05 s must give 63 frames, even if the float product
  // lands just below 63.
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
  /// A fixture effect emits one particle that lives 0.1 s, then stops by itself: alive means played just now.
  static bool Played(ParticleSystem* ps) { return ps && ps->IsAlive(false); }
  /// Steps `seconds` frame by frame, counting how often each effect started playing.
  std::vector<int> CountPlays(std::vector<ParticleSystem*> fx, float seconds) {
    std::vector<int> n(fx.size(), 0);
    std::vector<bool> was(fx.size());
    // An effect still alive from before the call is noted here, so it is not counted as a new
    // start.
    for (size_t i = 0; i < fx.size(); ++i) was[i] = Played(fx[i]);
    for (int f = 0; f < static_cast<int>(seconds * 60.0f + 0.5f); ++f) {
      host.Step();
      for (size_t i = 0; i < fx.size(); ++i) {
        const bool now = Played(fx[i]);
        // Counts the change from dead to alive. Two starts are told apart only if the 0.1 s
        // particle dies in between, which holds even for the fastest pulse here, one every 0.2 s.
        n[i] += now && !was[i];
        was[i] = now;
      }
    }
    return n;
  }
  std::string BreathClip() const { return pac->sourceBreath->clip() ? pac->sourceBreath->clip()->handle() : ""; }

  testing_host::TestHost host;
  PlayerAnimControl* pac = nullptr;
};

TEST_F(Figure, StartsIdleAndBreathesOnceTheIdleStateIsReached) {
  EXPECT_TRUE(InState("idle"));
  EXPECT_FALSE(pac->isInIdle) << "already in idle at start: the request is served at once";
  EXPECT_EQ(BreathClip(), "synth:breath_idle");
  EXPECT_TRUE(pac->sourceBreath->loop);
  EXPECT_TRUE(pac->sourceBreath->isPlaying());
  Run(4.0f);
  EXPECT_NEAR(pac->sourceBreath->volume(), 0.5f, 1e-3f) << "faded in over audioFadeTime to all × 0.5 × breath";
  EXPECT_TRUE(pac->sourceBreath->isPlaying()) << "the fade-out of the start's StopAllAudio does not stop it";
}

TEST_F(Figure, VolumesFollowTheSettingsFactors) {
  links::FakeSettings settings;
  settings.Install();
  settings.soundAllFactor = [] { return 0.5f; };
  settings.soundBreathFactor = [] { return 0.8f; };
  settings.soundVFXFactor = [] { return 0.25f; };
  pac->OnWall();
  EXPECT_EQ(pac->sourceMovement->clip()->handle(), "synth:wall");
  EXPECT_FALSE(pac->sourceMovement->loop);
  pac->OnTired();
  Run(4.0f);
  // The three factors differ, so a mixed-up one shows in the result. The movement source gets all
  // × VFX, 0.5 × 0.25 = 0.125.
  EXPECT_NEAR(pac->sourceMovement->volume(), 0.5f * 0.25f, 1e-3f);
  // 0.5 × 0.8 × 0.8 = 0.32. One 0.8 is the breath setting, the other the tired breath's own level,
  // which stands where the idle breath has 0.5.
  EXPECT_NEAR(pac->sourceBreath->volume(), 0.5f * 0.8f * 0.8f, 1e-3f);
}

TEST_F(Figure, AttackInFromIdleBreathesInAndStartsAQuickeningPulse) {
  ASSERT_TRUE(Reach("idle"));
  pac->OnAttackIn();
  EXPECT_TRUE(pac->isStartXuli);
  EXPECT_FLOAT_EQ(pac->targetDuration, 0.2f);
  EXPECT_EQ(BreathClip(), "synth:breath_in");
  EXPECT_FALSE(pac->sourceBreath->loop);
  EXPECT_TRUE(pac->animator->GetBool("isIn"));
  ASSERT_TRUE(Reach("in", 0.5f));

  // The interval eases from 1 s down to 0.2 s over targetTime, so the pulses quicken, then keep ~5 a second.
  const int first = CountPlays({pac->fxXuli}, 1.0f)[0];
  // The interval shrinks while the pulses are being counted, so the count is given as a range.
  EXPECT_GE(first, 2);
  EXPECT_LE(first, 4);
  EXPECT_NEAR(pac->xuliInterval, 0.2f, 1e-3f);
  const int second = CountPlays({pac->fxXuli}, 1.0f)[0];
  // At 0.2 s a pulse, one second has room for five; where the window falls between two pulses can
  // cost one.
  EXPECT_GE(second, 4);
  EXPECT_LE(second, 5);

  pac->OnAttackOut();
  EXPECT_FALSE(pac->isStartXuli);
  EXPECT_FLOAT_EQ(pac->xuliInterval, 1.0f);
  // A tween left running would go on pulling the interval toward 0.2 s after the reset to 1 s, and
  // the next gathering would not start slowly.
  EXPECT_FALSE(pac->xuliTween);
  host.Step();  // effects emit in the frame's animation step
  EXPECT_TRUE(Played(pac->fxAttackOutLiner));
  EXPECT_FALSE(pac->animator->GetBool("isIn"));
  ASSERT_TRUE(Reach("out", 0.5f));
}

TEST_F(Figure, PulseFollowsThePlayerClock) {
  pac->OnAttackIn();
  TimeManager::SetOnlyPlayer(0.0f);  // the player clock stands still: no pulse however long
  EXPECT_EQ(CountPlays({pac->fxXuli}, 3.0f)[0], 0);
  EXPECT_FLOAT_EQ(pac->xuliTimer, 0.0f);
  TimeManager::SetOnlyPlayer(1.0f);
  // 1.2 s is longer than even the starting interval of 1 s, so at least one pulse must fall inside
  // it.
  EXPECT_GE(CountPlays({pac->fxXuli}, 1.2f)[0], 1);
}

TEST_F(Figure, AttackInOutsideIdleDoesNothing) {
  // Puts the animator straight into a state other than idle, without going through the
  // controller's moments.
  pac->animator->Play("finish", 0, 0.0f);
  host.Step();
  pac->OnAttackIn();
  EXPECT_FALSE(pac->isStartXuli);
  EXPECT_EQ(BreathClip(), "synth:breath_idle") << "no breath in";
  EXPECT_FALSE(pac->animator->GetBool("isIn"));
  // Gives a wrongly accepted request a few frames to show up in the animator.
  host.Step(3);
  EXPECT_FALSE(InState("in"));
  // The short dash's start is held back the same way.
  pac->OnAttackOut_1();
  host.Step(3);
  EXPECT_FALSE(InState("attack_short"));
}

TEST_F(Figure, CancelGoesBackToIdleAndStopsThePulse) {
  pac->OnAttackIn();
  ASSERT_TRUE(Reach("in", 0.5f));
  pac->AttackInToIdle();
  EXPECT_FALSE(pac->isStartXuli);
  EXPECT_FALSE(pac->animator->GetBool("isIn"));
  ASSERT_TRUE(Reach("idle", 1.0f));
}

// The breath out holds `isBreathOut` for a while. After 1 s of tiredness the flag still stands
// when idle is reached, so the clip stays the breath out; after 2.5 s it has lapsed and the idle
// breath plays.
TEST_F(Figure, TiredThenIdleWithinTwoSecondsSkipsTheIdleBreath) {
  struct Case { float tiredFor; bool idleBreath; };
  for (Case c : {Case{1.0f, false}, Case{2.5f, true}}) {
    pac->OnAttackOut();
    pac->OnAttackFinish();
    pac->OnTired();
    EXPECT_TRUE(pac->isBreathOut);
    EXPECT_EQ(BreathClip(), "synth:breath_out");
    Run(c.tiredFor);  // the controller's tired time, counted from the breath out
    EXPECT_TRUE(InState("tired"));
    pac->OnIdle();
    ASSERT_TRUE(Reach("idle", 1.0f));
    host.Step();
    // The idle request is used up in both cases. If it stayed pending when the breath is skipped,
    // the idle breath would come in late.
    EXPECT_FALSE(pac->isInIdle) << c.tiredFor;
    EXPECT_EQ(BreathClip() == "synth:breath_idle", c.idleBreath) << c.tiredFor;
    // Both cases share one figure, so the flag has to run out before the next round starts.
    Run(2.5f);
    EXPECT_FALSE(pac->isBreathOut);
  }
}

TEST_F(Figure, HatsShowTheHearts) {
  struct Case { int health; int shown; };
  // Health above the number of hats shows all three, and zero or less shows none.
  for (Case c : {Case{5, 3}, Case{3, 3}, Case{2, 2}, Case{1, 1}, Case{0, 0}, Case{-2, 0}}) {
    pac->SetHatState(c.health);
    int shown = 0;
    for (size_t i = 0; i < pac->hatList.size(); ++i) {
      const bool active = pac->hatList[i]->activeSelf();
      shown += active;
      // Hats fill from the front of the list: health 2 shows hats 0 and 1 and hides hat 2.
      EXPECT_EQ(active, static_cast<int>(i) < c.shown) << "health " << c.health << " hat " << i;
    }
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(Figure, RequestFlagsAreServedOnceInTheNextFrame) {
  pac->healthState = 1;
  pac->isSetHealth = true;
  pac->isHurt = true;
  host.Step();
  EXPECT_FALSE(pac->isSetHealth);
  EXPECT_FALSE(pac->isHurt);
  EXPECT_TRUE(pac->hatList[0]->activeSelf());
  EXPECT_FALSE(pac->hatList[1]->activeSelf());
  EXPECT_TRUE(Played(pac->hurtSpark));
  // The spark is still alive when counting starts, so that first play is left out and any count
  // would mean a second one.
  EXPECT_EQ(CountPlays({pac->hurtSpark}, 0.5f)[0], 0) << "served once";
}

TEST_F(Figure, FullDashAndFinishEffects) {
  pac->OnAttackOut();
  pac->OnAttackOut_3();
  EXPECT_TRUE(pac->animator->GetBool("isAttackOut3"));
  host.Step();
  EXPECT_TRUE(Played(pac->fxAttackOutArea));
  EXPECT_TRUE(Played(pac->attack3Spark));
  EXPECT_TRUE(pac->fxAttackOutFinalSkill->isPlaying());
  ASSERT_TRUE(Reach("out3", 0.5f));
  pac->OnAttackFinish();
  // Stopping ends the emission while live particles may still fade, so this asks about emitting
  // and not about being alive.
  EXPECT_FALSE(pac->fxAttackOutLiner->isEmitting());
  ASSERT_TRUE(Reach("finish", 0.5f));
  pac->OnIdle();
  EXPECT_FALSE(pac->fxAttackOutFinalSkill->isEmitting());
  ASSERT_TRUE(Reach("idle", 1.5f));
}

TEST_F(Figure, DressEffectSetReplacesSparkPulseAndTrail) {
  // The dress-up puts the worn set's effect template under dressPartecalOffset; it is looked up 1 s in.
  auto set = engine::Template::FromText("dress_set.json", R"({
    "name": "DressSet",
    "components": [{"type": "DressPartecalManager", "particelIndex": 2, "fxXuli": "./Xuli:ParticleSystem",
                    "inSpark": "./Spark:ParticleSystem", "fxAttackOutLiner": "./Liner:ParticleSystem"}],
    "children": [
      {"name": "Xuli", "components": [{"type": "ParticleSystem", "playOnAwake": false, "loop": false, "duration": 0.05,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": 1}], "startLifetime": 0.1, "startSpeed": 0}]},
      {"name": "Spark", "components": [{"type": "ParticleSystem", "playOnAwake": false, "loop": false, "duration": 0.05,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": 1}], "startLifetime": 0.1, "startSpeed": 0}]},
      {"name": "Liner", "components": [{"type": "ParticleSystem", "playOnAwake": false, "loop": false, "duration": 0.05,
        "rateOverTime": 0, "bursts": [{"time": 0, "count": 1}], "startLifetime": 0.1, "startSpeed": 0}]}]})");
  GameObject* worn = engine::Instantiate(set, pac->dressPartecalOffset.get());
  auto* dress = worn->GetComponent<DressPartecalManager>();
  // The figure's own effects are kept now, because `inSpark_2` and `fxAttackOutLiner` will point
  // to the dress's effects later and the originals could no longer be reached through `pac`.
  ParticleSystem* ownXuli = pac->fxXuli;
  ParticleSystem* ownSpark = pac->inSpark_2;
  ParticleSystem* ownLiner = pac->fxAttackOutLiner;
  EXPECT_EQ(pac->dressPartecalManager.get(), nullptr);
  Run(1.05f);
  ASSERT_EQ(pac->dressPartecalManager.get(), dress);

  pac->OnAttackIn();
  // Both effects are watched over the same frames, which shows that the dress's pulse replaces the
  // figure's own and does not play beside it.
  auto pulses = CountPlays({dress->fxXuli.get(), ownXuli}, 1.5f);
  EXPECT_GE(pulses[0], 2);
  EXPECT_EQ(pulses[1], 0);
  pac->ShowInSpark_2();
  host.Step();
  EXPECT_EQ(pac->inSpark_2.get(), dress->inSpark.get());
  EXPECT_TRUE(Played(dress->inSpark));
  EXPECT_FALSE(Played(ownSpark));

  pac->OnAttackOut();
  host.Step();
  EXPECT_EQ(pac->fxAttackOutLiner.get(), dress->fxAttackOutLiner.get());
  EXPECT_TRUE(Played(dress->fxAttackOutLiner));
  EXPECT_FALSE(Played(ownLiner));
}

TEST_F(Figure, DeathDisablesThePlayerAndFailsTheLevelTwoScaledSecondsLater) {
  // The death switches off the controller and the collider on the figure's parent, so both are
  // added there.
  GameObject* player = pac->transform()->parent()->gameObject();
  auto* body = player->AddComponent<engine::CircleCollider2D>();
  auto* cc = player->AddComponent<CharacterController>();
  int fails = 0;
  links::FakeLevelRun run;
  run.Install();
  run.levelFail = [&] { ++fails; };
  engine::Time::timeScale = 0.5f;  // bullet time stretches the wait

  pac->OnDied();
  EXPECT_FALSE(cc->enabled());
  EXPECT_FALSE(body->enabled());
  host.Step();
  EXPECT_TRUE(Played(pac->diedBloodPool));
  // Two scaled seconds at half speed are 4 s, or 240 frames. The step above and these 237 make
  // 238, just short of the failure; the 12 frames after that pass it.
  Run(3.95f);  // 2 s of scaled time at half speed, less the frame above
  EXPECT_TRUE(InState("died"));
  EXPECT_EQ(fails, 0);
  Run(0.2f);
  EXPECT_EQ(fails, 1);
  Run(5.0f);
  EXPECT_EQ(fails, 1);
  EXPECT_TRUE(InState("died"));
  // The time scale is static and this fixture's TearDown resets only the links, so it is put back
  // by hand.
  engine::Time::timeScale = 1.0f;
}

// Stands outside the `Figure` fixture because the scene text has to be changed before loading, and
// that SetUp insists on a player instance.
TEST(FigureOfTheBoss, IsNotThePlayersAndPulsesOnEngineTime) {
  testing_host::TestHost host;
  std::string text = Fixture("figure.json");
  const std::string from = R"("type": "PlayerAnimControl",)";
  // If the fixture no longer contains this exact text, `find` returns npos and `replace` throws,
  // so the test cannot go on with an unchanged figure.
  text.replace(text.find(from), from.size(), from + R"( "isEnemyType": true,)");
  host.SceneFromText(text, "boss_figure.json");
  host.Step();
  EXPECT_EQ(PlayerAnimControl::Instance(), nullptr);
  // A boss's figure does not register as the instance, so it is found by its tag.
  auto* pac = GameObject::FindWithTag("PlayerAnim")->GetComponent<PlayerAnimControl>();
  pac->OnAttackIn();
  EXPECT_FLOAT_EQ(pac->targetDuration, 0.5f);
  TimeManager::SetOnlyPlayer(0.0f);  // not its clock
  // 70 frames are about 1.17 s, enough for the first pulse at the 1 s interval although the player
  // clock stands still.
  EXPECT_TRUE(host.StepUntil([&] { return pac->fxXuli->IsAlive(false); }, 70));

  auto* body = pac->transform()->parent()->gameObject()->AddComponent<engine::CircleCollider2D>();
  int fails = 0;
  links::FakeLevelRun run;
  run.Install();
  run.levelFail = [&] { ++fails; };
  pac->OnDied();
  EXPECT_FALSE(body->enabled());
  // 180 frames are 3 s, longer than the two seconds after which the player's death fails the
  // level.
  host.Step(180);
  EXPECT_EQ(fails, 0) << "the boss's death is not the level's failure";
  // There is no TearDown here, and the installed link refers to the local `fails`.
  common::ResetLinks();
}

}  // namespace
