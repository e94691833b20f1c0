#pragma once
// The one window of the application and its SDL renderer. Windowed runs get a resizable, high-DPI,
// vsynced window with an accelerated renderer; headless runs get SDL's dummy video driver with a
// hidden window whose surface the software renderer draws into, so both draw the same frame.
#include <functional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

struct WindowOptions {
  int width = 1280;   // window size in screen points
  int height = 720;
  bool headless = false;
  bool fullscreen = false;
  bool vsync = true;
  std::string title = "Ink Blade";
};

class Window {
 public:
  /// Opens the window and its renderer (SDL video is initialised here). False with an error logged on failure.
  /// Opening again while open closes the old window first.
  static bool Open(const WindowOptions& options);
  /// Destroys the renderer and window; textures made before become invalid (their owners drop them).
  static void Close();
  static bool isOpen();
  static bool headless();

  /// Drains SDL events into Input (pointer, touches, keys), sends focus/minimise as application focus and pause
  /// events, turns a close request into Engine::RequestQuit, toggles fullscreen on F11 and Alt+Enter and follows
  /// resizes. Call once per frame after Input::BeginFrame.
  static void PumpEvents();

  /// Drawable size in pixels (0 while minimised); the configured size when no window is open.
  static int width();
  static int height();
  /// Drawable pixels per window point (2 on a typical high-DPI display).
  static float pixelScale();
  /// Resizes the window (points). Any size is accepted, 1x1 included.
  static void SetSize(int width, int height);
  static void SetFullscreen(bool on);
  static bool fullscreen();
  static void ToggleFullscreen() { SetFullscreen(!fullscreen()); }
  static bool focused();
  static bool minimized();
  /// Minimises or restores the window; the pause events follow through PumpEvents as for a user's click.
  static void Minimize();
  static void Restore();

  /// Bumps whenever the renderer is created again or its textures were lost (device reset); texture
  /// caches compare it to know they must rebuild.
  static unsigned rendererGeneration();

  /// Raw event listeners (text input for the UI, for example); called before the engine handles the event.
  static int AddEventListener(std::function<void(const SDL_Event&)> fn);
  static void RemoveEventListener(int id);

  /// The SDL objects, for engine modules that draw (render, ui). Null while closed.
  static SDL_Window* sdlWindow();
  static SDL_Renderer* sdlRenderer();

 private:
  static void HandleEvent(const SDL_Event& e);
  static void RefreshSize();
};

}  // namespace engine
