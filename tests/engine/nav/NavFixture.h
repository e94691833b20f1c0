#pragma once
// Shared set-up of the navigation tests: an empty scene with a level surface, walls on the wall
// layer and agents that write nothing but their object's x and y.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "harness/TestHost.h"

namespace nav_test {

using namespace engine;

constexpr int kWall = 8;
constexpr float kFrame = 1.0f / 60.0f;

inline Vector2 XY(const Component* c) {
  Vector3 p = c->transform()->position();
  return {p.x, p.y};
}

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPhysicsTypes();
    RegisterNavTypes();
    Physics2D::ResetSettings();
    host.EmptyScene();
  }

  /// The level's surface over the rectangle centred at `center`.
  NavMeshSurface* Surface(Vector2 center, Vector2 size, float agentRadius = 0.5f) {
    auto* s = GameObject::Create("Level")->AddComponent<NavMeshSurface>();
    s->center = center;
    s->size = size;
    s->agentRadius = agentRadius;
    return s;
  }
  static GameObject* Wall(const std::string& name, Vector2 at, Vector2 size) {
    GameObject* g = GameObject::Create(name);
    g->set_layer(kWall);
    g->transform()->set_position(Vector3(at.x, at.y, 0));
    g->AddComponent<BoxCollider2D>()->set_size(size);
    return g;
  }
  static NavMeshAgent* Agent(const std::string& name, Vector2 at, float speed = 3.5f) {
    GameObject* g = GameObject::Create(name);
    g->transform()->set_position(Vector3(at.x, at.y, 0));
    auto* a = g->AddComponent<NavMeshAgent>();
    a->set_updateRotation(false);
    a->set_updateUpAxis(false);
    a->set_speed(speed);
    return a;
  }
  void Frames(int n) { host.Step(n, kFrame); }
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
  /// Frames until `cond` holds, for at most `realSeconds` of wall-clock time: worker builds take
  /// real time, however fast the frames run. `each` runs after every frame.
  template <class C, class E>
  bool FramesUntil(C&& cond, float realSeconds, E&& each) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<float>(realSeconds);
    while (!cond()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frames(1);
      each();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  template <class C>
  bool FramesUntil(C&& cond, float realSeconds) {
    return FramesUntil(cond, realSeconds, [] {});
  }

  testing_host::TestHost host;
};

}  // namespace nav_test
