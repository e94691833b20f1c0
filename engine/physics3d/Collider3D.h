#pragma once
// A shape of the 3D collision world, placed by its object's transform (position, rotation and the
// world scale) and filtered by its object's layer. It is in the world while it is enabled on an
// active object. The world is used for ray queries only: nothing moves or collides by itself.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Collider3D : public Component {
 public:
  ~Collider3D() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Offset of the shape from the object's origin, in local units.
  Vector3 center() const { return center_; }
  void set_center(Vector3 c);

  static void Reflect(TypeBuilder<Collider3D>& t);

  /// The collision world's record of this collider (opaque outside the module).
  struct Body;
  Body* body() const { return body_.get(); }

 protected:
  /// Only its kinds are made: a collider without a shape would never be hit.
  Collider3D();
  /// Marks the shape for rebuilding before the next query (after a size change).
  void ShapeChanged();

 private:
  friend class PhysicsWorld3D;
  Vector3 center_{};
  std::unique_ptr<Body> body_;
};

}  // namespace engine
