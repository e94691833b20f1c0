/*
 * Static helpers that search, switch, clear and turn objects in the scene tree. Loops that destroy
 * or toggle children run over the vector GetChildren returns by value, so the child list can
 * change under them. A failed name lookup logs an error and gives null, which callers must test.
 */
#include "util/TransformUtil.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace util {

namespace {
// Tests g before its children, so the result can be the starting object itself. A deep match in an
// early branch wins over a shallower one in a later branch.
GameObject* FindDepthFirst(GameObject* g, const std::string& name) {
  if (g->name == name) return g;
  for (Transform* child : g->transform()->children())
    if (GameObject* found = FindDepthFirst(child->gameObject(), name)) return found;
  return nullptr;
}
}  // namespace

std::vector<Transform*> TransformUtil::GetChildren(const Transform* t) { return t->children(); }

void TransformUtil::SetFirstChildActive(Transform* t, bool active) {
  if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(active);
}

void TransformUtil::ToggleFirstChildActive(Transform* t) {
  if (t->childCount() == 0) return;
  GameObject* first = t->GetChild(0)->gameObject();
  first->SetActive(!first->activeSelf());
}

Transform* TransformUtil::FindChildByNameRecursive(Transform* t, const std::string& name) {
  for (Transform* child : t->children())
    if (child->gameObject()->name == name) return child;
  engine::Debug::LogError("didnt find child " + name);
  return nullptr;
}

GameObject* TransformUtil::FindChildByNameRecursive(GameObject* g, const std::string& name) {
  if (GameObject* found = FindDepthFirst(g, name)) return found;
  engine::Debug::LogError("didnt find child " + name);
  return nullptr;
}

void TransformUtil::DestroyChildrenAndSelf(Transform* t) {
  // A copy: the child list may change while they go.
  for (Transform* child : GetChildren(t)) engine::Destroy(child->gameObject());
  engine::Destroy(t->gameObject());
}

Transform* TransformUtil::ClearChildren(Transform* t) {
  const bool running = engine::Engine::inFrame();
  for (Transform* child : GetChildren(t)) {
    if (running)
      engine::Destroy(child->gameObject());
    else
      engine::DestroyImmediate(child->gameObject());
  }
  return t;
}

void TransformUtil::SetChildrenActive(Transform* t, bool active) {
  for (Transform* child : GetChildren(t)) child->gameObject()->SetActive(active);
}

engine::Component* TransformUtil::EnsureComponent(Transform* t, const std::string& typeName) {
  const engine::TypeInfo* info = engine::TypeRegistry::Find(typeName);
  // This check comes before the search, so a type that has no create function is refused even when
  // the object already carries one.
  if (!info || !info->create) throw std::invalid_argument("EnsureComponent: no component type \"" + typeName + "\"");
  // Components already marked for destruction are passed over; returning one would hand the caller
  // something about to vanish.
  for (const auto& c : t->gameObject()->components())
    if (!c->IsDestroyPending() && engine::TypeRegistry::InfoOf(c.get()) == info) return c.get();
  return t->gameObject()->AttachComponent(info->create());
}

// A target at (3, 9, 4) seen from (0, 2, 0) gives the direction (3, 7, 4), which is then flattened
// to (3, 0, 4).
void TransformUtil::LookAtTargetExcludeY(Transform* t, Vector3 target) { LookAtDirExcludeY(t, target - t->position()); }

void TransformUtil::LookAtDirExcludeY(Transform* t, Vector3 direction) {
  const Vector3 flat{direction.x, 0, direction.z};
  // The limit is on the squared length, so directions shorter than a millionth of a unit leave the
  // rotation alone: they hold no usable heading.
  if (flat.sqrMagnitude() < 1e-12f) return;
  t->set_rotation(engine::Quaternion::LookRotation(flat, Vector3::up()));
}

}  // namespace util
