#pragma once
// Touch play through the on-screen joystick: a press on the stick starts gathering, its deflection is
// the aim, and the release dashes, or cancels when the stick is near its centre. The scene binds the
// joystick's pointer down, drag and up events to onPointDown, onPointDrag and onPointUp.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Joystick.h"

class MobieControl : public engine::Component {
 public:
  /// The stick was pressed: starts the hold timer and, while Idle and not paused, the gathering.
  void onPointDown();
  /// After maxTimer of holding: shows the cancel hint while the deflection is inside the cancel zone.
  void onPointDrag();
  /// The stick was released: cancels inside the zone (or while paused), else dashes; the stick recentres.
  void onPointUp();

  /// Advances the hold timer on the player clock and writes the stick's deflection as the aim.
  void Update() override;
  static void Reflect(engine::TypeBuilder<MobieControl>& t);

  engine::Ref<engine::ui::Joystick> joystick;
  /// Squared deflection at or below which a release cancels.
  float cancelDistacne = 0.0f;
  /// The hint that a release here cancels.
  engine::Ref<engine::GameObject> cancelInfo;
  /// Seconds of player clock the current press has been held.
  float holdTimer = 0.0f;
  /// Hold time after which the cancel hint may show.
  float maxTimer = 0.5f;
  bool isHold = false;

 private:
  /// horizontal² + vertical² of the stick (0 without one).
  float Deflection() const;
};
