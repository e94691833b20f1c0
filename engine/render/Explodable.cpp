#include "engine/render/Explodable.h"

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/PolygonSprite.h"
#include "engine/render/SpriteFracture.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

void Explodable::Start() { waited_ = 0; }

void Explodable::Update() {
  if (exploded_ || explodeAfterSeconds < 0) return;
  if (waited_ >= explodeAfterSeconds) {
    Explode();
    return;
  }
  waited_ += Time::deltaTime;
}

namespace {
// Corners closer than this (world units) are one corner, and a fragment must be at least this wide
// across: below it 2D physics welds the corners and the piece cannot be simulated.
constexpr float kMinFragmentEdge = 0.02f;
constexpr float kMinFragmentArea = kMinFragmentEdge * kMinFragmentEdge;

// Which corners of a piece 2D physics can take as they stand in the world (corners that nearly meet
// merged into one); empty when the piece is too small or too thin to be a body.
std::vector<size_t> SolidCorners(const SpriteFracture::Polygon& p) {
  std::vector<size_t> keep;
  for (size_t i = 0; i < p.size(); ++i)
    if (keep.empty() || Vector2::Distance(p[keep.back()], p[i]) >= kMinFragmentEdge) keep.push_back(i);
  while (keep.size() > 1 && Vector2::Distance(p[keep.front()], p[keep.back()]) < kMinFragmentEdge) keep.pop_back();
  SpriteFracture::Polygon out;
  for (size_t i : keep) out.push_back(p[i]);
  if (SpriteFracture::SignedArea(out) < 0) std::reverse(out.begin(), out.end());
  if (out.size() < 3 || !SpriteFracture::IsConvex(out)) return {};
  const float area = SpriteFracture::SignedArea(out);
  if (area < kMinFragmentArea) return {};
  // Thin as a needle: its area over its longest side is about its width.
  float longest = 0;
  for (size_t i = 0; i < out.size(); ++i) longest = std::max(longest, Vector2::Distance(out[i], out[(i + 1) % out.size()]));
  if (area / longest < 0.5f * kMinFragmentEdge) return {};
  return keep;
}
}  // namespace

