// What the story levels place besides the fight, played in the real level scenes: the title card on the
// first entry (nobody moves while it holds the swordsman; its skip control; gone on a later entry), the
// sleeping garden of Level_3, the gate, postern and way out of Level_4, the leaves on the wind, the faded
// overhangs and Level_1's hint that goes by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "combat/CharacterController.h"
#include "combat/CharacterState.h"
#include "enemies/Door.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyTrigger.h"
#include "enemies/FadeOnTrigger.h"
#include "enemies/HideOnTrigger.h"
#include "enemies/LevelTittle.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "level/LevelManager.h"
#include "level/TitleSounds.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kWallMask = 1 << CharacterController::kWallLayer;

std::string Name(int n) { return "Level_" + std::to_string(n); }

class StoryProps : public ::testing::Test {
 protected:
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
    engine::Time::timeScale = 1;
  }

  /// Enters Level_n and runs its first two frames; `seen` marks its title sequence as already watched.
  void Enter(int n, bool seen) {
    common::ResetLinks();
    engine::PlayerPrefs::DeleteAll();
    if (seen) engine::PlayerPrefs::SetInt(Name(n), 1);
    engine::SceneManager::LoadScene(Name(n));
    host.Step(2);
    cc = CharacterController::Instance();
    ASSERT_NE(cc, nullptr);
  }
  void Run(float seconds, float dt = 1.0f / 60.0f) { host.Step(static_cast<int>(seconds / dt + 0.5f), dt); }
  /// Puts the swordsman at (x, y) as a dash would leave him, so his trigger meets the zones there.
  void Warp(float x, float y) {
    cc->transform()->set_position(Vector3(x, y, 0));
    engine::Physics2D::SyncTransforms();
  }
  /// The object at `path` from a scene root, active or not.
  static GameObject* Need(const std::string& path) {
    const size_t slash = path.find('/');
    GameObject* g = nullptr;
    for (GameObject* r : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      if (r->name == path.substr(0, slash)) {
        engine::Transform* t = slash == std::string::npos ? r->transform() : r->transform()->Find(path.substr(slash + 1));
        g = t ? t->gameObject() : nullptr;
      }
    EXPECT_NE(g, nullptr) << path;
    return g;
  }
  static bool HudShown() { return LevelManager::Instance()->uiPanel->activeInHierarchy(); }
  /// Presses and lets go of the left button over a UI element, as a hand would.
  void Click(GameObject* element) {
    const Vector2 at = engine::ui::Canvas::WorldToScreen(element->transform()->position());
    host.PointerDown(at.x, at.y);
    host.Step(1);
    host.PointerUp(at.x, at.y);
    host.Step(1);
  }
  static float Turn(const GameObject* g) {
    const float z = g->transform()->localEulerAngles().z;
    return z > 180.0f ? z - 360.0f : z;
  }

  testing_host::TestHost host;
  CharacterController* cc = nullptr;
};

struct Chapter {
  int level;
  const char* chapter;
  const char* name;
};

class StoryTitles : public StoryProps, public ::testing::WithParamInterface<Chapter> {};

TEST_P(StoryTitles, TheFirstEntryHoldsEveryoneUntilTheCardLiftsAndALaterEntryGoesStraightIn) {
  const Chapter& c = GetParam();
  Enter(c.level, false);
  GameObject* card = Need("MainCanvas/LevelTitle/Card");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->activeInHierarchy());
  EXPECT_EQ(Need("MainCanvas/LevelTitle/Card/Chapter")->GetComponent<engine::ui::Text>()->text(), c.chapter);
  EXPECT_EQ(Need("MainCanvas/LevelTitle/Card/Title")->GetComponent<engine::ui::Text>()->text(), c.name);
  EXPECT_FALSE(Need("MainCanvas/LevelTitle/Card/Verse")->GetComponent<engine::ui::Text>()->text().empty());
  EXPECT_FALSE(cc->enabled());
  EXPECT_FALSE(HudShown());
  EXPECT_EQ(engine::PlayerPrefs::GetInt(Name(c.level)), 1);

  std::map<const Enemy*, Vector3> before;
  for (const Enemy* e : engine::FindObjectsOfType<Enemy>()) before[e] = e->transform()->position();
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(host.StepUntil([&] { return cc->enabled(); }, 6 * 60)) << "the card gives the controls back";
  EXPECT_GT(engine::Time::time, 4.5f);
  EXPECT_TRUE(HudShown());
  for (const auto& [e, p] : before)
    EXPECT_LT((e->transform()->position() - p).magnitude(), 0.05f)
        << e->gameObject()->name << " moved while the swordsman was held";
  Run(1.0f);
  EXPECT_FALSE(card->activeInHierarchy()) << "the card is gone once its sequence ends";

  // Back in the level before the start screen clears the flags: no card, the controls are his at once.
  engine::SceneManager::LoadScene(Name(c.level));
  host.Step(2);
  cc = CharacterController::Instance();
  EXPECT_FALSE(Need("MainCanvas/LevelTitle/Card")->activeInHierarchy());
  EXPECT_TRUE(cc->enabled());
  EXPECT_TRUE(HudShown());
}

