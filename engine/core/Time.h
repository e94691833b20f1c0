#pragma once
// The engine's clocks. Written by the frame loop; read by everyone. Gameplay never reads the wall clock.

namespace engine {

struct Time {
  /// Scaled seconds of this frame (fixedDeltaTime while inside FixedUpdate).
  static inline float deltaTime = 0.0f;
  /// Real seconds of this frame, clamped to maximumDeltaTime.
  static inline float unscaledDeltaTime = 0.0f;
  /// Global scale; a value set during a frame applies from the next frame's deltas. 0 stops scaled time.
  static inline float timeScale = 1.0f;
  /// The player's chosen pace (above 0, 1 normal), under timeScale: scaled time runs at unscaled ×
  /// timeScale × gameSpeed, so whatever sets timeScale (bullet time, a hit stop, a pause) still works on
  /// top of it. Readers of timeScale see the game's own scale alone.
  static inline float gameSpeed = 1.0f;
  /// Scaled seconds since the engine started.
  static inline float time = 0.0f;
  /// Real seconds since the engine started.
  static inline float unscaledTime = 0.0f;
  /// Scaled seconds simulated by fixed steps so far.
  static inline float fixedTime = 0.0f;
  static inline float fixedDeltaTime = 0.02f;
  static inline float maximumDeltaTime = 0.1f;
  static inline int frameCount = 0;
  static inline bool inFixedTimeStep = false;

  /// Back to the start-of-run values (used between engine runs, e.g. in tests).
  static void Reset() {
    deltaTime = unscaledDeltaTime = 0.0f;
    timeScale = 1.0f;
    gameSpeed = 1.0f;
    time = unscaledTime = fixedTime = 0.0f;
    fixedDeltaTime = 0.02f;
    maximumDeltaTime = 0.1f;
    frameCount = 0;
    inFixedTimeStep = false;
  }
};

}  // namespace engine
