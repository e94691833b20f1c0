#pragma once
// Keeps its object (a 3D cursor) on the ground under the pointer: a ray from the main camera through
// the pointer against the ground's layer 7, its object placed on the hit raised by cursorHeight.
#include "common/Singleton.h"
#include "engine/core/TypeRegistry.h"

namespace util {

class ScreenCursorToWorld : public common::Singleton<ScreenCursorToWorld> {
 public:
  /// The layer the ray is cast against.
  static constexpr int kGroundLayer = 7;

  /// Casts from the main camera through the pointer, without a length limit; on a hit moves the object
  /// there, cursorHeight up the world's y axis; without a hit (or a camera) it stays.
  void Update() override;
  static void Reflect(engine::TypeBuilder<ScreenCursorToWorld>& t);

  /// Height above the hit point, world units; one value for every cursor.
  static inline float cursorHeight = 0;
};

}  // namespace util
