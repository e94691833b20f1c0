// Drawing: camera mapping, sorting, sprite resolver, ink lines, particles, shakes, vignette, resizing.
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/CameraShake.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteResolver.h"
#include "engine/render/Volume.h"
#include "RenderFixture.h"

using namespace engine;
using render_test::Near;
using render_test::RenderFixture;

namespace {

// Builds small scenes, renders them and checks pixels, draw counts and component state against
// values worked out by hand. A test sets up its objects, changes a property, steps the host where
// something has to move with time, then takes a Shot and samples it through At in world units.
// AddSprite hands back the renderer, so sorting, draw mode and transform can be changed between
// shots. Changes to a sprite renderer show in the next Shot without a step, while shakes,
// particles and the follow camera are advanced by host.Step.
SpriteRenderer* AddSprite(const std::string& name, const std::string& path, Vector3 pos) {
  GameObject* g = GameObject::Create(name);
  g->transform()->set_position(pos);
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::Load(path);
  return sr;
}

}  // namespace

TEST_F(RenderFixture, ScreenToWorldAndBackAgree) {
  struct Case {
    Vector3 camPos;
    float size;
    Vector2 screen;
    Vector2 world;
  } cases[] = {
      {{0, 0, -10}, 5, {160, 90}, {0, 0}},          // centre
      {{0, 0, -10}, 5, {0, 0}, {-320.0f / 36, 5}},  // top-left: y down on screen, up in the world
      {{3, -2, -10}, 5, {160, 180}, {3, -7}},
      {{0, 0, -10}, 8, {320, 90}, {8 * 320.0f / 180, 0}},
  };
  // A world unit covers 180 / (2 * size) pixels. At size 5 that is 18, so the left edge lies 160 /
  // 18 = 8.89 units from the centre; at size 8 it is 11.25, which puts the right edge at 160 /
  // 11.25 = 14.22.
  for (auto& c : cases) {
    camera->transform()->set_position(c.camPos);
    cam->orthographicSize = c.size;
    Vector3 w = cam->ScreenToWorldPoint({c.screen.x, c.screen.y, 10});
    EXPECT_NEAR(w.x, c.world.x, 1e-4f);
    EXPECT_NEAR(w.y, c.world.y, 1e-4f);
    EXPECT_NEAR(w.z, 0.0f, 1e-5f) << "10 in front of a camera at z -10 is the play plane";
    Vector3 back = cam->WorldToScreenPoint(w);
    // The pixel tolerance is ten times the world one, because an error in units grows by the 18 or
    // 11.25 pixels that a unit covers.
    EXPECT_NEAR(back.x, c.screen.x, 1e-3f);
    EXPECT_NEAR(back.y, c.screen.y, 1e-3f);
    EXPECT_NEAR(back.z, 10.0f, 1e-5f);
  }
}

