#pragma once
// An animation state machine as authored: parameters, layers of states, transitions between them.
//
// File format (JSON, under content/anim/):
//   { "parameters": [ { "name": "toIdle", "type": "trigger" },
//                     { "name": "isIn", "type": "bool", "default": false },
//                     { "name": "random", "type": "float", "default": 0 },
//                     { "name": "combo", "type": "int", "default": 0 } ],
//     "layers": [ {
//       "name": "Base Layer", "weight": 1, "defaultState": "idle",      // default: the first state
//       "states": [
//         { "name": "idle", "clip": "anim/player_idle.json",            // or an inline clip object; none: a 1 s empty state
//           "speed": 1, "speedParameter": "attackSpeed",                  // optional float multiplier
//           "loop": true,                                                 // default: the clip's own flag
//           "writeDefaults": true, "tag": "" } ],
//       "transitions": [
//         { "from": "idle", "to": "in",                                   // "from": "any" = from any state
//           "conditions": [ { "parameter": "toIn" },                      // trigger / bool: "if" (default) or "ifNot"
//                           { "parameter": "random", "mode": "greater", "threshold": 0.5 } ],
//           "hasExitTime": false, "exitTime": 0.75,                        // normalised time of the source state
//           "duration": 0.1, "fixedDuration": true,                       // cross-fade, seconds (or normalised)
//           "offset": 0,                                                  // normalised start in the destination
//           "canTransitionToSelf": true } ] } ] }                         // for "any" transitions
// Condition modes: if, ifNot, greater, less, equals, notEqual. A transition needs a condition or an
// exit time. Transitions from any state are tried before the current state's own, in file order.
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

enum class AnimatorControllerParameterType { Float = 1, Int = 3, Bool = 4, Trigger = 9 };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  /// Animator::StringToHash(name).
  int nameHash = 0;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If = 1, IfNot = 2, Greater = 3, Less = 4, Equals = 6, NotEqual = 7 };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  int parameter = -1;  // index into the controller's parameters
  float threshold = 0;
};

struct AnimatorStateTransition {
  int destination = -1;  // state index in the layer
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 0.75f;
  float duration = 0;
  bool hasFixedDuration = true;
  float offset = 0;
  bool canTransitionToSelf = true;
};

struct AnimatorState {
  std::string name;
  int nameHash = 0;      // of the name
  int fullPathHash = 0;  // of "Layer.State"
  int tagHash = 0;
  std::string tag;
  AnimationClipRef motion;  // null: an empty state
  float speed = 1;
  int speedParameter = -1;  // float parameter multiplying the speed, -1 for none
  bool loop = false;
  bool writeDefaultValues = true;
  std::vector<AnimatorStateTransition> transitions;
  /// Seconds of one pass (a clip of no length counts as one frame; an empty state as 1 s).
  float length() const;
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorStateTransition> anyStateTransitions;
  int FindState(const std::string& name) const;
  int FindState(int hash) const;  // short name or full path hash
};

class AnimatorController;
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

class AnimatorController {
 public:
  /// Loads (once, cached) a controller from a content path; throws DataError naming the file and place.
  static AnimatorControllerRef Load(const std::string& contentPath);
  /// A controller from parsed JSON (clips by path are loaded relative to the content root).
  static AnimatorControllerRef FromJson(const std::string& file, const Json& doc);
  static void ClearCache();

  const std::string& name() const { return name_; }
  /// The content path it was loaded from ("" when built from JSON in memory).
  const std::string& path() const { return path_; }
  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorControllerLayer>& layers() const { return layers_; }
  /// Parameter index by name or name hash; -1 when absent.
  int FindParameter(const std::string& name) const;
  int FindParameter(int hash) const;
  /// Every distinct clip of every state.
  std::vector<AnimationClipRef> animationClips() const;

 private:
  std::string name_, path_;
  std::vector<AnimatorControllerParameter> parameters_;
  std::vector<AnimatorControllerLayer> layers_;
};

/// A controller field: its content path; null or "" for none.
template <>
struct FieldCodec<AnimatorControllerRef> {
  static void Read(const Json& j, AnimatorControllerRef& v, ReadContext& c);
  static Json Write(const AnimatorControllerRef& v, const WriteContext&) {
    return v && !v->path().empty() ? Json(v->path()) : Json(nullptr);
  }
};

}  // namespace engine
