#pragma once
// Implemented by components that want to know that the pointer moved while dragging this object. The event system calls it on every enabled
// component of the object that implements it.
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