TEST_F(RenderFixture, SortingDecidesWhichSpriteCovers) {
  std::string red = Square("red", "#FF0000"), blue = Square("blue", "#0000FF");
  // Taken together, the rows fix the layers from back to front as Background, DiedBody, Default,
  // FX.
  struct Case {
    const char* layerA;
    int orderA;
    float zA;
    const char* layerB;
    int orderB;
    float zB;
    bool redOnTop;  // A is red
  } cases[] = {
      {"Default", 0, 0, "Default", 1, 0, false},      // higher order wins
      {"Default", 5, 0, "Default", 1, 0, true},
      {"FX", 0, 0, "Default", 9, 0, true},            // layer beats order
      {"DiedBody", 9, 0, "Default", 0, 0, false},     // bodies lie under the living
      {"Background", 0, 0, "DiedBody", 0, 0, false},
      {"Default", 0, -0.5f, "Default", 0, 0, true},   // same order: nearer the camera (smaller z) wins
      {"Default", 0, 0.5f, "Default", 0, 0, false},
  };
  // The squares are one unit wide and B sits 0.3 to the right, so they overlap from x -0.2 to 0.5.
  // The samples use this: 0.15 lies in both, -0.4 only in A and 0.7 only in B, so a sprite that
  // was not drawn at all cannot pass for one that is covered.
  auto* a = AddSprite("A", red, {0, 0, 0});
  auto* b = AddSprite("B", blue, {0.3f, 0, 0});
  for (auto& c : cases) {
    // The two renderers serve all rows, so layer, order and z are written anew for each; a value
    // left from the row before could decide the result.
    a->sortingLayerName = c.layerA;
    a->sortingOrder = c.orderA;
    a->transform()->set_position({0, 0, c.zA});
    b->sortingLayerName = c.layerB;
    b->sortingOrder = c.orderB;
    b->transform()->set_position({0.3f, 0, c.zB});
    Image img = Shot();
    Color32 mid = At(img, {0.15f, 0});  // inside both squares
    if (c.redOnTop) EXPECT_TRUE(Near(mid, 255, 0, 0)) << c.layerA << c.orderA << " over " << c.layerB << c.orderB;
    else EXPECT_TRUE(Near(mid, 0, 0, 255)) << c.layerB << c.orderB << " over " << c.layerA << c.orderA;
    EXPECT_TRUE(Near(At(img, {-0.4f, 0}), 255, 0, 0)) << "red shows where only red is";
    EXPECT_TRUE(Near(At(img, {0.7f, 0}), 0, 0, 255));
  }
}

TEST_F(RenderFixture, SpriteDrawModesFillTheirSize) {
  std::string red = Square("red", "#FF0000");
  auto* sr = AddSprite("Tiles", red, {0, 0, 0});
  for (SpriteDrawMode mode : {SpriteDrawMode::Tiled, SpriteDrawMode::Sliced}) {
    sr->drawMode = mode;
    // A size of 3 x 1 reaches 1.5 units to each side and 0.5 up and down, so the samples at x 1.7
    // and y 0.7 must show background.
    sr->size = {3, 1};
    Image img = Shot();
    EXPECT_TRUE(Near(At(img, {1.3f, 0}), 255, 0, 0)) << "drawn out to 1.5 each side";
    EXPECT_TRUE(Near(At(img, {1.7f, 0}), 255, 255, 255));
    EXPECT_TRUE(Near(At(img, {0, 0.7f}), 255, 255, 255));
  }
  // The size is still 3 x 1 here. Simple mode must ignore it, which leaves a one-unit square
  // ending at x 0.5, well short of the sample at 1.3.
  sr->drawMode = SpriteDrawMode::Simple;
  Image img = Shot();
  EXPECT_TRUE(Near(At(img, {1.3f, 0}), 255, 255, 255)) << "simple mode keeps the sprite's own size";
}

TEST_F(RenderFixture, WhatLiesOffTheScreenCostsNoDrawCall) {
  // Two reds on the screen with a blue far to the right between them in the drawing order: the blue, had it
  // been sent, would have split the reds into calls of their own.
  std::string red = Square("red", "#FF0000"), blue = Square("blue", "#0000FF");
  auto* a = AddSprite("A", red, {-2, 0, 0});
  auto* b = AddSprite("B", blue, {40, 0, 0});
  auto* c = AddSprite("C", red, {2, 0, 0});
  a->sortingOrder = 0;
  b->sortingOrder = 1;
  c->sortingOrder = 2;
  Image img = Shot();
  // The view reaches x 8.89 on each side, so the blue at 40 is left out. The two reds then follow
  // each other in the order and use the same picture, which lets them share one call.
  EXPECT_EQ(Renderer::lastDrawCalls(), 1);
  EXPECT_TRUE(Near(At(img, {-2, 0}), 255, 0, 0));
  EXPECT_TRUE(Near(At(img, {2, 0}), 255, 0, 0));
  // A sprite reaching onto the screen from off it is drawn.
  b->transform()->set_position({9.2f, 0, 0});
  img = Shot();
  // At x 9.2 the blue spans 8.7 to 9.7, so a strip about 0.19 wide shows inside the edge at 8.89.
  // Its order places it between the reds, and red, blue, red takes three calls.
  EXPECT_EQ(Renderer::lastDrawCalls(), 3);
  EXPECT_TRUE(Near(At(img, {8.8f, 0}), 0, 0, 255));

  // A tiled floor many screens wide sends only its tiles on the screen, and fills the screen.
  b->gameObject()->SetActive(false);
  c->gameObject()->SetActive(false);
  a->transform()->set_position({0, 0, 1});
  a->drawMode = SpriteDrawMode::Tiled;
  a->size = {200, 120};
  img = Shot();
  EXPECT_EQ(Renderer::lastDrawCalls(), 1);
  // The counter holds the tiles left out. 200 x 120 one-unit tiles make 24000, of which the view
  // of 17.8 x 10 units touches about 18 x 10. Allowing 20 x 12 = 240 to be sent means at least
  // 23760 must be culled.
  EXPECT_LE(Renderer::lastCulledQuads(), 200 * 120);
  EXPECT_GE(Renderer::lastCulledQuads(), 200 * 120 - 20 * 12) << "at most the tiles of the screen are sent";
  for (Vector2 p : {Vector2{-8.7f, 4.7f}, Vector2{8.7f, -4.7f}, Vector2{0, 0}})
    EXPECT_TRUE(Near(At(img, p), 255, 0, 0)) << p.x << "," << p.y;
}

