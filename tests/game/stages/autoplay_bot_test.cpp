// The autoplay bot in a small walled yard, frame by frame as the runner drives it: the input events it
// feeds at the start of a frame are what PCControl reads in that frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/CharacterController.h"
#include "enemies/Enemy.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/platform/Input.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "util/AutoPlay.h"

namespace {

std::string Wall(const std::string& name, float x, float y, float length, float angle) {
  const std::string len = std::to_string(length);
  const std::string size = "[" + len + ", 0.75]";
  return R"({"name": ")" + name + R"(", "layer": 8, "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(], "rotation": )" + std::to_string(angle) + R"(, "components": [{"type": "BoxCollider2D", "size": )" +
         size + "}]}";
}

/// A yard 12 wide and 5 high; a wall across the middle from the south wall up to half way. The
/// swordsman stands west of it, a dormant soldier east of it: no straight dash reaches the soldier
/// (not even the strike circle through the wall); a dash off the north wall gets over it.
std::string Yard() {
  return R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"name": "FollowCamera", "template": "templates/follow_camera.json",
     "override": {"FollowCamera": {"follow": "/Player"}}},
    {"name": "Vignette", "template": "templates/vignette.json"},
    {"name": "Clocks", "components": [{"type": "TimeManager"}]},
    {"name": "Player", "template": "templates/player.json", "position": [-1.5, -1.0],
     "override": {"CharacterController": {"virtualCamera": "/FollowCamera:FollowCamera", "dashEndIndicator": "/DashEnd",
                                          "volume": "/Vignette:Volume"}}},
    {"name": "DashEnd", "template": "templates/dash_end.json"},
    {"name": "Input", "components": [{"type": "PCControl"}]},
    {"name": "Walls", "children": [)" +
         Wall("North", 0, 2.875, 13.5, 0) + "," + Wall("South", 0, -2.875, 13.5, 0) + "," +
         Wall("West", -6.375, 0, 5, 90) + "," + Wall("East", 6.375, 0, 5, 90) + "," + Wall("Cover", 0, -1.35, 3.1, 90) +
         R"(]},
    {"name": "NavMesh", "components": [{"type": "NavMeshSurface", "center": [0, 0], "size": [11.5, 4.5]}]},
    {"name": "Enemies", "children": [
      {"template": "templates/sabre_soldier.json", "name": "Soldier", "position": [2.6, -1.0], "rotation": 90}]}
  ]})";
}

TEST(AutoPlayBot, GetsAtAnEnemyBehindCoverOffTheWall) {
  testing_host::TestHost host;
  common::ResetLinks();
  host.SceneFromText(Yard(), "yard.json");
  host.Step(2);
  CharacterController* cc = CharacterController::Instance();
  ASSERT_NE(cc, nullptr);
  Enemy* soldier = engine::FindObjectOfType<Enemy>();
  ASSERT_NE(soldier, nullptr);
  // Dormant where it stands (enemies wake on creation; a level's triggers put them to sleep like this).
  soldier->isTrigger = false;
  soldier->meshAgent->set_enabled(false);
  soldier->transform()->set_position(engine::Vector3(2.6f, -1.0f, 0.0f));

  util::AutoPlay bot(7);
  // Every dash the bot makes here to get at the soldier has to come off a wall: straight ones end at
  // the cover, short of it.
  bool gathered = false, bounced = false;
  for (int frame = 0; frame < 900 && !soldier->isDie; ++frame) {
    // The runner's order: the frame's input is cleared, the driver feeds its events, the frame runs.
    engine::Input::BeginFrame();
    bot.Step();
    engine::Engine::Frame(1.0f / 60.0f, false);
    gathered = gathered || cc->state == CharacterState::In;
    if (cc->state == CharacterState::Out && cc->bouncePointList.size() >= 3) bounced = true;
  }
  EXPECT_TRUE(soldier->isDie);
  EXPECT_TRUE(gathered);
  EXPECT_TRUE(bounced);
  const engine::Json figures = bot.Dump();
  EXPECT_GE(figures["presses"].get<int>(), 1);
  EXPECT_GE(figures["dashes"].get<int>(), 1);
  EXPECT_EQ(figures["hurts"], 0);

  // Nothing left to fight: the bot holds no button and presses no more.
  const int presses = figures["presses"].get<int>();
  for (int frame = 0; frame < 180; ++frame) {
    engine::Input::BeginFrame();
    bot.Step();
    engine::Engine::Frame(1.0f / 60.0f, false);
  }
  EXPECT_EQ(bot.Dump()["presses"].get<int>(), presses);
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
  engine::SceneManager::UnloadAll();
  common::ResetLinks();
}

