#pragma once
// Touch play through the on-screen joystick: a press on the stick starts gathering, its deflection is
// the aim, and the release dashes, or cancels when the stick is near its centre. The scene binds the
// joystick's pointer down, drag and up events to onPointDown, onPointDrag and onPointUp.
//
// With the hold-free assist the stick is tapped and swiped instead of held: a tap starts the gathering,
// a swipe (a press let go with the stick out of its cancel zone) sets the aim, which the gathering keeps
// after the finger lifts, and the next tap (let go inside the zone) releases the dash along that aim; a
// tap with no aim set cancels. The stick springs back to its centre after every lift.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Joystick.h"

class CharacterController;

class MobieControl : public engine::Component {
 public:
  /// The stick was pressed: starts the hold timer and, while Idle and not paused, the gathering.
  void onPointDown();
  /// After maxTimer of holding: shows the cancel hint while the deflection is inside the cancel zone.
  void onPointDrag();
  /// The stick was released: a gathering its press started is cancelled inside the zone (or while paused),
  /// else dashed; the stick recentres.
  void onPointUp();

  /// Advances the hold timer on the player clock and writes the stick's deflection as the aim.
  void Update() override;
  /// True while a hold-free gathering that the stick started keeps the aim of its last swipe.
  bool keepsAim() const;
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
  /// The hold-free scheme's release of a press while gathering.
  void HoldFreeUp(CharacterController* cc);

  bool stickGathering_ = false;  // the hold-free gathering under way was started on the stick
  // The gathering under way was started by this press of the stick: its release is the stick's to
  // dash or cancel. A gathering another finger (or the mouse) holds is that finger's: a second finger
  // that touches the stick meanwhile neither dashes nor drops it.
  bool pressStarted_ = false;
  bool startingPress_ = false;   // the press held now is the one that started it
  bool aimKept_ = false;         // a swipe has set keptAim_
  engine::Vector2 keptAim_;
};