TEST_F(RenderFixture, SheetPartsAreReadFromTheirTags) {
  // One sheet with its parts written in every way an editor leaves them, and tags that only look like parts.
  const std::string file = Svg("sheet", R"(
    <rect data-sprite="a" x="1" y="2" width="10" height="20" data-pivot="0.25 0.75"/>
    <rect x = '3' y= "4" width  =  "5" height='6' data-sprite = 'b' data-border="1,2,3,4"/>
    <g><image id="c" data-sprite="c" x="0" y="0" width="7" height="8"></image></g>
    <rect2 data-sprite="notATag" x="0" y="0" width="9" height="9"/>
    <rect data-spritex="wrongName" x="0" y="0" width="9" height="9"/>
    <rect mydata-sprite="glued" x="0" y="0" width="9" height="9"/>
    <rect data-sprite="noSize" x="0" y="0" width="0" height="9"/>
    <rect data-sprite="d" x="4" y="5" width="6" height="7" title='it is "quoted"' note="it's"/>)",
                                 100, 100, "data-ppu='50' data-pivot = \"0.5 0\"");
  struct Case {
    std::string name;
    bool found;
    Rect rect;
    Vector2 pivot;
    Vector4 border;
  };
  const Vector2 centre{0.5f, 0.5f};
  // The rect2, data-spritex and mydata-sprite tags each hold the wanted text inside a longer name,
  // so a plain substring search would wrongly find them. The noSize tag is well formed but turned
  // down for its zero width, and d carries quotes of the other kind inside its values, which must
  // not end them early.
  for (const Case& c : std::vector<Case>{{"a", true, {1, 2, 10, 20}, {0.25f, 0.75f}, {}},
                                         {"b", true, {3, 4, 5, 6}, centre, {1, 2, 3, 4}},
                                         {"c", true, {0, 0, 7, 8}, centre, {}},
                                         {"d", true, {4, 5, 6, 7}, centre, {}},
                                         {"notATag", false, {}, {}, {}},
                                         {"wrongName", false, {}, {}, {}},
                                         {"glued", false, {}, {}, {}},
                                         {"noSize", false, {}, {}, {}}}) {
    std::string err;
    // A part is named by the file, a # and the value of its data-sprite; the file alone, as loaded
    // after the loop, gives the whole sheet.
    auto sp = Sprite::Load(file + "#" + c.name, &err);
    // A mismatch ends the test here, so the skip below is reached only by parts that were meant to
    // be missing. Their empty rect, pivot and border are placeholders and are not compared.
    ASSERT_EQ(sp != nullptr, c.found) << c.name << ": " << err;
    if (!sp) continue;
    EXPECT_EQ(sp->rect(), c.rect) << c.name;
    EXPECT_EQ(sp->pivot(), c.pivot) << c.name;
    EXPECT_EQ(sp->border(), c.border) << c.name;
    // No part has a data-ppu, so the 50 must come down from the svg tag. The pivot does not come
    // down the same way: b, c and d name none and get the centre, not the svg tag's 0.5 0.
    EXPECT_FLOAT_EQ(sp->pixelsPerUnit(), 50) << c.name;
  }
  auto whole = Sprite::Load(file);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->pivot(), (Vector2{0.5f, 0})) << "the <svg> tag's own attributes";
}

