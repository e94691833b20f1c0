#pragma once
// Shows the UI areas under it (its object's children) only while the player plays by touch: a finger
// on the screen shows them, the mouse (a move or a button with no finger down) hides them again. Wide
// tap zones help a finger and would only steal a mouse's precise clicks from what lies beside them.
// How the player last pointed is one shared answer for every holder; a desktop build starts with the
// mouse, an Android build with touch.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

class TouchOnly : public engine::Component {
 public:
  /// Whether the player points by touch now.
  static bool TouchPlay() { return touchPlay_; }
  /// Sets how the player points (a settings screen, or a test, may force it).
  static void SetTouchPlay(bool touch) { touchPlay_ = touch; }
  /// Reads this frame's pointer: a finger means touch, the mouse without a finger means mouse.
  static void ReadPointer();

  /// Shows or hides the areas to match at once.
  void Start() override;
  /// Follows the player's way of pointing.
  void Update() override;

  static void Reflect(engine::TypeBuilder<TouchOnly>&) {}

 private:
  void Apply();
  static inline bool touchPlay_ =
#ifdef __ANDROID__
      true;
#else
      false;
#endif
  /// The pointer where the last frame left it: a mouse move changes it with no finger down.
  static inline engine::Vector2 lastPointer_{};
  static inline int lastFrame_ = -1;
};
