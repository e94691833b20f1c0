#pragma once
// A post-processing volume. The renderer draws the effects of the enabled global volume with the highest
// priority over the world, under the UI. Its one effect here is the vignette.
#include "engine/core/Component.h"
#include "engine/render/Vignette.h"

namespace engine {

class Volume : public Component {
 public:
  /// The vignette of this volume (always present; inactive ones draw nothing).
  Vignette& vignette() { return vignette_; }
  /// As the profile lookup designers know: true with `out` set when the volume has an active vignette.
  bool TryGetVignette(Vignette*& out) {
    out = &vignette_;
    return vignette_.active;
  }
  /// The volume whose effects are drawn this frame, or null.
  static Volume* Current();
  /// Off: no volume's vignette is drawn, whatever sets its intensity (reduced motion).
  static void SetVignetteEnabled(bool enabled);
  static bool vignetteEnabled();

  static void Reflect(TypeBuilder<Volume>& t);

  float priority = 0.0f;
  /// 0 turns the volume's effects off, 1 full strength.
  float weight = 1.0f;

 private:
  Vignette vignette_;
};

}  // namespace engine