TEST_F(RenderFixture, ResolverLabelSwapChangesThePicture) {
  auto lib = std::make_shared<SpriteLibraryAsset>();
  lib->AddCategoryLabel(Sprite::Load(Square("red", "#FF0000")), "cap", "红");
  lib->AddCategoryLabel(Sprite::Load(Square("blue", "#0000FF")), "cap", "蓝");
  GameObject* body = GameObject::Create("Body");
  body->AddComponent<SpriteLibrary>()->spriteLibraryAsset = lib;
  // The library sits on Body and the resolver on its child, so the lookup has to climb the
  // hierarchy to find it.
  GameObject* cap = GameObject::Create("Cap", body->transform());
  cap->AddComponent<SpriteRenderer>();
  auto* res = cap->AddComponent<SpriteResolver>();
  ASSERT_TRUE(res->SetCategoryAndLabel("cap", "红"));
  // No host step lies between the call and the Shot, so SetCategoryAndLabel must change the
  // renderer's sprite itself, unlike the direct write to label further down.
  EXPECT_TRUE(Near(At(Shot(), {0, 0}), 255, 0, 0));
  ASSERT_TRUE(res->SetCategoryAndLabel(res->GetCategory(), "蓝"));
  EXPECT_TRUE(Near(At(Shot(), {0, 0}), 0, 0, 255));
  Debug::Capture log;
  // A label that is not in the library makes the call return false and log a warning naming
  // category and label, joined by a slash.
  EXPECT_FALSE(res->SetCategoryAndLabel("cap", "没有"));
  EXPECT_TRUE(Near(At(Shot(), {0, 0}), 0, 0, 255)) << "an unknown label keeps the picture";
  EXPECT_TRUE(log.Contains("cap/没有", LogLevel::Warning));
  res->label = "红";  // written directly, picked up after LateUpdate
  host.Step(1);
  EXPECT_TRUE(Near(At(Shot(), {0, 0}), 255, 0, 0));
}

TEST_F(RenderFixture, InkLineDissolvesFromSolidToNothing) {
  GameObject* g = GameObject::Create("Aim");
  auto* line = g->AddComponent<LineRenderer>();
  line->SetPositions({{-4, 0, 0}, {0, 0.5f, 0}, {4, 0, 0}});
  line->widthMultiplier = 0.6f;
  line->startColor = line->endColor = {0.1f, 0.1f, 0.1f, 1};
  line->material = std::make_shared<Material>("Ink");
  line->material->SetVector("_tilling", {line->length(), 1, 0, 0});
  auto inked = [&](float disappear) {
    line->material->SetFloat("_disappear", disappear);
    Image img = Shot();
    // Ink of 0.1 grey comes out near 26 and the background is 255, so the limit of 200 counts
    // inked pixels and passes over the faintest edges.
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.GetPixel(x, y).r < 200) ++dark;
    return dark;
  };
  int solid = inked(0), half = inked(0.5f), gone = inked(1);
  // At 18 pixels a unit the stroke is about 144 x 10.8 = 1555 pixels, and half of that, some 778,
  // must be dark.
  EXPECT_GT(solid, 8 * 18 * 0.6 * 18 * 0.5) << "a solid stroke covers most of its 8 x 0.6 units";
  // Halfway, between a quarter and three quarters of the solid count must remain, so a setting
  // that is ignored fails, and so does one that jumps straight from full to nothing.
  EXPECT_LT(half, solid * 0.75);
  EXPECT_GT(half, solid * 0.25);
  EXPECT_EQ(gone, 0);
  // A value beyond 1 must stay fully dissolved and not bring ink back.
  EXPECT_EQ(inked(2.5f), 0);
}