void Explodable::Explode() {
  if (exploded_ || untraceable_) return;
  auto* sr = GetComponent<SpriteRenderer>();
  if (!sr || !sr->sprite) {
    Debug::LogError("Explodable on " + gameObject()->name + " needs a SpriteRenderer with a sprite");
    return;
  }
  const SpriteRef& sprite = sr->sprite;
  Rect b = sr->localBounds();
  Vector2 size = sprite->size();

  // The outline in the sprite's local units (before the transform), from its opacity.
  SpriteFracture::Polygon outline;
  std::vector<uint8_t> alpha;
  int aw = 0, ah = 0;
  if (sr->drawMode == SpriteDrawMode::Simple && sprite->ReadAlpha(alpha, aw, ah, 96)) {
    // A picture with nothing painted, or a single pixel, has no shape to break along: it stays whole.
    auto grid = aw * ah < 2 ? SpriteFracture::Polygon{}
                                 : SpriteFracture::Simplify(SpriteFracture::TraceOutline(alpha, aw, ah), 0.8f, 40);
    if (grid.size() < 3) {
      untraceable_ = true;
      Debug::LogWarning(fmt::format("{}: its picture ({}x{} px) has no outline to break along; it stays whole",
                                    gameObject()->name, aw, ah));
      return;
    }
    for (auto& g : grid) outline.push_back({b.x + g.x / aw * b.width, b.y + g.y / ah * b.height});
  }
  if (outline.size() < 3) outline = {{b.x, b.y}, {b.x + b.width, b.y}, {b.x + b.width, b.y + b.height}, {b.x, b.y + b.height}};

  uint32_t seed = static_cast<uint32_t>(randomSeed);
  if (!seed) seed = static_cast<uint32_t>(std::hash<std::string>{}(gameObject()->name)) | 1U;
  auto pieces = SpriteFracture::ConvexPieces(outline, std::max(1, fragmentCount), seed);

  Transform* t = transform();
  Quaternion q = t->rotation();
  Vector3 sc = t->lossyScale();
  Vector3 origin = t->position();
  Vector3 centre = t->TransformPoint(Vector3(b.center()));
  const bool mirrored = (sc.x * sc.y < 0) != (sr->flipX != sr->flipY);
  // Each piece at its size in the world, counter-clockwise; those physics could not simulate are
  // left out (the sprite's pieces are cut in its own units, which the object's scale may shrink).
  struct Cut {
    SpriteFracture::Polygon local;  // the sprite's units, for the picture
    SpriteFracture::Polygon world;  // scaled, about the centroid
    Vector2 centroid;               // of the whole piece, in the sprite's units
  };
  std::vector<Cut> cuts;
  for (auto& piece : pieces) {
    Cut cut;
    cut.centroid = SpriteFracture::Centroid(piece);
    SpriteFracture::Polygon scaled;
    for (auto& p : piece) scaled.push_back({(p.x - cut.centroid.x) * sc.x, (p.y - cut.centroid.y) * sc.y});
    if (mirrored) {
      std::reverse(scaled.begin(), scaled.end());
      std::reverse(piece.begin(), piece.end());
    }
    for (size_t i : SolidCorners(scaled)) {
      cut.local.push_back(piece[i]);
      cut.world.push_back(scaled[i]);
    }
    if (!cut.world.empty()) cuts.push_back(std::move(cut));
  }
  if (cuts.empty()) {
    untraceable_ = true;
    Debug::LogWarning(fmt::format("{}: too small at its scale to break into pieces; it stays whole", gameObject()->name));
    return;
  }
  exploded_ = true;
  int index = 0;
  for (auto& cut : cuts) {
    const Vector2 c = cut.centroid;
    std::vector<Vector2> pts = cut.world, uvs;
    for (auto& p : cut.local) {
      // What part of the picture this corner shows, before any flip.
      float px = sr->flipX ? -p.x : p.x, py = sr->flipY ? -p.y : p.y;
      float u = size.x > 0 ? px / size.x + sprite->pivot().x : 0, v = size.y > 0 ? py / size.y + sprite->pivot().y : 0;
      uvs.push_back({Mathf::Clamp01(u), Mathf::Clamp01(1.0f - v)});
    }
    Vector3 at = origin + q * Vector3{c.x * sc.x, c.y * sc.y, 0};
    if (scatter != 0) at += (at - centre).normalized() * scatter;

    GameObject* g = GameObject::Create(gameObject()->name + " fragment " + std::to_string(index++));
    g->set_layer(fragmentLayer);
    g->transform()->set_position(at);
    g->transform()->set_rotation(q);
    auto* ps = g->AddComponent<PolygonSprite>();
    ps->sprite = sprite;
    ps->color = sr->color;
    ps->sortingLayerName = sr->sortingLayerName;
    ps->sortingOrder = sr->sortingOrder;
    ps->points = pts;
    ps->uvs = uvs;
    auto* rb = g->AddComponent<Rigidbody2D>();
    rb->set_bodyType(RigidbodyType2D::Dynamic);
    rb->set_gravityScale(fragmentGravityScale);
    g->AddComponent<PolygonCollider2D>()->set_points(pts);
    fragments_.push_back(g);
  }
  Destroy(gameObject());
}

void Explodable::Reflect(TypeBuilder<Explodable>& t) {
  t.Field("fragmentLayer", &Explodable::fragmentLayer)
      .Field("fragmentCount", &Explodable::fragmentCount)
      .Field("randomSeed", &Explodable::randomSeed)
      .Field("fragmentGravityScale", &Explodable::fragmentGravityScale)
      .Field("scatter", &Explodable::scatter)
      .Field("explodeAfterSeconds", &Explodable::explodeAfterSeconds)
      .Method("Explode", &Explodable::Explode);
}

}  // namespace engine
