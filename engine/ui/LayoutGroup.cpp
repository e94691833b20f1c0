/*
 * Supplies what a concrete layout group builds on: the filtered list of children, the write of one
 * child's rectangle, and the reading of a padding from JSON.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

std::vector<RectTransform*> LayoutGroup::Children() const {
  std::vector<RectTransform*> out;
  for (Transform* c : transform()->children()) {
    auto* rt = dynamic_cast<RectTransform*>(c);
    // A child waiting to be destroyed can still be listed by its parent, so it is left out here
    // and takes up no room.
    if (rt && rt->gameObject()->activeSelf() && !rt->gameObject()->IsDestroyPending()) out.push_back(rt);
  }
  return out;
}

void LayoutGroup::PlaceChild(RectTransform* child, float x, float y, float width, float height) {
  child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, x, width);
  // Measured from the top edge, so y grows downwards although the canvas is y up: y 10 with height
  // 20 and a centre pivot gives an anchored y of -20.
  child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, y, height);
}

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
  t.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}

}  // namespace engine::ui

namespace engine {
void FieldCodec<ui::RectOffset>::Read(const Json& j, ui::RectOffset& v, ReadContext& c) {
  auto num = [&](const Json& x) {
    if (!x.is_number()) c.Fail("expected a number");
    return x.get<float>();
  };
  if (j.is_array()) {
    if (j.size() != 4) c.Fail("expected [left, right, top, bottom]");
    v = {num(j[0]), num(j[1]), num(j[2]), num(j[3])};
  } else if (j.is_object()) {
    // Cleared first, so a side the object leaves out becomes 0 instead of keeping its earlier
    // value.
    v = {};
    for (auto& [k, x] : j.items()) {
      if (k == "left") v.left = num(x);
      else if (k == "right") v.right = num(x);
      else if (k == "top") v.top = num(x);
      else if (k == "bottom") v.bottom = num(x);
      else c.Fail("unknown member \"" + k + "\" of a padding");
    }
  } else if (j.is_number()) {
    float p = j.get<float>();
    v = {p, p, p, p};
  } else {
    c.Fail("expected [left, right, top, bottom]");
  }
}
}  // namespace engine
