// Breakable scenery: the swordsman's body shatters it, the level's explosion pushes the pieces that
// wait on the fragment layer, and each pushed piece slides to a stop, shrinks and is gone; the enemies'
// navigation opens where the breakable stood. Pictures that cannot be broken stay whole.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BreakYard.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Image.h"
#include "engine/render/PolygonSprite.h"
#include "engine/render/SpriteFracture.h"

using break_yard::BreakYard;
using break_yard::kFrame;
using engine::GameObject;
using engine::Ref;
using engine::Rigidbody2D;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kStep = 0.02f;  // one fixed step a frame
const char* kBang = "开始爆炸";

/// Speed a unit mass gets from `force` applied over one step, with the push's drag of 5.
float SpeedAfterOneStep(float force) { return force * kStep / (1.0f + kStep * 5.0f); }

std::vector<GameObject*> Fragments() {
  std::vector<GameObject*> out;
  for (engine::PolygonSprite* p : engine::FindObjectsOfType<engine::PolygonSprite>()) out.push_back(p->gameObject());
  return out;
}

// ---------------------------------------------------------------------------------------------
// Shattering by touch

TEST_F(BreakYard, TheBodysTouchShattersItOnceAndThePiecesFlyFromWhereHeTouched) {
  GameObject* screen = Breakable("Screen", 0, 0, Lattice(), 1.5f, 16);
  ExplosionForceInScene* bang = Explosion();
  Ref<GameObject> screenRef = screen;
  GameObject* body = Body(-3, 0);
  host.Step(2, kStep);
  ASSERT_TRUE(screenRef);
  ASSERT_FALSE(host.log().Contains(kBang));

  // The swordsman's own trigger (tag "Player") does nothing: only his body breaks things.
  GameObject* trigger = GameObject::Create("PlayerTrigger");
  trigger->set_tag("Player");
  trigger->transform()->set_position(Vector3(-1.1f, 0, 0));
  trigger->AddComponent<Rigidbody2D>()->set_bodyType(engine::RigidbodyType2D::Kinematic);
  trigger->AddComponent<engine::CircleCollider2D>()->set_radius(0.75f);
  host.Step(2, kStep);
  ASSERT_TRUE(screenRef);

  body->transform()->set_position(Vector3(-1.1f, 0.2f, 0));
  host.Step(1, kStep);
  EXPECT_FALSE(screenRef) << "the breakable is destroyed";
  const Vector3 centre = bang->transform()->position();
  EXPECT_NEAR(centre.x, -1.1f, 1e-4f);
  EXPECT_NEAR(centre.y, 0.2f, 1e-4f);
  EXPECT_TRUE(bang->audioSource->isPlaying());

  std::vector<GameObject*> pieces = Fragments();
  ASSERT_GE(pieces.size(), 12u);
  for (GameObject* f : pieces) {
    EXPECT_EQ(f->transform()->parent(), nullptr);
    ASSERT_NE(f->GetComponent<Rigidbody2D>(), nullptr);
  }
  host.Step(2, kStep);
  ASSERT_TRUE(host.log().Contains(kBang));
  // Every piece lay within 5 units: all were pushed once, off the fragment layer, away from the touch.
  int away = 0;
  for (GameObject* f : pieces) {
    auto* rb = f->GetComponent<Rigidbody2D>();
    EXPECT_EQ(f->layer(), 0) << f->name;
    EXPECT_EQ(rb->gravityScale(), 0.0f);
    EXPECT_EQ(rb->drag(), 5.0f);
    EXPECT_EQ(rb->angularDrag(), 1.0f);
    const Vector3 p = f->transform()->position();
    if (Vector2::Dot(rb->velocity(), Vector2(p.x - centre.x, p.y - centre.y)) > 0) ++away;
  }
  EXPECT_GE(away, static_cast<int>(pieces.size()) - 1) << "the pieces fly away from the swordsman";

  // Touching the spot again finds nothing to break and sets off nothing.
  const_cast<engine::Debug::Capture&>(host.log()).Clear();
  body->transform()->set_position(Vector3(-3, 0, 0));
  host.Step(2, kStep);
  body->transform()->set_position(Vector3(-1.1f, 0.2f, 0));
  host.Step(3, kStep);
  EXPECT_FALSE(host.log().Contains(kBang));
}

