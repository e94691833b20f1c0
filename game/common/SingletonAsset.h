#pragma once
// A data asset with one shared instance, loaded from the application's resources on first use and
// kept for the rest of the run. Derive as `class Table : public common::SingletonAsset<Table>`, give
// the type a loader (see Resources.h) and set `pathUnderResource` before the first read.
#include <memory>
#include <string>

#include "common/Resources.h"

namespace common {

template <class T>
class SingletonAsset {
 public:
  /// The cached asset, else the one loaded now from pathUnderResource; nullptr when the resource is
  /// missing (nothing is cached then, so the next read tries again). Main thread.
  static T* instance() {
    if (!_instance) _instance = Resources::Load<T>(pathUnderResource);
    return _instance.get();
  }
  /// Replaces the cached asset; nullptr drops it, so the next read loads it again.
  static void set_instance(std::shared_ptr<T> asset) { _instance = std::move(asset); }

  /// Resource path of the asset, relative to the resources root, without extension.
  static inline std::string pathUnderResource;

 protected:
  SingletonAsset() = default;
  static inline std::shared_ptr<T> _instance;
};

}  // namespace common
