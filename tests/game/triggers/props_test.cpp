// The small props: hiding at a wall, the start-up fade, staying upright, timed removal, and a door
// wired by scene data.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "TriggerYard.h"
#include "enemies/DestroyDelay.h"
#include "enemies/Door.h"
#include "enemies/FadeOnTrigger.h"
#include "enemies/HideOnTrigger.h"
#include "enemies/RotationFollow.h"
#include "engine/render/SpriteRenderer.h"

using engine::GameObject;
using engine::Vector3;
using trigger_yard::TriggerYard;

namespace {

using testing_host::ReadFile;

// Hiding needs both the wall layer on the other object and canCrossWall on the prop; each of the
// last two cases takes away one of them.
TEST_F(TriggerYard, APropHidesWhenAWallEntersItsZoneIfItMayCrossWalls) {
  struct Case {
    const char* name;
    int otherLayer;
    bool canCrossWall;
    bool hidden;
  };
  const Case cases[] = {
      {"wall", HideOnTrigger::kWallLayer, true, true},
      {"wall, may not cross", HideOnTrigger::kWallLayer, false, false},
      {"not a wall", 0, true, false},
  };
  float y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own row (y = 10, 20, 30), so objects left by an earlier case cannot touch
    // this one's prop.
    y += 10;
    GameObject* other = GameObject::Create("Other");
    other->set_layer(c.otherLayer);
    other->transform()->set_position(Vector3(0, y, 0));
    other->AddComponent<engine::BoxCollider2D>()->set_size(engine::Vector2(2, 2));
    // A pushed fragment: a moving trigger.
    GameObject* prop = Visitor("Untagged", 10, y, 10);
    prop->GetComponent<engine::CircleCollider2D>()->set_isTrigger(true);
    prop->AddComponent<HideOnTrigger>()->canCrossWall = c.canCrossWall;
    Run(0.25f);
    EXPECT_TRUE(prop->activeSelf());
    // The box spans x -1 to 1, so the circle, from 0 to 1 after the move, lies inside it. At x =
    // 10 it was well clear, which is why the check before the move expects it active.
    MoveTo(prop, 0.5f, y);
    Run(0.25f);
    EXPECT_EQ(prop->activeSelf(), !c.hidden);
  }
}

// Loads the props from scene data and runs one frame, so their start-up work is done before a test
// looks at them. That frame also counts towards any delay being timed.
class PropsScene : public TriggerYard {
 protected:
  void SetUp() override {
    TriggerYard::SetUp();
    host.SceneFromText(ReadFile(std::string(GAME_TEST_DIR) + "/game/triggers/fixtures/props.json"), "props.json");
    host.Step(1, trigger_yard::kFrame);
  }
};

TEST_F(PropsScene, TheFadeSetsTheOpacityAtStartAndKeepsTheTint) {
  GameObject* g = GameObject::Find("Faded");
  auto* fade = g->GetComponent<FadeOnTrigger>();
  auto* sprite = g->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(fade->sprite.get(), sprite);
  // initColor keeps the full opacity the sprite had before the fade, while the sprite itself
  // differs from it only in alpha.
  EXPECT_EQ(fade->initColor, engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(sprite->color, engine::Color(0.2f, 0.4f, 0.6f, 0.3f));
}

TEST_F(PropsScene, AFollowerStaysUprightWhileItsParentTurns) {
  GameObject* turner = GameObject::Find("Turner");
  engine::Transform* label = turner->transform()->GetChild(0);
  for (float z : {30.0f, 75.0f, -120.0f}) {
    SCOPED_TRACE(z);
    turner->transform()->set_eulerAngles(Vector3(0, 0, z));
    // The follower corrects itself as frames run, so each new turn of the parent needs a step
    // before it is checked.
    host.Step(1, trigger_yard::kFrame);
    EXPECT_NEAR(label->rotation().eulerAngles().z, 0.0f, 1e-3f);
    // Local angles read from 0 to 360: a parent at 30 gives 330, one at 75 gives 285, and one at
    // -120 gives 120.
    EXPECT_NEAR(label->localEulerAngles().z, z < 0 ? -z : 360.0f - z, 1e-3f) << "the local turn undoes the parent's";
  }
}

TEST_F(PropsScene, TimedRemovalAfterTheDelayOfEngineTime) {
  struct Mark {
    float at;
    bool shard;
    bool quick;
  };
  // SetUp has already run one frame, so the clock starts there and not at 0.
  float now = trigger_yard::kFrame;
  for (Mark m :
       {Mark{0.45f, true, true}, Mark{0.55f, true, false}, Mark{1.95f, true, false}, Mark{2.05f, false, false}}) {
    // Run rounds to whole frames, so the checks fall at frames 29, 35, 125 and 131. The delays of
    // 0.5 s and 2 s are 32 and 128 frames, which leaves three frames of margin on either side.
    Run(m.at - now);
    now = m.at;
    EXPECT_EQ(GameObject::Find("Shard") != nullptr, m.shard) << "default 2 s, at " << m.at;
    EXPECT_EQ(GameObject::Find("QuickShard") != nullptr, m.quick) << "0.5 s, at " << m.at;
  }
}

TEST_F(PropsScene, ADoorWiredByDataOpensWhenItsGuardDies) {
  auto* door = GameObject::Find("Gate")->GetComponent<Door>();
  ASSERT_EQ(door->enemies.size(), 1u);
  Enemy* guard = door->enemies[0].get();
  ASSERT_NE(guard, nullptr);
  // A second with the guard alive shows that the door does not open merely because time passes.
  Run(1.0f);
  EXPECT_NEAR(door->transform()->localEulerAngles().z, 0.0f, 1e-4f);
  // Setting the flag is enough: the door goes by isDie, and the guard's object need not be
  // removed. It then has 1.5 s to finish its swing to 45 degrees.
  guard->isDie = true;
  Run(1.5f);
  EXPECT_NEAR(door->transform()->localEulerAngles().z, 45.0f, 0.01f);
}

}  // namespace
