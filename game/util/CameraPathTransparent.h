#pragma once
// Makes see-through whatever stands between its object (the camera's place) and a target, so the
// target stays in view: the first blocker on layer 6 takes `transparentMat` until the line is clear.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace util::camera {

class CameraPathTransparent : public engine::Component {
 public:
  /// The layer of things that may block the view.
  static constexpr int kBlockerLayer = 6;

  /// Casts from its position toward the target, as far as the target. A blocker not yet covered gives
  /// its mesh renderer `transparentMat` (the old material kept); a clear line gives every covered
  /// renderer its own material back, in order, and forgets them.
  void Update() override;
  static void Reflect(engine::TypeBuilder<CameraPathTransparent>& t);

  engine::Ref<engine::Transform> target;
  engine::MaterialRef transparentMat;
  /// Renderers now see-through, and their own materials in the same order.
  std::vector<engine::Ref<engine::MeshRenderer>> coverings;
  std::vector<engine::MaterialRef> originalMats;
};

}  // namespace util::camera
