// The swordsman's hearts: hazard contacts and the boss's blows, the invulnerability and the shove
// that follow a hurt, death and the level's failure two seconds later, and the respawn. The real
// swordsman and sabre-soldier templates stand in a large walled yard on a navigation surface; the
// level's heart display and failure are links the tests record.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "combat/CharacterController.h"
#include "combat/PlayerAnimControl.h"
#include "common/TimeManager.h"
#include "enemies/Enemy.h"
#include "enemies/FindEnemyScript.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Time;
using engine::Vector2;
using engine::Vector3;

// Walls far enough out that a respawn's shove (18 units and more) stays on the mesh.
constexpr const char* kYard = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"template": "templates/follow_camera.json", "name": "FollowCamera",
   "override": {"FollowCamera": {"follow": "/Player"}}},
  {"template": "templates/vignette.json", "name": "Vignette"},
  {"name": "Clocks", "components": [{"type": "TimeManager"}]},
  {"name": "Walls", "children": [
    {"name": "North", "layer": 8, "position": [0, 40.5], "components": [{"type": "BoxCollider2D", "size": [82, 1]}]},
    {"name": "South", "layer": 8, "position": [0, -40.5], "components": [{"type": "BoxCollider2D", "size": [82, 1]}]},
    {"name": "West", "layer": 8, "position": [-40.5, 0], "components": [{"type": "BoxCollider2D", "size": [1, 82]}]},
    {"name": "East", "layer": 8, "position": [40.5, 0], "components": [{"type": "BoxCollider2D", "size": [1, 82]}]}]},
  {"name": "NavMesh", "components": [{"type": "NavMeshSurface", "center": [0, 0], "size": [80, 80],
                                      "agentRadius": 0.5, "cellSize": 0.25}]},
  {"template": "templates/player.json", "name": "Player", "position": [0, 0],
   "override": {"CharacterController": {"virtualCamera": "/FollowCamera:FollowCamera",
                                         "dashEndIndicator": "/DashEnd", "volume": "/Vignette:Volume"}}},
  {"template": "templates/dash_end.json", "name": "DashEnd"}
]})";

Vector2 XY(const engine::Component* c) {
  const Vector3 p = c->transform()->position();
  return {p.x, p.y};
}

/// Where a shove of radius `R` from the origin sends an enemy standing at `e` (pushBackDistance 0.5).
Vector2 ShovedTo(Vector2 e, float R) { return e.normalized() * (R + e.magnitude() * 0.5f); }

class Hearts : public ::testing::Test {
 protected:
  void SetUp() override { Build(); }
  void TearDown() override {
    common::ResetLinks();
    engine::Time::timeScale = 1.0f;
  }

  /// A fresh yard: the swordsman at the origin with his three hearts, the links recording.
  void Build() {
    common::ResetLinks();
    engine::Random::InitState(11);
    host.SceneFromText(kYard, "hearts_yard.json");
    ASSERT_TRUE(host.StepUntil(
        [] {
          auto* s = engine::FindObjectOfType<engine::NavMeshSurface>();
          return s && s->hasNavMesh();
        },
        300));
    player = CharacterController::Instance();
    ASSERT_NE(player, nullptr);
    figure = player->playerAnimControl.get();
    ASSERT_NE(figure, nullptr);
    playerTrigger = player->GetComponent<engine::CircleCollider2D>();
    hearts.clear();
    losses.clear();
    fails.clear();
    run.Install();
    run.setUIHeart = [this](int h) { hearts.push_back({Time::time, h}); };
    run.animUIHeartLoss = [this](int h, float timer) { losses.push_back({h, timer}); };
    run.levelFail = [this] { fails.push_back(Time::time); };
    logFrom = host.log().lines().size();
  }

