// The camera components on real headless scenes with injected time, pointer and focus: the edge
// scroll, the UI marker over a world object, the 3D cursor on the ground, and the fading of what
// blocks the camera's line to its target.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics3d/BoxCollider3D.h"
#include "engine/platform/Window.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "harness/TestHost.h"
#include "util/CameraPathTransparent.h"
#include "util/MoveCameraOnEdge.h"
#include "util/ScreenCursorToWorld.h"
#include "util/UIFollowObject.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// Read from the window on each call, so the expected values below follow whatever size the
// headless window has instead of assuming a resolution.
float W() { return static_cast<float>(engine::Window::width()); }
float H() { return static_cast<float>(engine::Window::height()); }

// ---- MoveCameraOnEdge ----

// A button in the bottom-left corner: the pointer over it is over the UI.
const char* kEdgeScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [ { "type": "Camera" } ] },
  { "name": "Scroller", "components": [ { "type": "MoveCameraOnEdge" } ] },
  { "name": "Canvas", "tag": "MainCanvas",
    "transform": { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
    "components": [ { "type": "Canvas" } ],
    "children": [
      { "name": "Corner Button",
        "transform": { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                       "sizeDelta": [120, 120], "anchoredPosition": [0, 0] },
        "components": [ { "type": "Image", "color": "#1B1B1B", "raycastTarget": true } ] } ] } ] })";

// Each test gets its own host and a freshly loaded edge scene. The two pointers are borrowed from
// that scene, so they hold only while it stays loaded.
class EdgeScroll : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SceneFromText(kEdgeScene, "edge.json");
    scroller = GameObject::Find("Scroller")->GetComponent<util::camera::MoveCameraOnEdge>();
    cam = GameObject::Find("Main Camera")->transform();
  }
  // The time scale is a static that outlives the fixture. The first test ends with it at 0.5, and
  // without this reset the 0.5 units expected in a later test would come out as 0.25.
  void TearDown() override { engine::Time::timeScale = 1; }
  /// The camera's move over one frame of 0.1 s with the pointer at (x, y).
  Vector3 MoveWith(float x, float y) {
    // The pointer is placed before the step so that the measured frame already sees it.
    host.PointerMove(x, y);
    // Taking the difference over a single frame lets the cases run one after another without
    // putting the camera back, since it drifts as they go.
    const Vector3 before = cam->position();
    host.Step(1, 0.1f);
    return cam->position() - before;
  }
  testing_host::TestHost host;
  util::camera::MoveCameraOnEdge* scroller = nullptr;
  engine::Transform* cam = nullptr;
};

