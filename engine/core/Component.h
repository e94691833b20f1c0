#pragma once
// A behaviour attached to a GameObject. The engine calls the hooks below; see Engine.h for the frame order.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class Scene;

class Component : public Object {
 public:
  Component();
  ~Component() override;

  // ---- hooks (all optional) ----
  /// Once, when the component is created on an active object (or when its object first becomes active).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  /// Once, before the first Update of the component.
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  /// Every fixed step (Time::fixedDeltaTime of scaled time).
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D* /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}

  // ---- state ----
  /// Turning it off stops Update and fires OnDisable; on fires OnEnable.
  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;

  /// Registered type name ("" when the type is not in the registry).
  const std::string& TypeName() const;
  /// Execution order of the component's type; lower runs first.
  int executionOrder() const { return executionOrder_; }

  // ---- run-after-N-seconds calls on scaled time (engine/async owns the scheduler) ----
  /// Calls the named method (registered with the type) after `seconds`.
  void Invoke(const std::string& method, float seconds);
  void InvokeRepeating(const std::string& method, float seconds, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(const std::string& method);
  bool IsInvoking(const std::string& method) const;

  /// Runs `fn` (a hook or callback of `c`); an exception is logged as an error naming the object,
  /// component type and hook, and goes no further. Every engine call into game code goes through this.
  static void SafeCall(Component* c, const char* what, const std::function<void()>& fn);

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered, OnDisable owed
  int executionOrder_ = 0;
  uint64_t creationIndex_ = 0;
  const struct TypeInfo* typeInfo_ = nullptr;
};

}  // namespace engine

// The component lookups above are defined with GameObject; the chain Component -> Transform -> GameObject
// gives every user of Component their definitions, whichever of the three it includes first (otherwise a
// lookup compiles but fails to link in optimised builds).
#include "engine/core/Transform.h"
