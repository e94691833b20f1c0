#pragma once
// Base of the scene managers: one instance per scene, found on demand.
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace common {

template <class T>
class Singleton : public engine::Component {
 public:
  /// The scene's instance: set when the component is created; when unset, the scene is searched:
  /// none answers nullptr, one becomes the instance, more than one throws.
  static T* Instance() {
    if (T* t = instance_.get()) return t;
    auto found = engine::FindObjectsOfType<T>();
    if (found.empty()) return nullptr;
    if (found.size() > 1) throw std::logic_error("singleton class should have only one instance");
    instance_ = found.front();
    return found.front();
  }
  /// True once the application has begun to quit.
  static bool applicationIsQuitting() { return quitting_; }

  void Awake() override { instance_ = static_cast<T*>(this); }
  void OnApplicationQuit() override { quitting_ = true; }

 protected:
  static inline engine::Ref<T> instance_;
  static inline bool quitting_ = false;
};

}  // namespace common
