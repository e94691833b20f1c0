#pragma once
// The mesh a graphic builds: a public vertex list and triangles over it. Graphics fill it in
// OnPopulateMesh; mesh modifiers on the same object then receive it and may move, recolour, add or
// replace vertices before it is drawn.
#include <vector>

#include "engine/ui/UIVertex.h"

namespace engine::ui {

class VertexHelper {
 public:
  /// Empties the vertices and triangles.
  void Clear();
  int currentVertCount() const { return static_cast<int>(vertices_.size()); }
  /// Triangle indices so far (three per triangle).
  int currentIndexCount() const { return static_cast<int>(indices_.size()); }

  /// Copies vertex `i` into `v` (0 <= i < currentVertCount).
  void PopulateUIVertex(UIVertex& v, int i) const;
  /// Overwrites vertex `i`.
  void SetUIVertex(const UIVertex& v, int i);

  void AddVert(const UIVertex& v);
  void AddVert(Vector3 position, Color color, Vector2 uv0);
  /// A triangle over three vertex indices (counter-clockwise or not: UI triangles are never culled).
  void AddTriangle(int i0, int i1, int i2);
  /// Four vertices in order around the quad and the two triangles (0, 1, 2) and (2, 3, 0).
  void AddUIVertexQuad(const UIVertex quad[4]);
  /// Replaces the whole mesh with a stream of triangles, three vertices each.
  void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);
  /// The mesh as a stream of triangles, three vertices each (shared vertices are repeated).
  void GetUIVertexStream(std::vector<UIVertex>& stream) const;

  /// The vertex list itself, for modifiers that work on it directly.
  std::vector<UIVertex>& vertices() { return vertices_; }
  const std::vector<UIVertex>& vertices() const { return vertices_; }
  std::vector<int>& indices() { return indices_; }
  const std::vector<int>& indices() const { return indices_; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace engine::ui