INSTANTIATE_TEST_SUITE_P(Levels, StoryTitles,
                         ::testing::Values(Chapter{1, "第一章", "竹　林"}, Chapter{2, "第二章", "庭　院"},
                                           Chapter{3, "第三章", "石　园"}, Chapter{4, "第四章", "城　关"},
                                           Chapter{5, "第五章", "夜　林"}, Chapter{6, "第六章", "竹　篱"},
                                           Chapter{7, "第七章", "窑　场"}, Chapter{8, "第八章", "水　榭"},
                                           Chapter{9, "第九章", "古　寺"}),
                         [](const ::testing::TestParamInfo<Chapter>& i) { return Name(i.param.level); });

TEST_F(StoryProps, TheSkipControlCutsTheCardShortAndTheHintGoesByItself) {
  Enter(1, false);
  Run(1.5f);
  GameObject* hint = Need("MainCanvas/Hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(cc->enabled());
  Click(Need("MainCanvas/LevelTitle/Card/Skip"));
  EXPECT_FALSE(cc->enabled()) << "the sequence jumps to where the card starts to fade";
  ASSERT_TRUE(host.StepUntil([&] { return cc->enabled(); }, 40)) << "and gives the controls back soon after";
  EXPECT_LT(engine::Time::time, 2.5f);
  EXPECT_TRUE(HudShown());
  EXPECT_FALSE(engine::Input::GetMouseButton(0));
  EXPECT_EQ(cc->state, CharacterState::Idle) << "the click on the card is not a gathering";

  // Level_1's overhanging leaves are faded over the fight from the start.
  int faded = 0;
  for (const FadeOnTrigger* f : engine::FindObjectsOfType<FadeOnTrigger>()) {
    EXPECT_NEAR(f->GetComponent<engine::SpriteRenderer>()->color.a, f->hidescale, 1e-4f) << f->gameObject()->name;
    ++faded;
  }
  EXPECT_GT(faded, 0);

  EXPECT_NE(GameObject::Find("MainCanvas/Hint"), nullptr);
  Run(12.0f - engine::Time::time + 0.2f);
  EXPECT_EQ(GameObject::Find("MainCanvas/Hint"), nullptr) << "the hint goes 12 s after the level opens";
}

TEST_F(StoryProps, APauseDuringTheCardShowsAboveItAndHoldsItUntilResumed) {
  Enter(4, false);
  Run(1.0f);
  GameObject* card = Need("MainCanvas/LevelTitle/Card");
  LevelManager* lm = LevelManager::Instance();
  host.Key("Escape");
  host.Step(1);
  ASSERT_TRUE(lm->pauseGamePanel->activeInHierarchy());
  EXPECT_EQ(engine::Time::timeScale, 0.0f);
  // The canvas draws its tree in order: the panel must come after the card to be seen.
  std::vector<const GameObject*> order;
  std::function<void(const engine::Transform*)> walk = [&](const engine::Transform* t) {
    order.push_back(t->gameObject());
    for (const engine::Transform* child : t->children()) walk(child);
  };
  walk(Need("MainCanvas")->transform());
  const auto at = [&](const GameObject* g) { return std::find(order.begin(), order.end(), g) - order.begin(); };
  EXPECT_GT(at(lm->pauseGamePanel.get()), at(card));

  // Paused, the card holds still; resumed, it plays on and gives the controls back.
  const double held = Need("MainCanvas/LevelTitle")->GetComponent<engine::PlayableDirector>()->time();
  Run(2.0f);
  EXPECT_EQ(Need("MainCanvas/LevelTitle")->GetComponent<engine::PlayableDirector>()->time(), held);
  EXPECT_FALSE(cc->enabled());
  host.Key("Escape");
  EXPECT_TRUE(host.StepUntil([&] { return !lm->pauseGamePanel->activeInHierarchy(); }, 60)) << "the panel folds away";
  EXPECT_TRUE(host.StepUntil([&] { return cc->enabled(); }, 5 * 60));
}

TEST_F(StoryProps, TheCardIsHeardTheBrushWithTheStrokeAndTheSealWithItsStamp) {
  Enter(2, false);
  const engine::AudioSource* voice = Need("MainCanvas/LevelTitle/Card")->GetComponent<engine::AudioSource>();
  ASSERT_NE(voice, nullptr);
  EXPECT_TRUE(voice->isPlaying());
  const engine::AudioClipRef clip = engine::AudioClip::Get(TitleSounds::kCard);
  ASSERT_NE(clip, nullptr);
  // Loudness of stretches of the clip (stereo samples at the mix rate).
  auto rms = [&](float from, float to) {
    const std::vector<float>& d = clip->data();
    const size_t a = static_cast<size_t>(from * engine::AudioClip::kRate) * 2;
    const size_t b = std::min(d.size(), static_cast<size_t>(to * engine::AudioClip::kRate) * 2);
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += d[i] * d[i];
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(b - a, 1)));
  };
  // The card's animation lays the stroke from 0.25 s and stamps the seal at 1.75 s.
  EXPECT_LT(rms(0.0f, 0.2f), 0.01);
  EXPECT_GT(rms(0.35f, 1.0f), 0.04) << "the brush while the stroke is laid";
  EXPECT_LT(rms(1.45f, 1.7f), rms(0.35f, 1.0f) / 3) << "a breath before the seal";
  EXPECT_GT(rms(1.75f, 1.85f), rms(0.35f, 1.0f)) << "the seal lands loudest";
  EXPECT_GT(rms(2.6f, 3.2f), 0.005) << "the bell rings on";
}

