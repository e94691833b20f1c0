#pragma once
// The frame loop. One frame, in this order:
//  1. platform events (input, focus/pause, quit)       -> Stage::Events
//  2. time: unscaled delta (clamped), scaled delta
//  3. fixed steps of Time::fixedDeltaTime scaled seconds: FixedUpdate, then Stage::Physics
//     (transform sync, world step, trigger events)
//  4. Start for components not yet started, then Update in execution order
//  5. Stage::Async: task continuations and Invoke calls that are due
//  6. Stage::Animate: tweens, animators, navigation agents, particles (in registration order)
//  7. LateUpdate; Stage::PostLate; deferred destruction; scene activation (Stage::EndOfFrame)
//  8. Stage::Render (windowed, or headless when a screenshot is asked for)
// Modules add their work to a stage once at start-up; the core knows none of them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class Stage { Events, Physics, Async, Animate, PostLate, EndOfFrame, Render, Count };

class Engine {
 public:
  using StageFn = std::function<void()>;

  /// Adds per-frame work to a stage; `order` sorts within the stage (lower first). Returns an id.
  static int AddStageCallback(Stage stage, StageFn fn, int order = 0);
  static void RemoveStageCallback(int id);

  /// Runs one frame with this many real seconds elapsed (clamped to Time::maximumDeltaTime).
  /// `render` asks for step 8.
  static void Frame(float unscaledDelta, bool render = false);

  /// True while Engine::Frame runs.
  static bool inFrame();
  /// Whether a quit was asked for (window closed, script "quit", Application::Quit).
  static bool quitRequested();
  static void RequestQuit();
  static void ClearQuit();

  /// Fires OnApplicationPause / OnApplicationFocus on every live component of the active scene.
  static void SendApplicationPause(bool paused);
  static void SendApplicationFocus(bool focused);
  /// Fires OnApplicationQuit on every live component.
  static void SendApplicationQuit();

  /// Resets the clocks, the fixed-step accumulator and the quit flag; stage callbacks stay.
  static void ResetForTests();
};

}  // namespace engine
