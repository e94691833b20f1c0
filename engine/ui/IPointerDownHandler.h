#pragma once
// Implemented by components that want to know that a press began on the object. The event system calls it on every enabled
// component of the object that implements it.
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
