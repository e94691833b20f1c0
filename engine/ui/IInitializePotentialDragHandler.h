#pragma once
// Implemented by components that want to know that a press began that may turn into a drag of this object. The event system calls it on every enabled
// component of the object that implements it.
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