TEST_F(EdgeScroll, EdgesAndCornersMoveTheCameraAtSpeedTimesScaledTime) {
  // The scene gives the component no values, so these are its defaults. The table below is built
  // on them: a band of 50 pixels along each edge and 5 units per second.
  EXPECT_EQ(scroller->boundary, 50);
  EXPECT_EQ(scroller->speed, 5.0f);
  EXPECT_EQ(scroller->theScreenWidth, static_cast<int>(W()));
  EXPECT_EQ(scroller->theScreenHeight, static_cast<int>(H()));
  const float w = W(), h = H();
  // Pointer y counts down from the top, so y 10 is the top edge and moves the camera towards +z. A
  // corner adds both axes at full speed, 0.5 on each, without normalising. The band's limit itself
  // is outside it: x 50 stays still while x 49 scrolls. The last case lies in the left and bottom
  // bands at once, but also on the 120 by 120 button, and the UI under the pointer wins.
  struct Case {
    const char* where;
    float x, y;
    Vector3 move;  // over 0.1 s at 5 units per second
  } cases[] = {
      {"middle", w / 2, h / 2, {0, 0, 0}},
      {"right edge", w - 10, h / 2, {0.5f, 0, 0}},
      {"left edge", 10, h / 2, {-0.5f, 0, 0}},
      {"top edge", w / 2, 10, {0, 0, 0.5f}},
      {"bottom edge", w / 2, h - 10, {0, 0, -0.5f}},
      {"top-right corner", w - 1, 1, {0.5f, 0, 0.5f}},
      {"top-left corner", 1, 1, {-0.5f, 0, 0.5f}},
      {"bottom-right corner", w - 1, h - 1, {0.5f, 0, -0.5f}},
      {"exactly at the right boundary", w - 50, h / 2, {0, 0, 0}},
      {"exactly at the left boundary", 50, h / 2, {0, 0, 0}},
      {"just inside the left boundary", 49, h / 2, {-0.5f, 0, 0}},
      {"bottom-left, over the corner button", 5, h - 5, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    const Vector3 m = MoveWith(c.x, c.y);
    EXPECT_NEAR(m.x, c.move.x, 1e-4f);
    EXPECT_NEAR(m.y, c.move.y, 1e-4f);
    // The vertical screen axis maps to world z, which is why y is expected to stay 0 in each case.
    EXPECT_NEAR(m.z, c.move.z, 1e-4f);
  }
  engine::Time::timeScale = 0.5f;
  host.Step(1, 0.1f);  // the scale applies from the next frame's deltas
  // 5 units per second times 0.1 s times the scale of 0.5 gives 0.25.
  EXPECT_NEAR(MoveWith(w - 1, h / 2).x, 0.25f, 1e-4f) << "scaled time: bullet time slows the scroll";
}

TEST_F(EdgeScroll, AnUnfocusedWindowDoesNotScroll) {
  // Both positions tried without focus lie inside an edge band, so the zero moves can come only
  // from the lost focus. The first of them is repeated once focus is back and then scrolls on both
  // axes.
  engine::Engine::SendApplicationFocus(false);
  EXPECT_EQ(MoveWith(W() - 1, 1), Vector3::zero());
  EXPECT_EQ(MoveWith(1, H() / 2), Vector3::zero());
  engine::Engine::SendApplicationFocus(true);
  const Vector3 m = MoveWith(W() - 1, 1);
  EXPECT_NEAR(m.x, 0.5f, 1e-4f);
  EXPECT_NEAR(m.z, 0.5f, 1e-4f);
}

// ---- UIFollowObject ----

const char* kMarkerScene = R"({ "objects": [
  %CAMERA%
  { "name": "Lantern", "position": [2, 1, 0] },
  { "name": "Canvas", "tag": "MainCanvas",
    "transform": { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
    "components": [ { "type": "Canvas" } ],
    "children": [
      { "name": "Tag",
        "transform": { "type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                       "sizeDelta": [80, 30] },
        "components": [ { "type": "UIFollowObject", "offset": [10, 20], "objTransform": "/Lantern" } ] } ] } ] })";

// Builds the marker scene with or without a main camera, so that both variants share the rest of
// the scene.
std::string MarkerScene(bool withCamera) {
  std::string s = kMarkerScene;
  // The text carries its own trailing comma. With the camera left out, the placeholder becomes
  // nothing and the object list is still valid JSON.
  const std::string camera = withCamera ? R"({ "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [ { "type": "Camera", "orthographicSize": 5 } ] },)"
                                        : "";
  // 8 is the length of the placeholder; it has to change together with the placeholder's text.
  s.replace(s.find("%CAMERA%"), 8, camera);
  return s;
}

TEST(UIFollowObject, SitsOverTheObjectPlusItsOffsetAndFollowsIt) {
  testing_host::TestHost host;
  host.SceneFromText(MarkerScene(true), "marker.json");
  auto* marker = GameObject::Find("Tag")->GetComponent<util::UIFollowObject>();
  // The component finds the camera and its own rect by itself: the scene data names neither of
  // them.
  ASSERT_NE(marker->camera.get(), nullptr);
  ASSERT_EQ(marker->rectTransform.get(), GameObject::Find("Tag")->transform());
  const float ppu = H() / 10.0f;  // orthographic size 5: ten units of height
  host.Step();
  // Canvas space is screen pixels with y up, the origin bottom-left.
  Vector3 p = marker->rectTransform->position();
  // The world offset is scaled to pixels and the marker's own offset is then added in pixels. In a
  // window 600 pixels high a unit is 60 pixels, so the lantern at (2, 1) puts the marker 2 * 60 +
  // 10 = 130 pixels right of the centre and 1 * 60 + 20 = 80 above it.
  EXPECT_NEAR(p.x, W() / 2 + 2 * ppu + 10, 0.01f);
  EXPECT_NEAR(p.y, H() / 2 + 1 * ppu + 20, 0.01f);
  EXPECT_EQ(p.z, 0);
  // The new z of 3 is there to show that the object's depth does not leak into the marker's
  // position.
  GameObject::Find("Lantern")->transform()->set_position({-1, -2, 3});
  host.Step();
  p = marker->rectTransform->position();
  EXPECT_NEAR(p.x, W() / 2 - 1 * ppu + 10, 0.01f);
  EXPECT_NEAR(p.y, H() / 2 - 2 * ppu + 20, 0.01f);
  EXPECT_EQ(p.z, 0) << "depth 0 whatever the object's depth";
  EXPECT_EQ(host.log().Count(engine::LogLevel::Warning), 0u);
}

