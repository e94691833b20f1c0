/*
 * Marks the vertices of the effect's Graphic dirty, looking it up on each call; without one,
 * nothing happens.
 */
#include "engine/ui/BaseMeshEffect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

Graphic* BaseMeshEffect::graphic() const { return GetComponent<Graphic>(); }

void BaseMeshEffect::SetDirty() {
  if (Graphic* g = graphic()) g->SetVerticesDirty();
}

}  // namespace engine::ui
