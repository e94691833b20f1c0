/*
 * Turns SDL's controller events into one merged pad state that gameplay reads frame by frame.
 * Gamepad::Open starts the SDL subsystem, opens the pads already present and registers OnEvent,
 * which routes arrivals and removals to OpenPad and ClosePad and passes buttons and axes to the
 * Feed methods. PadState holds the SDL handles, while Gamepad's static arrays hold the merged
 * values, so the Feed methods work without SDL. BeginFrame has to run before a frame's events are
 * fed, or it would wipe their down and up flags. AttachVirtual needs a successful Open first.
 */
#include "engine/platform/InputPad.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {
struct PadState {
  bool open = false;
  int listener = 0;
  // Keyed by instance id, which stays with a pad while it is attached; device indexes shift as
  // pads come and go.
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  int virtualIndex = -1;               // SDL's device index of the virtual pad, -1 when none
  SDL_Joystick* virtualStick = nullptr;  // our handle on it, to set its values
};
PadState& P() {
  static PadState s;
  return s;
}

// An axis pushed past this counts as the player picking up the pad (a resting stick's drift does not).
constexpr float kActiveAxis = 0.5f;

void OpenPad(int deviceIndex) {
  SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
  if (!gc) {
    Debug::LogWarning(std::string("手柄无法打开：") + SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  // Opening an open pad again only raises SDL's reference count, so the close below gives back
  // that extra reference and the first handle stays valid. Returning before FeedAttached keeps the
  // pad from being counted twice.
  if (P().pads.count(id)) {
    SDL_GameControllerClose(gc);  // SDL reports the pads present at start-up once more as arrivals
    return;
  }
  P().pads[id] = gc;
  const char* name = SDL_GameControllerName(gc);
  Debug::Log(std::string("手柄已连接：") + (name ? name : "?"));
  Gamepad::FeedAttached(true);
}

void ClosePad(SDL_JoystickID id) {
  auto it = P().pads.find(id);
  if (it == P().pads.end()) return;
  SDL_GameControllerClose(it->second);
  P().pads.erase(it);
  Debug::Log("手柄已断开");
  Gamepad::FeedAttached(false);
}

// SDL's range is lopsided: -32768 / 32767 falls just below -1, so the clamp brings it back to -1,
// while 32767 gives exactly 1.
float AxisValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f); }

void OnEvent(const SDL_Event& e) {
  switch (e.type) {
    // `which` is a device index on arrival but an instance id on removal, hence the different
    // parameters of OpenPad and ClosePad.
    case SDL_CONTROLLERDEVICEADDED: OpenPad(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // SDL can report buttons past DpadRight, such as paddles; they have no slot here and are
      // dropped.
      if (e.cbutton.button < static_cast<int>(PadButton::Count))
        Gamepad::FeedButton(static_cast<PadButton>(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis < static_cast<int>(PadAxis::Count))
        Gamepad::FeedAxis(static_cast<PadAxis>(e.caxis.axis), AxisValue(e.caxis.value));
      break;
    default: break;
  }
}
}  // namespace

int Gamepad::ButtonFromName(const std::string& name) {
  const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
  // SDL's invalid value is -1, and a button SDL knows but PadButton lacks gives -1 as well.
  return b >= 0 && b < kButtons ? static_cast<int>(b) : -1;
}

int Gamepad::AxisFromName(const std::string& name) {
  const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
  return a >= 0 && a < kAxes ? static_cast<int>(a) : -1;
}

void Gamepad::BeginFrame() {
  std::fill(std::begin(down_), std::end(down_), false);
  std::fill(std::begin(up_), std::end(up_), false);
  lost_ = false;
}

// Flags are raised only on a change, so a repeated press sets no second down_. A press and release
// within one frame leaves down_ and up_ both true and held_ false. Only a press notes the pad as
// the device in use, so the releases FeedAttached makes do not.
void Gamepad::FeedButton(PadButton b, bool pressed) {
  const int i = Index(b);
  if (i < 0 || i >= kButtons) return;
  if (pressed) {
    if (!held_[i]) down_[i] = true;
    held_[i] = true;
    Input::NoteDevice(InputDevice::Pad);
  } else {
    if (held_[i]) up_[i] = true;
    held_[i] = false;
  }
}

void Gamepad::FeedAxis(PadAxis a, float value) {
  const int i = static_cast<int>(a);
  if (i < 0 || i >= kAxes) return;
  const bool trigger = a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger;
  // A trigger fed -0.2 is stored as 0, a stick fed -1.3 as -1. The activity test below uses the
  // stored value: a stick at -0.7 counts, one at exactly 0.5 does not.
  axes_[i] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
  if (std::abs(axes_[i]) > kActiveAxis) Input::NoteDevice(InputDevice::Pad);
}

void Gamepad::FeedAttached(bool attached) {
  if (attached) {
    ++pads_;
    return;
  }
  // With two pads, removing one leaves pads_ at 1 and the merged state untouched; the release
  // below waits for the count to reach 0.
  pads_ = std::max(0, pads_ - 1);
  if (pads_ > 0) return;
  // The last pad is gone: what it held comes up now, so nothing stays pressed by a hand that left.
  for (int i = 0; i < kButtons; ++i) FeedButton(static_cast<PadButton>(i), false);
  std::fill(std::begin(axes_), std::end(axes_), 0.0f);
  lost_ = true;
}

// Clears held_ without raising up_, unlike the removal of the last pad, so readers see no release.
void Gamepad::Reset() {
  std::fill(std::begin(down_), std::end(down_), false);
  std::fill(std::begin(held_), std::end(held_), false);
  std::fill(std::begin(up_), std::end(up_), false);
  std::fill(std::begin(axes_), std::end(axes_), 0.0f);
  lost_ = false;
}

bool Gamepad::Open(bool headless) {
  auto& s = P();
  if (s.open) return true;
  // A headless run's hidden window never has the focus; SDL would drop a pad's events for it.
  if (headless) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Debug::LogWarning(std::string("手柄不可用：") + SDL_GetError());
    return false;
  }
  s.open = true;
  // Zeroed before the scan, because OpenPad adds each pad it finds to pads_ through FeedAttached.
  pads_ = 0;
  Reset();
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_IsGameController(i)) OpenPad(i);
  s.listener = Window::AddEventListener(&OnEvent);
  return true;
}

