#pragma once
// Material helpers over the renderers of a hierarchy.
#include <vector>

#include "engine/render/Material.h"

namespace engine {
class Transform;
}

namespace quorvel::scripts::util {

class MaterialUtil {
 public:
  /// The distinct materials of every renderer that has one (mesh and line renderers) on `root`'s object
  /// and below it, inactive ones included, in the order first met (depth first).
  static std::vector<engine::MaterialRef> getChildrenRendererMaterials(const engine::Transform* root);
};

}  // namespace quorvel::scripts::util
