/*
 * Swaps materials on whatever hides the target, working from one raycast per frame. Each hit adds
 * a renderer to coverings and its material to originalMats at the same index, and only a clear
 * line empties both. If the view passes from one blocker straight to another, the first therefore
 * stays see-through until nothing blocks.
 */
#include "util/CameraPathTransparent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics3d/Physics3D.h"

using engine::Vector3;

namespace util::camera {

void CameraPathTransparent::Update() {
  if (!target) {
    engine::Debug::LogError("CameraPathTransparent（" + gameObject()->name + "）：没有目标");
    return;
  }
  const Vector3 from = transform()->position();
  const Vector3 toTarget = target->position() - from;
  engine::RaycastHit3D hit;
  if (engine::Physics3D::Raycast(from, toTarget, hit, toTarget.magnitude(), 1 << kBlockerLayer)) {
    engine::GameObject* blocker = hit.gameObject();
    const bool covered = std::any_of(coverings.begin(), coverings.end(),
                                     [blocker](const auto& r) { return r && r->gameObject() == blocker; });
    // Covering a blocker twice would record transparentMat as its own material, and the real one
    // would be lost.
    if (covered) return;
    // A blocker without a mesh renderer has nothing to make see-through.
    engine::MeshRenderer* renderer = blocker->GetComponent<engine::MeshRenderer>();
    if (!renderer) return;
    coverings.emplace_back(renderer);
    originalMats.push_back(renderer->material);
    renderer->material = transparentMat;
    return;
  }
  // A renderer destroyed meanwhile is skipped, but its slot remains, so the indices still match.
  for (size_t i = 0; i < coverings.size(); ++i)
    if (engine::MeshRenderer* r = coverings[i].get()) r->material = originalMats[i];
  coverings.clear();
  originalMats.clear();
}

void CameraPathTransparent::Reflect(engine::TypeBuilder<CameraPathTransparent>& t) {
  t.Field("target", &CameraPathTransparent::target).Field("transparentMat", &CameraPathTransparent::transparentMat);
}

}  // namespace util::camera
