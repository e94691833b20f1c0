#pragma once
// One effect of a feedback sequence. Every kind shares: `label`, `active`, `delay` (seconds after the
// sequence is played) and `unscaledTime` (whether its delay and its run ignore the time scale).
// JSON: { "kind": "CameraShake", "label": "hit", "delay": 0, "unscaledTime": true, ...kind's fields }.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class FeedbackPlayer;

class Feedback {
 public:
  virtual ~Feedback() = default;
  /// The kind's name as written in JSON ("CameraShake", "Flash", ...).
  virtual const char* kind() const = 0;
  virtual std::unique_ptr<Feedback> Clone() const = 0;
  /// Runs the effect now (its delay has passed) for `owner`, at `position`, scaled by `intensity`.
  virtual void Play(FeedbackPlayer& owner, Vector3 position, float intensity) = 0;
  /// Ends whatever of the effect is still running.
  virtual void Stop() {}
  /// Seconds the effect takes once started (0 for instant ones).
  virtual float duration() const { return 0; }

  /// A new effect of the kind named; null when unknown.
  static std::unique_ptr<Feedback> Create(const std::string& kind);
  /// Reads one effect entry; fails through `c` on bad data.
  static std::unique_ptr<Feedback> FromJson(const Json& j, ReadContext& c);
  Json ToJson() const;

  std::string label;
  bool active = true;
  float delay = 0.0f;
  bool unscaledTime = false;

 protected:
  /// Reads one kind-specific key; false when the key is not the kind's.
  virtual bool ReadField(const std::string& key, const Json& v, ReadContext& c) = 0;
  virtual void WriteFields(Json& j) const = 0;
};

}  // namespace engine
