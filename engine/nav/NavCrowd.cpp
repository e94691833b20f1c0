/*
 * Runs a Detour crowd on a flat navigation mesh and translates level points to and from Detour's
 * x-z plane. Create builds the mesh and its query from baked bytes, and Regrown sets up a further
 * crowd over the same shared mesh. Points given for agents and targets are first snapped to a mesh
 * polygon, and RequestTarget tries what it remembers per agent before it searches. Requests are
 * then worked off by Update, so a new target is pending until then. Agent indices must come from
 * AddAgent, since most accessors use the agent without a check.
 */
#include "engine/nav/NavCrowd.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cmath>
#include <limits>

namespace engine {

// Owned jointly by the crowds that use it, so it lives until the last of them is gone. The query
// is freed before the mesh it points to. Detour's free functions accept null, which covers a
// Create that gives up halfway.
struct NavCrowd::Mesh {
  dtNavMesh* nav = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  ~Mesh() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(nav);
  }
};

namespace {

// Node pool size of the shared query, which does the nearest-point searches and corridor edits
// here; the Detour crowd plans paths with a query of its own.
constexpr int kQueryNodes = 4096;
constexpr float kTargetShift = 1.0f;  // a target moved less than this keeps the agent's path
constexpr float kSameTarget = 1e-4f;  // a target moved less than this is the one already walked to
// RemainingDistance measures a path corner by corner up to this many, then finishes with a
// straight line.
constexpr int kCornerLimit = 64;

dtCrowdAgentParams ToDetour(const NavAgentParams& p) {
  dtCrowdAgentParams a{};
  a.radius = p.radius;
  a.height = 2.0f;
  a.maxAcceleration = p.acceleration;
  a.maxSpeed = p.speed;
  // Both ranges grow with the radius but have a floor: radius 0.5 gives 6 and 15, while radius
  // 0.05 would give 0.6 and 1.5 and is raised to 1 and 5.
  a.collisionQueryRange = std::max(p.radius * 12.0f, 1.0f);
  a.pathOptimizationRange = std::max(p.radius * 30.0f, 5.0f);
  a.separationWeight = 2.0f;
  a.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                  DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  // Slot 0 of the avoidance settings and of the filters is the one MakeCrowd sets up, so these two
  // must match it.
  a.obstacleAvoidanceType = 0;
  a.queryFilterType = 0;
  return a;
}

dtCrowd* MakeCrowd(dtNavMesh* nav, int capacity, float maxAgentRadius) {
  dtCrowd* c = dtAllocCrowd();
  if (!c || !c->init(capacity, maxAgentRadius, nav)) {
    dtFreeCrowd(c);
    return nullptr;
  }
  // Starts from a copy of Detour's defaults, because the setter replaces the whole record and just
  // four fields differ.
  dtObstacleAvoidanceParams av = *c->getObstacleAvoidanceParams(0);
  av.velBias = 0.5f;
  av.adaptiveDivs = 5;
  av.adaptiveRings = 2;
  av.adaptiveDepth = 2;
  c->setObstacleAvoidanceParams(0, &av);
  // Same flags as the filter in Mesh, so the planner and the nearest-point searches agree on which
  // polygons can be walked. With different flags a target could snap to a polygon the planner
  // refuses.
  c->getEditableFilter(0)->setIncludeFlags(1);
  c->getEditableFilter(0)->setExcludeFlags(0);
  return c;
}

bool NearestRef(const dtNavMeshQuery* q, const dtQueryFilter* f, Vector2 p, float maxDistance, dtPolyRef& ref,
                float* out) {
  const float c[3] = {p.x, 0.0f, p.y};
  // Small boxes come first to keep the usual search cheap. With maxDistance 3 the half-widths
  // tried are 0.5, 2 and 3, and the capped last one ends the loop.
  for (float e = 0.5f;; e *= 4.0f) {
    float ext = std::min(e, maxDistance);
    const float half[3] = {ext, 2.0f, ext};
    ref = 0;
    // Detour reports success with a zero ref when the box holds no polygon, so both are tested.
    if (dtStatusSucceed(q->findNearestPoly(c, half, f, &ref, out)) && ref) {
      // The box is square and polygons are gathered by their bounds, so a hit can lie too far
      // away: with maxDistance 3, a point 2.9 off on both axes is about 4.1 away and is refused.
      if (dtVdist2D(c, out) <= maxDistance) return true;
      ref = 0;
      return false;
    }
    if (ext >= maxDistance) return false;
  }
}

/// What NearestRef(p) answers, found without the search when `p` lies well inside polygon `ref`:
/// on a flat mesh the search's distance to the polygon under a point is 0 (within the climb), no
/// other polygon comes as near to a point that far from its edges, and the point it gives is the one
/// closestPointOnPoly gives here. False when that cannot be told; then the search decides.
bool NearestInside(const dtNavMesh* nav, const dtNavMeshQuery* q, dtPolyRef ref, Vector2 p, float* out) {
  constexpr float kEdgeMargin = 0.01f;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  // A zero ref means no earlier search found a polygon; a ref that no longer names one in the mesh
  // fails the lookup.
  if (!ref || dtStatusFailed(nav->getTileAndPolyByRef(ref, &tile, &poly))) return false;
  // Off-mesh links are stored as polygons too, but have two vertices and no area to be inside of.
  if (poly->getType() != DT_POLYTYPE_GROUND || poly->vertCount < 3) return false;
  const float c[3] = {p.x, 0.0f, p.y};
  float verts[DT_VERTS_PER_POLYGON * 3];
  const int nv = poly->vertCount;
  for (int i = 0; i < nv; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
  float edgeDist[DT_VERTS_PER_POLYGON], edgeAt[DT_VERTS_PER_POLYGON];
  if (!dtDistancePtPolyEdgesSqr(c, verts, nv, edgeDist, edgeAt)) return false;
  // The distances are squared, so the margin of 0.01 is compared as 0.0001. Close to an edge a
  // neighbouring polygon may be just as near, and the search has to choose.
  for (int i = 0; i < nv; ++i)
    if (edgeDist[i] < kEdgeMargin * kEdgeMargin) return false;
  bool over = false;
  if (dtStatusFailed(q->closestPointOnPoly(ref, c, out, &over)) || !over) return false;
  return std::fabs(c[1] - out[1]) <= tile->header->walkableClimb;
}

// True from the request until a path exists. A failed target is neither pending nor valid, so the
// agent then counts as having none.
bool Pending(unsigned char s) {
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

std::unique_ptr<NavCrowd> NavCrowd::Create(NavMeshData data, int capacity, float maxAgentRadius, std::string& error) {
  auto mesh = std::make_shared<Mesh>();
  mesh->nav = dtAllocNavMesh();
  int size = 0;
  unsigned char* bytes = data.Release(size);
  // Release has already handed the bytes over, so this function must free them on each way out
  // until the mesh takes them.
  if (!mesh->nav || !bytes) {
    dtFree(bytes);
    error = "no mesh data";
    return nullptr;
  }
  // With DT_TILE_FREE_DATA a successful init makes the mesh the owner of the bytes, and they are
  // freed together with it.
  if (dtStatusFailed(mesh->nav->init(bytes, size, DT_TILE_FREE_DATA))) {
    dtFree(bytes);  // not taken by the mesh
    error = "Detour could not read the mesh data";
    return nullptr;
  }
  mesh->query = dtAllocNavMeshQuery();
  if (!mesh->query || dtStatusFailed(mesh->query->init(mesh->nav, kQueryNodes))) {
    error = "Detour could not set up path queries";
    return nullptr;
  }
  mesh->filter.setIncludeFlags(1);
  mesh->filter.setExcludeFlags(0);
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<NavCrowd> crowd(new NavCrowd());
  crowd->mesh_ = std::move(mesh);
  crowd->maxAgentRadius_ = maxAgentRadius;
  crowd->capacity_ = capacity;
  // One slot per agent index; Detour hands out indices from 0 to capacity - 1.
  crowd->asked_.resize(static_cast<size_t>(capacity));
  crowd->crowd_ = MakeCrowd(crowd->mesh_->nav, capacity, maxAgentRadius);
  if (!crowd->crowd_) {
    error = "Detour could not make the crowd";
    return nullptr;
  }
  return crowd;
}

// Agents are not carried over: the new crowd starts empty with its own search count, and agents
// have to be added again under new indices. Returns null if Detour cannot make the crowd, leaving
// this one as it was.
std::unique_ptr<NavCrowd> NavCrowd::Regrown(int capacity) const {
  std::unique_ptr<NavCrowd> crowd(new NavCrowd());
  crowd->mesh_ = mesh_;
  crowd->maxAgentRadius_ = maxAgentRadius_;
  crowd->capacity_ = capacity;
  crowd->asked_.resize(static_cast<size_t>(capacity));
  crowd->crowd_ = MakeCrowd(mesh_->nav, capacity, maxAgentRadius_);
  if (!crowd->crowd_) return nullptr;
  return crowd;
}

// The crowd goes first, in the body, because it points into the mesh that mesh_ may release right
// afterwards.
NavCrowd::~NavCrowd() { dtFreeCrowd(crowd_); }

int NavCrowd::polygonCount() const {
  const dtNavMesh* nav = mesh_->nav;
  int n = 0;
  // Tile slots can be empty; those have no header and are skipped.
  for (int i = 0; i < nav->getMaxTiles(); ++i)
    if (const dtMeshTile* t = nav->getTile(i); t && t->header) n += t->header->polyCount;
  return n;
}

bool NavCrowd::Nearest(Vector2 p, float maxDistance, Vector2& out) const {
  dtPolyRef ref;
  float pt[3];
  ++searches_;
  if (!NearestRef(mesh_->query, &mesh_->filter, p, maxDistance, ref, pt)) return false;
  out = {pt[0], pt[2]};
  return true;
}

// Null for an index out of range, including the -1 of a full crowd, so callers can pass a result
// straight in.
NavCrowd::Asked* NavCrowd::AskedOf(int idx) {
  return idx >= 0 && idx < static_cast<int>(asked_.size()) ? &asked_[static_cast<size_t>(idx)] : nullptr;
}

int NavCrowd::AddAgent(Vector2 p, const NavAgentParams& params) {
  dtPolyRef ref;
  float pt[3];
  ++searches_;
  // The largest float as limit means the agent is snapped to the mesh however far away it is.
  if (!NearestRef(mesh_->query, &mesh_->filter, p, std::numeric_limits<float>::max(), ref, pt)) return -1;
  dtCrowdAgentParams ap = ToDetour(params);
  const int idx = crowd_->addAgent(pt, &ap);
  // Detour reuses the indices of removed agents, so what the previous holder asked for must be
  // wiped.
  if (Asked* a = AskedOf(idx)) *a = Asked();
  return idx;
}

void NavCrowd::RemoveAgent(int idx) {
  if (Asked* a = AskedOf(idx)) *a = Asked();
  crowd_->removeAgent(idx);
}

void NavCrowd::SetParams(int idx, const NavAgentParams& params) {
  dtCrowdAgentParams ap = ToDetour(params);
  crowd_->updateAgentParameters(idx, &ap);
}

namespace {
/// Walks the agent to the mesh point `pt` on polygon `ref`, keeping its path when it only shifted.
bool RequestFound(dtCrowd* crowd, dtNavMeshQuery* query, const dtQueryFilter* filter, int idx, dtCrowdAgent* ag,
                  dtPolyRef ref, const float* pt) {
  const unsigned char s = ag->targetState;
  if (s == DT_CROWDAGENT_TARGET_VALID || Pending(s)) {
    float shift = dtVdist2D(ag->targetPos, pt);
    if (shift < 1e-4f) return true;
    // A shift of 0.3 slides the end of the present path; a shift of 5 falls through to a new
    // request.
    if (shift < kTargetShift) {
      if (Pending(s)) {  // the planner picks the new end up when it gets to this agent
        ag->targetRef = ref;
        dtVcopy(ag->targetPos, pt);
        return true;
      }
      // Slide the path's end along the mesh; a wall in the way needs a new plan instead.
      if (ag->corridor.moveTargetPosition(pt, query, filter) &&
          dtVdist2D(ag->corridor.getTarget(), pt) < 0.01f) {
        // Sliding can carry the end into a neighbouring polygon, so ref and position are read back
        // from the corridor to keep them in step with it.
        ag->targetRef = ag->corridor.getLastPoly();
        dtVcopy(ag->targetPos, ag->corridor.getTarget());
        return true;
      }
    }
  }
  // Puts the agent back into the requesting state; the old path is replaced once the crowd has
  // planned the new one.
  return crowd->requestMoveTarget(idx, ref, pt);
}
}  // namespace

bool NavCrowd::RequestTarget(int idx, Vector2 target) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
  Asked* asked = AskedOf(idx);
  // The same target again (a pursuer asks every frame) while the agent still walks to the point it
  // came to: nothing to search or change.
  if (ag && ag->active && asked && asked->valid &&
      (ag->targetState == DT_CROWDAGENT_TARGET_VALID || Pending(ag->targetState)) &&
      Vector2::Distance(asked->target, target) < kSameTarget && dtVdist2D(ag->targetPos, asked->point) < kSameTarget)
    return true;
  // Forgotten before the attempt, so that a request failing further down leaves no stale answer
  // for the shortcut above.
  if (asked) asked->valid = false;
  dtPolyRef ref = asked ? static_cast<dtPolyRef>(asked->polygon) : 0;
  float pt[3];
  // On success ref still names the remembered polygon and pt is filled, just as the search would
  // leave them.
  if (!NearestInside(mesh_->nav, mesh_->query, ref, target, pt)) {
    ++searches_;
    const bool found = NearestRef(mesh_->query, &mesh_->filter, target, std::numeric_limits<float>::max(), ref, pt);
    if (asked) asked->polygon = found ? ref : 0;
    if (!found) return false;
  }
  if (!ag || !ag->active) return false;
  const bool answered = RequestFound(crowd_, mesh_->query, &mesh_->filter, idx, ag, ref, pt);
  // Remembered only when the agent now walks to the very point the search gave, so that asking
  // again answers as the search would.
  if (answered && asked && dtVdist2D(ag->targetPos, pt) < kSameTarget) {
    asked->valid = true;
    asked->target = target;
    dtVcopy(asked->point, ag->targetPos);
  }
  return answered;
}

void NavCrowd::ResetTarget(int idx) {
  // The polygon is kept: a next target inside it can still be placed without a search.
  if (Asked* a = AskedOf(idx)) a->valid = false;
  crowd_->resetMoveTarget(idx);
}

Vector2 NavCrowd::Position(int idx) const {
  const dtCrowdAgent* ag = crowd_->getAgent(idx);
  return {ag->npos[0], ag->npos[2]};
}

Vector2 NavCrowd::TargetPoint(int idx) const {
  const dtCrowdAgent* ag = crowd_->getAgent(idx);
  return {ag->targetPos[0], ag->targetPos[2]};
}

Vector2 NavCrowd::Velocity(int idx) const {
  const dtCrowdAgent* ag = crowd_->getAgent(idx);
  return {ag->vel[0], ag->vel[2]};
}

// Detour's next update steers from this velocity toward the planned one, limited by the agent's
// acceleration, so a push fades out over time.
void NavCrowd::SetVelocity(int idx, Vector2 v) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
  ag->vel[0] = v.x;
  ag->vel[1] = 0;
  ag->vel[2] = v.y;
}

void NavCrowd::MoveAlongSurface(int idx, Vector2 p) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
  const float np[3] = {p.x, ag->npos[1], p.y};
  // The corridor decides how far the move gets, and npos is copied from it so that the path still
  // starts where the agent stands. Target and velocity are left alone.
  if (ag->corridor.movePosition(np, mesh_->query, &mesh_->filter)) dtVcopy(ag->npos, ag->corridor.getPos());
}

