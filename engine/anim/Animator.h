#pragma once
// Runs an AnimatorController on its object: parameters, one state per layer, transitions with optional
// cross-fades, and the pose of the states' clips written onto the object and its children.
//
// Timing: Stage::Animate steps every enabled animator by Time::deltaTime × speed (unscaled time with
// updateMode UnscaledTime), so a time scale of 0 or a speed of 0 holds the pose. normalizedTime is
// the time in the state over one pass of its clip; it keeps counting past 1 (the pose of a
// non-looping clip holds its last frame, a looping one wraps).
//
// Each step, per layer: the state (and a fading-in state) advance and fire their clips' events; then,
// outside a cross-fade, the first transition whose conditions hold (and whose exit time has come)
// is taken, using up the triggers it tested. Triggers stay set until a transition uses them or they
// are reset. Play() switches at once. Properties animated by any state of the controller are written
// every step; a state that does not animate one writes its value from when the animator was bound
// (write defaults), unless the state turns that off. Disabling the object resets the states and
// parameters unless keepAnimatorStateOnDisable.
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

/// A layer's state as the animator sees it this frame.
struct AnimatorStateInfo {
  int fullPathHash = 0;
  int shortNameHash = 0;
  int tagHash = 0;
  /// Passes of the clip so far: the integer part counts completed loops.
  float normalizedTime = 0;
  /// Seconds of one pass at speed 1.
  float length = 0;
  float speed = 1;
  float speedMultiplier = 1;
  bool loop = false;
  /// The state's short name ("idle") or full path ("Base Layer.idle").
  bool IsName(const std::string& name) const;
  bool IsTag(const std::string& tag) const;
};

class Animator : public Component {
 public:
  using Component::Update;
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  /// The hash the engine uses for state and parameter names (CRC-32 of the UTF-8 text).
  static int StringToHash(const std::string& name);

  // ---- parameters (an unknown name logs "Parameter 'x' does not exist.") ----
  void SetTrigger(const std::string& name);
  void SetTrigger(int hash);
  void ResetTrigger(const std::string& name);
  void ResetTrigger(int hash);
  void SetBool(const std::string& name, bool value);
  void SetBool(int hash, bool value);
  bool GetBool(const std::string& name) const;
  bool GetBool(int hash) const;
  void SetFloat(const std::string& name, float value);
  void SetFloat(int hash, float value);
  float GetFloat(const std::string& name) const;
  float GetFloat(int hash) const;
  void SetInteger(const std::string& name, int value);
  void SetInteger(int hash, int value);
  int GetInteger(const std::string& name) const;
  int GetInteger(int hash) const;
  /// The controller's parameters (name, kind, name hash, defaults); empty without a controller.
  const std::vector<AnimatorControllerParameter>& parameters() const;
  int parameterCount() const { return static_cast<int>(parameters().size()); }
  AnimatorControllerParameter GetParameter(int index) const;

  // ---- states ----
  /// Switches `layer` (-1: the first layer that has the state) to `state` at once. With kKeepTime a
  /// state that is already playing goes on; otherwise it starts at `normalizedTime`.
  void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
  void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
  /// Cross-fades to `state` over `seconds`, starting it at `fixedTime` seconds.
  void CrossFadeInFixedTime(const std::string& state, float seconds, int layer = -1, float fixedTime = 0.0f);
  /// Cross-fades over `normalizedDuration` passes of the current state, starting at `normalizedTime`.
  void CrossFade(const std::string& state, float normalizedDuration, int layer = -1, float normalizedTime = 0.0f);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// The state being faded in; all zero outside a cross-fade.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  bool HasState(int layer, int stateHash) const;
  int layerCount() const { return static_cast<int>(layers_.size()); }
  std::string GetLayerName(int layer) const;
  int GetLayerIndex(const std::string& name) const;
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // ---- playback ----
  /// Playback rate of every layer; 0 freezes the pose.
  float speed() const { return speed_; }
  void set_speed(float s) { speed_ = s; }
  AnimatorControllerRef controller() const { return controller_; }
  /// Binds a controller and starts it from its default states (null unbinds).
  void set_controller(AnimatorControllerRef c);
  /// Steps by `deltaTime` seconds (× speed) and writes the pose; the engine calls it every frame.
  void Update(float deltaTime);
  /// Finds the animated objects again (after children were added or replaced) and re-reads their
  /// default values; states and parameters are kept.
  void Rebind();
  bool isInitialized() const { return controller_ != nullptr; }

