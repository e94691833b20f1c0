/*
 * Moves UI elements to where their targets appear on the screen. OnEnable and OnDisable keep the
 * shared list, and UpdateAll goes through a snapshot of it, calling Follow on each entry that
 * still exists.
 */
#include "engine/ui/FollowTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

EnabledList<FollowTransform>& FollowTransform::Enabled() {
  static EnabledList<FollowTransform> list;
  return list;
}

void FollowTransform::OnEnable() { Enabled().Add(this); }

void FollowTransform::OnDisable() { Enabled().Remove(this); }

void FollowTransform::Follow() {
  Transform* t = target.get();
  Camera* cam = Camera::main();
  if (!t || !cam || !GetComponentInParent<Canvas>()) return;
  const Vector3 screen = cam->WorldToScreenPoint(t->position() + worldOffset);
  const Vector3 onCanvas = Canvas::ScreenToWorld(Vector2(screen.x, screen.y));
  const Vector3 now = transform()->position();
  // The element keeps its own z, and the position is set only when x or y differs, so a target
  // that stays still on the screen causes no write.
  if (now.x != onCanvas.x || now.y != onCanvas.y) transform()->set_position(Vector3(onCanvas.x, onCanvas.y, now.z));
}

void FollowTransform::UpdateAll() {
  // A copy: a follower may be switched off by what it moves.
  const auto all = Enabled().Snapshot();
  for (const Ref<FollowTransform>& f : all)
    if (FollowTransform* p = f.get()) p->Follow();
}

void FollowTransform::Reflect(TypeBuilder<FollowTransform>& t) {
  t.Field("target", &FollowTransform::target).Field("worldOffset", &FollowTransform::worldOffset);
}

}  // namespace engine::ui
