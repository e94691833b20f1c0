/*
 * Flattens vectors onto the ground plane, turns angles into directions, writes positions axis by
 * axis and averages vectors.
 */
#include "util/VectorUtil.h"

#include <cmath>

#include "engine/core/Transform.h"

using engine::Vector2;
using engine::Vector3;

namespace quorvel::scripts::util {

Vector3 VectorUtil::ExcludeY(Vector3 v) { return {v.x, 0, v.z}; }

Vector2 VectorUtil::GetTopViewV2(Vector3 v) { return {v.x, v.z}; }

Vector2 VectorUtil::GetNormalizedVector(float radians) { return {std::cos(radians), std::sin(radians)}; }

void VectorUtil::AssignPositionExcludeY(engine::Transform* t, Vector3 v) {
  const Vector3 p = t->position();
  t->set_position({v.x, p.y, v.z});
}

void VectorUtil::AssignPosition(engine::Transform* t, Vector3 v, Vector3 weight) {
  Vector3 p = t->position();
  // The weight scales v and does not blend with the old position: v.x 10 with weight 0.5 gives 5,
  // wherever the object was. To write a coordinate of 0, pass 0 in v with a non-zero weight.
  if (weight.x != 0) p.x = v.x * weight.x;
  if (weight.y != 0) p.y = v.y * weight.y;
  if (weight.z != 0) p.z = v.z * weight.z;
  t->set_position(p);
}

Vector3 VectorUtil::Average(const std::vector<Vector3>& vectors) {
  if (vectors.empty()) return Vector3::zero();
  Vector3 sum{};
  for (const Vector3& v : vectors) sum += v;
  return sum / static_cast<float>(vectors.size());
}

}  // namespace quorvel::scripts::util
