#pragma once
// Scene-object hierarchy helpers: children, lookups by name, clearing, components ensured to exist,
// and turning to face along the ground plane (y is the height axis).
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace util {

class TransformUtil {
 public:
  /// The direct children, in order.
  static std::vector<engine::Transform*> GetChildren(const engine::Transform* t);
  /// Sets the active flag of the first child (nothing without children).
  static void SetFirstChildActive(engine::Transform* t, bool active);
  /// Flips the active flag of the first child (nothing without children).
  static void ToggleFirstChildActive(engine::Transform* t);
  /// The first direct child named `name` (only the direct children, despite the name); otherwise logs
  /// the error "didnt find child " + name and answers null.
  static engine::Transform* FindChildByNameRecursive(engine::Transform* t, const std::string& name);
  /// The first object named `name` among `g` and all its descendants, inactive ones included, depth
  /// first; otherwise the same error and null.
  static engine::GameObject* FindChildByNameRecursive(engine::GameObject* g, const std::string& name);
  /// Destroys every child, then the object itself (at the end of the frame).
  static void DestroyChildrenAndSelf(engine::Transform* t);
  /// Destroys every child and returns `t`: at the end of the frame while the engine runs a frame, at
  /// once outside one (tools and set-up code building a tree).
  static engine::Transform* ClearChildren(engine::Transform* t);
  /// Sets the active flag of every direct child.
  static void SetChildrenActive(engine::Transform* t, bool active);

  /// The object's component of the registered type `typeName`, added first if it has none; an
  /// unregistered name throws std::invalid_argument.
  static engine::Component* EnsureComponent(engine::Transform* t, const std::string& typeName);
  /// The object's T, added first if it has none.
  template <class T>
  static T* EnsureComponent(engine::Transform* t) {
    if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return t->gameObject()->AddComponent<T>();
  }
  /// Makes the object carry exactly `number` components of type T and returns them: surplus ones are
  /// taken from the front of its list and destroyed, missing ones are added at the end.
  template <class T>
  static std::vector<T*> EnsureComponents(engine::Transform* t, int number) {
    std::vector<T*> have = t->gameObject()->GetComponents<T>();
    const size_t want = number > 0 ? static_cast<size_t>(number) : 0;
    size_t surplus = have.size() > want ? have.size() - want : 0;
    for (size_t i = 0; i < surplus; ++i) engine::Destroy(have[i]);
    have.erase(have.begin(), have.begin() + static_cast<std::ptrdiff_t>(surplus));
    while (have.size() < want) have.push_back(t->gameObject()->AddComponent<T>());
    return have;
  }
  /// The T components of every descendant, without the object's own (inactive ones only when asked).
  template <class T>
  static std::vector<T*> GetComponentsInChildrenExcludeSelf(const engine::Transform* t, bool includeInactive = false) {
    std::vector<T*> out;
    for (engine::Transform* child : t->children())
      for (T* c : child->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(c);
    return out;
  }
  /// GetComponentsInChildrenExcludeSelf of the object's root.
  template <class T>
  static std::vector<T*> GetComponentsInSameRoot(const engine::Transform* t, bool includeInactive = false) {
    return GetComponentsInChildrenExcludeSelf<T>(t->root(), includeInactive);
  }

  /// Turns the object's forward (+z) toward `target` seen from above (the height difference ignored);
  /// nothing when the target is straight above or below.
  static void LookAtTargetExcludeY(engine::Transform* t, engine::Vector3 target);
  /// Turns the object's forward along `direction` with its y dropped; nothing for a vertical direction.
  static void LookAtDirExcludeY(engine::Transform* t, engine::Vector3 direction);
};

}  // namespace util