TEST_F(StoryProps, Level3sEastGardenSleepsUntilTheSwordsmanStandsInIt) {
  Enter(3, true);
  const std::vector<EnemyTrigger*> zones = engine::FindObjectsOfType<EnemyTrigger>();
  ASSERT_EQ(zones.size(), 1u);
  std::vector<Enemy*> sleepers;
  for (const auto& e : zones[0]->enemies) sleepers.push_back(e.get());
  ASSERT_GE(sleepers.size(), 4u);
  for (Enemy* e : engine::FindObjectsOfType<Enemy>()) {
    const bool listed = std::find(sleepers.begin(), sleepers.end(), e) != sleepers.end();
    EXPECT_EQ(e->isTrigger, !listed) << e->gameObject()->name;
    EXPECT_EQ(listed, e->transform()->position().x > 0) << e->gameObject()->name << ": the zone holds the east half";
  }

  // Standing among the rocks of the west half wakes nobody; stepping east of them does, for good.
  Warp(-2.0f, 6.0f);
  Run(0.2f);
  for (Enemy* e : sleepers) EXPECT_FALSE(e->isTrigger);
  Warp(4.0f, 7.0f);
  Run(0.1f);
  for (Enemy* e : sleepers) EXPECT_TRUE(e->isTrigger) << e->gameObject()->name;
  Warp(-12.0f, 1.0f);
  Run(0.5f);
  for (Enemy* e : sleepers) EXPECT_TRUE(e->isTrigger) << e->gameObject()->name;
}