  /// A sabre soldier from the game's template, dormant unless `awake`, facing `facing` degrees.
  Enemy* Soldier(float x, float y, bool awake = false, float facing = 0) {
    GameObject* g = engine::Instantiate(engine::Template::Load("templates/sabre_soldier.json"), Vector3(x, y, 0),
                                        Quaternion::Euler(0, 0, facing));
    auto* e = g->GetComponent<Enemy>();
    e->isTrigger = awake;
    return e;
  }
  /// A round hazard zone tagged "Damage" whose FindEnemyScript names `owner` (none when null).
  GameObject* Hazard(const std::string& name, Vector2 at, Enemy* owner) {
    GameObject* g = GameObject::Create(name);
    g->set_tag("Damage");
    g->transform()->set_position({at.x, at.y, 0});
    auto* c = g->AddComponent<engine::CircleCollider2D>();
    c->set_radius(0.4f);
    c->set_isTrigger(true);
    if (owner) g->AddComponent<FindEnemyScript>()->enemy = owner;
    return g;
  }
  int HatsShown() const {
    int n = 0;
    for (const auto& h : figure->hatList)
      if (h && h->activeSelf()) ++n;
    return n;
  }
  size_t LogLines(const std::string& text) const {
    size_t n = 0;
    const auto& lines = host.log().lines();
    for (size_t i = logFrom; i < lines.size(); ++i)
      if (lines[i].text == text) ++n;
    return n;
  }
  bool FigureReaches(const std::string& state, int frames = 60) {
    return host.StepUntil([&] { return figure->animator->GetCurrentAnimatorStateInfo(0).IsName(state); }, frames);
  }
  /// Runs frames until the scaled clock reads `time`; answers whether the figure's animation was in
  /// `state` on one of them.
  bool RunUntil(float time, const std::string& state = "") {
    bool seen = false;
    for (int i = 0; i < 600 && Time::time < time; ++i) {
      host.Step();
      seen = seen || (!state.empty() && figure->animator->GetCurrentAnimatorStateInfo(0).IsName(state));
    }
    return seen;
  }
  /// Runs `seconds` of real time in 1/60 s frames.
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  testing_host::TestHost host;
  links::FakeLevelRun run;  // the level run, recording
  CharacterController* player = nullptr;
  PlayerAnimControl* figure = nullptr;
  engine::CircleCollider2D* playerTrigger = nullptr;
  std::vector<std::pair<float, int>> hearts;  // (scaled time, hearts shown) per SetUI_heart
  std::vector<std::pair<int, float>> losses;  // (hearts left, seconds) per AnimUI_heartLoss
  std::vector<float> fails;                   // scaled time of each LevelFail
  size_t logFrom = 0;                         // first log line of the current yard
};

