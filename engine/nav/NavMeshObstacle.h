#pragma once
// Marks an object whose walls move (a door, a sliding panel): when it has moved and come to rest,
// the scene's navigation surface is rebuilt so the mesh follows it. It does not decide what is a
// wall: the surface still carves the colliders on its wall layers wherever they stand; the
// obstacle only tells it when they have moved.
//
// Its object's world placement (position and rotation) is remembered whenever the surface gathers
// its walls, and when the obstacle is enabled. It counts as moved once its position is more than
// `carvingMoveThreshold` from that, or it has turned by more than 5 degrees (a turn is measured as
// an angle, not by how far the colliders' corners travel, so a long door and a short one re-carve
// at the same swing). Checked at the navigation step (Stage::Animate, after tweens, before the
// agents walk) on the engine's scaled time; all the requests of one step make one rebuild per
// surface. Disabling or destroying the object, or enabling it once the surface has a mesh, also
// rebuilds.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Scene;

class NavMeshObstacle : public Component {
 public:
  NavMeshObstacle();
  ~NavMeshObstacle() override;

  /// The turn, in degrees, that counts as moving whatever the threshold.
  static constexpr float kTurnThreshold = 5.0f;

  /// It has moved past the thresholds since its placement was last carved.
  bool hasMovedSinceCarved() const;
  /// Scaled seconds it has stood still (0 while moving).
  float stationaryTime() const { return stillTime_; }

  /// The obstacles' step, at the navigation step before the surfaces: checks every enabled
  /// obstacle over `dt` scaled seconds and asks each surface for at most one rebuild.
  static void UpdateAll(float dt);
  /// Called by a surface as it gathers its walls: the obstacles of `scene` take where they stand
  /// now as carved.
  static void WallsGathered(const Scene* scene);
  static void Reflect(TypeBuilder<NavMeshObstacle>& t);

  // ---- designer fields ----
  bool carving = true;                   // false: it never asks for a rebuild
  bool carveOnlyStationary = true;       // wait until it has stopped; false: re-carve as soon as it moved
  float carvingMoveThreshold = 0.1f;     // world units it must move before it is re-carved
  float carvingTimeToStationary = 0.5f;  // scaled seconds still before it counts as stopped

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Placement {
    Vector3 position;
    Quaternion rotation;
  };
  Placement Current() const;
  /// Beyond the move threshold or the turn threshold from `from`.
  bool Beyond(const Placement& now, const Placement& from) const;
  /// One step of the check; true when its surface should rebuild.
  bool Check(float dt);
  void Remember();
  /// Asks the surface of its scene for a rebuild at the next obstacles' step.
  void RequestRebuild() const;

  Placement carved_{};        // where it stood when its walls were last gathered
  Placement last_{};          // where it stood when it last moved
  Placement seen_{};          // where it stood at the last check
  uint64_t lastVersion_ = 0;  // its transform's world version at the last check
  float stillTime_ = 0;       // scaled seconds unmoved since it last moved
};

}  // namespace engine
