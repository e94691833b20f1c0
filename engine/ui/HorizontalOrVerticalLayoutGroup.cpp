/*
 * Lines children up along one main axis, vertical or horizontal as vertical_ says, and reports the
 * size they need together. SetLayout maps width and height onto main and cross once, so a single
 * loop serves both directions, and swaps them back when it calls PlaceChild. PreferredSize works
 * from the same child sizes and spacing but ignores the expand and control flags.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine::ui {

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  RectTransform* self = rectTransform();
  if (!self) return;
  auto kids = Children();
  // Reverses the local list only; the sibling order stays as it is.
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  if (kids.empty()) return;
  Vector2 size = self->size();
  float innerW = size.x - padding.left - padding.right;
  float innerH = size.y - padding.top - padding.bottom;
  float innerMain = vertical_ ? innerH : innerW, innerCross = vertical_ ? innerW : innerH;
  bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
  bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;
  bool controlMain = vertical_ ? childControlHeight : childControlWidth;
  bool controlCross = vertical_ ? childControlWidth : childControlHeight;
  int row = static_cast<int>(childAlignment) / 3, col = static_cast<int>(childAlignment) % 3;
  float alignMain = (vertical_ ? row : col) * 0.5f, alignCross = (vertical_ ? col : row) * 0.5f;

  // The unsigned size() - 1 relies on the empty check above.
  float total = spacing * static_cast<float>(kids.size() - 1);
  for (auto* k : kids) total += vertical_ ? k->size().y : k->size().x;
  // Spare length is shared equally, and children are not shrunk when they overflow. Three children
  // of 100 with spacing 5 total 310; in 400 each slot gains 30.
  float extra = expandMain && total < innerMain ? (innerMain - total) / static_cast<float>(kids.size()) : 0.0f;
  // Widened slots already fill the whole extent, so they start at 0. Otherwise the block is
  // aligned as one; an overflow makes this negative, e.g. 260 centred in 200 starts at -30.
  float pos = extra > 0 ? 0.0f : (innerMain - total) * alignMain;
  for (auto* k : kids) {
    Vector2 s = k->size();
    float main = vertical_ ? s.y : s.x, cross = vertical_ ? s.x : s.y;
    float slot = main + extra;
    float offsetInSlot = 0;
    // A controlled child fills its slot; any other keeps its size and is aligned inside the slot.
    if (controlMain) main = slot;
    else offsetInSlot = (slot - main) * alignMain;
    if (controlCross && expandCross) cross = innerCross;
    float crossPos = (innerCross - cross) * alignCross;
    float m = pos + offsetInSlot;
    if (vertical_) PlaceChild(k, padding.left + crossPos, padding.top + m, cross, main);
    else PlaceChild(k, padding.left + m, padding.top + crossPos, main, cross);
    // Advances by the slot, not the child's size, so the share in extra is kept even when the
    // child doesn't fill it.
    pos += slot + spacing;
  }
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  auto kids = Children();
  float main = 0, cross = 0;
  for (auto* k : kids) {
    Vector2 s = k->size();
    main += vertical_ ? s.y : s.x;
    cross = std::max(cross, vertical_ ? s.x : s.y);
  }
  // Without this check, size() - 1 would wrap to a huge number for an empty group.
  if (!kids.empty()) main += spacing * static_cast<float>(kids.size() - 1);
  float padMain = vertical_ ? padding.top + padding.bottom : padding.left + padding.right;
  float padCross = vertical_ ? padding.left + padding.right : padding.top + padding.bottom;
  return vertical_ ? Vector2{cross + padCross, main + padMain} : Vector2{main + padMain, cross + padCross};
}

void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
  t.Base<LayoutGroup>()
      .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
      .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
      .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
      .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
      .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

}  // namespace engine::ui