TEST_F(Hearts, AHazardTouchTakesHeartsOnceThenInvulnerabilityAndTheShoveThenANewContactHurtsAgain) {
  Enemy* owner = Soldier(30, 30);
  owner->damage = 1;
  Enemy* nearby = Soldier(2, 0);
  Enemy* aside = Soldier(-5, 5);
  Enemy* beyond = Soldier(0, -12);  // outside 6 × characterRadius
  host.Step(3);                     // the agents join the surface
  const Vector2 nearbyAt = XY(nearby), asideAt = XY(aside), beyondAt = XY(beyond);
  player->mana = player->previewMana = 40;
  ASSERT_EQ(player->health, 3);
  ASSERT_EQ(HatsShown(), 3);

  GameObject* spikes = Hazard("Spikes", {0.3f, 0}, owner);
  ASSERT_TRUE(host.StepUntil([&] { return player->health != 3; }, 10));
  const float hitAt = Time::time;
  EXPECT_EQ(player->health, 2);
  EXPECT_EQ(LogLines("伤害物体Spikes"), 1u);
  EXPECT_TRUE(player->cantHurt);
  EXPECT_FALSE(player->isDied);
  EXPECT_EQ(player->state, CharacterState::Idle);
  EXPECT_FLOAT_EQ(player->mana, 100.0f) << "a hazard's hurt refills the breath";
  EXPECT_FLOAT_EQ(player->previewMana, 100.0f);
  ASSERT_EQ(losses.size(), 1u);
  EXPECT_EQ(losses[0], std::make_pair(2, 1.0f));
  EXPECT_TRUE(hearts.empty()) << "the display settles a second later";
  EXPECT_EQ(HatsShown(), 2);
  EXPECT_EQ(Time::timeScale, 0.0f) << "the be-hit sequence's hit stop";
  EXPECT_TRUE(figure->hurtSpark->isPlaying());

  // The shove drags the enemies within 9 units outward over 0.4 s; the one beyond stays.
  bool hurtPose = RunUntil(hitAt + 0.15f, "hurt");
  EXPECT_GT(XY(nearby).x, nearbyAt.x + 1.0f);
  EXPECT_LT(XY(nearby).x, ShovedTo(nearbyAt, 9).x - 0.5f);
  hurtPose = RunUntil(hitAt + 0.45f, "hurt") || hurtPose;
  EXPECT_TRUE(hurtPose);
  for (auto [e, from] : {std::pair{nearby, nearbyAt}, std::pair{aside, asideAt}}) {
    const Vector2 to = ShovedTo(from, 9);
    EXPECT_NEAR(XY(e).x, to.x, 0.05f) << e->gameObject()->name;
    EXPECT_NEAR(XY(e).y, to.y, 0.05f) << e->gameObject()->name;
    EXPECT_GT(XY(e).magnitude(), 9.0f);
  }
  EXPECT_NEAR(Vector2::Distance(XY(beyond), beyondAt), 0.0f, 1e-3f);

  // One second of invulnerability; the zone still touching him does nothing more, then or after.
  host.StepUntil([&] { return Time::time >= hitAt + 0.95f; }, 120);
  EXPECT_TRUE(player->cantHurt);
  host.StepUntil([&] { return Time::time >= hitAt + 1.1f; }, 120);
  EXPECT_FALSE(player->cantHurt);
  ASSERT_EQ(hearts.size(), 1u);
  EXPECT_EQ(hearts[0].second, 2);
  EXPECT_NEAR(hearts[0].first, hitAt + 1.0f, 0.05f);
  Run(1.0f);
  EXPECT_EQ(player->health, 2);
  EXPECT_EQ(LogLines("伤害物体Spikes"), 1u);

  // A fresh contact of the same zone hurts again.
  player->mana = 30;
  auto* zone = spikes->GetComponent<engine::CircleCollider2D>();
  zone->set_enabled(false);
  host.Step(3);
  zone->set_enabled(true);
  ASSERT_TRUE(host.StepUntil([&] { return player->health != 2; }, 10));
  EXPECT_EQ(player->health, 1);
  EXPECT_FLOAT_EQ(player->mana, 100.0f);
  EXPECT_EQ(HatsShown(), 1);
  EXPECT_FALSE(player->isDied);
}

