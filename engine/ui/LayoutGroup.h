#pragma once
// Base of the layout groups: they place the active children of their element (and may size them) every
// frame, before the canvas draws or the pointer is tested. Children are anchored to the group's top-left.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/TextGenerationSettings.h"

namespace engine::ui {

class RectTransform;

/// Inner margins of a group, in canvas units.
struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const RectOffset&) const = default;
};

class LayoutGroup : public Component {
 public:
  /// Places (and for some groups sizes) the children now.
  virtual void SetLayout() = 0;
  /// The size the group needs for its children (padding included), in canvas units.
  virtual Vector2 PreferredSize() const = 0;
  RectTransform* rectTransform() const;

  static void Reflect(TypeBuilder<LayoutGroup>& t);

  RectOffset padding;
  /// Where the children sit when they take less room than the group.
  TextAnchor childAlignment = TextAnchor::UpperLeft;

 protected:
  /// The children that take part: active ones with a RectTransform, in sibling order.
  std::vector<RectTransform*> Children() const;
  /// Puts a child's rectangle with its top-left corner at (x, y) from the group's top-left (y down).
  static void PlaceChild(RectTransform* child, float x, float y, float width, float height);
};

}  // namespace engine::ui

namespace engine {
/// [left, right, top, bottom] or {"left": .., "right": .., "top": .., "bottom": ..}
template <>
struct FieldCodec<ui::RectOffset> {
  static void Read(const Json& j, ui::RectOffset& v, ReadContext& c);
  static Json Write(const ui::RectOffset& v, const WriteContext&) {
    return Json::array({JsonFloat(v.left), JsonFloat(v.right), JsonFloat(v.top), JsonFloat(v.bottom)});
  }
};
}  // namespace engine