TEST_F(StoryProps, Level4sGateOpensOnItsGuardsDeathsAndThePosternLeadsOut) {
  Enter(4, true);
  GameObject* gate = Need("Gate");
  GameObject* postern = Need("Postern");
  ASSERT_TRUE(gate && postern);
  const Door* gateDoor = gate->GetComponent<Door>();
  ASSERT_EQ(gateDoor->doorType, DoorType::enemy);
  ASSERT_EQ(postern->GetComponent<Door>()->doorType, DoorType::area);
  const std::vector<engine::NavMeshSurface*> surfaces = engine::FindObjectsOfType<engine::NavMeshSurface>();
  ASSERT_EQ(surfaces.size(), 1u);
  ASSERT_TRUE(host.StepUntilWithin([&] { return surfaces[0]->hasNavMesh(); }, 10));

  // The shut gate is a wall: the aim line banks off it, and nobody walks through it.
  auto gateBlocks = [] {
    const engine::RaycastHit2D hit = engine::Physics2D::Raycast(Vector2(-3, 0), Vector2(1, 0), 6, kWallMask);
    return hit && hit.collider->transform()->parent()->gameObject()->name == "Gate";
  };
  EXPECT_TRUE(gateBlocks());
  GameObject* walker = GameObject::Create("Walker");
  walker->transform()->set_position(Vector3(2.0f, 0.0f, 0));
  auto* agent = walker->AddComponent<engine::NavMeshAgent>();
  agent->set_speed(4.0f);
  host.Step(1);
  agent->SetDestination(Vector3(-4.0f, 0.0f, 0));
  Run(3.0f);
  EXPECT_GT(walker->transform()->position().x, 0.0f) << "through a shut gate";

  // The guards of the outer yard die: the gate swings open into the inner yard, and once it rests the
  // way is carved open.
  ASSERT_GE(gateDoor->enemies.size(), 3u);
  const int version = surfaces[0]->navMeshVersion();
  for (const auto& guard : gateDoor->enemies) {
    EXPECT_LT(guard->transform()->position().x, 0.0f) << guard->gameObject()->name;
    guard->GetDamage(guard->health);
  }
  Run(gateDoor->openTime + 0.3f);
  EXPECT_NEAR(Turn(gate), 90.0f, 1.0f);
  EXPECT_FALSE(gateBlocks());
  // The gate keeps easing the last fraction of a degree; the plaque trails it by at most a frame's turn.
  EXPECT_NEAR(Need("Gate/Plaque")->transform()->eulerAngles().z, 0.0f, 0.1f) << "the plaque stays upright";
  ASSERT_TRUE(host.StepUntilWithin([&] { return surfaces[0]->navMeshVersion() > version; }, 10));
  agent->SetDestination(Vector3(-4.0f, 0.0f, 0));
  Run(4.0f);
  EXPECT_LT(walker->transform()->position().x, -2.0f) << "through the open gate";

  // The postern opens as the swordsman comes to it; beyond it he leaves the level with enemies alive.
  EXPECT_NEAR(Turn(postern), 0.0f, 0.01f);
  Warp(14.8f, 0.0f);
  Run(1.0f);
  EXPECT_NEAR(Turn(postern), 90.0f, 1.0f);
  LevelManager* lm = LevelManager::Instance();
  EXPECT_FALSE(lm->isSucceed);
  Warp(18.3f, 0.0f);
  host.Step(2);
  EXPECT_TRUE(lm->isSucceed);
  EXPECT_GT(lm->EnemyCount, 0);
  ASSERT_TRUE(host.StepUntil([&] { return lm->succeedPanel->activeSelf(); }, 300)) << "the success panel";
}

TEST_F(StoryProps, LeavesRideTheWindAndVanishAtTheFirstWallTheyMeet) {
  struct Case {
    int level;
    float halfWidth;
  };
  for (const Case& c : {Case{2, 14.0f}, Case{5, 17.0f}}) {
    SCOPED_TRACE(Name(c.level));
    Enter(c.level, true);
    std::vector<HideOnTrigger*> leaves = engine::FindObjectsOfType<HideOnTrigger>();
    ASSERT_GE(leaves.size(), 4u);
    std::map<const HideOnTrigger*, Vector3> start;
    for (const HideOnTrigger* l : leaves) start[l] = l->transform()->position();
    Run(2.0f);
    for (const HideOnTrigger* l : leaves)
      EXPECT_GT(l->transform()->position().x - start[l].x, 0.8f) << l->gameObject()->name << " drifts east";
    // Nobody fights here; turn the enemies off so the run is only the wind.
    for (Enemy* e : engine::FindObjectsOfType<Enemy>()) e->isTrigger = false;
    const bool allGone = host.StepUntil(
        [&] {
          for (const HideOnTrigger* l : leaves)
            if (l->gameObject()->activeSelf()) return false;
          return true;
        },
        60 * 30, 1.0f / 30.0f);
    EXPECT_TRUE(allGone);
    for (const HideOnTrigger* l : leaves) {
      const Vector3 p = l->transform()->position();
      EXPECT_LT(std::abs(p.x), c.halfWidth + 0.5f) << l->gameObject()->name << " left the room";
      EXPECT_NE(engine::Physics2D::OverlapCircle(Vector2(p.x, p.y), 0.6f, kWallMask), nullptr)
          << l->gameObject()->name << " vanished away from any wall";
    }
  }
}

}  // namespace
