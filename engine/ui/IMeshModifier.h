#pragma once
// Implemented by components that change the mesh of a graphic on the same object. Every enabled
// modifier on the object receives the mesh, in component order, each time the graphic rebuilds it
// (after OnPopulateMesh and before drawing). Override one of the two forms.
#include <vector>

#include "engine/ui/UIVertex.h"
#include "engine/ui/VertexHelper.h"

namespace engine::ui {

class IMeshModifier {
 public:
  virtual ~IMeshModifier() = default;
  /// The whole mesh; by default hands its vertex list to the other form.
  virtual void ModifyMesh(VertexHelper& vh) { ModifyMesh(vh.vertices()); }
  /// The vertex list alone (its triangles stay as they are).
  virtual void ModifyMesh(std::vector<UIVertex>& /*vertices*/) {}
};

}  // namespace engine::ui
