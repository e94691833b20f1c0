// Clips animate sprite tints, alpha and pictures on SpriteRenderers.
#include <gtest/gtest.h>

#include "AnimTestRig.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "harness/TestHost.h"

using namespace engine;

namespace {

// Plays a short hurt clip over a child object's sprite and checks the kinds of value it animates:
// a whole colour, one channel of that colour, and a picture. The trigger takes the animator from
// idle to hurt in the next step, and the exit time of 1 leads back to idle once the 0.5 s clip has
// run through. Steps last 1/32 s, so eight of them land exactly on the keys at 0.25 s.
TEST(SpriteAnimation, TintAlphaAndPictureSwaps) {
  testing_host::TestHost host;
  RegisterRenderTypes();
  RegisterAnimTypes();
  host.EmptyScene();
  GameObject* figure = GameObject::Create("Figure");
  auto* hat = GameObject::Create("Hat", figure->transform())->AddComponent<SpriteRenderer>();
  // Set before the animator exists: this is the picture the last check expects back once idle,
  // which has no curves, takes over.
  hat->sprite = Sprite::Load("art/characters/swordsman/hat.svg");
  ASSERT_NE(hat->sprite, nullptr);
  auto* anim = figure->AddComponent<Animator>();
  anim->set_controller(animtest::Controller(R"({"parameters": [{"name": "toHurt", "type": "trigger"}],
    "layers": [{"states": [
      {"name": "idle", "loop": true},
      {"name": "hurt", "clip": {"length": 0.5, "curves": [
        {"path": "Hat", "type": "SpriteRenderer", "property": "color", "keys": [[0, "#FFFFFF"], [0.25, "#C23B2E"], [0.5, "#FFFFFF"]]},
        {"path": "Hat", "type": "SpriteRenderer", "property": "color.a", "keys": [[0, 1], [0.5, 0.5]]},
        {"path": "Hat", "type": "SpriteRenderer", "property": "sprite",
         "keys": [[0, "art/characters/swordsman/hat_b.svg"], [0.25, "art/characters/swordsman/hat_c.svg"]]}]}}],
    "transitions": [{"from": "any", "to": "hurt", "conditions": [{"parameter": "toHurt"}]},
                    {"from": "hurt", "to": "idle", "hasExitTime": true, "exitTime": 1}]}]})"));
  host.Step(1, 1.0f / 32);
  anim->SetTrigger("toHurt");
  host.Step(1, 1.0f / 32);
  // The step that consumes the trigger shows the clip at its time 0, so the first picture key
  // already applies.
  EXPECT_EQ(hat->sprite->path(), "art/characters/swordsman/hat_b.svg");
  host.Step(8, 1.0f / 32);  // 0.25 s into the hurt flash
  EXPECT_NEAR(hat->color.r, 0xC2 / 255.0f, 1e-4f);
  EXPECT_NEAR(hat->color.g, 0x3B / 255.0f, 1e-4f);
  // Alpha runs from 1 to 0.5 over 0.5 s, so halfway through it is 1 - 0.5 * 0.5 = 0.75.
  EXPECT_NEAR(hat->color.a, 0.75f, 1e-4f) << "the later alpha curve wins over the colour's alpha";
  EXPECT_EQ(hat->sprite->path(), "art/characters/swordsman/hat_c.svg");
  host.Step(8, 1.0f / 32);  // back to idle: the bound tint and picture return
  EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("idle"));
  EXPECT_EQ(hat->color, Color::white());
  EXPECT_EQ(hat->sprite->path(), "art/characters/swordsman/hat.svg");
}

}  // namespace
