#pragma once
// Which properties animation clips and timelines can drive, by component type name and property name,
// so that modules add their own without engine/anim knowing their headers:
//
//   AnimBinding::RegisterFloat<SpriteRenderer>("SpriteRenderer", "color.a",
//       [](SpriteRenderer& s) { return s.color.a; }, [](SpriteRenderer& s, float a) { s.color.a = a; });
//
// Built in: "Transform" localPosition.x|y|z, localEulerAngles.x|y|z (degrees), localScale.x|y|z;
// "GameObject" active; any component's "enabled". Anything else falls back to the designer fields of
// the registered type (TypeRegistry): a numeric field blends ("speed"), one element of an array field
// blends ("color.a", "offset.y": x|r = 0, y|g = 1, z|b = 2, w|a = 3), any other field switches
// ("sprite": a content path, "text": a string).
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class GameObject;

/// A float blends between keys and states; a discrete value (any JSON) switches.
enum class AnimValueKind { Float, Discrete };

/// How to read and write one property on its target (a Component, or the GameObject for "GameObject").
/// The Transform axes and properties registered with plain functions are bound to typed accessors
/// once, so the animators' every-frame reads and writes call them directly; GetFloat/SetFloat take
/// that way when there is one and the general functions otherwise.
struct AnimProperty {
  enum class Direct : uint8_t { None, LocalPosition, LocalScale, LocalEuler, Plain };
  AnimValueKind kind = AnimValueKind::Float;
  Direct direct = Direct::None;
  int axis = 0;  // x, y, z for the Transform axes
  float (*plainGet)(Object*) = nullptr;
  void (*plainSet)(Object*, float) = nullptr;
  std::function<float(Object*)> getFloat;
  std::function<void(Object*, float)> setFloat;
  std::function<Json(Object*)> getValue;
  std::function<void(Object*, const Json&)> setValue;

  /// The float value on `o`.
  float GetFloat(Object* o) const;
  /// Writes the float value on `o`.
  void SetFloat(Object* o, float v) const;
  /// Writes `v` on `o` unless it holds `v` already (as GetFloat(o) != v, then SetFloat(o, v), reading
  /// the value once); answers whether it wrote.
  bool SetFloatIfChanged(Object* o, float v) const;
};

class AnimBinding {
 public:
  /// Registers a blended float property of components registered as `type`; replaces an earlier one.
  static void RegisterFloat(const std::string& type, const std::string& property, std::function<float(Object*)> get,
                            std::function<void(Object*, float)> set);
  template <class T, class G, class S>
  static void RegisterFloat(const std::string& type, const std::string& property, G get, S set) {
    if constexpr (std::is_empty_v<G> && std::is_default_constructible_v<G> && std::is_empty_v<S> &&
                  std::is_default_constructible_v<S>) {
      // Stateless accessors (the usual lambdas) become plain functions the animators call directly.
      RegisterFloat(
          type, property, +[](Object* o) { return static_cast<float>(G{}(*static_cast<T*>(o))); },
          +[](Object* o, float v) { S{}(*static_cast<T*>(o), v); });
    } else {
      RegisterFloat(
          type, property, std::function<float(Object*)>([get](Object* o) { return static_cast<float>(get(*static_cast<T*>(o))); }),
          std::function<void(Object*, float)>([set](Object* o, float v) { set(*static_cast<T*>(o), v); }));
    }
  }
  /// Registers a blended float property read and written by plain functions; replaces an earlier one.
  static void RegisterFloat(const std::string& type, const std::string& property, float (*get)(Object*),
                            void (*set)(Object*, float));
  /// Registers a switched property; values are the JSON written in the clip's keys.
  static void RegisterDiscrete(const std::string& type, const std::string& property, std::function<Json(Object*)> get,
                               std::function<void(Object*, const Json&)> set);

  /// The property, or nullptr when (type, property) names nothing animatable. `numericKeys` says whether
  /// the clip's keys are numbers, which decides blending for a plain designer field.
  static const AnimProperty* Find(const std::string& type, const std::string& property, bool numericKeys);
  /// The object a binding acts on: `go` itself for "GameObject", else its first component of `type`.
  static Object* TargetOn(GameObject* go, const std::string& type);
  /// The component of `go` whose registered type name is `type` ("Transform" included).
  static Component* ComponentOn(GameObject* go, const std::string& type);
  /// Sets a designer field of `c` by name from JSON; false with a logged warning when it cannot.
  static bool WriteField(Component* c, const std::string& field, const Json& value);
  /// Calls the registered method `method` on every live component of `go` (only those of type
  /// `onlyType` when given), with `arg` when it is not null and the method takes one; each call goes
  /// through Component::SafeCall. Answers how many components received it.
  static int SendMessage(GameObject* go, const std::string& method, const Json& arg = Json(),
                         const std::string& onlyType = "");
};

}  // namespace engine
