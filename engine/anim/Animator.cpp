/*
 * Advances each enabled animator's state machine and writes the resulting pose onto its object
 * tree. Rebind first merges the curves of the controller's clips into slots, and `slots_`, `run_`
 * and the cells of a Pose all share that slot index. On every step Update runs StepLayer for each
 * layer in order, which moves time on, fires clip events and may take a transition. ApplyPose then
 * samples the states, blends them layer by layer and sets the properties. Event handlers and
 * property setters can call back into the same animator, so both stages check what is still there
 * after such calls.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// A function-local static is built on first use, so the list exists whatever order the program's
// other statics are constructed in.
EnabledList<Animator>& Enabled() {
  static EnabledList<Animator> v;
  return v;
}

// Entry i is the outcome of pushing byte i through eight shift steps of the reflected CRC-32
// polynomial, so StringToHash needs one look-up per byte. For i = 128, seven plain shifts leave 1
// and the eighth gives 0xEDB88320.
const std::array<uint32_t, 256>& CrcTable() {
  static const std::array<uint32_t, 256> t = [] {
    std::array<uint32_t, 256> a{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      a[i] = c;
    }
    return a;
  }();
  return t;
}

const char* KindName(AnimatorControllerParameterType t) {
  switch (t) {
    case AnimatorControllerParameterType::Float: return "a float";
    case AnimatorControllerParameterType::Int: return "an int";
    case AnimatorControllerParameterType::Bool: return "a bool";
    default: return "a trigger";
  }
}
}  // namespace

// The register starts as all ones and is inverted at the end, as standard CRC-32 does. Hashes
// above 0x7FFFFFFF come out negative as an int, so compare them for equality only and don't treat
// a negative hash as "not found".
int Animator::StringToHash(const std::string& name) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char ch : name) c = CrcTable()[(c ^ ch) & 0xFF] ^ (c >> 8);
  return static_cast<int>(c ^ 0xFFFFFFFFu);
}

// The info carries hashes and no text, so both spellings of the name are tested by hashing the
// argument once.
bool AnimatorStateInfo::IsName(const std::string& name) const {
  int h = Animator::StringToHash(name);
  return h == shortNameHash || h == fullPathHash;
}
bool AnimatorStateInfo::IsTag(const std::string& tag) const { return Animator::StringToHash(tag) == tagHash; }

// `controller` goes through its setter so that assigning it here also resets the states and marks
// the binding stale. The casts pick the string overloads, because the bare method names are
// ambiguous.
void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Property<AnimatorControllerRef>("controller", &Animator::controller, &Animator::set_controller)
      .Property<float>("speed", &Animator::speed, &Animator::set_speed)
      .Field("updateMode", &Animator::updateMode)
      .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable)
      .Method("Rebind", &Animator::Rebind)
      .Method("SetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTrigger))
      .Method("ResetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::ResetTrigger));
}

// ---- lifecycle ----

void Animator::Awake() {
  // From now on set_controller binds at once; before this it only stores the controller and resets
  // the states.
  awake_ = true;
  // Bound here, not when the controller field is read: by now the whole object tree has been built.
  if (controller_ && !bound_) Rebind();
}

// The reset waits for the enable that follows a disable, so states and parameters stay readable
// while the animator is off. The first enable resets nothing, which keeps parameters set before
// it.
void Animator::OnEnable() {
  if (wasDisabled_ && !keepAnimatorStateOnDisable) ResetStates();
  wasDisabled_ = false;
  Enabled().Add(this);
}

void Animator::OnDisable() {
  wasDisabled_ = true;
  Enabled().Remove(this);
}

void Animator::UpdateAll() {
  // Stepping an animator can enable, disable or destroy others, so the loop walks a copy. The
  // check below skips those that were switched off earlier in this same pass.
  const auto list = Enabled().Snapshot();
  for (auto& r : list) {
    Animator* a = r.get();
    if (!a || !a->isActiveAndEnabled()) continue;
    float dt = a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    Component::SafeCall(a, "Animator.Update", [a, dt] { a->Update(dt); });
  }
}

// Assigning a controller restarts everything, even if it is the one already in use. With null,
// ResetStates leaves `layers_` empty, which makes Update return at once.
void Animator::set_controller(AnimatorControllerRef c) {
  controller_ = std::move(c);
  bound_ = false;
  ResetStates();
  if (controller_ && awake_) Rebind();
}

// Gives every parameter an entry in all three arrays, so one parameter index works in whichever
// array its type uses. Play state and parameter values are lost here; the slots are left alone.
void Animator::ResetStates() {
  layers_.clear();
  floats_.clear();
  ints_.clear();
  bools_.clear();
  if (!controller_) return;
  for (auto& p : controller_->parameters()) {
    floats_.push_back(p.defaultFloat);
    ints_.push_back(p.defaultInt);
    // A trigger starts unset whatever default the controller gives it.
    bools_.push_back(p.type == AnimatorControllerParameterType::Trigger ? 0 : p.defaultBool);
  }
  for (auto& l : controller_->layers()) {
    Layer L;
    // The other Layer fields keep their initial values: time 0 and `next` -1, which means no fade
    // is running.
    L.state = l.defaultState;
    L.weight = l.defaultWeight;
    layers_.push_back(L);
  }
}

// Builds the slots from scratch. Curves of different clips that animate the same property at the
// same path share one slot, so if two clips both switch "Hat" active, their curves get the same
// index and can be blended. `layers_` and the parameter arrays are not touched.
void Animator::Rebind() {
  slots_.clear();
  run_.clear();
  targets_.clear();
  live_.clear();
  clipSlots_.clear();
  stateSlots_.clear();
  // Tells an ApplyPose that is still running further up the stack that its slot indices no longer
  // apply.
  ++bindings_;
  // Set before the early return, so Update does not try to bind again on each step when there is
  // nothing to bind to.
  bound_ = true;
  if (!controller_ || !gameObject()) return;
  for (const AnimationClipRef& clip : controller_->animationClips()) {
    // Parallel to the clip's curves: entry i is the slot of curve i.
    std::vector<int> map;
    for (const auto& b : clip->curves()) {
      int found = -1;
      for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].path == b.path && slots_[i].type == b.type && slots_[i].property == b.property &&
            slots_[i].prop == b.binding) {
          found = static_cast<int>(i);
          break;
        }
      if (found < 0) {
        Slot s;
        s.path = b.path;
        s.type = b.type;
        s.property = b.property;
        s.prop = b.binding;
        Transform* t = b.path.empty() ? transform() : transform()->Find(b.path);
        Object* target = t ? AnimBinding::TargetOn(t->gameObject(), b.type) : nullptr;
        // Without a target or an accessor no slot is made and `found` stays -1.
        if (target && s.prop) {
          SlotRun r;
          r.prop = s.prop;
          r.kind = s.prop->kind;
          r.target = -1;
          // Slots on the same object share one entry of `targets_`, so ResolveTargets looks each
          // object up once per call, however many of its properties are animated.
          for (size_t i = 0; i < targets_.size() && r.target < 0; ++i)
            if (targets_[i].get() == target) r.target = static_cast<int>(i);
          if (r.target < 0) {
            r.target = static_cast<int>(targets_.size());
            targets_.emplace_back(target);
          }
          // The default is what the object holds at this moment, so a Rebind in the middle of an
          // animation takes the posed values as the new defaults.
          if (r.kind == AnimValueKind::Float) r.defaultFloat = s.prop->GetFloat(target);
          else s.defaultValue = s.prop->getValue(target);
          found = static_cast<int>(slots_.size());
          // Both pushes must stay together: `slots_[k]` and `run_[k]` describe the same slot.
          slots_.push_back(std::move(s));
          run_.push_back(r);
        }
      }
      map.push_back(found);  // -1: nothing at that path; the curve is skipped
    }
    clipSlots_[clip.get()] = std::move(map);
  }
  live_.assign(targets_.size(), nullptr);
  for (const AnimatorControllerLayer& layer : controller_->layers()) {
    // These are pointers to the vectors inside `clipSlots_`. They stay valid because unordered_map
    // does not move its elements and nothing is added after this point; clearing one container
    // requires clearing the other, as the top of this method does.
    std::vector<const std::vector<int>*> byState;
    for (const AnimatorState& state : layer.states) {
      auto it = state.motion ? clipSlots_.find(state.motion.get()) : clipSlots_.end();
      byState.push_back(it != clipSlots_.end() ? &it->second : nullptr);
    }
    stateSlots_.push_back(std::move(byState));
  }
}

// ---- parameters ----

int Animator::Param(const std::string& name, AnimatorControllerParameterType want, const char* what) const {
  // Without a controller each name counts as unknown: the caller gets the warning and -1.
  int i = controller_ ? controller_->FindParameter(name) : -1;
  if (i < 0) {
    Debug::LogWarning(fmt::format("Parameter '{}' does not exist.", name));
    return -1;
  }
  auto type = controller_->parameters()[static_cast<size_t>(i)].type;
  // Bools and triggers both live in `bools_`, so either kind of call works on either kind of
  // parameter. Other mismatches are refused, not converted: SetFloat on an int parameter warns and
  // changes nothing.
  bool flagWanted = want == AnimatorControllerParameterType::Bool || want == AnimatorControllerParameterType::Trigger;
  bool flagHave = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
  if (type != want && !(flagWanted && flagHave)) {
    Debug::LogWarning(fmt::format("{}: parameter '{}' is {}, not {}.", what, name, KindName(type), KindName(want)));
    return -1;
  }
  return i;
}

int Animator::Param(int hash, AnimatorControllerParameterType want, const char* what) const {
  int i = controller_ ? controller_->FindParameter(hash) : -1;
  if (i < 0) {
    Debug::LogWarning(fmt::format("Parameter 'Hash {}' does not exist.", hash));
    return -1;
  }
  // Going on by name applies the same type rule and warning text as the string overload, at the
  // cost of a second look-up.
  return Param(controller_->parameters()[static_cast<size_t>(i)].name, want, what);
}

// Defines the whole set of accessors once per key type; Param's overloads absorb the difference
// between a name and a hash. When Param refuses, setters do nothing and getters return false or 0.
// SetTrigger only raises a flag, which stays up until ResetTrigger, a reset of the states or
// StartTransition lowers it.
#define ANIM_PARAM_SETTERS(Key)                                                                      \
  void Animator::SetTrigger(Key k) {                                                                 \
    int i = Param(k, AnimatorControllerParameterType::Trigger, "SetTrigger");                        \
    if (i >= 0) bools_[static_cast<size_t>(i)] = 1;                                                  \
  }                                                                                                  \
  void Animator::ResetTrigger(Key k) {                                                               \
    int i = Param(k, AnimatorControllerParameterType::Trigger, "ResetTrigger");                      \
    if (i >= 0) bools_[static_cast<size_t>(i)] = 0;                                                  \
  }                                                                                                  \
  void Animator::SetBool(Key k, bool v) {                                                            \
    int i = Param(k, AnimatorControllerParameterType::Bool, "SetBool");                              \
    if (i >= 0) bools_[static_cast<size_t>(i)] = v;                                                  \
  }                                                                                                  \
  bool Animator::GetBool(Key k) const {                                                              \
    int i = Param(k, AnimatorControllerParameterType::Bool, "GetBool");                              \
    return i >= 0 && bools_[static_cast<size_t>(i)];                                                 \
  }                                                                                                  \
  void Animator::SetFloat(Key k, float v) {                                                          \
    int i = Param(k, AnimatorControllerParameterType::Float, "SetFloat");                            \
    if (i >= 0) floats_[static_cast<size_t>(i)] = v;                                                 \
  }                                                                                                  \
  float Animator::GetFloat(Key k) const {                                                            \
    int i = Param(k, AnimatorControllerParameterType::Float, "GetFloat");                            \
    return i >= 0 ? floats_[static_cast<size_t>(i)] : 0.0f;                                          \
  }                                                                                                  \
  void Animator::SetInteger(Key k, int v) {                                                          \
    int i = Param(k, AnimatorControllerParameterType::Int, "SetInteger");                            \
    if (i >= 0) ints_[static_cast<size_t>(i)] = v;                                                   \
  }                                                                                                  \
  int Animator::GetInteger(Key k) const {                                                            \
    int i = Param(k, AnimatorControllerParameterType::Int, "GetInteger");                            \
    return i >= 0 ? ints_[static_cast<size_t>(i)] : 0;                                               \
  }
ANIM_PARAM_SETTERS(const std::string&)
ANIM_PARAM_SETTERS(int)
#undef ANIM_PARAM_SETTERS

const std::vector<AnimatorControllerParameter>& Animator::parameters() const {
  // Gives the returned reference something to refer to when there is no controller.
  static const std::vector<AnimatorControllerParameter> none;
  return controller_ ? controller_->parameters() : none;
}

AnimatorControllerParameter Animator::GetParameter(int index) const {
  const auto& p = parameters();
  // A bad index gives a warning and a default-constructed parameter.
  if (index < 0 || index >= static_cast<int>(p.size())) {
    Debug::LogWarning(fmt::format("Animator.GetParameter: index {} out of range", index));
    return {};
  }
  return p[static_cast<size_t>(index)];
}

// ---- states ----

bool Animator::FindState(const std::string& name, int hash, int layer, size_t& li, int& state) const {
  // A negative `layer` searches all layers and the first match wins; a layer number past the end
  // matches none. An empty `name` means the look-up goes by `hash`. `li` and `state` are written
  // only when the result is true, so callers must not read them otherwise.
  if (!controller_) return false;
  const auto& layers = controller_->layers();
  for (size_t i = 0; i < layers.size(); ++i) {
    if (layer >= 0 && static_cast<int>(i) != layer) continue;
    int s = name.empty() ? layers[i].FindState(hash) : layers[i].FindState(name);
    if (s >= 0) {
      li = i;
      state = s;
      return true;
    }
  }
  return false;
}

void Animator::PlayIndex(size_t li, int state, float normalizedTime) {
  Layer& L = layers_[li];
  const AnimatorState& s = controller_->layers()[li].states[static_cast<size_t>(state)];
  // Negative infinity is kKeepTime. A state that is already playing with no fade running is left
  // alone; in other cases the state starts at 0, also when it is the source or the target of a
  // running fade.
  if (std::isinf(normalizedTime) && normalizedTime < 0) {
    if (L.state == state && L.next < 0) return;
    normalizedTime = 0;
  }
  L.state = state;
  // Turns passes into seconds: 0.5 for a state 2 seconds long starts it at 1.0.
  L.time = static_cast<double>(normalizedTime) * s.length();
  // Drops any fade in progress.
  L.next = -1;
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
  size_t li;
  int s;
  if (!FindState(state, 0, layer, li, s)) {
    Debug::LogWarning(fmt::format("Animator.GotoState: State could not be found ({})", state));
    return;
  }
  PlayIndex(li, s, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  size_t li;
  int s;
  // The empty name makes FindState go by the hash.
  if (!FindState("", stateHash, layer, li, s)) {
    Debug::LogWarning(fmt::format("Animator.GotoState: State could not be found (hash {})", stateHash));
    return;
  }
  PlayIndex(li, s, normalizedTime);
}

void Animator::CrossFadeInFixedTime(const std::string& state, float seconds, int layer, float fixedTime) {
  size_t li;
  int s;
  if (!FindState(state, 0, layer, li, s)) {
    Debug::LogWarning(fmt::format("Animator.GotoState: State could not be found ({})", state));
    return;
  }
  if (seconds <= 0) {
    // PlayIndex expects passes, so the seconds are divided by the state's length: 0.5 seconds into
    // a 2 second state is passed as 0.25.
    PlayIndex(li, s, fixedTime / controller_->layers()[li].states[static_cast<size_t>(s)].length());
    return;
  }
  Layer& L = layers_[li];
  // Calling for C while A fades to B makes B the source at its present time, and whatever share A
  // still had in the pose goes at once.
  if (L.next >= 0) {  // a fade in progress ends where it is
    L.state = L.next;
    L.time = L.nextTime;
  }
  L.next = s;
  L.nextTime = fixedTime;
  L.fadeDuration = seconds;
  L.fadeElapsed = 0;
}

void Animator::CrossFade(const std::string& state, float normalizedDuration, int layer, float normalizedTime) {
  size_t li;
  int s;
  if (!FindState(state, 0, layer, li, s)) {
    Debug::LogWarning(fmt::format("Animator.GotoState: State could not be found ({})", state));
    return;
  }
  const auto& CL = controller_->layers()[li];
  // The duration is measured in passes of the state being left: 0.25 of a 2 second state is a fade
  // of 0.5 seconds. If a fade is already running, that is the fade's source, not its target.
  float curLen = CL.states[static_cast<size_t>(layers_[li].state)].length();
  // Passes on the layer that was found, not the `layer` argument, so the second search lands on
  // the same layer. The start time is scaled by the target state's own length.
  CrossFadeInFixedTime(state, normalizedDuration * curLen, static_cast<int>(li),
                       normalizedTime * CL.states[static_cast<size_t>(s)].length());
}

AnimatorStateInfo Animator::Info(size_t li, int state, double time) const {
  AnimatorStateInfo info;
  const AnimatorState& s = controller_->layers()[li].states[static_cast<size_t>(state)];
  info.fullPathHash = s.fullPathHash;
  info.shortNameHash = s.nameHash;
  info.tagHash = s.tagHash;
  info.length = s.length();
  // Not wrapped: 2.5 seconds into a 1 second loop gives 2.5, two full passes and a half.
  info.normalizedTime = static_cast<float>(time / info.length);
  info.speed = s.speed;
  // A negative `speedParameter` means the state has none. The two factors are reported apart, and
  // the animator's own speed is in neither.
  info.speedMultiplier = s.speedParameter >= 0 ? floats_[static_cast<size_t>(s.speedParameter)] : 1.0f;
  info.loop = s.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || layer >= layerCount()) {
    Debug::LogWarning(fmt::format("Animator: no layer {}", layer));
    return {};
  }
  const Layer& L = layers_[static_cast<size_t>(layer)];
  return Info(static_cast<size_t>(layer), L.state, L.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  // Unlike GetCurrentAnimatorStateInfo, a bad layer gives the default info without a warning.
  if (layer < 0 || layer >= layerCount()) return {};
  const Layer& L = layers_[static_cast<size_t>(layer)];
  if (L.next < 0) return {};
  return Info(static_cast<size_t>(layer), L.next, L.nextTime);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<size_t>(layer)].next >= 0;
}

bool Animator::HasState(int layer, int stateHash) const {
  return controller_ && layer >= 0 && layer < layerCount() &&
         controller_->layers()[static_cast<size_t>(layer)].FindState(stateHash) >= 0;
}

std::string Animator::GetLayerName(int layer) const {
  // The controller needs no null check: without one `layers_` is empty, so layerCount() is 0 and
  // the range test fails first.
  return layer >= 0 && layer < layerCount() ? controller_->layers()[static_cast<size_t>(layer)].name : std::string();
}

int Animator::GetLayerIndex(const std::string& name) const {
  for (int i = 0; i < layerCount(); ++i)
    if (controller_->layers()[static_cast<size_t>(i)].name == name) return i;
  return -1;
}

float Animator::GetLayerWeight(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[static_cast<size_t>(layer)].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // Layer 0 is refused because ApplyPose gives it full weight in any case.
  if (layer > 0 && layer < layerCount()) layers_[static_cast<size_t>(layer)].weight = Mathf::Clamp01(weight);
}

// ---- stepping ----

float Animator::StateSpeed(const AnimatorState& s) const {
  // A negative product plays the state backwards and 0 holds it; a speed of 2 with a parameter of
  // 0.5 gives the normal rate.
  return s.speed * (s.speedParameter >= 0 ? floats_[static_cast<size_t>(s.speedParameter)] : 1.0f);
}

// Every condition must hold. With no conditions the result is true, so such a transition depends
// on its exit time alone.
bool Animator::ConditionsHold(const AnimatorStateTransition& t) const {
  for (const auto& c : t.conditions) {
    auto i = static_cast<size_t>(c.parameter);
    auto type = controller_->parameters()[i].type;
    // All types are compared as floats, so one threshold field serves them all. Ints beyond 2^24
    // may be rounded on the way.
    float v = type == AnimatorControllerParameterType::Float ? floats_[i]
              : type == AnimatorControllerParameterType::Int ? static_cast<float>(ints_[i])
                                                             : static_cast<float>(bools_[i]);
    bool ok;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v != 0; break;
      case AnimatorConditionMode::IfNot: ok = v == 0; break;
      // Greater and Less are strict: a value equal to the threshold meets neither.
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
      default: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::StartTransition(Layer& L, const AnimatorControllerLayer& CL, const AnimatorStateTransition& t,
                               float curLength) {
  // Only the triggers tested by the transition being taken are used up; others stay set for later
  // steps.
  for (const auto& c : t.conditions)
    if (controller_->parameters()[static_cast<size_t>(c.parameter)].type == AnimatorControllerParameterType::Trigger)
      bools_[static_cast<size_t>(c.parameter)] = 0;
  const AnimatorState& dst = CL.states[static_cast<size_t>(t.destination)];
  double dstTime = static_cast<double>(t.offset) * dst.length();
  // A duration that is not fixed is a share of the state being left: 0.25 of a 0.8 second state
  // fades for 0.2 seconds.
  float duration = t.hasFixedDuration ? t.duration : t.duration * curLength;
  // With no duration the switch is complete at once. The fade fields keep old values, which is
  // harmless because they are read only while `next` is 0 or more.
  if (duration <= 0) {
    L.state = t.destination;
    L.time = dstTime;
    L.next = -1;
    return;
  }
  L.next = t.destination;
  L.nextTime = dstTime;
  L.fadeDuration = duration;
  L.fadeElapsed = 0;
}

// Moves one layer on by `dt`, which already includes the animator's speed. At most one transition
// is taken per step, and the state it leads to first advances on the next step.
void Animator::StepLayer(size_t li, float dt) {
  Layer& L = layers_[li];
  const AnimatorControllerLayer& CL = controller_->layers()[li];
  const AnimatorState& cur = CL.states[static_cast<size_t>(L.state)];
  // A layer above the base with zero weight still advances and changes state, but its clips'
  // events stay silent.
  const bool events = li == 0 || L.weight > 0;
  const double prev = L.time;
  L.time += static_cast<double>(dt) * StateSpeed(cur);
  // The window runs from the old time up to but not including the new one, so an event on the
  // boundary fires once, in the next step. Playing backwards gives a window that ends before it
  // starts, and FireEvents then does nothing.
  if (events && cur.motion) cur.motion->FireEvents(gameObject(), prev, L.time, cur.loop);
  if (!IsAlive() || layers_.empty()) return;  // an event handler may have unbound or destroyed us

  // While a fade runs both states advance and no transition is tested, not even on the step that
  // finishes the fade; only calls such as Play or CrossFade can break in.
  if (L.next >= 0) {
    const AnimatorState& nx = CL.states[static_cast<size_t>(L.next)];
    const double pn = L.nextTime;
    L.nextTime += static_cast<double>(dt) * StateSpeed(nx);
    if (events && nx.motion) nx.motion->FireEvents(gameObject(), pn, L.nextTime, nx.loop);
    if (!IsAlive() || layers_.empty()) return;
    // Counted in the animator's time without the states' own speeds. The absolute value lets a
    // fade finish when the animator runs backwards.
    L.fadeElapsed += std::fabs(dt);
    if (L.fadeElapsed >= L.fadeDuration) {
      L.state = L.next;
      L.time = L.nextTime;
      L.next = -1;
    }
    return;
  }

  const float len = cur.length();
  const double prevN = prev / len, curN = L.time / len;
  auto exitReached = [&](const AnimatorStateTransition& t) {
    if (!t.hasExitTime) return true;
    if (curN < t.exitTime) return false;
    // Once reached, the exit stays open for a state that does not loop, and for exit times of 1 or
    // more, which count total passes: 2.5 opens halfway through the third pass.
    if (!cur.loop || t.exitTime >= 1.0f) return true;
    // A looping state offers its exit once per pass, from the exit time to the end of that pass.
    double frac = curN - std::floor(curN);
    // With an exit time of 0.75, going from 1.1 to 1.2 passes gives false and reaching 1.8 gives
    // true. The second test catches a step that jumps over the window: from 0.7 to 1.1 the
    // fraction is only 0.1, but a pass has ended in between.
    return frac >= t.exitTime || std::floor(curN) > std::floor(prevN);
  };
  // These come before the state's own transitions, and within each list the first match wins, so
  // the order in the controller is the priority.
  for (const auto& t : CL.anyStateTransitions) {
    if (t.destination == L.state && !t.canTransitionToSelf) continue;
    if (exitReached(t) && ConditionsHold(t)) {
      StartTransition(L, CL, t, len);
      return;
    }
  }
  for (const auto& t : cur.transitions)
    if (exitReached(t) && ConditionsHold(t)) {
      StartTransition(L, CL, t, len);
      return;
    }
}

void Animator::Update(float deltaTime) {
  if (!controller_ || layers_.empty()) return;
  // Catches an animator that is stepped before Awake has bound its controller.
  if (!bound_) Rebind();
  float dt = deltaTime * speed_;
  // Layers step in order and share the parameters, so a trigger used up by layer 0 is already
  // clear when layer 1 tests it. The pose waits until all layers have settled on their states.
  for (size_t li = 0; li < layers_.size(); ++li) {
    StepLayer(li, dt);
    if (!IsAlive() || layers_.empty()) return;
  }
  ApplyPose();
}

// ---- pose ----

float Animator::LiveFloat(size_t k) const {
  const SlotRun& r = run_[k];
  Object* t = live_[static_cast<size_t>(r.target)];
  // What the object shows now is the starting point for a blend; if the object is gone, the bound
  // default stands in.
  return t ? r.prop->GetFloat(t) : r.defaultFloat;
}

Json Animator::LiveValue(size_t k) const {
  const SlotRun& r = run_[k];
  Object* t = live_[static_cast<size_t>(r.target)];
  return t ? r.prop->getValue(t) : slots_[k].defaultValue;
}

void Animator::ResolveTargets() {
  // These raw pointers hold only until foreign code runs, so ApplyPose calls this again after each
  // setter that may destroy objects.
  for (size_t i = 0; i < targets_.size(); ++i) live_[i] = targets_[i].get();
}

void Animator::Pose::Clear(size_t n) {
  // Resetting the cells is enough: old entries in `live` are reached only through the cells'
  // pointers. Leaving `live` at its size avoids rebuilding its Json values on every step.
  c.assign(n, Cell());
  if (live.size() != n) live.resize(n);
}

// Fills `out` with one state's pose at `time`. A cell whose `has` stays 0 means the state has no
// say over that slot, and Blend then leaves it as it was.
void Animator::Sample(const AnimatorState& s, const std::vector<int>* curveSlots, double time, Pose& out) const {
  const size_t n = slots_.size();
  out.Clear(n);
  if (s.motion) {
    if (curveSlots) {
      float ct = s.motion->ClipTime(time, s.loop);
      const auto& curves = s.motion->curves();
      for (size_t i = 0; i < curves.size(); ++i) {
        int slot = (*curveSlots)[i];
        if (slot < 0) continue;
        auto k = static_cast<size_t>(slot);
        // Points at the clip's own key instead of copying the Json, so the pose must not outlive
        // the clip.
        if (curves[i].discrete()) out.c[k].d = &s.motion->EvaluateDiscrete(i, ct);
        else out.c[k].f = s.motion->EvaluateFloat(i, ct);
        out.c[k].has = 1;
      }
    }
  }
  // Puts back what an earlier state changed and this one does not animate. It also runs for a
  // state without a clip, which then poses every slot at its default.
  if (s.writeDefaultValues)
    for (size_t k = 0; k < n; ++k)
      if (!out.c[k].has) {
        if (run_[k].kind == AnimValueKind::Float) out.c[k].f = run_[k].defaultFloat;
        else out.c[k].d = &slots_[k].defaultValue;
        out.c[k].has = 1;
      }
}

void Animator::Blend(Pose& into, const Pose& over, float w) const {
  for (size_t k = 0; k < slots_.size(); ++k) {
    if (!over.c[k].has) continue;
    if (run_[k].kind == AnimValueKind::Float) {
      // If nothing below has set the slot, the blend starts from the object's present value: from
      // 10 towards 20 at weight 0.25 gives 12.5.
      float a = into.c[k].has ? into.c[k].f : LiveFloat(k);
      into.c[k].f = a + (over.c[k].f - a) * w;
    } else if (w >= 0.5f || !into.c[k].has) {
      if (w >= 0.5f) {
        into.c[k].d = over.c[k].d;
      } else {
        into.live[k] = LiveValue(k);
        into.c[k].d = &into.live[k];
      }
    }
    into.c[k].has = 1;
  }
}

void Animator::ApplyPose() {
  if (slots_.empty()) return;
  // Blend may point `result_` at a value kept in `layerPose_`: copied into result_'s own keeping
  // below, before layerPose_ is sampled again for the next layer.
  ResolveTargets();
  const auto& layers = controller_->layers();
  // One layer outside a cross-fade (a crowd's usual step): its state's pose is sampled straight into
  // the result and blended in at full weight there, as the general way below does.
  const bool single = layers_.size() == 1 && layers_[0].next < 0;
  if (single) {
    const Layer& L = layers_[0];
    Sample(layers[0].states[static_cast<size_t>(L.state)], stateSlots_[0][static_cast<size_t>(L.state)], L.time,
           result_);
    for (size_t k = 0; k < slots_.size(); ++k) {
      Pose::Cell& c = result_.c[k];
      if (!c.has || run_[k].kind != AnimValueKind::Float) continue;
      const float a = LiveFloat(k);
      // Keeps the same arithmetic as Blend. In floats a + (x - a) need not equal x exactly, so
      // using the sample directly could give a slightly different value from the general way.
      c.f = a + (c.f - a) * 1.0f;
    }
  } else {
    result_.Clear(slots_.size());
  }
  for (size_t li = 0; !single && li < layers_.size(); ++li) {
    const Layer& L = layers_[li];
    float weight = li == 0 ? 1.0f : L.weight;
    // A layer without weight is not sampled, so it contributes nothing, not even its defaults.
    if (weight <= 0) continue;
    const auto& bound = stateSlots_[li];
    Sample(layers[li].states[static_cast<size_t>(L.state)], bound[static_cast<size_t>(L.state)], L.time, layerPose_);
    if (L.next >= 0) {
      Sample(layers[li].states[static_cast<size_t>(L.next)], bound[static_cast<size_t>(L.next)], L.nextTime, next_);
      // A fade 0.1 seconds into 0.4 shows a quarter of the new state.
      float w = L.fadeDuration > 0 ? Mathf::Clamp01(L.fadeElapsed / L.fadeDuration) : 1.0f;
      Blend(layerPose_, next_, w);
    }
    Blend(result_, layerPose_, weight);
    // Only `layerPose_` needs this treatment: `next_` is filled by Sample alone, whose pointers
    // lead to clip keys or slot defaults, and those stay put when the buffers are reused.
    for (size_t k = 0; k < slots_.size(); ++k)
      if (result_.c[k].d && result_.c[k].d == &layerPose_.live[k]) {
        result_.live[k] = layerPose_.live[k];
        result_.c[k].d = &result_.live[k];
      }
  }
  // Remembered so that a Rebind made inside a setter can be noticed below.
  const unsigned binding = bindings_;
  for (size_t k = 0; k < run_.size(); ++k) {
    // No layer had a say over this slot, so the property keeps its present value.
    if (!result_.c[k].has) continue;
    const SlotRun& r = run_[k];
    Object* t = live_[static_cast<size_t>(r.target)];
    if (!t) continue;
    if (r.kind == AnimValueKind::Float) {
      const AnimProperty* prop = r.prop;
      // If nothing was written no setter code has run, so the loop goes on without resolving the
      // targets again.
      if (!prop->SetFloatIfChanged(t, result_.c[k].f)) continue;
      // A designer field's setter is the component's own code: look again afterwards, as below.
      if (prop->direct == AnimProperty::Direct::None) {
        if (bindings_ != binding) return;
        ResolveTargets();
      }
    } else if (const Json& v = *result_.c[k].d; r.prop->getValue(t) != v) {
      const Json value = v;  // a setter's callbacks may rebind this animator or drop its clips
      const AnimProperty* prop = r.prop;
      prop->setValue(t, value);
      // Switching (a sprite, an object on or off) can run callbacks that destroy targets or rebind
      // this animator: a pose made for the old binding stops here (the next step poses the new
      // one); else look again at what is still there before the next slot.
      if (bindings_ != binding) return;
      ResolveTargets();
    }
  }
}

}  // namespace engine
