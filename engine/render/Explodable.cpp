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

void Explodable::Explode() {
  if (exploded_) return;
  auto* sr = GetComponent<SpriteRenderer>();
  if (!sr || !sr->sprite) {
    Debug::LogError("Explodable on " + gameObject()->name + " needs a SpriteRenderer with a sprite");
    return;
  }
  exploded_ = true;
  const SpriteRef& sprite = sr->sprite;
  Rect b = sr->localBounds();
  Vector2 size = sprite->size();

  // The outline in the sprite's local units (before the transform), from its opacity.
  SpriteFracture::Polygon outline;
  std::vector<uint8_t> alpha;
  int aw = 0, ah = 0;
  if (sr->drawMode == SpriteDrawMode::Simple && sprite->ReadAlpha(alpha, aw, ah, 96)) {
    auto grid = SpriteFracture::Simplify(SpriteFracture::TraceOutline(alpha, aw, ah), 0.8f, 40);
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
  int index = 0;
  for (auto& piece : pieces) {
    Vector2 c = SpriteFracture::Centroid(piece);
    std::vector<Vector2> pts, uvs;
    for (auto& p : piece) {
      // What part of the picture this corner shows, before any flip.
      float px = sr->flipX ? -p.x : p.x, py = sr->flipY ? -p.y : p.y;
      float u = size.x > 0 ? px / size.x + sprite->pivot().x : 0, v = size.y > 0 ? py / size.y + sprite->pivot().y : 0;
      uvs.push_back({Mathf::Clamp01(u), Mathf::Clamp01(1.0f - v)});
      pts.push_back({(p.x - c.x) * sc.x, (p.y - c.y) * sc.y});
    }
    if (mirrored) {
      std::reverse(pts.begin(), pts.end());
      std::reverse(uvs.begin(), uvs.end());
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
