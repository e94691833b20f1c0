#include "engine/app/Display.h"

#include <iostream>

#include "engine/anim/AnimTypes.h"
#include "engine/async/AsyncTypes.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/feedback/FeedbackTypes.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/platform/InputLifecycle.h"
#include "engine/platform/InputPad.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiNavigator.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void Application::InitialiseEngineModules(bool headless) {
  static bool done = false;
  if (done) return;
  done = true;
  (void)headless;
  // Order matters within a stage: tweens before animators, audio after both.
  RegisterAsyncTypes();
  RegisterTweenTypes();
  RegisterPhysicsTypes();
  RegisterNavTypes();
  RegisterRenderTypes();
  RegisterAnimTypes();
  RegisterAudioTypes();
  RegisterFeedbackTypes();
  RegisterUiTypes();
  // Where the keyboard and pad focus is: the focused button's scene path and whether the focus shows.
  Application::AddDumpSection("focus", [] {
    const ui::Button* b = ui::Navigator::focused();
    std::string path;
    for (const Transform* t = b ? b->transform() : nullptr; t; t = t->parent()) path = "/" + t->gameObject()->name + path;
    return Json{{"shown", ui::Navigator::focusShown()}, {"button", b ? Json(path) : Json(nullptr)}};
  });
}

bool OpenDisplay(const RunOptions& opt) {
  WindowOptions w;
  w.width = opt.width;
  w.height = opt.height;
  w.headless = opt.headless;
  if (!Window::Open(w)) {
    std::cerr << "cannot open the " << (opt.headless ? "headless frame" : "window") << "\n";
    return false;
  }
  // A headless run has no sound device unless asked; then it keeps pace with the device so that what
  // the device hears (a disk recording, say) is the run in its own time.
  Gamepad::Open(opt.headless);
  AppLifecycle::Open();
  AudioSystem::Initialise(!opt.headless || opt.sound);
  AudioSystem::PaceToDevice(opt.headless && opt.sound);
  return true;
}

void PumpDisplay() { Window::PumpEvents(); }

void PresentDisplay(bool headless) {
  if (!headless) Renderer::Present();
}

bool SaveScreenshot(const std::string& file) { return Renderer::SaveScreenshot(file); }

bool DisplayFocused() { return Window::focused(); }

void CloseDisplay() {
  AudioSystem::Shutdown();
  AppLifecycle::Close();
  Gamepad::Close();
  Window::Close();
}

}  // namespace engine