TEST(UIFollowObject, WithoutAMainCameraWarnsEveryFrameAndStaysPut) {
  testing_host::TestHost host;
  host.SceneFromText(MarkerScene(false), "marker.json");
  auto* marker = GameObject::Find("Tag")->GetComponent<util::UIFollowObject>();
  host.Step();
  // Read after the first frame, so the comparison at the end covers the five frames that follow.
  const Vector3 at = marker->rectTransform->position();
  host.Step(5);
  size_t warnings = 0;
  // The comparison adds 0 or 1 per line. Matching the exact text keeps any other warning from
  // changing the count; one step and then five make the six frames expected.
  for (const auto& l : host.log().lines()) warnings += l.level == engine::LogLevel::Warning && l.text == "no camera";
  EXPECT_EQ(warnings, 6u) << "one a frame";
  EXPECT_EQ(marker->rectTransform->position(), at);
}

TEST(UIFollowObject, AMissingFollowedObjectIsAnErrorNotACrash) {
  testing_host::TestHost host;
  std::string s = MarkerScene(true);
  // The leading comma belongs to the erased part, so the component keeps its offset and the JSON
  // stays valid without the reference.
  const std::string ref = R"(, "objTransform": "/Lantern")";
  s.erase(s.find(ref), ref.size());
  host.SceneFromText(s, "marker.json");
  host.Step(2);
  // One error for each of the two frames: the first failure does not stop the component or the
  // host from running the next frame.
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 2u);
}

// ---- ScreenCursorToWorld ----

// The ground (layer 7) is a slab ten units wide whose top face is at z 4.5 (seen from the camera);
// a pane of glass on layer 0 stands in front of it and must not catch the ray.
const char* kCursorScene = R"({ "objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [ { "type": "Camera", "orthographicSize": 5 } ] },
  { "name": "Ground", "layer": 7, "position": [0, 0, 5],
    "components": [ { "type": "BoxCollider3D", "size": [10, 10, 1] } ] },
  { "name": "Glass", "layer": 0, "position": [0, 0, 0],
    "components": [ { "type": "BoxCollider3D", "size": [4, 4, 0.2] } ] },
  { "name": "Cursor", "position": [0, -50, 0], "components": [ { "type": "ScreenCursorToWorld" } ] } ] })";

// Loads the cursor scene for each test and takes the cursor through its static accessor, which is
// why the scene has to be loaded first.
class GroundCursor : public ::testing::Test {
 protected:
  void SetUp() override {
    // The height is a static shared by every test in the process, so it is set here and put back
    // to 0 in TearDown.
    util::ScreenCursorToWorld::cursorHeight = 0.5f;
    host.SceneFromText(kCursorScene, "cursor.json");
    cursor = util::ScreenCursorToWorld::Instance();
  }
  void TearDown() override { util::ScreenCursorToWorld::cursorHeight = 0; }
  /// The screen pixel that shows world (x, y).
  static engine::Vector2 PixelOf(float x, float y) {
    const float ppu = H() / 10.0f;
    // Pixel y grows downwards while world y grows upwards, hence the minus. In a window 600 pixels
    // high, world (3, 2) is 180 pixels right of the centre and at pixel y 300 - 120 = 180.
    return {W() / 2 + x * ppu, H() / 2 - y * ppu};
  }
  testing_host::TestHost host;
  util::ScreenCursorToWorld* cursor = nullptr;
};

