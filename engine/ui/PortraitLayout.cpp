/*
 * Swaps an element between its own placement and the upright one, and counts the elements now
 * upright. Apply() saves the wide values, overwrites those that were given, and restores the saved
 * ones on the way back. Changes of state go through SetApplied(), which keeps the shared count in
 * step, also when an upright element is destroyed.
 */
#include "engine/ui/PortraitLayout.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {
// One NaN component is enough for the whole vector to count as left out.
bool Given(Vector2 v) { return !std::isnan(v.x) && !std::isnan(v.y); }
int g_upright = 0;  // elements in their upright placement
}  // namespace

PortraitLayout::~PortraitLayout() { SetApplied(0); }

int PortraitLayout::uprightCount() { return g_upright; }

void PortraitLayout::SetApplied(int applied) {
  // Adds 1 on entering the upright state, takes 1 off on leaving it, and adds 0 when the state
  // stays the same.
  g_upright += (applied == 1) - (applied_ == 1);
  applied_ = applied;
}

void PortraitLayout::Apply(bool portrait) {
  if ((applied_ == 1) == portrait) return;
  auto* rt = dynamic_cast<RectTransform*>(transform());
  if (!rt) {
    Debug::LogError("PortraitLayout \"" + gameObject()->name + "\" needs a RectTransform");
    // Recorded even without a RectTransform, so the error is logged once per turn of the screen
    // and not at every call.
    SetApplied(portrait ? 1 : 0);
    return;
  }
  if (portrait) {
    // Has to be read before the setters below overwrite it.
    wide_ = Placement{rt->anchorMin(), rt->anchorMax(), rt->pivot(), rt->sizeDelta(), rt->anchoredPosition()};
    // Anchors and pivot first: the size and the position are read against them.
    if (Given(anchorMin)) rt->set_anchorMin(anchorMin);
    if (Given(anchorMax)) rt->set_anchorMax(anchorMax);
    if (Given(pivot)) rt->set_pivot(pivot);
    if (Given(sizeDelta)) rt->set_sizeDelta(sizeDelta);
    if (Given(anchoredPosition)) rt->set_anchoredPosition(anchoredPosition);
  } else if (wide_) {
    rt->set_anchorMin(wide_->anchorMin);
    rt->set_anchorMax(wide_->anchorMax);
    rt->set_pivot(wide_->pivot);
    rt->set_sizeDelta(wide_->sizeDelta);
    rt->set_anchoredPosition(wide_->anchoredPosition);
  }
  SetApplied(portrait ? 1 : 0);
}

void PortraitLayout::Reflect(TypeBuilder<PortraitLayout>& t) {
  t.Field("anchorMin", &PortraitLayout::anchorMin)
      .Field("anchorMax", &PortraitLayout::anchorMax)
      .Field("pivot", &PortraitLayout::pivot)
      .Field("sizeDelta", &PortraitLayout::sizeDelta)
      .Field("anchoredPosition", &PortraitLayout::anchoredPosition);
}

}  // namespace engine::ui
