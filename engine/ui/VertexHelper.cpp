/*
 * Stores a mesh as a vertex list plus a flat index list, three entries a triangle, and converts it
 * to and from an unindexed triangle stream.
 */
#include "engine/ui/VertexHelper.h"

#include <cassert>

namespace engine::ui {

void VertexHelper::Clear() {
  vertices_.clear();
  indices_.clear();
}

void VertexHelper::PopulateUIVertex(UIVertex& v, int i) const {
  // The range check exists only in builds with asserts; elsewhere the caller must guarantee the
  // index.
  assert(i >= 0 && i < currentVertCount() && "PopulateUIVertex: index out of range");
  v = vertices_[static_cast<size_t>(i)];
}

void VertexHelper::SetUIVertex(const UIVertex& v, int i) {
  assert(i >= 0 && i < currentVertCount() && "SetUIVertex: index out of range");
  vertices_[static_cast<size_t>(i)] = v;
}

void VertexHelper::AddVert(const UIVertex& v) { vertices_.push_back(v); }

void VertexHelper::AddVert(Vector3 position, Color color, Vector2 uv0) {
  UIVertex v;
  v.position = position;
  v.color = color;
  v.uv0 = uv0;
  vertices_.push_back(v);
}

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
  indices_.push_back(i0);
  indices_.push_back(i1);
  indices_.push_back(i2);
}

void VertexHelper::AddUIVertexQuad(const UIVertex quad[4]) {
  // Indices are offset by the vertices already present: with 4 there, the quad adds (4, 5, 6) and
  // (6, 7, 4). UiRenderer recognises a quad by this pattern.
  int base = currentVertCount();
  for (int i = 0; i < 4; ++i) vertices_.push_back(quad[i]);
  AddTriangle(base, base + 1, base + 2);
  AddTriangle(base + 2, base + 3, base);
}

void VertexHelper::AddUIVertexTriangleStream(const std::vector<UIVertex>& stream) {
  Clear();
  vertices_ = stream;
  // Drops an incomplete last triangle from the indices: 7 vertices give 6 indices, and the seventh
  // stays unused.
  size_t n = stream.size() - stream.size() % 3;
  indices_.reserve(n);
  for (size_t i = 0; i < n; ++i) indices_.push_back(static_cast<int>(i));
}

void VertexHelper::GetUIVertexStream(std::vector<UIVertex>& stream) const {
  stream.clear();
  stream.reserve(indices_.size());
  for (int i : indices_)
    if (i >= 0 && i < currentVertCount()) stream.push_back(vertices_[static_cast<size_t>(i)]);
}

}  // namespace engine::ui
