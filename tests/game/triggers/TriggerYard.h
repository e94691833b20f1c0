#pragma once
// An empty scene for the level's props: trigger zones and visitors built in code, frames of 1/64 s
// (so whole seconds are whole frames), and the level run's links recorded instead of a level run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/Enemy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/TweenManager.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

namespace trigger_yard {

constexpr float kFrame = 1.0f / 64.0f;

class TriggerYard : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    engine::Random::InitState(11);
    host.EmptyScene("Yard");
  }
  void TearDown() override { common::ResetLinks(); }

  /// Runs `seconds` of engine time in 1/64 s frames.
  void Run(float seconds) { host.Step(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }

  /// A static trigger box at (x, y).
  static engine::GameObject* Zone(const std::string& name, float x, float y, float size = 2.0f) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->transform()->set_position(engine::Vector3(x, y, 0));
    auto* box = g->AddComponent<engine::BoxCollider2D>();
    box->set_size(engine::Vector2(size, size));
    box->set_isTrigger(true);
    return g;
  }
  /// A kinematic circle (radius 0.5) with this tag and layer, placed by code.
  static engine::GameObject* Visitor(const std::string& tag, float x, float y, int layer = 0) {
    engine::GameObject* g = engine::GameObject::Create(tag + "Visitor");
    g->set_tag(tag);
    g->set_layer(layer);
    g->transform()->set_position(engine::Vector3(x, y, 0));
    auto* rb = g->AddComponent<engine::Rigidbody2D>();
    rb->set_bodyType(engine::RigidbodyType2D::Kinematic);
    rb->set_gravityScale(0);
    g->AddComponent<engine::CircleCollider2D>()->set_radius(0.5f);
    return g;
  }
  /// An enemy whose behaviour is switched off: only its flags matter here.
  static Enemy* StillEnemy(const std::string& name) {
    engine::GameObject* g = engine::GameObject::Create(name);
    auto* e = g->AddComponent<Enemy>();
    e->set_enabled(false);
    return e;
  }
  static void MoveTo(engine::GameObject* g, float x, float y) {
    g->transform()->set_position(engine::Vector3(x, y, 0));
  }

  testing_host::TestHost host;
};

}  // namespace trigger_yard
