#pragma once
// The player's assists beyond the volume and shake settings: hold-free aiming, a slower game, reduced
// motion, larger text and threat marks drawn as shapes. Provided by the scene's settings manager while it
// lives (from the record's assist members); reached through common::Link<IAssists>. The static readers
// answer the defaults when the scene has no settings: hold to aim, full speed, full motion, text at 100 %,
// threat shapes shown.
#include "common/Link.h"

namespace common {

class IAssists {
 public:
  virtual ~IAssists() = default;

  /// One tap starts a gathering and the next tap releases it.
  virtual bool HoldFreeAim() const = 0;
  /// The game's pace, 0.5..1, applied under the game's own time scaling.
  virtual float GameSpeed() const = 0;
  /// No screen shake, hit stop, flashes or vignette.
  virtual bool ReduceMotion() const = 0;
  /// Every text's size factor: 1, 1.25 or 1.5.
  virtual float TextScale() const = 0;
  /// An enemy about to strike shows a shape cue besides its colour.
  virtual bool ThreatShapes() const = 0;

  /// The linked value, or the default without settings.
  static bool HoldFree() { return Read(&IAssists::HoldFreeAim, false); }
  static float Speed() { return Read(&IAssists::GameSpeed, 1.0f); }
  static bool LessMotion() { return Read(&IAssists::ReduceMotion, false); }
  static float Text() { return Read(&IAssists::TextScale, 1.0f); }
  static bool Shapes() { return Read(&IAssists::ThreatShapes, true); }

 private:
  template <class V>
  static V Read(V (IAssists::*value)() const, V fallback) {
    const IAssists* a = Link<IAssists>::Get();
    return a ? (a->*value)() : fallback;
  }
};

}  // namespace common