void Gamepad::Close() {
  auto& s = P();
  if (!s.open) return;
  // The listener goes first so that no event reaches OnEvent during the teardown. The handles are
  // then closed while the subsystem still runs.
  Window::RemoveEventListener(s.listener);
  DetachVirtual();
  // Closed directly, since ClosePad would erase from the map while this loop walks it.
  for (auto& [id, gc] : s.pads) SDL_GameControllerClose(gc);
  s.pads.clear();
  pads_ = 0;
  Reset();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  s.open = false;
}

bool Gamepad::AttachVirtual(std::string& error) {
  auto& s = P();
  if (!s.open) {
    error = "the controller subsystem is not running";
    return false;
  }
  if (s.virtualIndex >= 0) {
    error = "a virtual pad is attached already";
    return false;
  }
  // This does not touch pads_: the pad is counted when its arrival event reaches OpenPad, so
  // virtualAttached() can be true before connected() is.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, kAxes, kButtons, 0);
  if (index < 0) {
    error = SDL_GetError();
    return false;
  }
  s.virtualStick = SDL_JoystickOpen(index);
  if (!s.virtualStick) {
    error = SDL_GetError();
    // Without a handle its values could not be set, so the new device is taken away again.
    SDL_JoystickDetachVirtual(index);
    return false;
  }
  s.virtualIndex = index;
  return true;
}

void Gamepad::DetachVirtual() {
  auto& s = P();
  if (s.virtualIndex < 0) return;
  // The device index may have moved as other pads came and went: find ours by its handle.
  const SDL_JoystickID id = SDL_JoystickInstanceID(s.virtualStick);
  // The instance id had to be read before this close, which gives up the handle.
  SDL_JoystickClose(s.virtualStick);
  s.virtualStick = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i)
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  // Once attached, virtualIndex serves only as the "attached" mark; its number is not used to find
  // the device.
  s.virtualIndex = -1;
}

bool Gamepad::virtualAttached() { return P().virtualIndex >= 0; }

bool Gamepad::SetVirtualButton(PadButton b, bool pressed) {
  auto& s = P();
  return s.virtualStick && SDL_JoystickSetVirtualButton(s.virtualStick, Index(b), pressed ? 1 : 0) == 0;
}

bool Gamepad::SetVirtualAxis(PadAxis a, float value) {
  auto& s = P();
  // The cast cuts toward zero: 0.5 becomes 16383, which AxisValue reads as about 0.49998, just
  // under kActiveAxis.
  const Sint16 v = static_cast<Sint16>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
  return s.virtualStick && SDL_JoystickSetVirtualAxis(s.virtualStick, static_cast<int>(a), v) == 0;
}

}  // namespace engine
