#pragma once
// An empty yard for breakable scenery: pictures written as SVG (or a PNG) to a scratch folder, breakables
// built as the level generator builds them (fracture, trigger and a wall block that the navigation
// surface carves), the level's explosion, and a stand-in for the swordsman's body.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "enemies/ExplodeOnTriggerIn.h"
#include "enemies/ExplosionForceInScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Explodable.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

namespace break_yard {

constexpr float kFrame = 1.0f / 64.0f;
constexpr int kWallLayer = 8;

class BreakYard : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    host.EmptyScene("Yard");
    dir = std::filesystem::temp_directory_path() / ("break_yard_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    engine::Sprite::ClearCache();
    engine::Time::timeScale = 1;
    common::ResetLinks();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  /// Runs `seconds` of real time in 1/64 s frames.
  void Run(float seconds) { host.Step(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }

  /// An SVG picture of `w` x `h` px at 100 px a unit.
  std::string Svg(const std::string& name, const std::string& body, int w = 100, int h = 100) {
    auto p = dir / (name + ".svg");
    std::ofstream(p) << "<svg xmlns='http://www.w3.org/2000/svg' width='" << w << "' height='" << h << "'>" << body
                     << "</svg>";
    return p.string();
  }
  /// A lattice panel: a frame with crossing bars, one painted region.
  std::string Lattice() {
    return Svg("lattice",
               "<rect x='0' y='0' width='100' height='100' fill='none' stroke='#3A3A3A' stroke-width='16'/>"
               "<path d='M0 50 H100 M50 0 V100 M0 0 L100 100 M100 0 L0 100' stroke='#3A3A3A' stroke-width='10'/>");
  }

  /// A breakable at (x, y) showing `sprite`, `size` units across: the fracture (pieces on layer 10),
  /// a trigger on the wall layer (the aim line banks off it) and a solid block under it (the
  /// navigation surface carves it out).
  engine::GameObject* Breakable(const std::string& name, float x, float y, const std::string& sprite, float size = 1.0f,
                                int fragments = 12) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->set_layer(kWallLayer);
    g->transform()->set_position(engine::Vector3(x, y, 0));
    g->transform()->set_localScale(engine::Vector3(size, size, 1));
    auto* sr = g->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Sprite::Load(sprite);
    auto* ex = g->AddComponent<engine::Explodable>();
    ex->fragmentLayer = ExplosionForceInScene::kFragmentLayer;
    ex->fragmentCount = fragments;
    ex->fragmentGravityScale = 0;
    auto* trigger = g->AddComponent<engine::BoxCollider2D>();
    trigger->set_isTrigger(true);
    trigger->set_size(engine::Vector2(1, 1));
    g->AddComponent<ExplodeOnTriggerIn>();
    engine::GameObject* block = engine::GameObject::Create("Block");
    block->set_layer(kWallLayer);
    block->transform()->SetParent(g->transform(), false);
    block->AddComponent<engine::BoxCollider2D>()->set_size(engine::Vector2(0.9f, 0.9f));
    return g;
  }
  /// The level's explosion with its sound.
  ExplosionForceInScene* Explosion() {
    engine::GameObject* g = engine::GameObject::Create("Explosion");
    auto* a = g->AddComponent<engine::AudioSource>();
    a->set_clip(engine::AudioClip::Get("synth:wall"));
    return g->AddComponent<ExplosionForceInScene>();
  }
  /// The swordsman's body: a kinematic circle tagged "PlayerBody" on layer 3.
  engine::GameObject* Body(float x, float y) {
    engine::GameObject* g = engine::GameObject::Create("Body");
    g->set_tag("PlayerBody");
    g->set_layer(3);
    g->transform()->set_position(engine::Vector3(x, y, 0));
    g->AddComponent<engine::Rigidbody2D>()->set_bodyType(engine::RigidbodyType2D::Kinematic);
    g->AddComponent<engine::CircleCollider2D>()->set_radius(0.5f);
    return g;
  }
  /// A loose fragment-like body: a 0.2-unit box on `layer`, mass 1, no gravity.
  static engine::GameObject* Chip(const std::string& name, float x, float y, int layer = 10) {
    engine::GameObject* g = engine::GameObject::Create(name);
    g->set_layer(layer);
    g->transform()->set_position(engine::Vector3(x, y, 0));
    auto* rb = g->AddComponent<engine::Rigidbody2D>();
    rb->set_gravityScale(0);
    g->AddComponent<engine::BoxCollider2D>()->set_size(engine::Vector2(0.2f, 0.2f));
    return g;
  }

  testing_host::TestHost host;
  std::filesystem::path dir;
};

}  // namespace break_yard
