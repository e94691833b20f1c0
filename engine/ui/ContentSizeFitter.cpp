/*
 * Resizes an element to the preferred size of its content. An enabled layout group on the object
 * is asked first, then an enabled text; with neither, the size stays as it is. An axis already at
 * the wanted size is not set again.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

void ContentSizeFitter::Fit() {
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt || (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained)) return;
  Vector2 want = rt->size();
  if (auto* group = GetComponent<LayoutGroup>(); group && group->enabled()) {
    // This gives both axes a wanted size, but the checks at the end apply it just to those set to
    // PreferredSize.
    want = group->PreferredSize();
  } else if (auto* text = GetComponent<Text>(); text && text->enabled()) {
    if (horizontalFit == FitMode::PreferredSize) want.x = text->preferredWidth();
    // the height follows the (possibly new) width
    if (verticalFit == FitMode::PreferredSize) {
      if (horizontalFit == FitMode::PreferredSize) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, want.x);
      want.y = text->preferredHeight();
    }
  } else {
    return;
  }
  if (horizontalFit == FitMode::PreferredSize && rt->size().x != want.x)
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, want.x);
  if (verticalFit == FitMode::PreferredSize && rt->size().y != want.y)
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, want.y);
}

void ContentSizeFitter::Reflect(TypeBuilder<ContentSizeFitter>& t) {
  t.Field("horizontalFit", &ContentSizeFitter::horizontalFit).Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace engine::ui
