#pragma once
// Implemented by components that want to know that the drag ended (the press was released). The event system calls it on every enabled
// component of the object that implements it.
#include "engine/ui/PointerEventData.h"

namespace engine::ui {

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& eventData) = 0;
};

}  // namespace engine::ui