TEST_F(GroundCursor, SitsOnTheGroundUnderThePointerRaisedByTheCursorHeight) {
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->gameObject()->name, "Cursor");
  // All four points lie on the slab, which reaches from -5 to 5 on both axes; the third is close
  // to its corner. The glass covers -2 to 2, so the first point is the one where it really stands
  // in the ray's way.
  struct Case {
    float x, y;
  } cases[] = {{0, 0}, {3, 2}, {-4.5f, 4.9f}, {1, -3}};
  for (const Case& c : cases) {
    const engine::Vector2 px = PixelOf(c.x, c.y);
    host.PointerMove(px.x, px.y);
    host.Step();
    const Vector3 p = cursor->transform()->position();
    EXPECT_NEAR(p.x, c.x, 1e-3f) << c.x << "," << c.y;
    // The height is added to the point that was hit, so it may leave the slab: for y 4.9 the
    // cursor sits at 5.4.
    EXPECT_NEAR(p.y, c.y + 0.5f, 1e-3f) << "raised along the world's up axis";
    // The slab is centred at z 5 and is 1 thick, so its near face is at 4.5. A ray stopped by the
    // glass would give -0.1 instead.
    EXPECT_NEAR(p.z, 4.5f, 1e-3f) << "on the ground's face, not on the glass in front";
  }
}

TEST_F(GroundCursor, OffTheGroundItStaysWhereItLastWas) {
  engine::Vector2 px = PixelOf(2, 2);
  host.PointerMove(px.x, px.y);
  host.Step();
  // A hit on the ground comes first, so the position that has to be kept is one the cursor took
  // from the pointer and not its start at y -50.
  const Vector3 last = cursor->transform()->position();
  px = PixelOf(7, 0);  // beyond the slab's edge at x 5
  host.PointerMove(px.x, px.y);
  host.Step(3);
  EXPECT_EQ(cursor->transform()->position(), last);
}

// ---- CameraPathTransparent ----

// The eye looks from z -10 at the hero at 0. The pillar (layer 6) stands between them; the sign is on
// another layer; the backdrop (layer 6) stands behind the hero, beyond the line.
const char* kPathScene = R"({ "objects": [
  { "name": "Eye", "position": [0, 0, -10],
    "components": [ { "type": "CameraPathTransparent", "target": "/Hero",
                      "transparentMat": { "shader": "Default", "color": "#FFFFFF40" } } ] },
  { "name": "Hero", "position": [0, 0, 0] },
  { "name": "Pillar", "layer": 6, "position": [0, 0, -5],
    "components": [ { "type": "BoxCollider3D" },
                    { "type": "MeshRenderer", "material": { "shader": "Default", "color": "#556677" } } ] },
  { "name": "Sign", "layer": 0, "position": [0, 0, -3],
    "components": [ { "type": "BoxCollider3D" },
                    { "type": "MeshRenderer", "material": { "shader": "Default", "color": "#AA0000" } } ] },
  { "name": "Backdrop", "layer": 6, "position": [0, 0, 3],
    "components": [ { "type": "BoxCollider3D", "size": [20, 20, 1] },
                    { "type": "MeshRenderer", "material": { "shader": "Default", "color": "#222222" } } ] } ] })";

// Loads the path scene and remembers the pillar's material before any frame runs.
class PathFade : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SceneFromText(kPathScene, "path.json");
    fade = GameObject::Find("Eye")->GetComponent<util::camera::CameraPathTransparent>();
    pillar = Mesh("Pillar");
    // This must be read before the first step, because from then on the renderer holds the
    // see-through material and its own could no longer be told from it.
    pillarOwn = pillar->material;
  }
  static engine::MeshRenderer* Mesh(const std::string& name) {
    return GameObject::Find(name)->GetComponent<engine::MeshRenderer>();
  }
  testing_host::TestHost host;
  util::camera::CameraPathTransparent* fade = nullptr;
  engine::MeshRenderer* pillar = nullptr;
  engine::MaterialRef pillarOwn;
};

