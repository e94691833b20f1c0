/*
 * Keeps each node's local position, rotation and scale and derives world values from them on
 * demand. Setters store a local value and mark the node and its subtree dirty; world getters go
 * through UpdateWorld, which refreshes stale ancestors first and caches the result. World setters
 * convert into the parent's space and then use the local setters. Reparenting edits the parent's
 * child list, can preserve the world pose, and passes the active state on to the GameObject.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Shared by all transforms, so each bump gives a number no other transform has received.
uint64_t g_version = 1;
// Per-axis division where a divisor near zero yields 0 instead of infinity: (4, 3, 5) by (2, 0, 1)
// gives (2, 0, 5).
Vector3 SafeDiv(Vector3 a, Vector3 b) {
  auto d = [](float x, float y) { return std::fabs(y) > 1e-12f ? x / y : 0.0f; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

Transform::Transform() = default;
Transform::~Transform() = default;

void Transform::MarkDirty() {
  if (dirty_) return;  // dirty implies every descendant is dirty too
  dirty_ = true;
  version_ = ++g_version;
  for (Transform* c : children_) c->MarkDirty();
}

// Recurses upward only, so siblings and children stay dirty until they are read themselves. It is
// const yet writes the cached world fields.
void Transform::UpdateWorld() const {
  if (!dirty_) return;
  if (parent_) {
    parent_->UpdateWorld();
    worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
    worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    // Scale, then rotate, then translate. With an unrotated parent at x = 10 and scale 2, local x
    // = 1 lands at world x = 12.
    worldPosition_ = parent_->worldRotation_ * Vector3::Scale(parent_->worldScale_, localPosition_) + parent_->worldPosition_;
  } else {
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
}

uint64_t Transform::worldVersion() const {
  // Clearing the dirty flag matters here: while it is set, MarkDirty returns early, and a later
  // ancestor change would leave the version as it was.
  UpdateWorld();
  return version_;
}

void Transform::set_localPosition(Vector3 p) {
  localPosition_ = p;
  dirty_ = false;  // force a bump even if already dirty: cheap and keeps the version honest
  MarkDirty();
}
void Transform::set_localRotation(Quaternion q) {
  localRotation_ = q.normalized();
  dirty_ = false;
  MarkDirty();
}
void Transform::set_localScale(Vector3 s) {
  localScale_ = s;
  dirty_ = false;
  MarkDirty();
}

Vector3 Transform::position() const {
  UpdateWorld();
  return worldPosition_;
}
Quaternion Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}
Vector3 Transform::lossyScale() const {
  UpdateWorld();
  return worldScale_;
}

void Transform::set_position(Vector3 p) {
  if (!parent_) {
    set_localPosition(p);
    return;
  }
  parent_->UpdateWorld();
  // Undoes UpdateWorld's steps in reverse order: world x = 12 under a parent at 10 with scale 2
  // gives 2, then local 1.
  Vector3 rel = Quaternion::Inverse(parent_->worldRotation_) * (p - parent_->worldPosition_);
  set_localPosition(SafeDiv(rel, parent_->worldScale_));
}

void Transform::set_rotation(Quaternion q) {
  if (!parent_) {
    set_localRotation(q);
    return;
  }
  set_localRotation(Quaternion::Inverse(parent_->rotation()) * q.normalized());
}

// Replaces the whole rotation with the one turning world up onto the given direction, so any
// earlier twist is lost. A zero vector changes nothing.
void Transform::set_up(Vector3 up) {
  Vector3 u = up.normalized();
  if (u.sqrMagnitude() == 0) return;
  set_rotation(Quaternion::FromToRotation(Vector3::up(), u));
}
void Transform::set_right(Vector3 right) {
  Vector3 r = right.normalized();
  if (r.sqrMagnitude() == 0) return;
  set_rotation(Quaternion::FromToRotation(Vector3::right(), r));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  UpdateWorld();
  return worldRotation_ * Vector3::Scale(worldScale_, local) + worldPosition_;
}
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  UpdateWorld();
  return SafeDiv(Quaternion::Inverse(worldRotation_) * (world - worldPosition_), worldScale_);
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  if (p == parent_) return;
  for (Transform* a = p; a; a = a->parent_)
    if (a == this) return;  // would make a cycle
  // The world pose must be read before relinking, while the old parent still defines it.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  }
  parent_ = p;
  if (p) p->children_.push_back(this);
  if (worldPositionStays) {
    if (p) {
      localRotation_ = (Quaternion::Inverse(p->rotation()) * wr).normalized();
      localScale_ = SafeDiv(ws, p->lossyScale());
      localPosition_ = SafeDiv(Quaternion::Inverse(p->rotation()) * (wp - p->position()), p->lossyScale());
    } else {
      localRotation_ = wr;
      localScale_ = ws;
      localPosition_ = wp;
    }
  }
  dirty_ = false;
  MarkDirty();
  // A node without a parent counts as having an active one.
  if (GameObject* g = gameObject()) g->RefreshActive(p ? p->gameObject()->activeInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

// Walks one name per level from this node. Empty parts are skipped, so "/A//B" equals "A/B" and an
// empty path returns this node. The first matching child is taken without backtracking to a later
// sibling of the same name.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->gameObject() && !c->gameObject()->IsDestroyPending() && c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    if (!gameObject() || !gameObject()->scene()) return 0;
    auto roots = gameObject()->scene()->GetRootGameObjects();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == gameObject()) return static_cast<int>(i);
    return 0;
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;  // root order follows creation order
  auto& sib = parent_->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  // Clamped after removal, so the index refers to the list without this node. With three children,
  // SetAsLastSibling passes 3, which becomes 2, the end.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// A node counts as a child of itself.
bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == p) return true;
  return false;
}

void Transform::DetachChildren() {
  // SetParent erases from children_, which would invalidate a loop running over it directly.
  auto copy = children_;
  for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace engine