// A person's hand: at the "human" skill every press and release the bot decides reaches the button a
// reaction later, and its aim is off by a few degrees; at full skill it acts in the frame it decides.
struct SkillCase {
  const char* skill;
  float reaction;   // seconds from the decision to the button
  bool aimOff;      // the dash leaves off the exact aim
};

class AutoPlaySkill : public ::testing::TestWithParam<SkillCase> {
 protected:
  struct FirstPress {
    float decided = -1.0f, pressed = -1.0f;
    engine::Vector2 pixel;
  };
  /// The bot at `skill` in the yard, a soldier in the open east of the swordsman: when it first decided
  /// to press, when the button went down, and where.
  static FirstPress Play(const util::AutoPlay::Skill& skill) {
    testing_host::TestHost host;
    common::ResetLinks();
    host.SceneFromText(Yard(), "yard.json");
    host.Step(2);
    CharacterController* cc = CharacterController::Instance();
    Enemy* soldier = engine::FindObjectOfType<Enemy>();
    soldier->isTrigger = false;
    soldier->meshAgent->set_enabled(false);
    soldier->transform()->set_position(engine::Vector3(-1.5f, 1.4f, 0.0f));
    cc->transform()->set_position(engine::Vector3(-5.0f, 1.4f, 0.0f));
    util::AutoPlay bot(3, skill);
    FirstPress r;
    for (int frame = 0; frame < 240 && r.pressed < 0.0f; ++frame) {
      engine::Input::BeginFrame();
      const int before = bot.Dump()["presses"].get<int>();
      bot.Step();
      if (r.decided < 0.0f && bot.Dump()["presses"].get<int>() > before) r.decided = engine::Time::unscaledTime;
      if (engine::Input::GetMouseButton(0)) {
        r.pressed = engine::Time::unscaledTime;
        r.pixel = engine::Input::mousePosition();
      }
      engine::Engine::Frame(1.0f / 60.0f, false);
    }
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
    return r;
  }
};

TEST_P(AutoPlaySkill, ActsAReactionAfterItDecidesAndAimsWithItsError) {
  const SkillCase& c = GetParam();
  util::AutoPlay::Skill skill;
  ASSERT_TRUE(util::AutoPlay::Skill::Parse(c.skill, skill));
  EXPECT_FLOAT_EQ(skill.reactionSeconds, c.reaction);
  const FirstPress exact = Play(util::AutoPlay::Skill{});
  const FirstPress r = Play(skill);
  ASSERT_GE(r.decided, 0.0f) << "the bot decided to dash";
  ASSERT_GE(r.pressed, 0.0f) << "the button went down";
  EXPECT_NEAR(r.decided, exact.decided, 1e-4f) << "the same fight, the same decision";
  EXPECT_NEAR(r.pressed - r.decided, c.reaction, 1.0f / 60.0f + 1e-4f);
  EXPECT_EQ((r.pixel - exact.pixel).magnitude() > 0.5f, c.aimOff) << "pressed at " << r.pixel.x << ", " << r.pixel.y;
}

INSTANTIATE_TEST_SUITE_P(Skills, AutoPlaySkill,
                         ::testing::Values(SkillCase{"full", 0.0f, false}, SkillCase{"human", 0.25f, true},
                                           SkillCase{"400/0", 0.4f, false}, SkillCase{"0/6", 0.0f, true}),
                         [](const ::testing::TestParamInfo<SkillCase>& i) {
                           std::string n = i.param.skill;
                           for (char& ch : n)
                             if (ch == '/') ch = '_';
                           return "Skill_" + n;
                         });

TEST(AutoPlaySkillText, RefusesWhatItCannotRead) {
  util::AutoPlay::Skill s;
  for (const char* bad : {"", "expert", "250", "250/", "/4", "-5/2", "250/x", "250/4/1", "3000/2", "250/120"})
    EXPECT_FALSE(util::AutoPlay::Skill::Parse(bad, s)) << bad;
}

}  // namespace
