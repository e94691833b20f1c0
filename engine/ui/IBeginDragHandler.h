#pragma once
// Implemented by components that want to know that the pointer moved past the drag threshold while pressed. The event system calls it on every enabled
// component of the object that implements it.
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