TEST_F(PathFade, SwapsABlockersMaterialOnceHoweverLongItBlocksAndRestoresItOnTheFirstClearFrame) {
  ASSERT_NE(fade->transparentMat, nullptr);
  // Several frames matter here: a blocker that was recorded anew each frame would make the list
  // grow, and from the second frame on the see-through material would be saved as its original.
  for (int frame = 1; frame <= 5; ++frame) {
    host.Step();
    SCOPED_TRACE(frame);
    EXPECT_EQ(pillar->material, fade->transparentMat);
    ASSERT_EQ(fade->coverings.size(), 1u) << "covered once";
    EXPECT_EQ(fade->coverings[0].get(), pillar);
    // The two lists run in parallel: the material at an index belongs to the renderer at the same
    // index, so they have to grow and shrink together.
    ASSERT_EQ(fade->originalMats.size(), 1u);
    EXPECT_EQ(fade->originalMats[0], pillarOwn) << "its own material kept, never the see-through one";
  }
  EXPECT_NE(Mesh("Sign")->material, fade->transparentMat) << "another layer is not faded";
  // The backdrop is on the fading layer, but its box starts at z 2.5, behind the hero at 0 where
  // the line ends.
  EXPECT_NE(Mesh("Backdrop")->material, fade->transparentMat) << "beyond the target is not in the way";

  // The line runs along x 0 and y 0, so five units sideways takes the pillar out of it.
  pillar->transform()->set_position({5, 0, -5});
  host.Step();
  EXPECT_EQ(pillar->material, pillarOwn) << "the first clear frame gives it back";
  EXPECT_TRUE(fade->coverings.empty());
  EXPECT_TRUE(fade->originalMats.empty());

  // A second round shows that the restored renderer was really forgotten and can be recorded
  // again.
  pillar->transform()->set_position({0, 0, -5});
  host.Step();
  EXPECT_EQ(pillar->material, fade->transparentMat) << "blocking again fades it again";
}

TEST_F(PathFade, SeveralBlockersFadeNearestFirstAndAllComeBackTogether) {
  GameObject* screen = GameObject::Create("Screen");
  screen->set_layer(6);
  // At z -8 the screen stands between the eye at -10 and the pillar at -5, so the ray reaches it
  // first.
  screen->transform()->set_position({0, 0, -8});
  screen->AddComponent<engine::BoxCollider3D>();
  auto* screenMesh = screen->AddComponent<engine::MeshRenderer>();
  screenMesh->material = std::make_shared<engine::Material>();
  const engine::MaterialRef screenOwn = screenMesh->material;

  // Two frames, because a faded screen still has its collider: it goes on stopping the ray, and
  // the pillar is not reached in the second frame either.
  host.Step(2);
  EXPECT_EQ(screenMesh->material, fade->transparentMat) << "the nearer blocker";
  EXPECT_EQ(pillar->material, pillarOwn) << "the one behind it is not hit";

  // Now the ray passes the screen and hits the pillar. The pillar joins the list while the screen
  // stays in it, since materials are given back only in a frame where nothing blocks the line.
  screen->transform()->set_position({0, 6, -8});
  host.Step();
  EXPECT_EQ(screenMesh->material, fade->transparentMat) << "still faded: the line is not clear yet";
  EXPECT_EQ(pillar->material, fade->transparentMat);
  ASSERT_EQ(fade->coverings.size(), 2u);

  // With both out of the way the line is clear, and a single frame restores the two and empties
  // the list.
  pillar->transform()->set_position({0, -6, -5});
  host.Step();
  EXPECT_EQ(screenMesh->material, screenOwn);
  EXPECT_EQ(pillar->material, pillarOwn);
  EXPECT_TRUE(fade->coverings.empty());
}

TEST_F(PathFade, ABlockerWithoutAMeshRendererOrOneDestroyedWhileFadedIsHarmless) {
  // This removes the renderer alone. The pillar's object and collider remain and still block the
  // line, and the fixture's pillar pointer must not be used from here on.
  engine::DestroyImmediate(pillar);
  host.Step(2);
  EXPECT_TRUE(fade->coverings.empty()) << "nothing to make see-through";

  GameObject* crate = GameObject::Create("Crate");
  crate->set_layer(6);
  crate->transform()->set_position({0, 0, -8});  // nearer the eye than the bare pillar
  crate->AddComponent<engine::BoxCollider3D>();
  crate->AddComponent<engine::MeshRenderer>()->material = std::make_shared<engine::Material>();
  host.Step();
  // The crate is recorded before it is destroyed, so the list is left with an entry whose renderer
  // is gone.
  ASSERT_EQ(fade->coverings.size(), 1u);
  engine::DestroyImmediate(crate);
  // The bare pillar would still block the line, so it has to move away before a clear frame can
  // come. It is looked up by name because its renderer no longer exists.
  GameObject::Find("Pillar")->transform()->set_position({9, 9, 9});
  host.Step();
  EXPECT_TRUE(fade->coverings.empty()) << "a gone renderer is skipped when the line clears";
}

}  // namespace
