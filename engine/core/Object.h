#pragma once
// Base of everything the scene owns, and the weak handle that outlives it.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
/// Shared liveness cell: cleared when its object is destroyed.
struct Life {
  Object* object = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  /// Unique per object for the whole run.
  int64_t GetInstanceID() const { return id_; }
  /// False once the object has been destroyed (immediately, or at the end of the frame of `Destroy`).
  bool IsAlive() const { return life_->object != nullptr; }
  /// True between `Destroy` and the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

  const std::shared_ptr<detail::Life>& LifeCell() const { return life_; }

 protected:
  /// Called by the owner when the object goes away; handles read null from here on.
  void KillLife() { life_->object = nullptr; }
  friend class Scene;
  friend class GameObject;
  bool destroyPending_ = false;

 private:
  std::shared_ptr<detail::Life> life_;
  int64_t id_;
};

/// Weak handle to an object owned by the scene. Reads as null once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) {             // NOLINT: handles convert from pointers like the engine's own fields
    if (p) {
      life_ = static_cast<const Object*>(p)->LifeCell();
      ptr_ = p;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.get()) {}  // NOLINT

  /// The object, or nullptr when unset or destroyed.
  T* get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }  // NOLINT
  void reset() { life_.reset(); ptr_ = nullptr; }
  /// True when the handle once pointed at something (destroyed or not).
  bool WasSet() const { return life_ != nullptr; }
  template <class U>
  bool operator==(const Ref<U>& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  std::shared_ptr<detail::Life> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