bool NavCrowd::Teleport(int idx, Vector2 p) {
  dtPolyRef ref;
  float pt[3];
  ++searches_;
  if (!NearestRef(mesh_->query, &mesh_->filter, p, std::numeric_limits<float>::max(), ref, pt)) return false;
  dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
  // The target is saved before the resets and requested again below, since the old path does not
  // start at the new place. It comes back unchanged, so what RequestTarget remembers still holds.
  const bool hadTarget = ag->targetState == DT_CROWDAGENT_TARGET_VALID || Pending(ag->targetState);
  const dtPolyRef targetRef = ag->targetRef;
  float targetPos[3];
  dtVcopy(targetPos, ag->targetPos);
  // Cuts the corridor to the single polygon under the new point. The wall segments, neighbours and
  // corners cleared below were likewise gathered around the old place.
  ag->corridor.reset(ref, pt);
  ag->boundary.reset();
  dtVcopy(ag->npos, pt);
  // Actual, desired and avoidance-adjusted velocity are all cleared, otherwise the next update
  // would carry on the old motion.
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  ag->partial = false;
  ag->topologyOptTime = 0;
  ag->targetReplanTime = 0;
  ag->nneis = 0;
  ag->ncorners = 0;
  if (hadTarget)
    crowd_->requestMoveTarget(idx, targetRef, targetPos);
  else
    crowd_->resetMoveTarget(idx);
  return true;
}

