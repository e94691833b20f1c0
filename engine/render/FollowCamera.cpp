/*
 * Moves a camera towards a followed transform plus an offset, once per UpdateAll, for the
 * components that OnEnable has put in a shared list. Step does the work for both UpdateAll and
 * SnapToTarget, and its placed_ flag decides between jumping to the goal and easing towards it.
 */
#include "engine/render/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

EnabledList<FollowCamera>& FollowCamera::Enabled() {
  static EnabledList<FollowCamera> list;
  return list;
}

void FollowCamera::OnEnable() {
  // Makes the first step after enabling jump straight to the goal, instead of gliding in from
  // wherever the camera was.
  placed_ = false;
  Enabled().Add(this);
}

void FollowCamera::OnDisable() { Enabled().Remove(this); }

Camera* FollowCamera::drivenCamera() const { return camera ? camera.get() : Camera::main(); }

void FollowCamera::SnapToTarget() { Step(0, true); }

void FollowCamera::Step(float dt, bool snap) {
  Camera* cam = drivenCamera();
  if (!cam) return;
  cam->orthographicSize = lensOrthographicSize;
  Transform* ct = cam->transform();
  Vector3 goal;
  // Without a target the camera is placed once, from this object's own position and the offset's
  // z; later steps set the lens size and return.
  if (Transform* t = follow.get()) goal = t->position() + followOffset;
  else if (!placed_) goal = transform()->position() + Vector3{0, 0, followOffset.z};
  else return;
  Vector3 cur = ct->position();
  if (snap || !placed_) {
    cur = goal;
  } else {
    // Close most (99%) of the gap in `damping` seconds, per axis, independent of the frame rate.
    auto damp = [dt](float from, float to, float d) {
      if (d <= 0 || dt <= 0) return d <= 0 ? to : from;
      // The factor is ln 100, so the remaining gap is 0.01 to the power dt / d. With d = 1, a step
      // of 0.5 leaves 10% of the gap and a second one leaves 1%, the same as a single step of 1.
      return from + (to - from) * (1.0f - std::exp(-4.60517f * dt / d));
    };
    cur = {damp(cur.x, goal.x, damping.x), damp(cur.y, goal.y, damping.y), damp(cur.z, goal.z, damping.z)};
  }
  ct->set_position(cur);
  transform()->set_position(cur);
  placed_ = true;
}

void FollowCamera::UpdateAll(float deltaTime) {
  const auto list = Enabled().Snapshot();  // a step may enable or disable cameras
  for (auto& r : list)
    if (FollowCamera* f = r.get(); f && f->isActiveAndEnabled())
      f->Step(f->ignoreTimeScale ? Time::unscaledDeltaTime : deltaTime, false);
}

void FollowCamera::Reflect(TypeBuilder<FollowCamera>& t) {
  t.Field("follow", &FollowCamera::follow)
      .Field("camera", &FollowCamera::camera)
      .Field("orthographicSize", &FollowCamera::lensOrthographicSize)
      .Field("followOffset", &FollowCamera::followOffset)
      .Field("damping", &FollowCamera::damping)
      .Field("ignoreTimeScale", &FollowCamera::ignoreTimeScale);
}

}  // namespace engine
