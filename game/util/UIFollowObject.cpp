/*
 * Projects a followed object's world position through the camera on each Update and moves a UI
 * rectangle there. Awake overwrites the camera and rectangle references, while objTransform has to
 * be assigned from outside.
 */
#include "util/UIFollowObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "util/CameraUtil.h"

using engine::Vector3;

namespace util {

void UIFollowObject::Awake() {
  camera = quorvel::scripts::util::CameraUtil::GetMainCamera();
  rectTransform = GetComponent<engine::ui::RectTransform>();
}

void UIFollowObject::Update() {
  if (!camera) {
    engine::Debug::LogWarning("no camera");
    return;
  }
  // Tested on each Update, so the error repeats for as long as a reference is missing.
  if (!objTransform || !rectTransform) {
    engine::Debug::LogError("UIFollowObject（" + gameObject()->name + "）：缺少跟随的物体或自身的界面矩形");
    return;
  }
  const Vector3 screen = camera->WorldToScreenPoint(objTransform->position());
  // The canvases' world is screen pixels with y up, the way the offset is written.
  const Vector3 onCanvas = engine::ui::Canvas::ScreenToWorld({screen.x, screen.y});
  // A canvas point of (400, 300) with an offset of (0, 50) puts the rectangle at (400, 350, 0).
  rectTransform->set_position({onCanvas.x + offset.x, onCanvas.y + offset.y, 0});
}

void UIFollowObject::Reflect(engine::TypeBuilder<UIFollowObject>& t) {
  t.Field("offset", &UIFollowObject::offset)
      .Field("objTransform", &UIFollowObject::objTransform)
      .Field("rectTransform", &UIFollowObject::rectTransform)
      .Field("camera", &UIFollowObject::camera);
}

}  // namespace util
