#pragma once
// Game controllers, read through SDL's game-controller API: the buttons and axes of every attached pad
// as one pad, for the current frame. Fed by SDL's controller events (which the window pumps) or by a
// test through the same calls; pads come and go while the game runs (hot-plugging). A virtual pad
// (SDL's virtual joystick) stands in for a hand on a machine without one: scripts drive it.
#include <string>

#include "engine/core/Math.h"

namespace engine {

/// In SDL's order (SDL_GameControllerButton).
enum class PadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DpadUp, DpadDown, DpadLeft, DpadRight, Count
};
/// In SDL's order (SDL_GameControllerAxis).
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Gamepad {
 public:
  // ---- reading (gameplay, menus) ----
  /// Whether at least one pad is attached.
  static bool connected() { return pads_ > 0; }
  /// Whether the last pad was pulled out this frame (what it held has been let go).
  static bool lostThisFrame() { return lost_; }
  static bool GetButtonDown(PadButton b) { return down_[Index(b)]; }
  static bool GetButton(PadButton b) { return held_[Index(b)]; }
  static bool GetButtonUp(PadButton b) { return up_[Index(b)]; }
  /// Sticks in -1..1 as SDL reports them (y down); triggers 0..1.
  static float GetAxis(PadAxis a) { return axes_[static_cast<int>(a)]; }
  /// The left stick with y up, as the world's aim reads it.
  static Vector2 leftStick() { return {GetAxis(PadAxis::LeftX), -GetAxis(PadAxis::LeftY)}; }
  /// SDL's name of a button or an axis ("a", "start", "dpleft", "leftx", "righttrigger"); -1 when unknown.
  static int ButtonFromName(const std::string& name);
  static int AxisFromName(const std::string& name);

  // ---- feeding ----
  /// Clears the per-frame down/up flags; called with Input::BeginFrame.
  static void BeginFrame();
  static void FeedButton(PadButton b, bool pressed);
  /// `value` -1..1 (sticks) or 0..1 (triggers).
  static void FeedAxis(PadAxis a, float value);
  /// A pad was attached (true) or removed (false); the last one's removal lets go of everything.
  static void FeedAttached(bool attached);
  /// Forgets every pad state (not the attached pads).
  static void Reset();

  // ---- the SDL back end ----
  /// Starts SDL's controller subsystem, opens the pads already attached and follows SDL's controller
  /// events from then on. `headless` also takes the events of a window that has no focus. False with the
  /// reason logged when SDL cannot.
  static bool Open(bool headless);
  /// Closes every pad (the virtual one detached) and stops following the events.
  static void Close();
  /// Attaches SDL's virtual game controller (its arrival comes as an ordinary attach event); false with
  /// `error` when SDL cannot or one is attached already.
  static bool AttachVirtual(std::string& error);
  /// Detaches it; nothing when none is attached.
  static void DetachVirtual();
  static bool virtualAttached();
  /// Sets the virtual pad's button or axis; SDL reports the change as the pad's event on its next pump.
  static bool SetVirtualButton(PadButton b, bool pressed);
  static bool SetVirtualAxis(PadAxis a, float value);

 private:
  static int Index(PadButton b) { return static_cast<int>(b); }
  static constexpr int kButtons = static_cast<int>(PadButton::Count);
  static constexpr int kAxes = static_cast<int>(PadAxis::Count);
  static inline bool down_[kButtons] = {};
  static inline bool held_[kButtons] = {};
  static inline bool up_[kButtons] = {};
  static inline float axes_[kAxes] = {};
  static inline int pads_ = 0;
  static inline bool lost_ = false;
};

}  // namespace engine
