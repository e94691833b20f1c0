#pragma once
// Keyframed animation of an object tree: curves on the properties of the object and its children
// (see AnimBinding for what can be animated) and events that call a named method at a time.
//
// File format (JSON, under content/anim/):
//   { "length": 0.5,                 // seconds; default: the last key or event time
//     "loop": false,                 // a looping clip wraps; states may override it
//     "curves": [
//       { "path": "Body/Arm",        // child path from the animated object; "" is the object itself
//         "type": "Transform",       // "Transform", "GameObject" or a registered component type
//         "property": "localEulerAngles.z",
//         "interp": "linear",        // "linear" (default), "smooth" or "constant" (stepped)
//         "keys": [[0, 0], [0.25, 30], [0.5, 0, 0, 0]] },   // [time, value(, inTangent, outTangent)]
//       { "path": "Hat", "type": "GameObject", "property": "active", "keys": [[0, true], [0.3, false]] },
//       { "path": "", "type": "SpriteRenderer", "property": "sprite", "keys": [[0, "art/a.svg"], [0.2, "art/b.svg"]] },
//       { "path": "", "type": "SpriteRenderer", "property": "color",   // colour keys become .r .g .b .a curves
//         "keys": [[0, "#FFFFFF"], [0.1, "#C23B2E80"]] } ],
//     "events": [ { "time": 0.3, "function": "ShowWeapon" }, { "time": 0.4, "function": "Hit", "parameter": 2 } ] }
// Numbers blend between keys; other values (booleans, strings, paths) switch at their key's time.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimBinding.h"
#include "engine/core/AnimationCurve.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class GameObject;
class AnimationClip;
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

struct AnimationEvent {
  float time = 0;
  std::string functionName;
  /// Passed to a method that takes one value; null for none.
  Json parameter;
};

/// One animated property of one object in the tree.
struct AnimationCurveBinding {
  std::string path;
  std::string type;
  std::string property;
  const AnimProperty* binding = nullptr;
  AnimationCurve curve;                          // floats
  bool stepped = false;                          // floats that hold until the next key
  std::vector<std::pair<float, Json>> values;    // discrete keys, by time
  bool discrete() const { return binding && binding->kind == AnimValueKind::Discrete; }
};

class AnimationClip {
 public:
  /// Loads (once, cached) a clip from a content path; throws DataError naming the file and place.
  static AnimationClipRef Load(const std::string& contentPath);
  /// A clip from parsed JSON; `file` names it in errors, `name` is the clip's name.
  static AnimationClipRef FromJson(const std::string& file, const Json& doc, const std::string& name);
  /// Drops the cache (tests).
  static void ClearCache();

  const std::string& name() const { return name_; }
  /// Seconds.
  float length() const { return length_; }
  bool isLooping() const { return loop_; }
  const std::vector<AnimationCurveBinding>& curves() const { return curves_; }
  const std::vector<AnimationEvent>& events() const { return events_; }

  /// Clip time for a time `t` since the start (wrapped when looping, else held at the ends).
  float ClipTime(double t, bool looping) const;
  /// Value of float curve `i` at clip time `t`.
  float EvaluateFloat(size_t i, float t) const;
  /// Value of discrete curve `i` at clip time `t`.
  const Json& EvaluateDiscrete(size_t i, float t) const;
  /// Poses `root` and its children at clip time `t` (wrapped or held), without events.
  void SampleAnimation(GameObject* root, double t) const;
  /// Fires, on `root`'s components, the events whose time falls in [from, to) of unwrapped play time
  /// (every pass of a looping clip). Nothing when to <= from.
  void FireEvents(GameObject* root, double from, double to, bool looping) const;

 private:
  std::string name_;
  float length_ = 0;
  bool loop_ = false;
  std::vector<AnimationCurveBinding> curves_;
  std::vector<AnimationEvent> events_;  // by time
};

}  // namespace engine
