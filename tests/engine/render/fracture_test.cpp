// Sprite fracture: fragments with bodies and colliders on the chosen layer, the original removed.
#include <cmath>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Explodable.h"
#include "engine/render/PolygonSprite.h"
#include "engine/render/SpriteFracture.h"
#include "engine/render/SpriteRenderer.h"
#include "RenderFixture.h"

using namespace engine;
using render_test::RenderFixture;

namespace {

// Breaks a drawn boulder apart and checks what is left, both as objects and as pixels. Boulder
// writes an SVG, loads it as a sprite and places it; a test then adds Explodable and either calls
// Explode or lets the delay run out. The fragments exist as soon as Explode returns, while the
// original goes only when the host steps a frame, so checks on its removal come after a Step.
class FractureTest : public RenderFixture {
 protected:
  void SetUp() override {
    // The override replaces the base set-up, so it has to call it: the window, the camera and the
    // folder that Svg writes to come from there.
    RenderFixture::SetUp();
    RegisterPhysicsTypes();
  }
  /// A boulder with a bite out of it (a concave outline), 2 x 1.5 units.
  GameObject* Boulder(Vector3 at, float rotation = 0) {
    std::string path = Svg("boulder",
                           "<path d='M10 140 Q0 60 60 30 Q120 0 170 30 L120 80 L190 90 Q200 140 150 145 Z' fill='#3A3A3A'/>",
                           200, 150);
    GameObject* g = GameObject::Create("Boulder");
    g->transform()->set_position(at);
    g->transform()->set_eulerAngles({0, 0, rotation});
    auto* sr = g->AddComponent<SpriteRenderer>();
    sr->sprite = Sprite::Load(path);
    // Layer name and order are set here so that the explode test can see them carried over to the
    // pieces.
    sr->sortingLayerName = "FX";
    sr->sortingOrder = 3;
    return g;
  }
};

TEST_F(FractureTest, ExplodeLeavesBodiesOnTheChosenLayerAndRemovesTheOriginal) {
  GameObject* boulder = Boulder({1, 0.5f, 0}, 30);
  GameObject* parent = GameObject::Create("Props");
  // Given a parent so that the later check for a null parent on the fragments means something.
  boulder->transform()->SetParent(parent->transform());
  auto* ex = boulder->AddComponent<Explodable>();
  ex->fragmentLayer = 10;
  ex->fragmentCount = 20;
  // A Ref turns false once its object is destroyed, which a raw pointer could not show.
  Ref<GameObject> original = boulder;
  host.Step(1);
  ex->Explode();
  ex->Explode();  // once only
  const auto fragments = ex->fragments();
  ASSERT_GE(fragments.size(), 20u);
  EXPECT_LE(fragments.size(), 40u);
  float area = 0;
  for (auto& f : fragments) {
    ASSERT_TRUE(f);
    EXPECT_EQ(f->layer(), 10);
    EXPECT_EQ(f->transform()->parent(), nullptr) << "released from the hierarchy";
    EXPECT_TRUE(f->activeInHierarchy());
    auto* rb = f->GetComponent<Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
    auto* col = f->GetComponent<PolygonCollider2D>();
    ASSERT_NE(col, nullptr);
    EXPECT_GE(col->points().size(), 3u);
    EXPECT_LE(col->points().size(), 8u);
    EXPECT_TRUE(SpriteFracture::IsConvex(col->points()));
    auto* ps = f->GetComponent<PolygonSprite>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->sortingLayerName, "FX");
    EXPECT_EQ(ps->sortingOrder, 3);
    // Summed over the pieces' own points, in world units since nothing here is scaled; position
    // and rotation do not affect an area.
    area += SpriteFracture::SignedArea(ps->points);
  }
  // The boulder's painted area: the path's own area is about 2.0 square units of its 3.
  EXPECT_GT(area, 1.6f);
  // Together the bounds allow 20 percent either way around 2.0: lost pieces fall below, and pieces
  // covering the shape twice would come to about 4.
  EXPECT_LT(area, 2.4f);
  host.Step(1);
  EXPECT_FALSE(original) << "the broken object is destroyed at the end of the frame";
  EXPECT_TRUE(parent->IsAlive());
}

TEST_F(FractureTest, FragmentsShowThePictureWhereTheSpriteWas) {
  GameObject* boulder = Boulder({0, 0, 0});
  // Has to be taken before Explode, as the reference for the intact sprite.
  Image before = Shot();
  auto* ex = boulder->AddComponent<Explodable>();
  // Without gravity the pieces stay where they were cut during the step, so the two frames can be
  // compared.
  ex->fragmentGravityScale = 0;
  ex->Explode();
  // The step removes the original; without it the second picture could still show the whole
  // sprite.
  host.Step(1);
  Image after = Shot();
  // Inside the body the picture is the same grey; the bite stays empty.
  EXPECT_TRUE(render_test::Near(At(after, {-0.5f, -0.3f}), 0x3A, 0x3A, 0x3A, 20));
  // With the picture centred on the origin, this point is SVG pixel (140, 65), between the two
  // edges of the bite, so the white background shows.
  EXPECT_TRUE(render_test::Near(At(before, {0.4f, 0.1f}), 255, 255, 255, 8));
  EXPECT_TRUE(render_test::Near(At(after, {0.4f, 0.1f}), 255, 255, 255, 8));
  // An average over the whole frame, most of which is background, so a local error weighs little;
  // the single points above are checked for that reason.
  double diff = Image::Compare(before, after);
  EXPECT_LT(diff, 1.5) << "the pieces put together look like the sprite";
}

TEST_F(FractureTest, ExplodesByItselfAfterItsDelay) {
  GameObject* boulder = Boulder({0, 0, 0});
  auto* ex = boulder->AddComponent<Explodable>();
  ex->explodeAfterSeconds = 0.5f;
  Ref<GameObject> ref = boulder;
  // 20 steps of 0.02 s make 0.4 s, short of the 0.5 s delay. The next 12 bring it to 0.64 s, which
  // leaves several frames for the break and the removal.
  host.Step(20, 0.02f);
  EXPECT_TRUE(ref);
  host.Step(12, 0.02f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(FindObjectsOfType<PolygonSprite>().empty());
}

}  // namespace
