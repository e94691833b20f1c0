#pragma once
// Children in one row (horizontal) or one column (vertical), `spacing` apart, in sibling order (or the
// reverse). Children keep their own sizes unless the group controls them: with childControl* and
// childForceExpand* on an axis, the children share out the group's whole extent along it.
#include "engine/ui/LayoutGroup.h"

namespace engine::ui {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  void SetLayout() override;
  Vector2 PreferredSize() const override;

  static void Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);

  float spacing = 0;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool reverseArrangement = false;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  bool vertical_;
};

}  // namespace engine::ui
