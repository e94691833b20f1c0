// A UI element kept over a world object's place on the screen: drawn there, after the camera has
// moved, whatever its anchors say; left where it was once the follower is off.
#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/ui/FollowTransform.h"

using engine::Vector2;
using engine::Vector3;

namespace {

class FollowTest : public ui_test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    host.SceneFromText(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#FFFFFF"}]},
      {"name": "Marker", "position": [2, 1]},
      {"name": "Canvas", "tag": "MainCanvas", "transform": {"type": "RectTransform"},
       "components": [{"type": "Canvas"}], "children": [
        {"name": "Ring", "transform": {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1],
                                        "sizeDelta": [40, 40], "anchoredPosition": [100, -100]},
         "components": [{"type": "Image", "color": "#000000", "raycastTarget": false},
                        {"type": "FollowTransform", "target": "/Marker", "worldOffset": [0, 0.5, 0]}]}]}]})");
    ring = engine::GameObject::Find("Canvas/Ring");
    marker = engine::GameObject::Find("Marker");
    ASSERT_TRUE(ring && marker);
  }
  /// Where the camera shows the marker (plus the offset), in screen pixels.
  Vector2 Expected() const {
    const Vector3 s = engine::Camera::main()->WorldToScreenPoint(marker->transform()->position() + Vector3(0, 0.5f, 0));
    return {s.x, s.y};
  }
  Vector2 RingOnScreen() const { return engine::ui::Canvas::WorldToScreen(ring->transform()->position()); }
  static engine::Rect Around(Vector2 p, float half) { return {p.x - half, p.y - half, 2 * half, 2 * half}; }

  engine::GameObject* ring = nullptr;
  engine::GameObject* marker = nullptr;
};

TEST_F(FollowTest, TheElementIsDrawnOverItsTargetAndStaysWithItAsTheCameraMoves) {
  engine::Image shot = Shot();
  Vector2 at = Expected();
  EXPECT_NEAR(RingOnScreen().x, at.x, 0.5f);
  EXPECT_NEAR(RingOnScreen().y, at.y, 0.5f);
  EXPECT_GT(InkedPixels(shot, Around(at, 6)), 100) << "drawn over the marker";
  EXPECT_EQ(InkedPixels(shot, Around(Screen({-960 + 100, 540 - 100}), 6)), 0) << "not where its anchors put it";

  // The camera pans and the marker moves: the ring follows on the next frame.
  engine::Camera::main()->transform()->set_position(Vector3(3, -1, -10));
  marker->transform()->set_position(Vector3(-1, 2, 0));
  shot = Shot();
  at = Expected();
  EXPECT_NEAR(RingOnScreen().x, at.x, 0.5f);
  EXPECT_NEAR(RingOnScreen().y, at.y, 0.5f);
  EXPECT_GT(InkedPixels(shot, Around(at, 6)), 100);
}

TEST_F(FollowTest, WithoutATargetOrOnceSwitchedOffTheElementStaysWhereItIs) {
  host.Step(1);
  const Vector2 placed = RingOnScreen();
  auto* follower = ring->GetComponent<engine::ui::FollowTransform>();
  follower->set_enabled(false);
  marker->transform()->set_position(Vector3(-3, -2, 0));
  host.Step(2);
  EXPECT_NEAR(RingOnScreen().x, placed.x, 0.01f);
  EXPECT_NEAR(RingOnScreen().y, placed.y, 0.01f);

  follower->set_enabled(true);
  follower->target = nullptr;
  host.Step(2);
  EXPECT_NEAR(RingOnScreen().x, placed.x, 0.01f);
  EXPECT_NEAR(RingOnScreen().y, placed.y, 0.01f);
}

}  // namespace