float NavCrowd::RemainingDistance(int idx) const {
  dtCrowdAgent* ag = crowd_->getEditableAgent(idx);
  // Infinity keeps a path still being planned from looking like one that has been walked to its
  // end.
  if (Pending(ag->targetState)) return std::numeric_limits<float>::infinity();
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0.0f;
  float verts[kCornerLimit * 3];
  unsigned char flags[kCornerLimit];
  dtPolyRef polys[kCornerLimit];
  int n = ag->corridor.findCorners(verts, flags, polys, kCornerLimit, mesh_->query, &mesh_->filter);
  float d = 0;
  const float* at = ag->npos;
  // From (0, 0) with corners (3, 0) and (3, 4) this sums 3 + 4 = 7.
  for (int i = 0; i < n; ++i) {
    d += dtVdist2D(at, &verts[i * 3]);
    at = &verts[i * 3];
  }
  // The corners may stop short of the target: none are left when the agent is almost on it, or the
  // list was full. The straight rest is added then.
  if (n == 0 || !(flags[n - 1] & DT_STRAIGHTPATH_END)) d += dtVdist2D(at, ag->targetPos);
  return d;
}

float NavCrowd::DistanceToTarget(int idx) const {
  const dtCrowdAgent* ag = crowd_->getAgent(idx);
  // Gives 0 for a pending path too, so callers that take 0 as arrival must check PathPending
  // first.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return 0.0f;
  return dtVdist2D(ag->npos, ag->targetPos);
}

bool NavCrowd::HasTarget(int idx) const {
  const dtCrowdAgent* ag = crowd_->getAgent(idx);
  return ag->targetState == DT_CROWDAGENT_TARGET_VALID || Pending(ag->targetState);
}

bool NavCrowd::PathPending(int idx) const { return Pending(crowd_->getAgent(idx)->targetState); }

bool NavCrowd::OnMesh(int idx) const {
  const dtCrowdAgent* ag = crowd_->getAgent(idx);
  return ag->active && ag->state == DT_CROWDAGENT_STATE_WALKING &&
         mesh_->nav->isValidPolyRef(ag->corridor.getFirstPoly());
}

void NavCrowd::Update(float dt) { crowd_->update(dt, nullptr); }

}  // namespace engine
