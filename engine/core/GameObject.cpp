/*
 * Ties objects to their components and scene, spreads activation down the hierarchy and looks
 * objects up in the active scene. The component list owns each component, while transform_ is a
 * plain pointer into it. Additions and activation changes are passed to the scene. SetActive
 * changes an object's own flag, and RefreshActive derives the effective state from it and the
 * parent's.
 */
#include "engine/core/GameObject.h"

#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string n) : scene_(scene) { name = std::move(n); }
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Scene::Active().CreateObject(std::move(name), parent);
}

void GameObject::InstallTransform(std::unique_ptr<Transform> t) {
  transform_ = t.get();
  t->gameObject_ = this;
  // The transform goes in at the front, ahead of the other components, which AttachComponent
  // appends.
  components_.insert(components_.begin(), std::move(t));
  if (scene_) scene_->OnComponentAdded(transform_);
}

void GameObject::set_layer(int l) {
  if (l < 0 || l > 31) {
    Debug::LogError(fmt::format("layer {} out of range 0..31 on {}", l, name));
    return;
  }
  layer_ = l;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Set before the scene is told, so code run from there can already reach the object.
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  if (scene_) scene_->OnComponentAdded(raw);
  return raw;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  Transform* p = transform_->parent();
  // A root has no parent to hold it back, so its parent state counts as active.
  RefreshActive(p ? p->gameObject()->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  bool now = activeSelf_ && parentActive;
  // Descendants depend on this object only through its effective state, so an unchanged result
  // ends the walk. SetActive(true) under an inactive parent gives true && false = false: no
  // component is notified.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (scene_) {
    // copy: hooks may add components
    std::vector<Component*> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.push_back(c.get());
    for (Component* c : comps)
      if (c->IsAlive()) scene_->OnActivationChanged(c, now);
  }
  auto kids = transform_->children();
  for (Transform* ch : kids) ch->gameObject()->RefreshActive(now);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
  Scene* s = Scene::ActivePtr();
  if (!s) return nullptr;
  // "/A/B/C" loses its leading slash, then splits into root name "A" and the rest "B/C", which the
  // root's transform looks up. Roots sharing a name are tried in turn, and an inactive hit moves
  // on to the next root.
  if (nameOrPath.find('/') != std::string_view::npos) {
    std::string_view path = nameOrPath;
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (GameObject* r : s->GetRootGameObjects()) {
      if (r->name != rootName) continue;
      Transform* t = r->transform()->Find(rest);
      if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
    }
    return nullptr;
  }
  for (GameObject* g : s->AllObjects())
    if (g->activeInHierarchy_ && g->name == nameOrPath) return g;
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  Scene* s = Scene::ActivePtr();
  if (!s) return nullptr;
  for (GameObject* g : s->AllObjects())
    if (g->activeInHierarchy_ && g->tag_ == tag) return g;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  Scene* s = Scene::ActivePtr();
  if (!s) return out;
  for (GameObject* g : s->AllObjects())
    if (g->activeInHierarchy_ && g->tag_ == tag) out.push_back(g);
  return out;
}

}  // namespace engine
