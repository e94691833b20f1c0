/*
 * Keeps the one shared list of enabled renderables that the renderer walks each frame. OnEnable
 * and OnDisable add and remove entries, with listed_ guarding against doubles.
 */
#include "engine/render/Renderable.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
std::vector<Renderable*>& List() {
  static std::vector<Renderable*> list;
  return list;
}
uint64_t& Serial() {
  static uint64_t s = 0;
  return s;
}
void Unlist(Renderable* r) {
  auto& l = List();
  auto it = std::find(l.begin(), l.end(), r);
  if (it != l.end()) l.erase(it);
}
}  // namespace

// Covers destruction while still enabled, which would otherwise leave a dangling pointer in the
// list.
Renderable::~Renderable() {
  if (listed_) Unlist(this);
}

void Renderable::OnEnable() {
  if (listed_) return;
  listed_ = true;
  // Each enable takes a new, higher serial, so a renderable switched off and on again moves behind
  // its equals.
  enableSerial_ = ++Serial();
  List().push_back(this);
}

void Renderable::OnDisable() {
  if (!listed_) return;
  listed_ = false;
  Unlist(this);
}

float Renderable::SortDepth() const { return transform()->position().z; }

const std::vector<Renderable*>& Renderable::All() { return List(); }

void Renderable::Reflect(TypeBuilder<Renderable>& t) {
  t.Field("sortingLayerName", &Renderable::sortingLayerName)
      .Field("sortingOrder", &Renderable::sortingOrder)
      .Field("static", &Renderable::isStatic);
}

}  // namespace engine