TEST_F(RenderFixture, BurstParticlesLiveTheirLifetime) {
  GameObject* g = GameObject::Create("Splash");
  auto* ps = g->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->loop = false;
  ps->duration = 0.5f;
  ps->rateOverTime = 0;
  // With rateOverTime at 0 these bursts are the only source: 12 particles at 0 s and 3 more at
  // 0.25 s, which the counts below follow step by step.
  ps->bursts = {{0, 12, 1, 0.01f}, {0.25f, 3, 1, 0.01f}};
  ps->startLifetime = 1.0f;
  ps->startSpeed = {1, 2};
  ps->shape = ParticleSystemShapeType::Circle;
  ps->startColor.min = ps->startColor.max = {0, 0, 0, 1};
  GameObject* child = GameObject::Create("Drops", g->transform());
  auto* sub = child->AddComponent<ParticleSystem>();
  // Switched off so that only the parent's Play can start this system; if it started by itself,
  // the check that children play along would prove nothing.
  sub->playOnAwake = false;
  sub->rateOverTime = 20;
  ASSERT_EQ(ps->GetChildSystems().size(), 1u);
  EXPECT_EQ(ps->GetChildSystems()[0], sub);

  ps->Play();
  EXPECT_TRUE(sub->isPlaying()) << "children play with their parent";
  host.Step(1, 0.1f);
  EXPECT_EQ(ps->particleCount(), 12);
  // The clock now stands at 0.3, past the second burst at 0.25, so 12 + 3 = 15 are alive.
  host.Step(2, 0.1f);
  EXPECT_EQ(ps->particleCount(), 15);
  EXPECT_GT(At(Shot(), {0, 0}).r + 1, 0);  // draws without trouble
  host.Step(6, 0.1f);  // t = 0.9: none has lived a second yet
  EXPECT_EQ(ps->particleCount(), 15);
  // The duration of 0.5 is long over, yet the system counts as playing for as long as it has
  // living particles.
  EXPECT_TRUE(ps->isPlaying());
  host.Step(2, 0.1f);  // the first burst dies at 1.0
  // At t = 1.1 the first twelve have outlived their second, while the three born at about 0.25
  // last until about 1.25 and are gone by the next check at 1.4.
  EXPECT_EQ(ps->particleCount(), 3);
  host.Step(3, 0.1f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying()) << "a one-shot system stops when its last particle is gone";
  EXPECT_TRUE(ps->isStopped());

  // This system has already stopped by itself, and the call must still reach the child.
  ps->Stop();
  EXPECT_FALSE(sub->isPlaying()) << "children stop with their parent";
  EXPECT_TRUE(sub->IsAlive(false)) << "their particles live on after Stop";
  ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(RenderFixture, ParticlesFollowTheirClock) {
  GameObject* g = GameObject::Create("Sparks");
  auto* scaled = g->AddComponent<ParticleSystem>();
  scaled->rateOverTime = 10;
  // A lifetime of 100 s outlasts the test, so no particle dies and the count equals the number
  // emitted.
  scaled->startLifetime = 100.0f;
  GameObject* g2 = GameObject::Create("Sparks2");
  auto* unscaled = g2->AddComponent<ParticleSystem>();
  unscaled->rateOverTime = 10;
  unscaled->startLifetime = 100.0f;
  unscaled->useUnscaledTime = true;
  // With the scale at 0 the ten steps of 0.1 s advance only the unscaled clock: 1 s at 10 a second
  // gives 10 particles. The scale is static and not tied to these objects, so it is set back at
  // the end.
  Time::timeScale = 0;
  host.Step(10, 0.1f);
  EXPECT_EQ(scaled->particleCount(), 0) << "a stopped clock emits nothing";
  EXPECT_EQ(unscaled->particleCount(), 10);
  Time::timeScale = 1;
}

TEST_F(RenderFixture, ParticleSpacesMoveDifferentlyWithTheEmitter) {
  GameObject* g = GameObject::Create("Trail");
  auto* local = g->AddComponent<ParticleSystem>();
  local->playOnAwake = false;
  local->startSpeed = 0;
  local->shape = ParticleSystemShapeType::Point;
  local->startLifetime = 10.0f;
  GameObject* g2 = GameObject::Create("Trail2");
  auto* world = g2->AddComponent<ParticleSystem>();
  world->playOnAwake = false;
  world->startSpeed = 0;
  world->shape = ParticleSystemShapeType::Point;
  world->startLifetime = 10.0f;
  world->simulationSpace = ParticleSystemSimulationSpace::World;
  local->startColor.min = local->startColor.max = world->startColor.min = world->startColor.max = {0, 0, 0, 1};
  // No speed and a Point shape mean that each particle is born exactly on its emitter and stays
  // put, so any shift seen later comes from the simulation space alone. Both must be emitted
  // before the emitters move, or the two spaces would give the same picture.
  local->Emit(1);
  world->Emit(1);
  g->transform()->set_position({2, 0, 0});
  g2->transform()->set_position({2, 0, 0});
  host.Step(1);
  // Positions are kept in the system's own space, so both read (0, 0) although the local one now
  // appears at its emitter, x 2. Only the pixels below tell the two apart.
  EXPECT_EQ(local->particles()[0].position, Vector2(0, 0)) << "local particles ride along";
  EXPECT_EQ(world->particles()[0].position, Vector2(0, 0)) << "world particles stay where they were born";
  Image img = Shot();
  EXPECT_LT(At(img, {2, 0}).r, 128) << "the local one is drawn at the emitter";
  EXPECT_LT(At(img, {0, 0}).r, 128) << "the world one where it was emitted";
}

TEST_F(RenderFixture, PositionShakeMovesTheCameraAndSettles) {
  camera->transform()->set_position({1, 2, -10});
  host.Step(1);
  CameraShake::Shake(0.5f, 20, 0.3f);
  float most = 0;
  // Fifteen steps of 0.02 s cover the 0.3 given to Shake. The largest distance is kept, because at
  // any one step the offset may happen to be close to zero.
  for (int i = 0; i < 15; ++i) {
    host.Step(1, 0.02f);
    most = std::max(most, Vector3::Distance(camera->transform()->position(), {1, 2, -10}));
  }
  EXPECT_GT(most, 0.05f) << "the shake moved the camera";
  // The offset may reach 0.5 along x and along y at once, so the bound is the diagonal, about
  // 0.707.
  EXPECT_LE(most, 0.5f * std::sqrt(2.0f) + 1e-4f) << "never beyond its range";
  host.Step(3, 0.02f);
  EXPECT_EQ(CameraShake::activeCount(), 0);
  EXPECT_LT(Vector3::Distance(camera->transform()->position(), {1, 2, -10}), 1e-5f) << "back at rest";
}

TEST_F(RenderFixture, ShakeAddsOnTopOfTheFollowCamera) {
  GameObject* target = GameObject::Create("Player");
  target->transform()->set_position({4, 0, 0});
  GameObject* rig = GameObject::Create("CM vcam");
  auto* follow = rig->AddComponent<FollowCamera>();
  follow->follow = target->transform();
  follow->set_orthographicSize(7);
  follow->SetFollowOffset({1, 0, -10});
  host.Step(1);
  // The target's (4, 0, 0) plus the offset (1, 0, -10) gives (5, 0, -10), reached here in a single
  // step.
  EXPECT_EQ(camera->transform()->position(), Vector3(5, 0, -10));
  EXPECT_FLOAT_EQ(cam->orthographicSize, 7);
  CameraShake::Impulse({2, 1, 0}, 0.4f, true);
  host.Step(5, 0.02f);
  // The distance is taken from the follow position, so this fails if the follow camera overwrites
  // the impulse.
  EXPECT_GT(Vector3::Distance(camera->transform()->position(), {5, 0, -10}), 0.01f);
  target->transform()->set_position({-3, 0, 0});
  host.Step(30, 0.02f);
  // Thirty steps make 0.6 s, longer than the impulse's 0.4, so only the follow position is left:
  // -3 + 1 = -2.
  EXPECT_LT(Vector3::Distance(camera->transform()->position(), {-2, 0, -10}), 1e-5f)
      << "the impulse settled and the camera follows the target";
  follow->damping = {0.5f, 0.5f, 0};
  target->transform()->set_position({0, 0, 0});
  host.Step(1, 0.02f);
  float x = camera->transform()->position().x;
  // The resting place is now 0 + 1 = 1 and the camera starts from -2. After one step with damping
  // it must have left the one and not yet reached the other.
  EXPECT_GT(x, -2.0f);
  EXPECT_LT(x, 1.0f) << "damping eases toward the target";
}

TEST_F(RenderFixture, VignetteIntensityStopsAtOne) {
  GameObject* pp = GameObject::Create("Global Volume");
  auto* vol = pp->AddComponent<Volume>();
  auto& v = vol->vignette();
  v.color = {0, 0, 0, 1};
  auto cornerAndCentre = [&](float intensity) {
    v.set_intensity(intensity);
    Image img = Shot();
    return std::pair{img.GetPixel(20, 20), img.GetPixel(kW / 2, kH / 2)};
  };
  auto [c0, m0] = cornerAndCentre(0);
  auto [cHalf, mHalf] = cornerAndCentre(0.4f);
  auto [c1, m1] = cornerAndCentre(1);
  auto [cOver, mOver] = cornerAndCentre(1.7f);
  // The last value set was 1.7, so reading 1 back shows that the setter itself limits the value;
  // the -3 below is held at 0 in the same way.
  EXPECT_FLOAT_EQ(v.intensity(), 1.0f);
  EXPECT_TRUE(Near(c0, 255, 255, 255, 1));
  EXPECT_LT(cHalf.r, 250);
  EXPECT_LT(c1.r, cHalf.r);
  EXPECT_EQ(cOver, c1) << "above 1 is drawn as 1";
  EXPECT_EQ(mOver, m1);
  EXPECT_GT(mHalf.r, 240) << "the middle stays clear";
  v.set_intensity(-3);
  EXPECT_FLOAT_EQ(v.intensity(), 0.0f);
}

TEST_F(RenderFixture, ResizingToOnePixelAndBackKeepsDrawing) {
  std::string red = Square("red", "#FF0000");
  AddSprite("Red", red, {0, 0, 0})->transform()->set_localScale({12, 12, 1});  // wider than the 10 units a 1 px view shows
  Window::SetSize(1, 1);
  EXPECT_EQ(Window::width(), 1);
  Image tiny = Shot();
  EXPECT_EQ(tiny.width(), 1);
  EXPECT_TRUE(Near(tiny.GetPixel(0, 0), 255, 0, 0)) << "the one pixel shows the centre of the view";
  Vector3 w = cam->ScreenToWorldPoint({0.5f, 0.5f, 10});
  EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
  Window::Minimize();
  // The minimise takes effect through the event pump, so the window and renderer state is read
  // only after it.
  Window::PumpEvents();
  EXPECT_TRUE(Window::minimized());
  EXPECT_EQ(Renderer::width(), 0);
  Renderer::RenderFrame();  // nothing to draw into; must not fail
  Window::Restore();
  Window::PumpEvents();
  Window::SetSize(kW, kH);
  Image back = Shot();
  ASSERT_EQ(back.width(), kW);
  EXPECT_TRUE(Near(At(back, {0, 0}), 255, 0, 0));
  // Scaled by 12, the square reaches 6 units each way. Both 7 and 5.5 lie inside the restored
  // view's edge at 8.89, so the pair shows that the full width and the old scale are back.
  EXPECT_TRUE(Near(At(back, {7, 0}), 255, 255, 255));
  EXPECT_TRUE(Near(At(back, {5.5f, 0}), 255, 0, 0));
}
