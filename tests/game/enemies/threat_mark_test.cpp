// The threat mark: every kind that strikes shows its spiked burst over its head through the wind-up of a
// swing (the ninja from the moment it shows itself) and takes it away after the blow; with the assist off
// it never shows; the burst is drawn over the enemy. THREAT_SHOT=FILE also writes that picture.
#include <cstdlib>

#include "KindsYard.h"
#include "enemies/CiEnemy.h"
#include "enemies/ThreatMark.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace {

using kinds_yard::KindsYard;

class ThreatMarks : public KindsYard {
 protected:
  void SetUp() override {
    KindsYard::SetUp();
    assists.Install();
  }
  /// An enemy from `path` beside the swordsman, facing him, past its first interval.
  Enemy* Close(const std::string& path) {
    TimeManager::Instance()->enemyTime = 10;
    Enemy* e = Spawn(path, 1.2f, 0, FacingToward(-1, 0));
    host.Step(1);
    return e;
  }
  links::FakeAssists assists;
};

TEST_F(ThreatMarks, EveryKindThatStrikesShowsTheMarkInItsWindUpAndTakesItAwayAfter) {
  for (const char* path : {"templates/sabre_soldier.json", "templates/spearman.json", "templates/archer.json",
                           "templates/shield_bearer.json", "templates/ninja.json"}) {
    SCOPED_TRACE(path);
    Enemy* e = Close(path);
    ThreatMark* mark = e->GetComponentInChildren<ThreatMark>();
    ASSERT_NE(mark, nullptr) << "every enemy carries one";
    EXPECT_FALSE(mark->shown()) << "nothing before a swing";
    const bool ninja = dynamic_cast<CiEnemy*>(e) != nullptr;

    ASSERT_TRUE(host.StepUntil([&] { return mark->shown(); }, 240)) << "the swing's wind-up shows it";
    EXPECT_EQ(e->state, EnemyState::attack);
    // The ninja shows it as it shows itself, before its swing opens the zone; the others as they swing.
    EXPECT_EQ(e->attackRange->enabled(), !ninja);
    // Upright over the enemy's head, whichever way the enemy faces.
    EXPECT_NEAR(mark->transform()->position().y, e->transform()->position().y + mark->height, 1e-4f);
    EXPECT_NEAR(mark->transform()->rotation().eulerAngles().z, 0.0f, 1e-3f);

    ASSERT_TRUE(host.StepUntil([&] { return !mark->shown(); }, 240)) << "the blow takes it away";
    const TimeManager* clock = TimeManager::Instance();
    EXPECT_GE(clock->enemyTime, e->lastAttackTime + e->threatTime - 1e-4f) << "not before the blow";
    host.Step(6);
    EXPECT_FALSE(mark->shown()) << "gone until the next swing";

    e->GetDamage(100);
    host.Step(1);
    EXPECT_FALSE(e->AboutToStrike()) << "a dead enemy strikes no more";
    engine::DestroyImmediate(e->gameObject());
    host.Step(1);
  }
}

TEST_F(ThreatMarks, WithTheAssistOffTheMarkNeverShows) {
  assists.threatShapes = false;
  Enemy* e = Close("templates/sabre_soldier.json");
  ThreatMark* mark = e->GetComponentInChildren<ThreatMark>();
  ASSERT_NE(mark, nullptr);
  bool everShown = false, swung = false;
  for (int i = 0; i < 180; ++i) {
    host.Step(1);
    everShown = everShown || mark->shown();
    swung = swung || e->AboutToStrike();
  }
  EXPECT_TRUE(swung) << "it did swing";
  EXPECT_FALSE(everShown);
}

TEST_F(ThreatMarks, TheBurstIsDrawnOverTheEnemyInItsWindUp) {
  engine::WindowOptions o;
  o.width = 640;
  o.height = 360;
  o.headless = true;
  ASSERT_TRUE(engine::Window::Open(o));
  Enemy* e = Close("templates/sabre_soldier.json");
  ThreatMark* mark = e->GetComponentInChildren<ThreatMark>();
  ASSERT_NE(mark, nullptr);
  // Vermilion pixels (the burst's fill, not the paper, the figures or a red wash over the frame) around the
  // mark's place on the screen.
  auto vermilionAtMark = [&] {
    engine::Renderer::RenderFrame();
    engine::Image img;
    if (!engine::Renderer::ReadPixels(img)) return -1;
    const engine::Vector3 c = engine::Camera::main()->WorldToScreenPoint(mark->transform()->position());
    int n = 0;
    for (int y = static_cast<int>(c.y) - 12; y <= static_cast<int>(c.y) + 12; ++y)
      for (int x = static_cast<int>(c.x) - 12; x <= static_cast<int>(c.x) + 12; ++x) {
        if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) continue;
        const auto* p = &img.data()[(static_cast<size_t>(y) * img.width() + x) * 4];
        if (p[0] > 150 && p[1] < 100 && p[2] < 100) ++n;
      }
    return n;
  };
  EXPECT_EQ(vermilionAtMark(), 0) << "nothing drawn before the swing";
  engine::Renderer::Present();
  ASSERT_TRUE(host.StepUntil([&] { return mark->shown(); }, 240));
  host.Step(4);
  EXPECT_GT(vermilionAtMark(), 20) << "the burst over his head";
  if (const char* file = std::getenv("THREAT_SHOT")) {
    EXPECT_TRUE(engine::Renderer::SaveScreenshot(file));
  }
  engine::Renderer::Present();
  engine::SceneManager::UnloadAll();
  engine::Window::Close();
}

}  // namespace
