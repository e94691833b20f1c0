// The window's events reach Input and the scene the way a hand and a window manager send them.
#include <SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/CameraShake.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/RenderTweens.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "RenderFixture.h"

using namespace engine;
using render_test::RenderFixture;

namespace {

// Queues SDL events by hand, pumps them as one frame and checks what Input, Window and scene
// components make of them. The small builders fill in the fields a test needs and leave the rest
// zero, Push puts the result on SDL's queue, and Frame starts a new input frame and hands out what
// is queued. Events pushed before the same Frame are therefore seen together, and button down and
// up flags last for that frame only. AppEvents records pause and focus calls in the order they
// arrive, so a whole sequence can be compared.
struct AppEvents : Component {
  std::vector<std::string> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
  void OnApplicationFocus(bool f) override { seen.push_back(f ? "focus" : "blur"); }
};

// SDL copies the event, so the address of a local will do, and it returns 1 only when the event
// was queued. A failed ASSERT leaves just this helper; the calling test runs on.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, so only the member that matches the type may be filled.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
  }
  return e;
}
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
SDL_Event Key(Uint32 type, SDL_Keycode k, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  return e;
}
SDL_Event WindowEvent(Uint8 kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  return e;
}
void Frame() {
  // Must run before the pump, so that the last frame's down and up flags are ended before new
  // events set theirs.
  Input::BeginFrame();
  Window::PumpEvents();
}

TEST_F(RenderFixture, MouseButtonsGoDownHeldAndUpFrameByFrame) {
  Push(Mouse(SDL_MOUSEMOTION, 40, 30));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 60));
  Frame();
  // The press carries its own position and comes later than the motion to (40, 30), so it decides.
  EXPECT_EQ(Input::mousePosition(), Vector2(50, 60));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  Push(Mouse(SDL_MOUSEBUTTONUP, 70, 60));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 70, 60, SDL_BUTTON_RIGHT));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(RenderFixture, FirstFingerDrivesThePointerOthersAreTracked) {
  Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
  Push(Finger(SDL_FINGERDOWN, 9, 0.25f, 0.75f));
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // Finger positions are fractions of the window: 0.25 * 320 = 80 and 0.75 * 180 = 135.
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(80, 135));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector2(160, 90)) << "pixels of the 320 x 180 frame";
  Push(Finger(SDL_FINGERMOTION, 9, 0.1f, 0.1f));
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vector2(160, 90)) << "the second finger does not move the pointer";
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  Push(Finger(SDL_FINGERUP, 7, 0.6f, 0.5f));
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  // Finger 7 has left the list a frame after its release, while finger 9 is still down.
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(RenderFixture, KeysAndWindowShortcuts) {
  Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  Frame();
  EXPECT_TRUE(Input::GetKeyDown("Escape"));
  Push(Key(SDL_KEYUP, SDLK_ESCAPE));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp("Escape"));
  EXPECT_FALSE(Window::fullscreen());
  Push(Key(SDL_KEYDOWN, SDLK_F11));
  Frame();
  EXPECT_TRUE(Window::fullscreen());
  Push(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
  Frame();
  EXPECT_FALSE(Window::fullscreen()) << "Alt+Enter toggles back";
  EXPECT_TRUE(Input::GetKeyDown("Return"));
}

TEST_F(RenderFixture, FocusMinimiseAndQuitReachTheScene) {
  auto* probe = GameObject::Create("Probe")->AddComponent<AppEvents>();
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  Frame();
  Window::Minimize();
  Frame();
  Window::Minimize();  // already paused: no second pause
  Frame();
  Window::Restore();
  Frame();
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"blur", "focus", "pause", "resume"}));
  // The quit flag outlives a single test: clearing it first keeps an old request from passing the
  // check, and clearing it last keeps this one from leaking out.
  Engine::ClearQuit();
  SDL_Event q{};
  q.type = SDL_QUIT;
  Push(q);
  Frame();
  EXPECT_TRUE(Engine::quitRequested());
  Engine::ClearQuit();
}

TEST_F(RenderFixture, CursorCanBeHiddenAndShown) {
  Input::SetCursorVisible(false);
  // SDL_QUERY asks for the cursor state without changing it.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  Input::SetCursorVisible(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(RenderFixture, TweensFadeSpritesAndMoveTheLens) {
  auto* sr = GameObject::Create("Ghost")->AddComponent<SpriteRenderer>();
  sr->color = {0, 0, 0, 0.5f};
  DOFade(sr, 0, 0.1f);
  GameObject* rig = GameObject::Create("CM vcam");
  auto* follow = rig->AddComponent<FollowCamera>();
  DOOrthoSize(follow, 8, 0.2f)->SetEase(Ease::Linear);
  DOFollowOffset(follow, {1, 0, -10}, 0.2f);
  // Six steps make 0.12 s: the 0.1 s fade is over while the 0.2 s lens tween is still between 5
  // and 8. The next six bring it to 0.24 s, past its end.
  host.Step(6, 0.02f);
  EXPECT_NEAR(sr->color.a, 0.0f, 1e-4f);
  EXPECT_GT(follow->orthographicSize(), 5.0f);
  EXPECT_LT(follow->orthographicSize(), 8.0f);
  host.Step(6, 0.02f);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 8.0f) << "the lens reaches the camera";
  EXPECT_EQ(follow->GetFollowOffset(), Vector3(1, 0, -10));
  DOOrthoSize(cam, 3, 0.1f);
  Destroy(rig);  // the follow camera no longer sets the size
  host.Step(8, 0.02f);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 3.0f);
}

}  // namespace
