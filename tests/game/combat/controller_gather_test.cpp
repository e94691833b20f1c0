// The swordsman driven by the mouse scheme in the arena: the press cooldown, gathering (bullet time,
// camera pull-back, vignette, aim line), gathering that stalls on spent preview mana, cancelling near
// the player, the idle frame (regeneration, turning) and the push out of walls.
#include <cmath>

#include "dash_fixture.h"
#include "engine/core/Log.h"

using namespace engine;
using dash_test::DashArena;

namespace {

class GatherTest : public DashArena {
 protected:
  void SetUp() override {
    DashArena::SetUp();
    GameObject::Create("Input")->AddComponent<PCControl>();
    host.Step(1);
  }
  /// Presses the left button over the world point `at` (it takes effect in the next frame).
  void PressAt(Vector2 at) {
    const Vector2 s = ScreenOf(at);
    host.PointerMove(s.x, s.y);
    host.PointerDown(s.x, s.y);
  }
  void ReleaseAt(Vector2 at) {
    const Vector2 s = ScreenOf(at);
    host.PointerMove(s.x, s.y);
    host.PointerUp(s.x, s.y);
  }
};

TEST_F(GatherTest, PressesWithinTheCooldownAreIgnored) {
  // The cooldown counts from time 0 as well: the very first second refuses presses.
  PressAt({3, 0});
  host.Step(1);
  EXPECT_EQ(player->state, CharacterState::Idle);
  ReleaseAt({3, 0});
  host.Step(1);

  PassCooldown();
  PressAt({3, 0});
  host.Step(1);
  ASSERT_EQ(player->state, CharacterState::In);
  const float firstPress = player->lastInTime;
  ReleaseAt({3, 0});  // a tap: a short dash
  host.Step(1);
  ASSERT_TRUE(FinishDash());
  ASSERT_LT(tm->playerTime, firstPress + player->inInterval);

  PressAt({3, 0});
  host.Step(1);
  EXPECT_EQ(player->state, CharacterState::Idle) << "pressed " << tm->playerTime - firstPress << " s after";
  ReleaseAt({3, 0});
  host.StepUntil([&] { return tm->playerTime >= firstPress + player->inInterval; }, 200);
  PressAt({3, 0});
  host.Step(1);
  EXPECT_EQ(player->state, CharacterState::In);
}

TEST_F(GatherTest, ClocksSlowTowardAThirdWithCameraAndVignetteFollowing) {
  PassCooldown();
  PressAt({3, 0});
  float lowest = 1.0f;
  bool sawPullBack = false;
  for (int frame = 0; frame < 400 && player->inAccumulatedTime < 1.9f; ++frame) {
    host.Step(1);
    if (player->state != CharacterState::In) continue;
    const float T = player->inAccumulatedTime;
    const float p = T - 0.75f;  // the pull-back's progress with the default thresholds
    const float pull = Mathf::Clamp01(p);
    SCOPED_TRACE(T);
    if (player->previewMana > 0) {
      EXPECT_NEAR(Time::timeScale, 1 - 0.67f * pull, 1e-4f);
      EXPECT_FLOAT_EQ(tm->playerTimeScale, Time::timeScale);
      EXPECT_FLOAT_EQ(tm->enemyTimeScale, Time::timeScale);
    }
    EXPECT_NEAR(vcam->orthographicSize(), 5 + 3 * pull, 1e-4f);
    EXPECT_NEAR(volume->vignette().intensity(), Mathf::Clamp01(0.15f * p), 1e-5f);
    const Vector3 offset = vcam->GetFollowOffset();
    EXPECT_NEAR(offset.x, T / 2, 1e-3f);  // aiming straight right
    EXPECT_NEAR(offset.y, 0, 1e-3f);
    EXPECT_EQ(offset.z, -10);
    EXPECT_NEAR(player->previewMana, 100 - 50 * T, 1e-2f);
    lowest = std::min(lowest, Time::timeScale);
    sawPullBack = sawPullBack || pull >= 1.0f;
    if (T == 0) continue;  // pressed this frame, after the controller's own step: nothing planned yet
    // The aim line shows the preview, the end marker sits at its end.
    ASSERT_EQ(aim->points.size(), player->bouncePointList.size());
    EXPECT_NEAR(marker->transform()->position().x, player->bouncePointList.back().x, 1e-5f);
  }
  EXPECT_TRUE(sawPullBack);
  EXPECT_NEAR(lowest, 0.33f, 1e-4f);

  // The release ends the effects: the line fades, the camera eases back, every clock returns to 1.
  ReleaseAt({3, 0});
  host.Step(1);
  EXPECT_EQ(player->state, CharacterState::Out);
  EXPECT_TRUE(aim->ifDisappear);
  EXPECT_EQ(aim->disappearTime, player->inInterval);
  EXPECT_FALSE(trigger->enabled());
  EXPECT_EQ(tm->playerTimeScale, 1.0f);
  EXPECT_EQ(tm->enemyTimeScale, 0.0f);
  ASSERT_TRUE(FinishDash());
  host.Step(80);
  EXPECT_NEAR(vcam->orthographicSize(), 5, 1e-4f);
  EXPECT_NEAR(vcam->GetFollowOffset().x, 0, 1e-4f);
  EXPECT_NEAR(volume->vignette().intensity(), 0.05f, 1e-6f);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_TRUE(trigger->enabled());
}

TEST_F(GatherTest, GatheringStallsOnceThePreviewIsSpentAndStillDashes) {
  player->mana = 70;
  player->manaRegen = 0;
  PassCooldown();
  PressAt({3, 0});
  ASSERT_TRUE(host.StepUntil([&] { return player->previewMana < 0; }, 600));
  host.Step(1);
  const float stalledAt = player->inAccumulatedTime;
  const float scale = Time::timeScale;
  EXPECT_NEAR(stalledAt, 70.0f / 50.0f, 0.05f);
  EXPECT_LT(scale, 1.0f);
  host.Step(30);
  EXPECT_EQ(player->inAccumulatedTime, stalledAt);
  EXPECT_EQ(Time::timeScale, scale);

  ReleaseAt({3, 0});
  host.Step(1);
  EXPECT_EQ(player->state, CharacterState::Out);
  ASSERT_TRUE(FinishDash());
  // A spent preview leaves him tired, his mana below zero until the idle frame clamps it.
  EXPECT_EQ(player->state, CharacterState::Tired);
  EXPECT_LT(player->mana, 0.0f);
  ReleaseAt({3, 0});
  PressAt({3, 0});
  host.Step(1);
  EXPECT_EQ(player->state, CharacterState::Tired);  // presses do nothing while tired
  ReleaseAt({3, 0});
  ASSERT_TRUE(host.StepUntil([&] { return player->state == CharacterState::Idle; }, 200));
  host.Step(1);
  EXPECT_GE(player->mana, 0.0f);
}

TEST_F(GatherTest, ReleaseNearThePlayerCancelsOnlyAfterHalfASecond) {
  struct Case {
    const char* name;
    float hold;       // seconds of breath before the release
    Vector2 release;  // where the pointer is let go, relative to the player
    bool dashes;
  } cases[] = {
      {"quick click near the player", 0.3f, {1, 0}, true},
      {"long gather released near the player", 0.7f, {1, 0}, false},
      {"long gather released far away", 0.7f, {4, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PassCooldown();
    const Vector2 start = PlayerXY();
    PressAt(start + c.release);
    host.Step(1);
    ASSERT_EQ(player->state, CharacterState::In);
    host.StepUntil([&] { return player->inAccumulatedTime >= c.hold; }, 300);
    ReleaseAt(PlayerXY() + c.release);
    host.Step(1);
    if (c.dashes) {
      EXPECT_EQ(player->state, CharacterState::Out);
      ASSERT_TRUE(FinishDash());
      EXPECT_GT(Vector2::Distance(PlayerXY(), start), 0.5f);
    } else {
      EXPECT_EQ(player->state, CharacterState::Idle);
      EXPECT_EQ(player->inAccumulatedTime, 0.0f);
      EXPECT_EQ(player->previewMana, player->mana);
      EXPECT_TRUE(aim->ifDisappear);
      EXPECT_NEAR(Vector2::Distance(PlayerXY(), start), 0.0f, 1e-6f);
      // A cancel leaves nothing behind: the trigger is back and no clock stays slowed.
      EXPECT_TRUE(trigger->enabled());
      EXPECT_EQ(Time::timeScale, 1.0f);
      EXPECT_EQ(tm->enemyTimeScale, 1.0f);
    }
    host.Step(70);
  }
}

TEST_F(GatherTest, IdleRegeneratesToAHundredAndTurnsTowardTheAim) {
  player->manaMax = 150;
  player->mana = 90;
  player->previewMana = 10;
  host.Step(1);
  EXPECT_NEAR(player->mana, 90 + 50 * tm->playerTimeDelta, 1e-3f);
  EXPECT_EQ(player->previewMana, player->mana);
  host.Step(60);
  EXPECT_EQ(player->mana, 100.0f);

  // The pointer to the right of the player: he turns his up axis toward it, a little each frame.
  const Vector2 r = ScreenOf(PlayerXY() + Vector2{3, 0});
  host.PointerMove(r.x, r.y);
  host.Step(2);
  const float partial = Quaternion::Angle(playerObj->transform()->rotation(), Quaternion::identity());
  EXPECT_GT(partial, 0.5f);
  EXPECT_LT(partial, 89.0f);
  host.Step(400);
  EXPECT_NEAR(playerObj->transform()->up().x, 1, 1e-3f);
}

TEST_F(GatherTest, IdlePlayerIsPushedOutOfAWallButNotWhileGathering) {
  Wall({1.0f, 0}, {1, 10});  // face at x = 0.5: the trigger (radius 0.5) touches it
  playerObj->transform()->set_position({0.2f, 0, 0});
  host.Step(1);
  const float before = PlayerXY().x;
  host.Step(10);
  const float after = PlayerXY().x;
  EXPECT_LT(after, before);
  // Pushed toward the wall's clearance (characterRadius) until the trigger no longer overlaps.
  host.Step(120);
  EXPECT_LE(PlayerXY().x, 0.0f + 1e-3f);
  EXPECT_GT(PlayerXY().x, 0.5f - 1.5f - 1e-3f);
  EXPECT_NEAR(PlayerXY().y, 0.0f, 1e-5f);

  // Switched off (as a title sequence holds him) and set down elsewhere against the wall: the push
  // still starts from where he stands, not from where the frame routine last saw him.
  player->set_enabled(false);
  playerObj->transform()->set_position({0.2f, 3, 0});
  host.Step(120);
  EXPECT_LE(PlayerXY().x, 0.0f + 1e-3f);
  EXPECT_NEAR(PlayerXY().y, 3.0f, 1e-4f);
  player->set_enabled(true);

  PassCooldown();
  playerObj->transform()->set_position({0.2f, 0, 0});
  host.Step(1);
  PressAt({0.2f, 3});
  host.Step(10);
  ASSERT_EQ(player->state, CharacterState::In);
  EXPECT_NEAR(PlayerXY().x, 0.2f, 1e-6f);
}

}  // namespace
