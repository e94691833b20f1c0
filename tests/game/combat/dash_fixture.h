#pragma once
// A small arena built in code for the swordsman's tests: clocks, camera rig, vignette, aim line, end
// marker, arrow template, the swordsman on layer 3 with his circle trigger, walls on layer 8 and
// enemies on layer 6 (a test kind of Enemy that records when each strike lands).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "combat/CharacterController.h"
#include "combat/PCControl.h"
#include "combat/SetPosition.h"
#include "common/TimeManager.h"
#include "enemies/Enemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Volume.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

namespace dash_test {

/// An enemy that only takes strikes: it records the real time of each and loses the damage.
class StrikeDummy : public Enemy {
 public:
  void GetDamage(int demageValue) override {
    strikeTimes.push_back(engine::Time::unscaledTime);
    strikeDamage.push_back(demageValue);
    health -= demageValue;
  }
  std::vector<float> strikeTimes;
  std::vector<int> strikeDamage;
};

class DashArena : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGameTypes();
    host.EmptyScene("Arena");
    common::ResetLinks();
    engine::Physics2D::ResetSettings();

    tm = engine::GameObject::Create("TimeManager")->AddComponent<TimeManager>();

    auto* camObj = engine::GameObject::Create("Main Camera");
    camObj->set_tag("MainCamera");
    camObj->transform()->set_position({0, 0, -10});
    cam = camObj->AddComponent<engine::Camera>();

    auto* volObj = engine::GameObject::Create("Volume");
    volume = volObj->AddComponent<engine::Volume>();

    auto* lineObj = engine::GameObject::Create("AimLine");
    line = lineObj->AddComponent<engine::LineRenderer>();
    aim = lineObj->AddComponent<SetPosition>();
    aim->LineRrenderer = line;
    aim->ink = std::make_shared<engine::Material>("Ink");
    aim->AnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    marker = engine::GameObject::Create("DashEnd");

    arrowTemplate = engine::Template::FromText(
        "arrow.json", R"({"name": "Arrow", "components": [{"type": "SpriteRenderer", "drawMode": 1}]})");

    playerObj = engine::GameObject::Create("Player");
    playerObj->set_layer(3);
    body = playerObj->AddComponent<engine::Rigidbody2D>();
    body->set_bodyType(engine::RigidbodyType2D::Kinematic);
    trigger = playerObj->AddComponent<engine::CircleCollider2D>();
    trigger->set_radius(0.5f);
    trigger->set_isTrigger(true);
    player = playerObj->AddComponent<CharacterController>();

    auto* vcamObj = engine::GameObject::Create("FollowCamera");
    vcam = vcamObj->AddComponent<engine::FollowCamera>();
    vcam->follow = playerObj->transform();
    vcam->camera = cam;

    player->setPosition = aim;
    player->virtualCamera = vcam;
    player->volume = volume;
    player->dashEndIndicator = marker;
    player->arrow = arrowTemplate;
    // A flat curve keeps the finish's clocks at full speed unless a test says otherwise.
    player->timeScaleByEnemyCount = engine::AnimationCurve::Constant(0, 10, 1);
  }

  void TearDown() override { common::ResetLinks(); }

  /// A wall on layer 8: a box centred at `center`, turned by `degrees`.
  engine::GameObject* Wall(engine::Vector2 center, engine::Vector2 size, float degrees = 0) {
    auto* g = engine::GameObject::Create("Wall");
    g->set_layer(CharacterController::kWallLayer);
    g->transform()->set_position({center.x, center.y, 0});
    g->transform()->set_rotation(engine::Quaternion::Euler(0, 0, degrees));
    g->AddComponent<engine::BoxCollider2D>()->set_size(size);
    return g;
  }

  /// An enemy on layer 6 with a body circle of `radius`; it stays dormant (only strikes matter here).
  StrikeDummy* AddEnemy(engine::Vector2 at, float radius = 0.5f, int health = 3) {
    auto* g = engine::GameObject::Create("Enemy" + std::to_string(enemies.size()));
    g->set_layer(CharacterController::kEnemyLayer);
    g->transform()->set_position({at.x, at.y, 0});
    g->AddComponent<engine::CircleCollider2D>()->set_radius(radius);
    auto* e = g->AddComponent<StrikeDummy>();
    e->isTrigger = false;
    e->health = health;
    enemies.push_back(e);
    return e;
  }

  /// Runs frames until the player clock allows the first press (the cooldown counts from time 0).
  void PassCooldown() {
    host.StepUntil([&] { return tm->playerTime >= player->lastInTime + player->inInterval + 0.05f; }, 600);
  }

  /// Presses (through the controller), gathers until `seconds` of breath, releases.
  void GatherAndRelease(float seconds, engine::Vector2 aimDir) {
    player->direction = aimDir;
    player->InputDown();
    ASSERT_EQ(player->state, CharacterState::In);
    host.StepUntil([&] { return player->inAccumulatedTime >= seconds; }, 2000);
    player->InputUp();
  }

  /// Runs frames until the dash is over (Idle or Tired).
  bool FinishDash(int maxFrames = 2000) {
    return host.StepUntil(
        [&] { return player->state == CharacterState::Idle || player->state == CharacterState::Tired; }, maxFrames);
  }

  engine::Vector2 PlayerXY() const {
    engine::Vector3 p = playerObj->transform()->position();
    return {p.x, p.y};
  }

  /// The screen pixel over a world point, as the camera shows it now.
  engine::Vector2 ScreenOf(engine::Vector2 world) const {
    engine::Vector3 s = cam->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
  }

  testing_host::TestHost host;
  TimeManager* tm = nullptr;
  engine::Camera* cam = nullptr;
  engine::FollowCamera* vcam = nullptr;
  engine::Volume* volume = nullptr;
  engine::LineRenderer* line = nullptr;
  SetPosition* aim = nullptr;
  engine::GameObject* marker = nullptr;
  engine::TemplateRef arrowTemplate;
  engine::GameObject* playerObj = nullptr;
  engine::Rigidbody2D* body = nullptr;
  engine::CircleCollider2D* trigger = nullptr;
  CharacterController* player = nullptr;
  std::vector<StrikeDummy*> enemies;
};

}  // namespace dash_test
