#pragma once
// Convenient base of a mesh modifier: it asks the graphic on its object to rebuild when the effect is
// turned on or off, so the change shows at once. Call SetDirty() after changing the effect's settings.
#include "engine/core/Component.h"
#include "engine/ui/IMeshModifier.h"

namespace engine::ui {

class Graphic;

class BaseMeshEffect : public Component, public IMeshModifier {
 public:
  /// The graphic on the same object (null when there is none).
  Graphic* graphic() const;
  /// Rebuilds the graphic's mesh before it is next drawn.
  void SetDirty();
  /// Whether the effect should act now (enabled on an active object).
  bool IsActive() const { return isActiveAndEnabled(); }

  void OnEnable() override { SetDirty(); }
  void OnDisable() override { SetDirty(); }
};

}  // namespace engine::ui
