#include "combat/CursorControl.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

using engine::Ease;
namespace Mathf = engine::Mathf;
using engine::Vector3;

CursorControl* CursorControl::Instance() {
  if (CursorControl* c = instance.get()) return c;
  // Awake registers the new one.
  return engine::GameObject::Create("CursorControl")->AddComponent<CursorControl>();
}

void CursorControl::Awake() { instance = this; }

void CursorControl::Start() { engine::Input::SetCursorVisible(false); }

void CursorControl::OnDestroy() {
  // The drawn cursor goes with its scene; the next scene (a menu) needs the system one back.
  if (instance.get() == this) {
    instance.reset();
    engine::Input::SetCursorVisible(true);
  }
}

void CursorControl::SetCursorMask(float nowFactor, float maxFactor) {
  float f = Mathf::Clamp(nowFactor / maxFactor, 0.0f, 1.0f);
  if (std::isnan(f)) f = 0.0f;  // 0 / 0: an empty ring, not a NaN fill
  for (auto& image : cursorMaskArray)
    if (image) image->set_fillAmount(f);
  if (f == 1.0f && !isMax) {
    isMax = true;
    ScaleParts(1.2f, 0.2f, true);
    Invoke("CursorRescale", 0.2f);
  }
  if (f < 1.0f && isMax) isMax = false;
}

void CursorControl::CursorRescale() {
  ScaleParts(1.0f, 0.1f, false);
  isCancel = false;
}

void CursorControl::CancelAttack(float CancelDis, Vector3 playerPos) {
  const float d = Vector3::Distance(transform()->position(), playerPos);
  if (CancelDis > d && !isCancel) {
    isCancel = true;
    ScaleParts(0.5f, 0.2f, true);
  }
  if (CancelDis < d && isCancel) {
    isCancel = false;
    ScaleParts(1.0f, 0.2f, true);
  }
}

void CursorControl::ScaleParts(float scale, float seconds, bool quintOut) {
  for (auto& part : _cursorArray) {
    if (!part) continue;
    // A newer look replaces the one still easing in, so two scale tweens never fight over a part.
    engine::TweenManager::Kill(part.get());
    engine::Tween* t = engine::DOScale(part.get(), scale, seconds);
    if (quintOut && t) t->SetEase(Ease::OutQuint);
  }
}

void CursorControl::Reflect(engine::TypeBuilder<CursorControl>& t) {
  t.Field("cursorMaskArray", &CursorControl::cursorMaskArray)
      .Field("_cursorArray", &CursorControl::_cursorArray)
      .Field("isMax", &CursorControl::isMax)
      .Field("isCancel", &CursorControl::isCancel)
      .Method("CursorRescale", &CursorControl::CursorRescale);
}