TEST_F(Hearts, TwoHitsInOneFrame) {
  struct Case {
    const char* what;
    int health;
    int healthAfter;
    size_t hits;  // hazard contacts that counted
    bool died;
  };
  const Case cases[] = {
      {"alive: the first hit's invulnerability turns the second away", 3, 2, 1, false},
      {"the first hit kills: no invulnerability, the second still counts, one death", 1, -1, 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build();
    Enemy* a = Soldier(25, 25);
    Enemy* b = Soldier(-25, 25);
    a->damage = b->damage = 1;
    player->health = c.health;
    host.Step(2);
    Hazard("ZoneA", {0.2f, 0.1f}, a);
    Hazard("ZoneB", {-0.2f, -0.1f}, b);
    ASSERT_TRUE(host.StepUntil([&] { return player->health != c.health; }, 10));
    EXPECT_EQ(player->health, c.healthAfter);
    EXPECT_EQ(LogLines("伤害物体ZoneA") + LogLines("伤害物体ZoneB"), c.hits);
    EXPECT_EQ(losses.size(), c.hits);
    EXPECT_EQ(player->isDied, c.died);
    EXPECT_EQ(player->cantHurt, !c.died);
    EXPECT_EQ(player->enabled(), !c.died);
    EXPECT_EQ(HatsShown(), std::max(c.healthAfter, 0)) << "negative hearts show no hat";
    Run(2.5f);
    EXPECT_EQ(fails.size(), c.died ? 1u : 0u);
    ASSERT_FALSE(hearts.empty());
    EXPECT_EQ(hearts.back().second, c.healthAfter) << "the display refresh reads the hearts left";
  }
}

TEST_F(Hearts, AnEnemysKillingSwingKillsHimAndTheLevelFailsTwoSecondsLater) {
  player->health = 1;
  TimeManager::Instance()->enemyTime = 10;       // the soldier may swing at once
  Enemy* soldier = Soldier(0, 1.8f, true, 180);  // in reach, facing him
  ASSERT_TRUE(host.StepUntil([&] { return player->isDied; }, 180));
  const float diedAt = Time::time;
  EXPECT_EQ(soldier->state, EnemyState::attack);
  EXPECT_TRUE(soldier->attackRange->enabled());
  EXPECT_EQ(player->health, 0) << "one zone reaching his trigger and his body is one contact";
  EXPECT_EQ(LogLines("伤害物体AttackZone"), 1u);
  ASSERT_EQ(losses.size(), 1u);
  EXPECT_EQ(losses[0], std::make_pair(0, 1.0f));
  EXPECT_FALSE(player->cantHurt);
  EXPECT_FALSE(player->enabled()) << "the figure's death switches the controller off";
  EXPECT_FALSE(playerTrigger->enabled());
  EXPECT_EQ(HatsShown(), 0);
  EXPECT_EQ(Time::timeScale, 0.0f) << "the be-hit sequence's hit stop";
  EXPECT_TRUE(FigureReaches("died"));
  EXPECT_TRUE(figure->diedBloodPool->isPlaying());

  // The soldiers stand down while he lies dead; the level fails after two seconds of scaled time.
  host.StepUntil([&] { return Time::time >= diedAt + 1.9f; }, 200);
  EXPECT_TRUE(fails.empty());
  host.StepUntil([&] { return !fails.empty(); }, 30);
  ASSERT_EQ(fails.size(), 1u);
  EXPECT_NEAR(fails[0], diedAt + 2.0f, 0.05f);
  EXPECT_EQ(soldier->state, EnemyState::attack);
  Run(3.0f);
  EXPECT_EQ(fails.size(), 1u);
  EXPECT_EQ(player->health, 0);
  ASSERT_EQ(hearts.size(), 1u);
  EXPECT_EQ(hearts[0].second, 0);
}

TEST_F(Hearts, TheBossesBlows) {
  struct Case {
    const char* what;
    CharacterState state;
    bool cantHurt;
    int health;
    int healthAfter;
  };
  const Case cases[] = {
      {"dashing: ignored", CharacterState::Out, false, 3, 3},
      {"invulnerable: ignored", CharacterState::Idle, true, 3, 3},
      {"hurt", CharacterState::Idle, false, 3, 2},
      {"killed", CharacterState::Idle, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build();
    Enemy* boss = Soldier(30, -30);
    boss->damage = 1;
    Enemy* nearby = Soldier(0, 3);
    host.Step(2);
    const Vector2 nearbyAt = XY(nearby);
    player->state = c.state;
    player->cantHurt = c.cantHurt;
    player->health = c.health;
    player->mana = player->previewMana = 40;
    const float hitAt = Time::time;

    player->HitByDamage(boss);
    const bool counted = c.healthAfter != c.health;
    EXPECT_EQ(player->health, c.healthAfter);
    EXPECT_FLOAT_EQ(player->manaRegen, counted ? 100.0f : 50.0f) << "raised even by a killing blow";
    EXPECT_FLOAT_EQ(player->mana, 40.0f) << "the boss's blows refill nothing";
    EXPECT_EQ(player->state, c.state);
    EXPECT_EQ(player->isDied, c.healthAfter <= 0);
    if (!counted) {
      EXPECT_TRUE(losses.empty());
      EXPECT_EQ(player->cantHurt, c.cantHurt);
      player->state = CharacterState::Idle;  // let the frame routine run as usual
      Run(0.5f);
      EXPECT_TRUE(hearts.empty());
      EXPECT_EQ(player->health, c.health);
      continue;
    }
    ASSERT_EQ(losses.size(), 1u);
    EXPECT_EQ(losses[0], std::make_pair(c.healthAfter, 0.2f));
    EXPECT_EQ(HatsShown(), c.healthAfter);
    EXPECT_EQ(Time::timeScale, 0.0f) << "the be-hit sequence's hit stop";
    Run(0.1f);
    EXPECT_TRUE(hearts.empty());
    host.StepUntil([&] { return !hearts.empty(); }, 30);
    ASSERT_EQ(hearts.size(), 1u);
    EXPECT_EQ(hearts[0].second, c.healthAfter);
    EXPECT_NEAR(hearts[0].first, hitAt + 0.2f, 0.05f);
    Run(0.4f);
    if (c.healthAfter > 0) {
      EXPECT_TRUE(player->cantHurt);
      EXPECT_NEAR(XY(nearby).y, ShovedTo(nearbyAt, 9).y, 0.05f);
    } else {
      EXPECT_FALSE(player->cantHurt);
      EXPECT_NEAR(Vector2::Distance(XY(nearby), nearbyAt), 0.0f, 1e-3f) << "a death shoves no one";
      // Blows on the dead still count down and show, but he dies once.
      player->HitByDamage(boss);
      EXPECT_EQ(player->health, -1);
      EXPECT_EQ(HatsShown(), 0);
      Run(2.5f);
      EXPECT_EQ(fails.size(), 1u);
    }
  }
}

TEST_F(Hearts, AHitWhileGatheringLeavesTheGatheringRunning) {
  Enemy* owner = Soldier(30, 30);
  owner->damage = 1;
  Run(1.2f);  // past the cooldown of the first press
  player->direction = {1, 0};
  player->InputDown();
  ASSERT_TRUE(host.StepUntil([&] { return player->inAccumulatedTime >= 0.8f; }, 200));
  const float before = player->previewMana;
  ASSERT_LT(before, 70.0f);
  Hazard("Spikes", {0, 0.3f}, owner);
  ASSERT_TRUE(host.StepUntil([&] { return player->health != 3; }, 10));
  EXPECT_EQ(player->state, CharacterState::In);
  EXPECT_GT(player->previewMana, 95.0f) << "the hazard's hurt refilled the preview";
  const float gathered = player->inAccumulatedTime;
  Run(0.3f);
  EXPECT_EQ(player->state, CharacterState::In);
  EXPECT_GT(player->inAccumulatedTime, gathered);
}

TEST_F(Hearts, InvulnerabilityLastsCantHurtTimeOfScaledTime) {
  const std::pair<float, float> cases[] = {{1.0f, 1.0f}, {0.5f, 2.0f}};  // (time scale, real seconds)
  for (auto [scale, realSeconds] : cases) {
    SCOPED_TRACE(scale);
    Build();
    Enemy* boss = Soldier(30, -30);
    boss->damage = 1;
    host.Step(2);
    TimeManager::SetAll(scale);
    const float from = Time::unscaledTime;
    player->HitByDamage(boss);
    ASSERT_TRUE(player->cantHurt);
    host.StepUntil([&] { return Time::unscaledTime >= from + realSeconds - 0.15f; }, 300);
    EXPECT_TRUE(player->cantHurt);
    player->HitByDamage(boss);
    EXPECT_EQ(player->health, 2) << "a blow inside the window is ignored";
    // The be-hit sequence's hit stop holds scaled time for 0.08 s of it.
    host.StepUntil([&] { return Time::unscaledTime >= from + realSeconds + 0.2f; }, 300);
    EXPECT_FALSE(player->cantHurt);
    player->HitByDamage(boss);
    EXPECT_EQ(player->health, 1);
  }
}

TEST_F(Hearts, AHazardNamingNoEnemyHurtsNoOneAndSaysWhy) {
  Hazard("Thorns", {0.3f, 0}, nullptr);
  host.Step(5);
  EXPECT_EQ(player->health, 3);
  EXPECT_EQ(LogLines("伤害物体Thorns"), 1u);
  EXPECT_TRUE(host.log().Contains("伤害物体Thorns缺少 FindEnemyScript", engine::LogLevel::Error));
  EXPECT_FALSE(player->cantHurt);
}

TEST_F(Hearts, ARespawnRefillsTheHeartsAndShovesTheCrowdFromTwelveRadii) {
  Enemy* killer = Soldier(30, -30);
  killer->damage = 3;
  // The crowd around the fallen swordsman, and one soldier beyond 12 × characterRadius.
  std::vector<Enemy*> crowd = {Soldier(1.2f, 0), Soldier(0, 3), Soldier(-4, -4), Soldier(9, 12)};
  Enemy* beyond = Soldier(-25, 0);
  host.Step(3);
  player->mana = player->previewMana = 37;
  player->HitByDamage(killer);
  ASSERT_TRUE(player->isDied);
  Run(2.5f);
  ASSERT_EQ(fails.size(), 1u);
  ASSERT_FALSE(player->enabled());
  std::vector<Vector2> from;
  for (Enemy* e : crowd) from.push_back(XY(e));
  const Vector2 beyondAt = XY(beyond);
  const Vector2 at = XY(player);
  hearts.clear();

  player->Respawn();
  player->set_enabled(true);  // as the level does
  EXPECT_EQ(player->health, 3);
  EXPECT_FALSE(player->isDied);
  EXPECT_TRUE(player->cantHurt);
  ASSERT_EQ(hearts.size(), 1u);
  EXPECT_EQ(hearts[0].second, 3) << "at once";
  EXPECT_FLOAT_EQ(player->mana, 37.0f);
  EXPECT_EQ(HatsShown(), 3);
  EXPECT_TRUE(playerTrigger->enabled()) << "back in touch with hazards and walls";
  EXPECT_EQ(Time::timeScale, 0.0f) << "the be-hit sequence's hit stop";
  const float respawnedAt = Time::time;
  EXPECT_TRUE(RunUntil(respawnedAt + 0.3f, "hurt"));
  RunUntil(respawnedAt + 0.45f);
  for (size_t i = 0; i < crowd.size(); ++i) {
    const Vector2 to = ShovedTo(from[i], 18);
    EXPECT_NEAR(XY(crowd[i]).x, to.x, 0.05f) << i;
    EXPECT_NEAR(XY(crowd[i]).y, to.y, 0.05f) << i;
    EXPECT_GT(XY(crowd[i]).magnitude(), 18.0f) << i;
  }
  EXPECT_NEAR(Vector2::Distance(XY(beyond), beyondAt), 0.0f, 1e-3f);
  // Where he stood, what he was doing and his breath are as the death left them.
  EXPECT_EQ(XY(player), at);
  EXPECT_EQ(player->state, CharacterState::Idle);
  EXPECT_FLOAT_EQ(player->manaRegen, 100.0f);

  // Invulnerable for cantHurtTime, then the hearts count again.
  player->HitByDamage(killer);
  EXPECT_EQ(player->health, 3);
  Run(0.7f);
  EXPECT_FALSE(player->cantHurt);
  killer->damage = 1;
  player->HitByDamage(killer);
  EXPECT_EQ(player->health, 2);
  EXPECT_FALSE(player->isDied);
}

}  // namespace
