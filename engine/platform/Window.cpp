/*
 * Owns the application's single SDL window and renderer, held in one function-local state record
 * that the static methods share. Open builds both and hangs cursor and text-entry hooks on Input;
 * Close unhooks them and tears down. Once a frame PumpEvents drains the SDL queue, showing each
 * event to the registered listeners and then to HandleEvent, which turns it into Input feeds,
 * pause, focus and quit calls or a new drawable size. Mouse positions arrive in window coordinates
 * and are multiplied by pixelScale, so Input works in drawable pixels.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"

namespace engine {

namespace {
struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool headless = false;
  bool fullscreen = false;
  bool focused = true;
  bool minimized = false;
  bool paused = false;  // a pause was sent and its resume is owed
  int width = 1280, height = 720;  // drawable pixels
  float pixelScale = 1.0f;
  unsigned generation = 0;
  int nextListener = 1;
  std::vector<std::pair<int, std::function<void(const SDL_Event&)>>> listeners;
};
WindowState& W() {
  static WindowState s;
  return s;
}

void CursorHook(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
void TextEntryHook(bool on, Rect area) {
  if (!on) {
    SDL_StopTextInput();
    return;
  }
  // The rectangle is in drawable pixels; SDL places the candidate window in window coordinates.
  const float k = W().pixelScale > 0 ? W().pixelScale : 1.0f;
  // At a scale of 2, an area at x 200 and 100 wide becomes x 100 and 50 wide.
  SDL_Rect r{static_cast<int>(area.x / k), static_cast<int>(area.y / k), static_cast<int>(area.width / k),
             static_cast<int>(area.height / k)};
  SDL_SetTextInputRect(&r);
  // A repeated call with a new area only moves the rectangle; input that is already active is not
  // started again.
  if (!SDL_IsTextInputActive()) SDL_StartTextInput();
}

// Passes on changes only. Going to the background and being minimised can both ask for a pause,
// and the engine hears one; a window shown for the first time sends no resume, because none is
// owed.
void SendPause(bool paused) {
  auto& s = W();
  if (s.paused == paused) return;
  s.paused = paused;
  Engine::SendApplicationPause(paused);
}

// Open presets the flag to true, so the focus event of a newly opened window is normally swallowed
// here.
void SendFocus(bool focused) {
  auto& s = W();
  if (s.focused == focused) return;
  s.focused = focused;
  Engine::SendApplicationFocus(focused);
}

// The dummy driver has no window manager, so headless minimise/restore post the events a real one would.
void PushWindowEvent(Uint8 kind) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = kind;
  e.window.windowID = W().window ? SDL_GetWindowID(W().window) : 0;
  SDL_PushEvent(&e);
}
}  // namespace

bool Window::Open(const WindowOptions& o) {
  if (isOpen()) Close();
  auto& s = W();
  s.headless = o.headless;
  // The hint must be set before the video subsystem starts, since that is when SDL picks its
  // driver.
  if (o.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  // Touches drive the pointer through Input; SDL's own touch<->mouse synthesis would double them.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Debug::LogError(std::string("SDL video could not start: ") + SDL_GetError());
    return false;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.headless) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen && !o.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int w = std::max(1, o.width), h = std::max(1, o.height);
  s.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!s.window) {
    Debug::LogError(std::string("the window could not be created: ") + SDL_GetError());
    // Each failure path gives back what was acquired so far, so a failed Open leaves no window and
    // isOpen() stays false.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  if (o.headless) {
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  } else {
    Uint32 rf = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    s.renderer = SDL_CreateRenderer(s.window, -1, rf);
    // The fallback leaves out the vsync flag, so software drawing is not paced by the display.
    if (!s.renderer) {
      Debug::LogWarning(std::string("no accelerated renderer, drawing in software: ") + SDL_GetError());
      s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
  }
  if (!s.renderer) {
    Debug::LogError(std::string("the renderer could not be created: ") + SDL_GetError());
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
  // Read back from the window, not from the options: a headless run starts as not fullscreen even
  // if it was asked for.
  s.fullscreen = (SDL_GetWindowFlags(s.window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
  s.focused = true;
  s.minimized = false;
  s.paused = false;
  ++s.generation;
  // Needs the renderer in place and minimized already cleared, otherwise the size would come out
  // as 0.
  RefreshSize();
  Input::cursorHook = &CursorHook;
  // Applies the visibility Input already holds, which may have been set before the window existed.
  CursorHook(Input::cursorVisible());
  // Text entry (and the input method's windows) only while a text field has the keyboard.
  Input::textEntryHook = &TextEntryHook;
  TextEntryHook(Input::textEntryOn(), {});
  return true;
}

// Does nothing when already closed. The hooks go first so Input cannot call into a closed window,
// and the renderer goes before the window it draws to.
void Window::Close() {
  auto& s = W();
  if (!s.window) return;
  Input::cursorHook = nullptr;
  Input::textEntryHook = nullptr;
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  SDL_DestroyWindow(s.window);
  s.renderer = nullptr;
  s.window = nullptr;
  // Counted here as well as in Open, so textures of the destroyed renderer are already out of date
  // while the window is closed.
  ++s.generation;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool Window::isOpen() { return W().window != nullptr; }
bool Window::headless() { return W().headless; }
int Window::width() { return W().width; }
int Window::height() { return W().height; }
float Window::pixelScale() { return W().pixelScale; }
bool Window::fullscreen() { return W().fullscreen; }
bool Window::focused() { return W().focused; }
bool Window::minimized() { return W().minimized; }
unsigned Window::rendererGeneration() { return W().generation; }
SDL_Window* Window::sdlWindow() { return W().window; }
SDL_Renderer* Window::sdlRenderer() { return W().renderer; }

// Derives the drawable size and the scale from SDL: 2560 output pixels across a 1280-point window
// give a scale of 2. While minimised the size is forced to 0, but the last scale is kept, because
// it is only updated from positive widths.
void Window::RefreshSize() {
  auto& s = W();
  if (!s.window) return;
  int pw = 0, ph = 0, ww = 0, wh = 0;
  if (s.renderer) SDL_GetRendererOutputSize(s.renderer, &pw, &ph);
  SDL_GetWindowSize(s.window, &ww, &wh);
  if (s.minimized) pw = ph = 0;
  s.width = std::max(0, pw);
  s.height = std::max(0, ph);
  if (ww > 0 && pw > 0) s.pixelScale = static_cast<float>(pw) / static_cast<float>(ww);
}

void Window::SetSize(int w, int h) {
  auto& s = W();
  // With no window the size is just recorded for width() and height(), and 0 is allowed; a real
  // window gets at least 1x1.
  if (!s.window) {
    s.width = std::max(0, w);
    s.height = std::max(0, h);
    return;
  }
  SDL_SetWindowSize(s.window, std::max(1, w), std::max(1, h));
  RefreshSize();
}

void Window::SetFullscreen(bool on) {
  auto& s = W();
  // Headless runs only record the flag; the hidden window is left alone.
  if (!s.window || s.headless) {
    s.fullscreen = on;
    return;
  }
  if (SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Debug::LogWarning(std::string("fullscreen could not be changed: ") + SDL_GetError());
    // The flag keeps its old value, so the next toggle tries the same change again.
    return;
  }
  s.fullscreen = on;
  RefreshSize();
}

void Window::Minimize() {
  if (!W().window) return;
  // The posted event takes effect when PumpEvents next polls it, not during this call.
  if (W().headless) PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  else SDL_MinimizeWindow(W().window);
}

void Window::Restore() {
  if (!W().window) return;
  if (W().headless) PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
  else SDL_RestoreWindow(W().window);
}

int Window::AddEventListener(std::function<void(const SDL_Event&)> fn) {
  // Ids count up from 1 and are not handed out again after removal; removing an unknown id does
  // nothing.
  int id = W().nextListener++;
  W().listeners.emplace_back(id, std::move(fn));
  return id;
}

void Window::RemoveEventListener(int id) {
  auto& l = W().listeners;
  l.erase(std::remove_if(l.begin(), l.end(), [id](auto& p) { return p.first == id; }), l.end());
}

void Window::PumpEvents() {
  if (!W().window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    auto listeners = W().listeners;  // a listener may remove itself
    // Because this walks the copy, a listener removed by an earlier one still gets the current
    // event, and one added now starts with the next.
    for (auto& [id, fn] : listeners) fn(e);
    HandleEvent(e);
  }
}

void Window::HandleEvent(const SDL_Event& e) {
  auto& s = W();
  const float k = s.pixelScale;
  switch (e.type) {
    case SDL_QUIT:
      Engine::RequestQuit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      SendPause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SendPause(false);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: SendFocus(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SendFocus(false); break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // Set before RefreshSize, so the size is already 0 when the engine is told of the pause.
          s.minimized = true;
          RefreshSize();
          SendPause(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          if (s.minimized) {
            // Must be cleared before RefreshSize, which would otherwise keep reporting 0.
            s.minimized = false;
            RefreshSize();
          }
          SendPause(false);
          break;
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          RefreshSize();
          break;
        case SDL_WINDOWEVENT_CLOSE:
          Engine::RequestQuit();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The window stays the same but texture contents were lost, so caches must rebuild as they
      // would for a new renderer.
      ++s.generation;
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Input::FeedMouseMove({e.motion.x * k, e.motion.y * k});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // SDL numbers the middle button 2 and the right 3; Input gets left 0, right 1, middle 2.
      // Other buttons become -1 and are dropped.
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b >= 0) Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, {e.button.x * k, e.button.y * k});
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // SDL negates the deltas when the direction is flipped; this turns them back to the usual
      // sign.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::FeedMouseWheel({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions run from 0 to 1 across the window, so they scale by the drawable size and
      // not by k: 0.5 on a 1280-pixel width is 640.
      Vector2 p{e.tfinger.x * static_cast<float>(s.width), e.tfinger.y * static_cast<float>(s.height)};
      TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                      : e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
      Input::FeedTouch(static_cast<int>(e.tfinger.fingerId), ph, p);
      break;
    }
    case SDL_TEXTINPUT:
      Input::FeedText(e.text.text);
      break;
    case SDL_TEXTEDITING:
      Input::FeedComposition(e.edit.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Dropping repeats makes a held key one press and one release, and keeps a held F11 from
      // toggling over and over.
      if (e.key.repeat) break;
      bool down = e.type == SDL_KEYDOWN;
      SDL_Keycode sym = e.key.keysym.sym;
      if (down && (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT))))
        ToggleFullscreen();
      const char* name = SDL_GetKeyName(sym);
      // SDL returns an empty name for keys it cannot name; those are not fed.
      if (name && *name) Input::FeedKey(name, down);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
