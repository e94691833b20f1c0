#pragma once
// Gamepad play: the left stick aims, holding a trigger (or A) gathers, letting it go dashes along the
// stick's last aim, and B drops the gathering. The pad's aim holds while the stick rests, so a player
// can let go of the stick and still release where he pointed. While the level is paused, or the
// swordsman cannot act, the pad is the menus' (the UI's navigation reads it).
//
// A gathering the pad started is the pad's to end: the mouse scheme leaves it alone. A pad pulled out
// mid-gathering drops the gathering without a dash.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

class CharacterController;

class PadControl : public engine::Component {
 public:
  /// After PCControl, so the pad's aim wins while the pad is what the player is using.
  static constexpr int kExecutionOrder = 20;

  /// Whether the gathering under way was started by a pad (the mouse scheme then keeps out of it).
  static bool OwnsGathering();

  void Update() override;
  void OnDisable() override;
  static void Reflect(engine::TypeBuilder<PadControl>& t);

  /// Stick deflection below which the stick counts as resting (its last aim is kept).
  float deadZone = 0.25f;
  /// Trigger travel (0..1) past which a trigger counts as held.
  float triggerPress = 0.5f;

 private:
  /// Whether A or a trigger is held now.
  bool GatherHeld() const;
  /// Ends the pad's gathering without a dash.
  void Drop(CharacterController* cc);

  bool heldBefore_ = false;
  /// The aim of the last stick push, y up; to the right until the stick is first pushed.
  engine::Vector2 aim_{1.0f, 0.0f};
  static inline bool owns_ = false;
};
