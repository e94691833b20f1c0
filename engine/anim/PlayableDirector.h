#pragma once
// Plays a TimelineAsset on the scene: switches objects on and off, poses them with animation clips,
// sets caption texts and calls signal methods at their times.
//
// Time advances by Time::deltaTime (Time::unscaledDeltaTime with UnscaledGameTime; not at all with
// Manual) in Stage::Animate, after the animators. Each step evaluates the tracks at the new time and
// then emits the signals whose time was reached: a signal at t fires in the step that goes from below
// t to t or beyond (the first step after Play also takes signals on the start time). Jumping with
// set_time emits nothing in between. At the end: Hold stays on the last frame (still playing), Loop
// wraps, None stops (see Stop). Animation clips on tracks call their events as the Animator does.
#include <functional>
#include <vector>

#include "engine/anim/TimelineAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class GameObject;

enum class DirectorWrapMode { Hold = 0, Loop = 1, None = 2 };
enum class DirectorUpdateMode { GameTime = 1, UnscaledGameTime = 2, Manual = 3 };
enum class PlayState { Paused = 0, Playing = 1 };

class PlayableDirector : public Component {
 public:
  /// Starts playing: from initialTime when stopped (targets are looked up now, retroactive signals
  /// before that time are emitted), or on from the current time when paused.
  void Play();
  /// Plays another timeline from its start (stopping the current one first).
  void Play(TimelineAssetRef asset);
  void Pause();
  void Resume();
  /// Stops: activation tracks apply their post-playback state, time goes back to initialTime.
  void Stop();
  /// Applies every track at the current time without moving it or emitting signals.
  void Evaluate();
  /// Advances by `seconds` as a frame would (used by the frame step; callable in Manual mode).
  void Tick(float seconds);

  double time() const { return time_; }
  /// Moves the playhead (seconds, at least 0); nothing between the old and new time is emitted.
  void set_time(double t);
  double duration() const { return playableAsset ? playableAsset->duration() : 0.0; }
  PlayState state() const { return state_; }
  /// Between Play and Stop (paused or playing).
  bool isActive() const { return built_; }

  /// Steps every enabled director of the running scene (Stage::Animate).
  static void UpdateAll();

  static void Reflect(TypeBuilder<PlayableDirector>& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // ---- designer fields ----
  TimelineAssetRef playableAsset;
  bool playOnAwake = true;
  /// Where Play starts after a Stop, seconds.
  double initialTime = 0;
  DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
  DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;

  // ---- notifications ----
  std::vector<std::function<void(PlayableDirector*)>> played, paused, stopped;

 private:
  struct TrackState {
    Ref<GameObject> object;
    Ref<Component> component;  // caption tracks
    bool originalActive = false;
    int animClip = -1;          // the animation clip playing, -1 for none
    double animLocal = 0;       // its local time at the last step
    bool captionWritten = false;
    std::string captionText;
    std::vector<uint8_t> emitted;  // signals marked emitOnce that have fired
  };

  void Build();
  GameObject* Resolve(const std::string& path) const;
  void EvaluateAt(double t, bool fireEvents);
  /// Signals in (from, to], or [from, to] with includeFrom.
  void EmitSignals(double from, double to, bool includeFrom);
  void Emit(size_t track, size_t marker);
  void Notify(std::vector<std::function<void(PlayableDirector*)>>& list);

  double time_ = 0;
  PlayState state_ = PlayState::Paused;
  bool built_ = false;
  bool awoke_ = false;
  bool startPending_ = false;
  std::vector<TrackState> tracks_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::DirectorWrapMode, Hold, Loop, None)
ENGINE_ENUM_NAMES(engine::DirectorUpdateMode, GameTime, UnscaledGameTime, Manual)
