/*
 * Walks the renderers below a root and gathers their materials into one list without repeats.
 */
#include "util/MaterialUtil.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"

namespace quorvel::scripts::util {

std::vector<engine::MaterialRef> MaterialUtil::getChildrenRendererMaterials(const engine::Transform* root) {
  std::vector<engine::MaterialRef> out;
  auto add = [&out](const engine::MaterialRef& m) {
    // The linear search keeps the order of first meeting, which a sorted set would lose.
    if (m && std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
  };
  for (engine::Renderable* r : root->gameObject()->GetComponentsInChildren<engine::Renderable>(true)) {
    // The material is read through the concrete type; a renderable of another kind adds nothing.
    if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(r))
      add(mesh->material);
    else if (auto* line = dynamic_cast<engine::LineRenderer*>(r))
      add(line->material);
  }
  return out;
}

}  // namespace quorvel::scripts::util
