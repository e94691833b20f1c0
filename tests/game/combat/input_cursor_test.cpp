// The drawn cursor: the mana ring's fill, the pulse once at full, the shrink inside the cancel radius.
#include <gtest/gtest.h>

#include "combat/CursorControl.h"
#include "combat/ScreenCursorToWorld2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "harness/TestHost.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// Builds a fresh cursor for each test and fills its two arrays by hand: the ring images that
// SetCursorMask fills, and the child transforms whose scale shows the pulse and the shrink. The
// tests call the component directly, then step frames so its tweens can advance.
class Cursor : public ::testing::Test {
 protected:
  void SetUp() override {
    host.EmptyScene();
    GameObject* go = GameObject::Create("Cursor");
    cursor = go->AddComponent<CursorControl>();
    for (const char* n : {"RingOuter", "RingInner"}) {
      GameObject* ring = GameObject::CreateWith<engine::ui::RectTransform>(n, go->transform());
      cursor->cursorMaskArray.push_back(ring->AddComponent<engine::ui::Image>());
    }
    for (const char* n : {"Dot", "Brush"}) cursor->_cursorArray.push_back(GameObject::Create(n, go->transform())->transform());
  }
  float Fill(size_t i) const { return cursor->cursorMaskArray[i]->fillAmount(); }
  float Scale(size_t i) const { return cursor->_cursorArray[i]->localScale().x; }
  /// Steps `seconds` of engine time in 1/60 s frames.
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  testing_host::TestHost host;
  // Points at the component on the scene object made in SetUp; the fixture never deletes it.
  CursorControl* cursor = nullptr;
};

TEST_F(Cursor, RingFillsByThePreviewManaShareClampedToEmptyAndFull) {
  struct Case { float now, max, fill; };
  // The last three cases are the edges: 150 of 100 stops at 1, -10 stops at 0, and a maximum of 0
  // must give an empty ring, not the result of 0 / 0.
  for (Case c : {Case{50, 100, 0.5f}, Case{25, 200, 0.125f}, Case{150, 100, 1}, Case{-10, 100, 0}, Case{0, 0, 0}}) {
    cursor->SetCursorMask(c.now, c.max);
    EXPECT_FLOAT_EQ(Fill(0), c.fill) << c.now << "/" << c.max;
    EXPECT_FLOAT_EQ(Fill(1), c.fill) << c.now << "/" << c.max;
    cursor->SetCursorMask(0, 100);  // re-arm the pulse between cases
  }
}

TEST_F(Cursor, FullRingPulsesOnceAndRearmsOnlyBelowFull) {
  cursor->SetCursorMask(100, 100);
  EXPECT_TRUE(cursor->isMax);
  Run(0.2f);
  EXPECT_NEAR(Scale(0), 1.2f, 1e-3f);
  EXPECT_NEAR(Scale(1), 1.2f, 1e-3f);
  // Together with the 0.2 s above this makes 21 frames, or 0.35 s, which is past the end of the
  // rescale at about 0.3 s.
  Run(0.15f);  // the rescale 0.2 s after the pulse takes 0.1 s
  EXPECT_NEAR(Scale(0), 1.0f, 1e-3f);

  // Still full frame after frame: no second pulse.
  for (int i = 0; i < 10; ++i) {
    // A value above the maximum also counts as full, so isMax stays set and holds back another
    // pulse.
    cursor->SetCursorMask(120, 100);
    host.Step();
    EXPECT_NEAR(Scale(0), 1.0f, 1e-3f);
  }
  cursor->SetCursorMask(99, 100);
  EXPECT_FALSE(cursor->isMax);
  cursor->SetCursorMask(100, 100);
  EXPECT_TRUE(cursor->isMax);
  // Six frames are 0.1 s, which may catch the tween partway, so the check below asks only for more
  // than 1.05 and not the peak of 1.2.
  host.Step(6);
  EXPECT_GT(Scale(0), 1.05f) << "pulses again after dropping below full";
}

