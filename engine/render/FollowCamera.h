#pragma once
// A virtual camera that drives the main Camera: after LateUpdate it places the camera at the follow
// target's position plus `followOffset` (z -10 puts it in front of the play plane), easing in with
// `damping` (seconds to close most of the gap per axis; 0 snaps), and gives it `orthographicSize`.
// Shakes and impulses are added on top afterwards (CameraShake).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnabledList.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Camera;

class FollowCamera : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

  /// The lens size (half the visible height, world units).
  float orthographicSize() const { return lensOrthographicSize; }
  void set_orthographicSize(float v) { lensOrthographicSize = v; }
  Vector3 GetFollowOffset() const { return followOffset; }
  void SetFollowOffset(Vector3 v) { followOffset = v; }
  /// Places the camera on its target at once, without damping.
  void SnapToTarget();
  /// The camera this drives: `camera` when set, else the main camera.
  Camera* drivenCamera() const;

  /// Moves the driven camera (Stage::PostLate), for every enabled follow camera.
  static void UpdateAll(float deltaTime);

  static void Reflect(TypeBuilder<FollowCamera>& t);

  Ref<Transform> follow;
  Ref<Camera> camera;
  float lensOrthographicSize = 5.0f;
  Vector3 followOffset{0, 0, -10};
  Vector3 damping{0, 0, 0};
  /// Runs on real time, so bullet time does not slow the camera.
  bool ignoreTimeScale = false;

 private:
  void Step(float dt, bool snap);
  /// The enabled follow cameras, kept by OnEnable/OnDisable so the per-frame step never searches the scene.
  static EnabledList<FollowCamera>& Enabled();
  bool placed_ = false;
};

}  // namespace engine
