/*
 * Turns one set of bounds and wall shapes into a block of Detour tile data by running Recast's
 * stages in a fixed order: rasterise a flat ground, compact it, mark the walls as unwalkable,
 * erode, then regions, contours, polygons and the detail mesh. Each stage reads what the one
 * before it produced, and the first that fails ends the build with its reason in the result.
 * Working buffers belong to scoped owners, so an early return frees them. The finished bytes leave
 * in a move-only holder that frees them with Detour's allocator unless they are released first.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace engine {

// Frees the bytes held so far before taking over the other's. Without the self check, a self-move
// would free the block and then lose it.
NavMeshData& NavMeshData::operator=(NavMeshData&& o) noexcept {
  if (this != &o) {
    if (bytes_) dtFree(bytes_);
    bytes_ = o.bytes_;
    size_ = o.size_;
    o.bytes_ = nullptr;
    o.size_ = 0;
  }
  return *this;
}

NavMeshData::~NavMeshData() {
  if (bytes_) dtFree(bytes_);
}

// Hands the block to the caller, who must then see it freed with dtFree. The holder is left empty,
// so its destructor does nothing. On an empty holder this returns nullptr and a size of 0.
unsigned char* NavMeshData::Release(int& size) {
  unsigned char* b = bytes_;
  size = size_;
  bytes_ = nullptr;
  size_ = 0;
  return b;
}

namespace {

constexpr float kCellHeight = 0.2f;
constexpr float kAgentHeight = 2.0f;
constexpr long kMaxCells = 4'000'000;  // a finer grid than this is coarsened
constexpr int kCircleSides = 16;

// One deleter with an overload for each Recast type, so Owned picks the matching free function at
// compile time.
struct Freer {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using Owned = std::unique_ptr<T, Freer>;

// The outline of one wall piece in Recast's coordinates (x, y, z) = (x, 0, y), convex.
std::vector<float> Outline(const PhysicsShape2D& s, float minHalfWidth) {
  std::vector<float> v;
  auto add = [&](Vector2 p) {
    v.push_back(p.x);
    v.push_back(0.0f);
    v.push_back(p.y);
  };
  // Corners are appended as x, 0, y triples, so the caller divides the vector's size by 3 to get
  // the corner count.
  switch (s.kind) {
    case PhysicsShape2D::Kind::Circle: {
      // Circumscribed, so the carved area holds the whole circle.
      float r = s.radius / std::cos(Mathf::PI / kCircleSides);
      for (int i = 0; i < kCircleSides; ++i) {
        float a = 2.0f * Mathf::PI * static_cast<float>(i) / kCircleSides;
        add(s.center + Vector2(std::cos(a), std::sin(a)) * r);
      }
      break;
    }
    case PhysicsShape2D::Kind::Polygon:
      for (int i = 0; i < s.count; ++i) add(s.vertices[static_cast<size_t>(i)]);
      break;
    case PhysicsShape2D::Kind::Segment: {
      // A thin line gets a width, so that it covers at least the cells it passes through.
      Vector2 a = s.vertices[0], b = s.vertices[1];
      // The strip is also lengthened by the half width at both ends. From (0, 0) to (1, 0) with a
      // half width of 0.075, the corners run from (-0.075, -0.075) to (1.075, 0.075).
      Vector2 d = (b - a).normalized();
      Vector2 n(-d.y, d.x);
      Vector2 w = n * minHalfWidth, e = d * minHalfWidth;
      add(a - e - w);
      add(b + e - w);
      add(b + e + w);
      add(a - e + w);
      break;
    }
  }
  return v;
}

}  // namespace

NavMeshBuildResult NavMeshBuilder::Build(const NavMeshBuildInput& in) {
  auto start = std::chrono::steady_clock::now();
  NavMeshBuildResult out;
  out.thread = std::this_thread::get_id();
  // Moves the partly filled result out, so out must not be used after a call. The thread is set by
  // then, but milliseconds stays 0, since only a successful build writes it.
  auto fail = [&](std::string why) {
    out.ok = false;
    out.error = std::move(why);
    return std::move(out);
  };
  Vector2 size = in.boundsMax - in.boundsMin;
  // Written as a negated comparison so that NaN fails too. Infinite sizes pass the comparison and
  // need the separate finite checks. Equal bounds, as when no walls and no size were given, also
  // end here.
  if (!(size.x > 0 && size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
    return fail("the bounds have no area");
  if (!(in.agentRadius >= 0) || !std::isfinite(in.agentRadius))
    return fail("the agent radius is not a number of at least 0");
  // An unusable cell size falls back to 0.1, then grows by half until the grid fits the limit. A
  // level of 250 by 250 at 0.1 needs 2500 x 2500 = 6.25 million cells, so it is built at 0.15 with
  // 1667 x 1667, about 2.8 million.
  float cs = (in.cellSize > 0 && std::isfinite(in.cellSize)) ? in.cellSize : 0.1f;
  while (static_cast<long>(std::ceil(size.x / cs)) * static_cast<long>(std::ceil(size.y / cs)) > kMaxCells) cs *= 1.5f;
  out.cellSize = cs;

  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = kCellHeight;
  cfg.walkableSlopeAngle = 45.0f;
  // Recast counts heights in cells of ch and distances on the ground in cells of cs: 2.0 / 0.2
  // gives 10 cells here.
  cfg.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / cfg.ch));
  cfg.walkableClimb = 2;
  // Rounded up so that the clearance is not less than the radius asked for: 0.5 at a cell size of
  // 0.15 is 3.33, so 4 cells, or 0.6 units.
  cfg.walkableRadius = static_cast<int>(std::ceil(in.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8;
  cfg.mergeRegionArea = 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  cfg.bmin[0] = in.boundsMin.x;
  // The height range only has to enclose the ground at 0 and the agent's height above it.
  cfg.bmin[1] = -1.0f;
  cfg.bmin[2] = in.boundsMin.y;
  cfg.bmax[0] = in.boundsMax.x;
  cfg.bmax[1] = 1.0f + kAgentHeight;
  cfg.bmax[2] = in.boundsMax.y;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  Owned<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("out of memory for the height field");
  // The two triangles share the diagonal from corner 0 to corner 2 and together cover the whole
  // bounds.
  const float ground[4][3] = {{in.boundsMin.x, 0, in.boundsMin.y},
                              {in.boundsMin.x, 0, in.boundsMax.y},
                              {in.boundsMax.x, 0, in.boundsMax.y},
                              {in.boundsMax.x, 0, in.boundsMin.y}};
  if (!rcRasterizeTriangle(&ctx, ground[0], ground[1], ground[2], RC_WALKABLE_AREA, *solid) ||
      !rcRasterizeTriangle(&ctx, ground[0], ground[2], ground[3], RC_WALKABLE_AREA, *solid))
    return fail("could not lay the ground");

  Owned<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("could not compact the height field");
  // The compact field holds its own copy of the spans, so the larger field can go before the later
  // stages allocate.
  solid.reset();
  for (const PhysicsShape2D& s : in.obstacles) {
    if (!s.IsFinite()) continue;
    std::vector<float> v = Outline(s, cs * 0.75f);
    // Nine floats are three corners, the fewest that enclose an area; shorter outlines are
    // skipped. The height range of -1 to 1 takes in the ground at 0.
    if (v.size() >= 9)
      rcMarkConvexPolyArea(&ctx, v.data(), static_cast<int>(v.size() / 3), -1.0f, 1.0f, RC_NULL_AREA, *chf);
  }
  // Must follow the marking of the walls: erosion eats inwards from unwalkable cells and from the
  // edges of the ground, so a wall marked later would have no clearance.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("could not keep the agent radius from walls");
  // Monotone partitioning: several times faster than watershed on a large flat level, and the
  // long polygons it makes cost nothing once paths are straightened.
  if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
    return fail("could not build regions");
  Owned<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("could not trace the contours");
  if (cset->nconts == 0) return fail("no walkable ground is left between the walls");
  Owned<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("could not build polygons");
  Owned<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("could not build the detail mesh");
  // Corner indices are 16 bits wide and 0xffff is kept as the null index.
  if (pmesh->nverts >= 0xffff) return fail("the mesh has too many corners; raise the cell size");
  // Detour's default filter passes a polygon only if its flags share a bit with the include mask,
  // so walkable ground left at 0 could not be walked on.
  for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  // These parameters only point into pmesh and dmesh, so both must live until dtCreateNavMeshData
  // has copied them.
  dtNavMeshCreateParams p{};
  p.verts = pmesh->verts;
  p.vertCount = pmesh->nverts;
  p.polys = pmesh->polys;
  p.polyAreas = pmesh->areas;
  p.polyFlags = pmesh->flags;
  p.polyCount = pmesh->npolys;
  p.nvp = pmesh->nvp;
  p.detailMeshes = dmesh->meshes;
  p.detailVerts = dmesh->verts;
  p.detailVertsCount = dmesh->nverts;
  p.detailTris = dmesh->tris;
  p.detailTriCount = dmesh->ntris;
  // Detour takes these three in world units, unlike the cell counts in cfg; the climb becomes 2 x
  // 0.2 = 0.4.
  p.walkableHeight = kAgentHeight;
  p.walkableRadius = in.agentRadius;
  p.walkableClimb = cfg.walkableClimb * cfg.ch;
  rcVcopy(p.bmin, pmesh->bmin);
  rcVcopy(p.bmax, pmesh->bmax);
  p.cs = cfg.cs;
  p.ch = cfg.ch;
  p.buildBvTree = true;
  unsigned char* bytes = nullptr;
  int n = 0;
  if (!dtCreateNavMeshData(&p, &bytes, &n)) return fail("Detour refused the mesh data");
  // The block comes from Detour's allocator, which is what NavMeshData frees it with.
  out.data = NavMeshData(bytes, n);
  out.polygonCount = pmesh->npolys;
  out.ok = true;
  out.milliseconds = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
  return out;
}

}  // namespace engine
