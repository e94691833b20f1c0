/*
 * Ties a game object to one slot in the crowd of its scene's navigation surface. Orders and
 * settings are stored on the agent first and passed to the crowd while it holds a slot, so an
 * agent without one keeps them until Join succeeds. UpdateAll refreshes the surfaces, lets waiting
 * agents join, then steps the crowds. Around a step, BeforeStep takes over moves made by other
 * code and AfterStep writes the result to the transform. An index_ of -1 means the agent is on no
 * crowd.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshSurface.h"

namespace engine {

namespace {

// Enabled agents, in the order they were enabled.
std::vector<NavMeshAgent*>& Agents() {
  // Not freed on purpose of lifetime: the list still exists for agents destroyed while the program
  // shuts down.
  static auto* a = new std::vector<NavMeshAgent*>();
  return *a;
}

}  // namespace

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() {
  // Same clean-up as OnDisable, for an agent destroyed without it; after OnDisable neither step
  // finds anything to do.
  if (NavMeshSurface* s = surface_.get()) s->Detach(this);
  auto& a = Agents();
  a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
  t.Property("speed", &NavMeshAgent::speed, &NavMeshAgent::set_speed)
      .Property("angularSpeed", &NavMeshAgent::angularSpeed, &NavMeshAgent::set_angularSpeed)
      .Property("acceleration", &NavMeshAgent::acceleration, &NavMeshAgent::set_acceleration)
      .Property("stoppingDistance", &NavMeshAgent::stoppingDistance, &NavMeshAgent::set_stoppingDistance)
      .Property("radius", &NavMeshAgent::radius, &NavMeshAgent::set_radius)
      .Property("updateRotation", &NavMeshAgent::updateRotation, &NavMeshAgent::set_updateRotation)
      .Property("updateUpAxis", &NavMeshAgent::updateUpAxis, &NavMeshAgent::set_updateUpAxis)
      .Method("ResetPath", &NavMeshAgent::ResetPath);
}

std::string NavMeshAgent::Describe() const {
  return fmt::format("NavMeshAgent on '{}'", gameObject() ? gameObject()->name : std::string("?"));
}

// Checks just x and y, since z plays no part in navigation.
bool NavMeshAgent::Finite(Vector3 v, const char* what) const {
  if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
  Debug::LogError(fmt::format("{}: {} ({}, {}) is not a number; ignored", Describe(), what, v.x, v.y));
  return false;
}

bool NavMeshAgent::Positive(float v, const char* what) const {
  // Zero passes; negative numbers, infinities and NaN are refused, and the setter then keeps its
  // old value.
  if (std::isfinite(v) && v >= 0.0f) return true;
  Debug::LogError(fmt::format("{}: {} {} must be a number of at least 0; ignored", Describe(), what, v));
  return false;
}

NavAgentParams NavMeshAgent::Params() const {
  NavAgentParams p;
  p.radius = radius_;
  p.speed = speed_;
  p.acceleration = acceleration_;
  return p;
}

void NavMeshAgent::PushParams() {
  // Off the crowd this does nothing; the values stay in the fields, from which Params reads them.
  if (NavMeshSurface* s = surface_.get(); s && s->crowd_ && index_ >= 0) s->crowd_->SetParams(index_, Params());
}

void NavMeshAgent::set_speed(float v) {
  if (!Positive(v, "speed")) return;
  speed_ = v;
  PushParams();
}
// Not pushed to the crowd: turning is done in AfterStep, which reads the field directly. The same
// goes for the stopping distance.
void NavMeshAgent::set_angularSpeed(float v) {
  if (Positive(v, "angular speed")) angularSpeed_ = v;
}
void NavMeshAgent::set_acceleration(float v) {
  if (!Positive(v, "acceleration")) return;
  acceleration_ = v;
  PushParams();
}
void NavMeshAgent::set_stoppingDistance(float v) {
  if (Positive(v, "stopping distance")) stoppingDistance_ = v;
}
void NavMeshAgent::set_radius(float v) {
  if (!Positive(v, "radius")) return;
  radius_ = v;
  PushParams();
}

// ------------------------------------------------------------------ joining the crowd

void NavMeshAgent::OnEnable() {
  // Listed even when Join fails, because UpdateAll retries the listed agents that have no slot.
  Agents().push_back(this);
  Join();
}

void NavMeshAgent::OnDisable() {
  // Detach runs while surface_ and index_ still name the slot. The destination is kept, so a
  // re-enabled agent that had not arrived walks on.
  if (NavMeshSurface* s = surface_.get()) s->Detach(this);
  surface_.reset();
  index_ = -1;
  auto& a = Agents();
  a.erase(std::remove(a.begin(), a.end(), this), a.end());
}

bool NavMeshAgent::Join() {
  // Already holding a slot counts as success, which makes repeated calls harmless.
  if (index_ >= 0 || !gameObject()) return index_ >= 0;
  NavMeshSurface* s = NavMeshSurface::For(gameObject()->scene());
  // Attach has to leave the new slot in index_, as the lines below use it at once.
  if (!s || !s->hasNavMesh() || !s->Attach(this)) return false;
  NavCrowd& crowd = *s->crowd_;
  WriteTransform(crowd.Position(index_));  // stands on the mesh from here on
  // Hands over a destination given while the agent was off the crowd; one already reached, or held
  // back by isStopped, is not requested.
  if (hasDestination_ && !arrived_ && !isStopped_) crowd.RequestTarget(index_, {destination_.x, destination_.y});
  return true;
}

// Gives up the slot without calling Detach. The agent stays in the list and keeps its destination,
// so a later UpdateAll can put it on a crowd again.
void NavMeshAgent::Left() {
  surface_.reset();
  index_ = -1;
}

// ------------------------------------------------------------------ orders

bool NavMeshAgent::SetDestination(Vector3 target) {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning(fmt::format("{}: a destination for a disabled agent is ignored", Describe()));
    return false;
  }
  if (!Finite(target, "destination")) return false;
  // Stored before the crowd is asked, so it stays the destination even when the request below
  // fails.
  destination_ = target;
  hasDestination_ = true;
  // Cleared so that asking for the same point again after arriving starts a new walk.
  arrived_ = false;
  NavMeshSurface* s = surface_.get();
  if (!s || index_ < 0 || isStopped_) return true;  // taken up when it joins, or when it walks on
  return s->crowd_->RequestTarget(index_, {target.x, target.y});
}

void NavMeshAgent::set_isStopped(bool stopped) {
  if (stopped == isStopped_) return;
  isStopped_ = stopped;
  NavMeshSurface* s = surface_.get();
  if (!s || index_ < 0) return;
  // Stopping drops the crowd's target but not destination_, so walking on means a new request and
  // a newly planned path.
  if (stopped)
    s->crowd_->ResetTarget(index_);
  else if (hasDestination_ && !arrived_)
    s->crowd_->RequestTarget(index_, {destination_.x, destination_.y});
}

void NavMeshAgent::ResetPath() {
  // The value of destination_ stays, so destination() still returns the last one asked for.
  hasDestination_ = false;
  arrived_ = false;
  if (NavMeshSurface* s = surface_.get(); s && index_ >= 0) s->crowd_->ResetTarget(index_);
}

Vector3 NavMeshAgent::velocity() const {
  NavMeshSurface* s = surface_.get();
  if (!s || index_ < 0) return Vector3::zero();
  Vector2 v = s->crowd_->Velocity(index_);
  return {v.x, v.y, 0};
}

Vector3 NavMeshAgent::nextPosition() const {
  Vector3 p = transform()->position();
  NavMeshSurface* s = surface_.get();
  if (!s || index_ < 0) return p;
  Vector2 q = s->crowd_->Position(index_);
  return {q.x, q.y, p.z};
}

void NavMeshAgent::set_nextPosition(Vector3 p) {
  if (!Finite(p, "next position")) return;
  NavMeshSurface* s = surface_.get();
  // Without a crowd there is no mesh to slide along, so the object itself is moved, keeping its z.
  if (!s || index_ < 0) {
    Transform* t = transform();
    t->set_position(Vector3(p.x, p.y, t->position().z));
    return;
  }
  s->crowd_->MoveAlongSurface(index_, {p.x, p.y});
  WriteTransform(s->crowd_->Position(index_));
}

bool NavMeshAgent::Warp(Vector3 p) {
  if (!Finite(p, "warp position")) return false;
  NavMeshSurface* s = surface_.get();
  // Off the crowd the object is still moved, yet the result is false because no mesh point was
  // used.
  if (!s || index_ < 0) {
    Transform* t = transform();
    t->set_position(Vector3(p.x, p.y, t->position().z));
    return false;
  }
  if (!s->crowd_->Teleport(index_, {p.x, p.y})) return false;
  // The object goes to the mesh point found, which can differ from p. Recording it here keeps
  // BeforeStep from taking the warp for a move by other code.
  WriteTransform(s->crowd_->Position(index_));
  return true;
}

float NavMeshAgent::remainingDistance() const {
  if (!hasDestination_ || arrived_) return 0.0f;
  NavMeshSurface* s = surface_.get();
  // The length is unknown until the agent joins; infinity keeps a test such as "at most 1 left"
  // from passing early.
  if (!s || index_ < 0) return std::numeric_limits<float>::infinity();
  return s->crowd_->RemainingDistance(index_);
}

bool NavMeshAgent::hasPath() const {
  NavMeshSurface* s = surface_.get();
  return s && index_ >= 0 && s->crowd_->HasTarget(index_);
}

bool NavMeshAgent::pathPending() const {
  NavMeshSurface* s = surface_.get();
  // A destination waiting for a crowd counts as pending, unless the agent is stopped.
  if (!s || index_ < 0) return hasDestination_ && !arrived_ && !isStopped_;
  return s->crowd_->PathPending(index_);
}

bool NavMeshAgent::isOnNavMesh() const {
  NavMeshSurface* s = surface_.get();
  return s && index_ >= 0 && s->crowd_->OnMesh(index_);
}

// ------------------------------------------------------------------ the step

void NavMeshAgent::WriteTransform(Vector2 p) {
  Transform* t = transform();
  Vector3 now = t->position();
  if (now.x != p.x || now.y != p.y) t->set_position(Vector3(p.x, p.y, now.z));
  // Read after the position is set, so the agent's own write does not look like an outside change.
  writtenVersion_ = t->worldVersion();
  writtenPosition_ = p;
}

void NavMeshAgent::BeforeStep() {
  // Moved by code since the agent last wrote its object: it goes where the object went. Turning
  // the object, or moving it only in depth, is not a move.
  Transform* t = transform();
  // Cheap way out for the usual case in which nothing touched the transform.
  if (t->worldVersion() == writtenVersion_) return;
  Vector3 p = t->position();
  // With 5.0 written, a position of 5.000005 counts as unmoved and 5.1 as a move. Taking over the
  // new version lets the next step leave at the first test.
  if (std::fabs(p.x - writtenPosition_.x) <= 1e-5f && std::fabs(p.y - writtenPosition_.y) <= 1e-5f) {
    writtenVersion_ = t->worldVersion();
    return;
  }
  // Turned or scaled in place (a walker that faces its target every frame): it keeps walking.
  const Vector2 at = surface_->crowd_->Position(index_);
  if (std::fabs(p.x - at.x) <= 1e-5f && std::fabs(p.y - at.y) <= 1e-5f) {
    writtenVersion_ = t->worldVersion();
    return;
  }
  // NaN fails both comparisons above and so ends up here; it must not reach Teleport.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
    Debug::LogError(
        fmt::format("{}: its object was moved to ({}, {}), not a number; the agent stays", Describe(), p.x, p.y));
    WriteTransform(surface_->crowd_->Position(index_));
    return;
  }
  // The result can be ignored: if no mesh point is found the agent stays, and the next line brings
  // the object back to it.
  surface_->crowd_->Teleport(index_, {p.x, p.y});
  WriteTransform(surface_->crowd_->Position(index_));
}

void NavMeshAgent::AfterStep(float dt) {
  NavCrowd& crowd = *surface_->crowd_;
  // The path is never shorter than the straight line, so the corner search runs only once that is near.
  if (hasDestination_ && !arrived_ && stoppingDistance_ > 0 && crowd.HasTarget(index_) && !crowd.PathPending(index_) &&
      crowd.DistanceToTarget(index_) <= stoppingDistance_ && crowd.RemainingDistance(index_) <= stoppingDistance_) {
    // With a stopping distance of 2, a target 1.5 away behind a wall but 6 along the path does not
    // count as reached. At distance 0 this branch is not taken and the agent walks to the point
    // itself. Setting arrived_ keeps Join and set_isStopped from requesting the target again.
    crowd.ResetTarget(index_);
    arrived_ = true;
  }
  Transform* t = transform();
  Vector2 p = crowd.Position(index_);
  Vector3 now = t->position();
  if (now.x != p.x || now.y != p.y) t->set_position(Vector3(p.x, p.y, now.z));
  writtenPosition_ = p;
  Vector2 v = crowd.Velocity(index_);
  // When almost standing still the velocity gives no dependable direction, so the object keeps its
  // heading.
  if (updateRotation_ && v.magnitude() > 0.05f) {
    Vector3 dir(v.x, v.y, 0);
    Quaternion target = updateUpAxis_ ? Quaternion::LookRotation(dir.normalized(), Vector3(0, 0, -1))
                                      : Quaternion::LookRotation(Vector3::forward(), dir.normalized());
    // At 120 degrees per second and a dt of 0.05 the object turns by at most 6 degrees.
    t->set_rotation(Quaternion::RotateTowards(t->rotation(), target, angularSpeed_ * dt));
  }
  // Taken last, because the turn above changes the transform as well as the move.
  writtenVersion_ = t->worldVersion();
}

void NavMeshAgent::UpdateAll(float dt) {
  NavMeshSurface::UpdateSurfaces();
  // Collected first so that the list is not being walked while agents join; the refs let one that
  // has gone meanwhile be skipped.
  std::vector<Ref<NavMeshAgent>> waiting;
  for (NavMeshAgent* a : Agents())
    if (a->index_ < 0) waiting.emplace_back(a);
  for (auto& r : waiting)
    if (NavMeshAgent* a = r.get()) a->Join();
  // With dt 0 surfaces still update and agents still join, but nobody moves.
  if (dt > 0.0f) NavMeshSurface::StepCrowds(dt);
}

}  // namespace engine