  /// Steps every enabled animator of the running scene (Stage::Animate).
  static void UpdateAll();

  static void Reflect(TypeBuilder<Animator>& t);
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // ---- designer fields ----
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  bool keepAnimatorStateOnDisable = false;

 private:
  /// What a slot animates: bound once (Rebind), read only when binding and for switched defaults.
  struct Slot {
    std::string path, type, property;
    const AnimProperty* prop = nullptr;
    Json defaultValue;
  };
  /// What every step reads of a slot, kept small and together so a step over many animators stays in
  /// cache: the accessor, how it blends, which of `targets_` it acts on, its bound float default.
  struct SlotRun {
    const AnimProperty* prop = nullptr;
    int target = 0;
    float defaultFloat = 0;
    AnimValueKind kind = AnimValueKind::Float;
  };
  /// A pose by slot. Switched values point at the clips' keys or the slots' defaults; a live value
  /// read for a blend is kept in `live`.
  struct Pose {
    struct Cell {
      const Json* d = nullptr;
      float f = 0;
      uint8_t has = 0;
    };
    std::vector<Cell> c;  // by slot
    std::vector<Json> live;
    void Clear(size_t n);
  };
  struct Layer {
    int state = 0;
    double time = 0;
    int next = -1;
    double nextTime = 0;
    float fadeDuration = 0;
    float fadeElapsed = 0;
    float weight = 1;
  };

  void ResetStates();
  int Param(const std::string& name, AnimatorControllerParameterType want, const char* what) const;
  int Param(int hash, AnimatorControllerParameterType want, const char* what) const;
  float StateSpeed(const AnimatorState& s) const;
  void StepLayer(size_t li, float dt);
  bool ConditionsHold(const AnimatorStateTransition& t) const;
  void StartTransition(Layer& L, const AnimatorControllerLayer& CL, const AnimatorStateTransition& t, float curLength);
  void PlayIndex(size_t li, int state, float normalizedTime);
  bool FindState(const std::string& name, int hash, int layer, size_t& li, int& state) const;
  AnimatorStateInfo Info(size_t li, int state, double time) const;
  void Sample(const AnimatorState& s, const std::vector<int>* curveSlots, double time, Pose& out) const;
  void ResolveTargets();
  void Blend(Pose& into, const Pose& over, float w) const;
  void ApplyPose();
  Json LiveValue(size_t k) const;
  float LiveFloat(size_t k) const;

  AnimatorControllerRef controller_;
  float speed_ = 1.0f;
  std::vector<Layer> layers_;
  std::vector<float> floats_;
  std::vector<int> ints_;
  std::vector<uint8_t> bools_;  // bools and triggers
  std::vector<Slot> slots_;
  std::vector<SlotRun> run_;       // by slot
  std::vector<Ref<Object>> targets_;  // the distinct objects the slots act on
  std::vector<Object*> live_;      // targets_ as they are this step (null: gone)
  std::unordered_map<const AnimationClip*, std::vector<int>> clipSlots_;
  /// By layer and state: the slot of each curve of the state's clip (null: a clip not bound).
  std::vector<std::vector<const std::vector<int>*>> stateSlots_;
  Pose result_, layerPose_, next_;  // kept from frame to frame, so a step allocates nothing
  unsigned bindings_ = 0;  // Rebinds so far: a pose belongs to the binding it was made for
  bool bound_ = false;
  bool awake_ = false;
  bool wasDisabled_ = false;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorUpdateMode, Normal, UnscaledTime)
