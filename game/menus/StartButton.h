#pragma once
// The start screen's challenge button: open (full face, no lock) once every story level is cleared,
// locked (half-faded face, lock mark, not pressable) before. While pressed its face drains away under
// the pressed overlay; on release the face comes back whole.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
}  // namespace engine

class StartButton : public engine::Component, public engine::ui::IPointerDownHandler, public engine::ui::IPointerUpHandler {
 public:
  /// Opens (interactable, face opaque, lock hidden) or locks (not interactable, face at alpha 0.5, lock shown).
  void UnlockButton(bool isUnlockButton);
  /// Press visual: the pressed overlay on, the face's fill drains to 0 over 0.1 s.
  void Click();
  /// Release visual: the overlay off, the face whole again.
  void ClickBack();
  bool GetIsUnlock() const { return isUnlock; }
  void SetIsUnlock(bool b) { isUnlock = b; }

  /// A press on an open button shows the press visual; its release takes it back.
  void OnPointerDown(engine::ui::PointerEventData& eventData) override;
  void OnPointerUp(engine::ui::PointerEventData& eventData) override;

  /// Applies isUnlock and hides the pressed overlay.
  void Start() override;
  static void Reflect(engine::TypeBuilder<StartButton>& t);

  /// Seconds of the press drain.
  static constexpr float kDrainSeconds = 0.1f;
  /// The face's alpha while locked.
  static constexpr float kLockedAlpha = 0.5f;

  // ---- designer fields, in declaration order ----
  bool isUnlock = true;
  engine::Ref<engine::ui::Image> startSprite;
  engine::Ref<engine::ui::Image> hideSprite;
  engine::Ref<engine::GameObject> lockObj;
};
