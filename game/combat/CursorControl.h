#pragma once
// The drawn mouse cursor: a ring of filled images that shows the preview mana, pulses once each time
// it becomes full, and shrinks while the pointer is inside the radius where a release cancels.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

class CursorControl : public engine::Component {
 public:
  /// The registered cursor; when none is, a fresh one on its own new object is made and registered,
  /// so callers always get one.
  static CursorControl* Instance();

  /// Fills the ring by nowFactor / maxFactor (clamped to 0..1); pulses the parts once on reaching full
  /// and re-arms below full.
  void SetCursorMask(float nowFactor, float maxFactor);
  /// Tweens the parts back to scale 1 over 0.1 s and clears the shrunk look.
  void CursorRescale();
  /// Shrinks the parts to 0.5 while the cursor is nearer than `CancelDis` to `playerPos` (world units),
  /// and grows them back once it is farther.
  void CancelAttack(float CancelDis, engine::Vector3 playerPos);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<CursorControl>& t);

  /// The mana ring.
  std::vector<engine::Ref<engine::ui::Image>> cursorMaskArray;
  /// The cursor's parts that pulse and shrink.
  std::vector<engine::Ref<engine::Transform>> _cursorArray;
  /// The ring is full and has pulsed.
  bool isMax = false;
  /// The parts are shrunk for cancel.
  bool isCancel = false;
  static inline engine::Ref<CursorControl> instance;

 private:
  void ScaleParts(float scale, float seconds, bool quintOut);
};
