// The guide's buttons and touch zones, driven by the real pointer: a zooming button grows under the mouse
// and shows its caption, shrinks and hides it when the pointer leaves or presses, and ignores the pointer
// while held by SetClick; one without a caption still grows. A double tap shares once however many taps
// follow. A touch target draws nothing and still takes a tap; touch-only areas show after a finger and hide
// again once the mouse is used.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "harness/FakeLinks.h"
#include "harness/TestHost.h"
#include "menus/ButtonZoom.h"
#include "menus/TouchOnly.h"
#include "menus/Touchable.h"

using engine::GameObject;
using engine::Vector2;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

const char* const kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Canvas", "tag": "MainCanvas", "transform": {"type": "RectTransform"},
   "components": [{"type": "Canvas"}], "children": [
    {"name": "Zoom", "transform": {"type": "RectTransform", "sizeDelta": [120, 120], "anchoredPosition": [-300, 0]},
     "components": [{"type": "Image"}, {"type": "Button"}, {"type": "ButtonZoom"}],
     "children": [
       {"name": "Caption", "transform": {"type": "RectTransform", "sizeDelta": [200, 60], "anchoredPosition": [0, 100]},
        "components": [{"type": "Image", "raycastTarget": false}]},
       {"name": "Label", "transform": {"type": "RectTransform", "sizeDelta": [120, 120]},
        "components": [{"type": "Text", "text": "下", "raycastTarget": false}]}]},
    {"name": "Bare", "transform": {"type": "RectTransform", "sizeDelta": [120, 120], "anchoredPosition": [0, 0]},
     "scale": 0.5, "components": [{"type": "Image"}, {"type": "ButtonZoom", "scaleFactor": 1.5}]},
    {"name": "Share", "transform": {"type": "RectTransform", "sizeDelta": [160, 160], "anchoredPosition": [300, 0]},
     "components": [{"type": "Image"}, {"type": "DoubleClick"}]},
    {"name": "TouchAreas", "transform": {"type": "RectTransform", "sizeDelta": [400, 100],
                                         "anchoredPosition": [0, -250]},
     "components": [{"type": "TouchOnly"}], "children": [
       {"name": "Tap", "transform": {"type": "RectTransform", "sizeDelta": [400, 100]},
        "components": [{"type": "Touchable", "text": ""}, {"type": "Button", "transition": "None"}]}]}
  ]}
]})";

class GuideButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    common::ResetLinks();
    TouchOnly::SetTouchPlay(false);
    host.SceneFromText(kScene);
    host.Step(1, kFrame);
  }
  void TearDown() override {
    engine::SceneManager::UnloadAll();
    common::ResetLinks();
    TouchOnly::SetTouchPlay(false);
  }
  /// The object at `path` ("/Canvas/..."), active or not.
  static GameObject* Need(const std::string& path) {
    GameObject* canvas = GameObject::Find("/Canvas");
    engine::Transform* t = canvas ? canvas->transform()->Find(path.substr(std::string("/Canvas/").size())) : nullptr;
    EXPECT_NE(t, nullptr) << path;
    return t ? t->gameObject() : nullptr;
  }
  static Vector2 At(const std::string& path) {
    return engine::ui::Canvas::WorldToScreen(Need(path)->transform()->position());
  }
  void Run(float seconds) { host.Step(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }
  void Hover(const std::string& path) {
    const Vector2 p = At(path);
    host.PointerMove(p.x, p.y);
    host.Step(1, kFrame);
  }
  void Away() {
    host.PointerMove(5, 5);
    host.Step(1, kFrame);
  }
  void Click(const std::string& path) {
    const Vector2 p = At(path);
    host.PointerDown(p.x, p.y);
    host.Step(1, kFrame);
    host.PointerUp(p.x, p.y);
    host.Step(1, kFrame);
  }
  /// A finger lands on `path` and lifts on the next frame.
  void Touch(const std::string& path) {
    const Vector2 p = At(path);
    engine::Input::BeginFrame();
    engine::Input::FeedTouch(7, engine::TouchPhase::Began, p);
    engine::Engine::Frame(kFrame, false);
    engine::Input::BeginFrame();
    engine::Input::FeedTouch(7, engine::TouchPhase::Ended, p);
    engine::Engine::Frame(kFrame, false);
  }
  static float Scale(const std::string& path) { return Need(path)->transform()->localScale().x; }

  testing_host::TestHost host;
};

TEST_F(GuideButtons, AZoomingButtonGrowsAndShowsItsCaptionOnlyWhileThePointerIsOverIt) {
  ButtonZoom* zoom = Need("/Canvas/Zoom")->GetComponent<ButtonZoom>();
  ASSERT_NE(zoom, nullptr);
  EXPECT_TRUE(zoom->isHaveText);
  EXPECT_EQ(zoom->buttonBox.get(), Need("/Canvas/Zoom/Caption"));
  EXPECT_FALSE(Need("/Canvas/Zoom/Caption")->activeSelf()) << "hidden from the start";

  Hover("/Canvas/Zoom");
  EXPECT_TRUE(Need("/Canvas/Zoom/Caption")->activeSelf());
  Run(0.1f);
  EXPECT_GT(Scale("/Canvas/Zoom"), 1.05f);
  EXPECT_LT(Scale("/Canvas/Zoom"), 1.2f) << "it grows over fadeInTime";
  Run(0.2f);
  EXPECT_FLOAT_EQ(Scale("/Canvas/Zoom"), 1.2f);
  EXPECT_FLOAT_EQ(Need("/Canvas/Zoom")->transform()->localScale().z, 1.2f);

  Away();
  EXPECT_FALSE(Need("/Canvas/Zoom/Caption")->activeSelf());
  Run(0.3f);
  EXPECT_FLOAT_EQ(Scale("/Canvas/Zoom"), 1.0f);

  // A press over it takes the size and the caption back at once, though the pointer stays.
  Hover("/Canvas/Zoom");
  Run(0.3f);
  const Vector2 p = At("/Canvas/Zoom");
  host.PointerDown(p.x, p.y);
  host.Step(1, kFrame);
  EXPECT_FALSE(Need("/Canvas/Zoom/Caption")->activeSelf());
  Run(0.3f);
  EXPECT_FLOAT_EQ(Scale("/Canvas/Zoom"), 1.0f);
  host.PointerUp(p.x, p.y);
  host.Step(1, kFrame);
}