TEST_F(Cursor, ShrinksInsideTheCancelRadiusAndGrowsBackOutside) {
  cursor->transform()->set_position({3, 0, 0});
  cursor->CancelAttack(2, Vector3{0, 0, 0});  // 3 away: outside
  EXPECT_FALSE(cursor->isCancel);

  cursor->CancelAttack(2, Vector3{2, 0, 0});  // 1 away
  EXPECT_TRUE(cursor->isCancel);
  Run(0.2f);
  EXPECT_NEAR(Scale(0), 0.5f, 1e-3f);
  EXPECT_NEAR(Scale(1), 0.5f, 1e-3f);
  cursor->CancelAttack(2, Vector3{2.5f, 0, 0});  // still inside: stays shrunk, no new tween
  Run(0.1f);
  EXPECT_NEAR(Scale(0), 0.5f, 1e-3f);

  cursor->CancelAttack(2, Vector3{6, 0, 0});
  EXPECT_FALSE(cursor->isCancel);
  Run(0.2f);
  EXPECT_NEAR(Scale(0), 1.0f, 1e-3f);

  // Exactly on the radius changes nothing either way.
  cursor->CancelAttack(3, Vector3{0, 0, 0});
  // The cursor at x = 3 is exactly 3 from the origin and was not shrunk, so a distance equal to
  // the radius must not start a shrink.
  EXPECT_FALSE(cursor->isCancel);
}

// The pulse ends by scaling back to 1, which would contradict a set isCancel, so the flag has to
// be cleared with it. Passing the cursor's own position gives distance 0, well inside the radius.
TEST_F(Cursor, PulseRescaleClearsTheShrunkLook) {
  cursor->CancelAttack(2, cursor->transform()->position());
  ASSERT_TRUE(cursor->isCancel);
  cursor->SetCursorMask(100, 100);
  Run(0.35f);
  EXPECT_FALSE(cursor->isCancel);
  EXPECT_NEAR(Scale(0), 1.0f, 1e-3f);
}

TEST(CursorInstance, RegistersItselfAndMakesOneWhenNoneIsThere) {
  testing_host::TestHost host;
  host.EmptyScene();
  CursorControl* made = CursorControl::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(CursorControl::Instance(), made);
  host.Step();
  EXPECT_FALSE(engine::Input::cursorVisible()) << "the drawn cursor replaces the system one";

  host.EmptyScene("Next");  // the old scene goes, and with it its cursor
  host.Step();
  EXPECT_TRUE(engine::Input::cursorVisible());
  // A component added by hand must be the one Instance returns, already before any frame has run.
  auto* own = GameObject::Create("Cursor")->AddComponent<CursorControl>();
  EXPECT_EQ(CursorControl::Instance(), own);
}

TEST(CursorFollowsPointer, StaysUnderThePointerInTheGamePlane) {
  testing_host::TestHost host;
  engine::WindowOptions o;
  o.width = 800;
  o.height = 600;
  o.headless = true;
  ASSERT_TRUE(engine::Window::Open(o));
  host.EmptyScene();
  GameObject* camera = GameObject::Create("Main Camera");
  camera->set_tag("MainCamera");
  camera->transform()->set_position({2, 1, -10});
  camera->AddComponent<engine::Camera>()->orthographicSize = 5;  // 60 pixels per unit
  auto* follow = GameObject::Create("Cursor")->AddComponent<ScreenCursorToWorld2D>();
  struct Case { float px, py, x, y; };
  // The window's centre (400, 300) shows the camera's position (2, 1), and pixel y grows
  // downwards. So (400, 180) is 120 pixels up, or 2 units, giving y = 3, while (100, 600) is 5
  // units left and 5 down, giving (-3, -4).
  for (Case c : {Case{400, 300, 2, 1}, Case{460, 300, 3, 1}, Case{400, 180, 2, 3}, Case{100, 600, -3, -4}}) {
    host.PointerMove(c.px, c.py);
    host.Step();
    const Vector3 p = follow->transform()->position();
    EXPECT_NEAR(p.x, c.x, 1e-4f) << c.px << "," << c.py;
    EXPECT_NEAR(p.y, c.y, 1e-4f) << c.px << "," << c.py;
    EXPECT_EQ(p.z, 0.0f);
  }
  // The test never assigns cam, so the component must have found the camera itself.
  EXPECT_EQ(follow->cam.get(), camera->GetComponent<engine::Camera>());
  engine::Window::Close();
}

}  // namespace
