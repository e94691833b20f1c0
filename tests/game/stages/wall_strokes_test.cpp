// The walls of every story level and of the endless arena, loaded as the game loads them: each is one
// brush stroke whose collider is exactly the outline it is drawn with, and where two strokes meet they
// join edge to edge (mitred), never one bar running through the other's end, which is what a corner
// of two overlapping boxes looked like (a square end with the slanted bar poking out).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/InkStroke.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"

using engine::Vector2;

namespace {

struct Wall {
  std::string name;
  std::vector<Vector2> outline;  // world units
};

/// How far two convex outlines overlap along the axis that separates them best (0 or less: apart or
/// only touching).
float Overlap(const std::vector<Vector2>& a, const std::vector<Vector2>& b) {
  float best = 1e9f;
  for (const auto* poly : {&a, &b})
    for (size_t i = 0; i < poly->size(); ++i) {
      const Vector2 p = (*poly)[i], q = (*poly)[(i + 1) % poly->size()];
      Vector2 n(q.y - p.y, -(q.x - p.x));
      n = n / n.magnitude();
      float a0 = 1e9f, a1 = -1e9f, b0 = 1e9f, b1 = -1e9f;
      for (const Vector2& v : a) a0 = std::min(a0, Vector2::Dot(v, n)), a1 = std::max(a1, Vector2::Dot(v, n));
      for (const Vector2& v : b) b0 = std::min(b0, Vector2::Dot(v, n)), b1 = std::max(b1, Vector2::Dot(v, n));
      best = std::min(best, std::min(a1, b1) - std::max(a0, b0));
    }
  return best;
}

class WallStrokes : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    common::ResetLinks();
    engine::PlayerPrefs::SetInt(GetParam(), 1);  // seen before: no title card
    engine::SceneManager::LoadScene(GetParam());
    host.Step(2);
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
    engine::Time::timeScale = 1;
  }

  /// The strokes under /Walls, each with its collider's outline in the world; fails when a stroke's
  /// drawn outline is not its collider's.
  std::vector<Wall> Strokes() {
    std::vector<Wall> out;
    engine::GameObject* walls = engine::GameObject::Find("Walls");
    EXPECT_NE(walls, nullptr);
    if (!walls) return out;
    for (int i = 0; i < walls->transform()->childCount(); ++i) {
      engine::GameObject* g = walls->transform()->GetChild(i)->gameObject();
      auto* stroke = g->GetComponent<engine::InkStroke>();
      auto* collider = g->GetComponent<engine::PolygonCollider2D>();
      if (!stroke) continue;
      EXPECT_NE(collider, nullptr) << g->name;
      if (!collider) continue;
      EXPECT_EQ(stroke->points, collider->points()) << g->name << ": the ink is not where the aim line banks";
      Wall w{g->name, {}};
      for (const Vector2& p : collider->points()) {
        const engine::Vector3 at = g->transform()->TransformPoint({p.x, p.y, 0});
        w.outline.push_back({at.x, at.y});
      }
      out.push_back(w);
    }
    return out;
  }

  testing_host::TestHost host;
};

TEST_P(WallStrokes, AreTheirCollidersAndJoinEdgeToEdgeWithoutCrossing) {
  const std::vector<Wall> walls = Strokes();
  ASSERT_GE(walls.size(), 4u) << "the room's own walls are strokes";
  int corners = 0;
  for (size_t i = 0; i < walls.size(); ++i)
    for (size_t j = i + 1; j < walls.size(); ++j) {
      EXPECT_LE(Overlap(walls[i].outline, walls[j].outline), 0.02f)
          << walls[i].name << " and " << walls[j].name << " run into each other";
      // A corner: two outlines sharing two corner points, the mitre between them.
      int shared = 0;
      for (const Vector2& p : walls[i].outline)
        for (const Vector2& q : walls[j].outline)
          if ((p - q).magnitude() < 0.01f) ++shared;
      if (shared >= 2) ++corners;
    }
  EXPECT_GE(corners, 4) << "the room's corners are mitred";
}

INSTANTIATE_TEST_SUITE_P(Rooms, WallStrokes,
                         ::testing::Values("Level_1", "Level_2", "Level_3", "Level_4", "Level_5", "Level_6", "Level_7",
                                           "Level_8", "Level_9", "Level_10", "Endless"),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