TEST_F(GuideButtons, AButtonWithoutACaptionStillGrowsFromItsOwnSize) {
  ButtonZoom* bare = Need("/Canvas/Bare")->GetComponent<ButtonZoom>();
  ASSERT_NE(bare, nullptr);
  EXPECT_FALSE(bare->isHaveText);
  EXPECT_EQ(bare->buttonBox.get(), nullptr);
  EXPECT_FLOAT_EQ(bare->startScale, 0.5f);
  Hover("/Canvas/Bare");
  Run(0.3f);
  EXPECT_FLOAT_EQ(Scale("/Canvas/Bare"), 0.75f) << "its own 0.5 × 1.5";
  Away();
  Run(0.3f);
  EXPECT_FLOAT_EQ(Scale("/Canvas/Bare"), 0.5f);
}

TEST_F(GuideButtons, WhileHeldBySetClickThePointerChangesNothing) {
  ButtonZoom* zoom = Need("/Canvas/Zoom")->GetComponent<ButtonZoom>();
  zoom->SetClick(true);
  Hover("/Canvas/Zoom");
  Run(0.3f);
  EXPECT_FLOAT_EQ(Scale("/Canvas/Zoom"), 1.0f);
  EXPECT_FALSE(Need("/Canvas/Zoom/Caption")->activeSelf());
  Click("/Canvas/Zoom");
  Away();
  Run(0.3f);
  EXPECT_FLOAT_EQ(Scale("/Canvas/Zoom"), 1.0f);

  zoom->SetClick(false);
  Hover("/Canvas/Zoom");
  Run(0.3f);
  EXPECT_FLOAT_EQ(Scale("/Canvas/Zoom"), 1.2f);
  EXPECT_TRUE(Need("/Canvas/Zoom/Caption")->activeSelf());
}

TEST_F(GuideButtons, ADoubleTapSharesOnceOnItsSecondTap) {
  links::FakeOnline online;
  online.Install();
  int shared = 0;
  online.shareScore = [&] { ++shared; };
  Click("/Canvas/Share");
  EXPECT_EQ(shared, 0) << "one tap shares nothing";
  Run(0.5f);  // past the double-tap window
  Click("/Canvas/Share");
  Click("/Canvas/Share");
  EXPECT_EQ(shared, 1);
  Click("/Canvas/Share");
  EXPECT_EQ(shared, 1) << "the third tap of a run shares nothing more";
  Run(0.5f);
  // Fingers count the same: two taps of successive touches.
  Touch("/Canvas/Share");
  Touch("/Canvas/Share");
  EXPECT_EQ(shared, 2);
  Run(0.5f);
  // Without the sharing service the double tap does nothing at all.
  common::ResetLinks();
  Click("/Canvas/Share");
  Click("/Canvas/Share");
  EXPECT_EQ(shared, 2);
}

TEST_F(GuideButtons, TouchZonesDrawNothingShowAfterAFingerAndHideOnceTheMouseIsUsed) {
  GameObject* tap = Need("/Canvas/TouchAreas/Tap");
  EXPECT_FALSE(tap->activeSelf()) << "a desktop starts with the mouse";
  int taps = 0;
  tap->GetComponent<engine::ui::Button>()->onClick.AddListener([&] { ++taps; });

  // The first finger shows the zones; the next tap lands on one.
  Touch("/Canvas/Share");
  EXPECT_TRUE(TouchOnly::TouchPlay());
  host.Step(1, kFrame);
  EXPECT_TRUE(tap->activeSelf());
  auto* target = tap->GetComponent<common::ui::Touchable>();
  ASSERT_NE(target, nullptr);
  target->Rebuild();
  EXPECT_TRUE(target->mesh().vertices().empty()) << "a touch target draws nothing";
  Touch("/Canvas/TouchAreas/Tap");
  EXPECT_EQ(taps, 1);
  host.Step(3, kFrame);
  EXPECT_TRUE(tap->activeSelf()) << "a lifted finger leaves the zones shown";

  // The mouse moves: the zones go, and a click there no longer reaches them.
  Away();
  host.Step(1, kFrame);
  EXPECT_FALSE(TouchOnly::TouchPlay());
  EXPECT_FALSE(tap->activeSelf());
  const Vector2 p = engine::ui::Canvas::WorldToScreen(Need("/Canvas/TouchAreas")->transform()->position());
  host.PointerDown(p.x, p.y);
  host.Step(1, kFrame);
  host.PointerUp(p.x, p.y);
  host.Step(1, kFrame);
  EXPECT_EQ(taps, 1);
}

}  // namespace