// ---------------------------------------------------------------------------------------------
// The push of one piece

struct PushCase {
  const char* what;
  float x;         // the piece's distance east of the centre
  int layer;
  bool body;       // has a rigid body
  bool pushed;     // moved to layer 0 and given a push
  float speed;     // its speed east after the push's step (negative: toward the centre)
};

class ExplosionPush : public BreakYard, public ::testing::WithParamInterface<PushCase> {};

TEST_P(ExplosionPush, PushesFragmentsOnTheirLayerByDistance) {
  const PushCase& c = GetParam();
  ExplosionForceInScene* bang = Explosion();
  GameObject* chip = Chip("Chip", 10 + c.x, 3, c.layer);
  if (!c.body) engine::DestroyImmediate(chip->GetComponent<Rigidbody2D>());
  host.Step(2, kStep);
  bang->doExplosion(Vector3(10, 3, 0));
  ASSERT_TRUE(host.StepUntil([&] { return host.log().Contains(kBang); }, 5, kStep));
  host.Step(1, kStep);  // the step that applies the force
  EXPECT_EQ(chip->layer(), c.pushed ? 0 : c.layer);
  if (auto* rb = chip->GetComponent<Rigidbody2D>()) {
    EXPECT_NEAR(rb->velocity().x, c.speed, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 1e-4f) << "no upward push with the defaults";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExplosionPush,
    ::testing::Values(
        // 0.6 x 50 = 30 away from the centre.
        PushCase{"AtTwoUnits", 2.0f, 10, true, true, SpeedAfterOneStep(30.0f)},
        PushCase{"AtFourUnits", 4.0f, 10, true, true, SpeedAfterOneStep(10.0f)},
        // Its centre 5.05 out, its edge inside the circle: a small pull toward the centre.
        PushCase{"JustBeyondTheRadius", 5.05f, 10, true, true, SpeedAfterOneStep(-0.5f)},
        PushCase{"OutOfReach", 5.5f, 10, true, false, 0.0f},
        // Already pushed once by an earlier explosion.
        PushCase{"OnLayerZero", 2.0f, 0, true, false, 0.0f},
        PushCase{"OnTheWallLayer", 2.0f, 8, true, false, 0.0f},
        PushCase{"WithoutABody", 2.0f, 10, false, false, 0.0f}),
    [](const ::testing::TestParamInfo<PushCase>& i) { return std::string(i.param.what); });

TEST_F(BreakYard, TwoBreakablesInQuickSuccessionPushEachPieceOnce) {
  Breakable("Left", 0, 0, Lattice(), 1.2f, 10);
  Breakable("Right", 2.5f, 0, Lattice(), 1.2f, 10);
  Explosion();
  GameObject* body = Body(-0.9f, 0);
  host.Step(4, kStep);
  std::vector<GameObject*> first = Fragments();
  ASSERT_GE(first.size(), 8u);
  for (GameObject* f : first) ASSERT_EQ(f->layer(), 0);
  // The second a moment later; the first's pieces, within its reach, are not pushed again.
  const_cast<engine::Debug::Capture&>(host.log()).Clear();
  body->transform()->set_position(Vector3(2.5f, 0.9f, 0));
  host.Step(1, kStep);
  ASSERT_GT(Fragments().size(), first.size()) << "the second is broken";
  std::vector<float> before;
  for (GameObject* f : first) before.push_back(f->GetComponent<Rigidbody2D>()->velocity().magnitude());
  host.Step(2, kStep);
  ASSERT_TRUE(host.log().Contains(kBang));
  for (size_t i = 0; i < first.size(); ++i) {
    const Vector3 p = first[i]->transform()->position();
    ASSERT_LT(Vector2::Distance(Vector2(p.x, p.y), Vector2(2.5f, 0.9f)), 5.0f);
    EXPECT_LE(first[i]->GetComponent<Rigidbody2D>()->velocity().magnitude(), before[i] + 1e-4f) << first[i]->name;
  }
  for (GameObject* f : Fragments()) EXPECT_EQ(f->layer(), 0);
}

// ---------------------------------------------------------------------------------------------
// Removal on engine time

class FragmentRemoval : public BreakYard, public ::testing::WithParamInterface<float> {};

TEST_P(FragmentRemoval, ShrinksAfterThreeSecondsAndIsGoneAtSixPointFiveOne) {
  const float timeScale = GetParam();
  ExplosionForceInScene* bang = Explosion();
  Ref<GameObject> chip = Chip("Chip", 2, 0);
  host.Step(2, kFrame);
  engine::Time::timeScale = timeScale;
  bang->doExplosion(Vector3(0, 0, 0));
  ASSERT_TRUE(host.StepUntil([&] { return host.log().Contains(kBang); }, 10, kFrame));
  const float pushed = engine::Time::time;
  auto runTo = [&](float engineSeconds) {
    host.StepUntil([&] { return engine::Time::time >= pushed + engineSeconds; }, 4000, kFrame);
  };
  runTo(2.9f);
  ASSERT_TRUE(chip);
  EXPECT_FLOAT_EQ(chip->transform()->localScale().x, 1.0f);
  runTo(3.25f);
  ASSERT_TRUE(chip);
  EXPECT_GT(chip->transform()->localScale().x, 0.05f);
  EXPECT_LT(chip->transform()->localScale().x, 0.95f);
  runTo(3.6f);
  ASSERT_TRUE(chip);
  EXPECT_NEAR(chip->transform()->localScale().x, 0.0f, 1e-4f);
  runTo(6.45f);
  EXPECT_TRUE(chip) << "still there at zero scale";
  runTo(6.56f);
  EXPECT_FALSE(chip) << "gone 6.51 s of engine time after the push";
}

// Bullet time stretches the wait in real time; the engine-time figures are the same.
INSTANTIATE_TEST_SUITE_P(TimeScales, FragmentRemoval, ::testing::Values(1.0f, 0.35f),
                         [](const ::testing::TestParamInfo<float>& i) {
                           return i.param == 1.0f ? std::string("NormalTime") : std::string("BulletTime");
                         });

// ---------------------------------------------------------------------------------------------
// The navigation surface

TEST_F(BreakYard, ABrokenScreenOpensTheEnemiesPathThroughIt) {
  // A corridor 2 units high, closed half way by a screen whose block fills it.
  auto wall = [](const char* name, float x, float y, float w, float h) {
    GameObject* g = GameObject::Create(name);
    g->set_layer(break_yard::kWallLayer);
    g->transform()->set_position(Vector3(x, y, 0));
    g->AddComponent<engine::BoxCollider2D>()->set_size(Vector2(w, h));
  };
  wall("North", 0, 1.5f, 12, 1);
  wall("South", 0, -1.5f, 12, 1);
  GameObject* screen = Breakable("Screen", 0, 0, Lattice(), 2.2f, 10);
  GameObject* navObject = GameObject::Create("NavMesh");
  auto* nav = navObject->AddComponent<engine::NavMeshSurface>();
  nav->center = Vector2(0, 0);
  nav->size = Vector2(12, 2);
  nav->agentRadius = 0.3f;
  nav->cellSize = 0.1f;
  ExplosionForceInScene* bang = Explosion();
  bang->navMeshSurface = nav;
  Body(-4, 0);
  ASSERT_TRUE(host.StepUntilWithin([&] { return nav->hasNavMesh(); }, 10, kStep));
  Vector2 at;
  ASSERT_FALSE(nav->SamplePosition(Vector2(0, 0), 0.2f, at)) << "the screen's place is carved out";
  const int version = nav->navMeshVersion();

  ExplodeOnTriggerIn* breaker = screen->GetComponent<ExplodeOnTriggerIn>();
  breaker->explodePos = Vector3(-1.2f, 0, 0);
  breaker->OnExplode();
  ASSERT_TRUE(host.StepUntilWithin([&] { return nav->navMeshVersion() > version; }, 10, kStep));
  EXPECT_TRUE(nav->SamplePosition(Vector2(0, 0), 0.2f, at)) << "the way through is open";
  EXPECT_NEAR(at.x, 0.0f, 0.2f);
}

// ---------------------------------------------------------------------------------------------
// Pictures that cannot be broken

struct Unbreakable {
  const char* what;
  std::string (*picture)(BreakYard&);
};

class UnbreakablePicture : public BreakYard, public ::testing::WithParamInterface<Unbreakable> {
 public:
  std::string SvgOf(const std::string& name, const std::string& body) { return Svg(name, body); }
  std::string PngPixel() {
    engine::Image one(1, 1);
    one.SetPixel(0, 0, engine::Color32{0x3A, 0x3A, 0x3A, 0xFF});
    const std::string p = (dir / "pixel.png").string();
    EXPECT_TRUE(one.SavePNG(p));
    return p;
  }
};

TEST_P(UnbreakablePicture, StaysWholeWithOneWarningAndSetsOffNothing) {
  GameObject* g = Breakable("Jar", 0, 0, GetParam().picture(*this), 1.0f, 12);
  ExplosionForceInScene* bang = Explosion();
  Ref<GameObject> jar = g;
  GameObject* body = Body(-3, 0);
  host.Step(2, kStep);
  for (int touch = 0; touch < 2; ++touch) {
    body->transform()->set_position(Vector3(-0.8f, 0, 0));
    host.Step(3, kStep);
    body->transform()->set_position(Vector3(-3, 0, 0));
    host.Step(3, kStep);
  }
  ASSERT_TRUE(jar);
  EXPECT_TRUE(g->GetComponent<engine::Explodable>()->untraceable());
  EXPECT_FALSE(g->GetComponent<engine::Explodable>()->exploded());
  EXPECT_TRUE(Fragments().empty());
  EXPECT_EQ(host.log().Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(host.log().Contains("stays whole", engine::LogLevel::Warning));
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
  EXPECT_FALSE(host.log().Contains(kBang));
  EXPECT_FALSE(bang->audioSource->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, UnbreakablePicture,
    ::testing::Values(Unbreakable{"FullyTransparent",
                                  [](BreakYard& y) {
                                    return static_cast<UnbreakablePicture&>(y).SvgOf(
                                        "clear", "<rect width='100' height='100' fill='#000' fill-opacity='0'/>");
                                  }},
                      Unbreakable{"OnePixel",
                                  [](BreakYard& y) { return static_cast<UnbreakablePicture&>(y).PngPixel(); }}),
    [](const ::testing::TestParamInfo<Unbreakable>& i) { return std::string(i.param.what); });

// ---------------------------------------------------------------------------------------------
// No degenerate piece reaches the physics

struct Tiny {
  const char* what;
  float scale;
  int fragments;
  int width, height;  // of the picture, px at 100 a unit
};

class FracturePieces : public BreakYard, public ::testing::WithParamInterface<Tiny> {};

TEST_P(FracturePieces, EveryPieceIsABodyThePhysicsTakes) {
  const Tiny& c = GetParam();
  const std::string picture =
      Svg("sliver", "<rect width='" + std::to_string(c.width) + "' height='" + std::to_string(c.height) +
                        "' fill='#3A3A3A'/>",
          c.width, c.height);
  GameObject* g = Breakable("Sliver", 0, 0, picture, c.scale, c.fragments);
  Explosion();
  host.Step(2, kStep);
  auto* ex = g->GetComponent<engine::Explodable>();
  ex->Explode();
  ASSERT_TRUE(ex->exploded() || ex->untraceable());
  host.Step(2, kStep);
  EXPECT_FALSE(host.log().Contains("too small to simulate")) << "a piece reached the physics with no shape";
  EXPECT_FALSE(host.log().Contains("too thin to simulate")) << "a piece reached the physics too thin";
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
  for (GameObject* f : Fragments()) {
    auto* col = f->GetComponent<engine::PolygonCollider2D>();
    ASSERT_NE(col, nullptr);
    EXPECT_TRUE(col->isSimulated()) << f->name;
    EXPECT_GE(col->points().size(), 3u);
    EXPECT_TRUE(engine::SpriteFracture::IsConvex(col->points())) << f->name;
    EXPECT_FALSE(col->GetWorldShapes().empty()) << f->name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FracturePieces,
                         ::testing::Values(
                             // A jar shrunk to a speck, broken into many pieces.
                             Tiny{"ShrunkToASpeck", 0.005f, 24, 100, 100},
                             // A long thin slat: cuts across it make needles.
                             Tiny{"ThinSlat", 1.0f, 120, 400, 2},
                             Tiny{"SmallJarManyPieces", 0.02f, 200, 100, 100}),
                         [](const ::testing::TestParamInfo<Tiny>& i) { return std::string(i.param.what); });

}  // namespace
