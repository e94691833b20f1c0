#pragma once
// 2D physics of the active scene: settings, the layer collision matrix, queries and the step.
//
// The step (Stage::Physics, after the FixedUpdate hooks of each fixed step):
//  1. transform sync: every body whose object's transform changed since the last step (moved by
//     code, reparented, rescaled) is placed there; Physics2D::SyncTransforms() does this at once;
//  2. the Box2D step over Time::fixedDeltaTime;
//  3. moved bodies are written back to their transforms;
//  4. trigger events, delivered after the step (never from inside Box2D) to every component of
//     both objects (and of a collider's Rigidbody2D object when that is another one), disabled
//     components included: OnTriggerEnter2D in the step two colliders start to overlap,
//     OnTriggerStay2D in every later step while they still do, OnTriggerExit2D when they part.
//     Disabling, deactivating or destroying a collider ends its contacts at once with
//     OnTriggerExit2D, delivered from the OnDisable that removes it: to the other side, and to its
//     own object only when the collider alone went (switched off, or destroyed while the object
//     stays). Nothing is delivered while a whole scene is torn down.
//
// Trigger rule: a pair of colliders reports when at least one of them is a trigger, at least one
// of them moves with a non-static Rigidbody2D (two colliders without bodies never meet, as walls
// and zones placed in a level do not), their layers collide in the matrix, and they do not share a
// body. So a kinematic trigger moved by code meets static walls, static trigger zones and other
// kinematic or dynamic colliders. Touching counts as overlapping.
//
// Queries use the live layer of each collider's object and see only simulated colliders. Casts
// that start inside or touching a collider report it at distance 0 with the normal opposite to
// the cast. Bad arguments (NaN, a zero direction, a negative radius) are refused with a logged
// error and find nothing.
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  static constexpr int AllLayers = -1;
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  /// Every layer but "Ignore Raycast" (2): the default of the queries.
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  /// Longest cast, world units (an infinite distance is cut to this).
  static constexpr float MaxCastDistance = 100000.0f;

  // ---- settings ----
  /// World gravity, units/s² (default (0, -9.81)).
  static Vector2 gravity();
  static void set_gravity(Vector2 g);
  /// Whether queries report trigger colliders (default true).
  static bool queriesHitTriggers();
  static void set_queriesHitTriggers(bool v);
  /// Stops (or restores) contacts and trigger events between two layers (0..31), both ways.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  /// Mask of the layers that collide with `layer`.
  static int GetLayerCollisionMask(int layer);
  /// Gravity, trigger hits and the matrix back to their defaults (every layer collides).
  static void ResetSettings();

  // ---- simulation ----
  /// Places every body of the active scene where its transform now is (queries see it at once).
  static void SyncTransforms();
  /// One step of `dt` seconds of the active scene outside the frame loop (tools, benchmarks).
  static void Simulate(float dt);

  // ---- queries (active scene; `mask` selects object layers) ----
  /// Nearest collider along the ray; a ray starting inside a collider reports it at distance 0.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = MaxCastDistance,
                              int mask = DefaultRaycastLayers);
  /// Every collider along the ray, nearest first (one hit each).
  static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = MaxCastDistance,
                                              int mask = DefaultRaycastLayers);
  /// Nearest collider that a circle of `radius` swept from `origin` touches.
  static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance = MaxCastDistance,
                                 int mask = DefaultRaycastLayers);
  /// Every collider the swept circle touches, nearest first, those overlapping at the start
  /// included (distance 0, normal opposite to the cast, point = their point nearest the origin).
  static std::vector<RaycastHit2D> CircleCastAll(Vector2 origin, float radius, Vector2 direction,
                                                 float distance = MaxCastDistance, int mask = DefaultRaycastLayers);
  /// Some collider overlapping the circle (the nearest), or nullptr.
  static Collider2D* OverlapCircle(Vector2 point, float radius, int mask = DefaultRaycastLayers);
  /// Every collider overlapping the circle (touching counts), nearest first.
  static std::vector<Collider2D*> OverlapCircleAll(Vector2 point, float radius, int mask = DefaultRaycastLayers);
  /// Some collider containing the point, or nullptr.
  static Collider2D* OverlapPoint(Vector2 point, int mask = DefaultRaycastLayers);
};

}  // namespace engine
