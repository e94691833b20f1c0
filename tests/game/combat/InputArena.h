#pragma once
// Shared by the pointer-input tests: the real swordsman template in an open room (no walls, so every
// dash runs straight), both input schemes, a HUD with the on-screen joystick, and a headless window so
// screen pixels map to the world and to the canvas as in the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "combat/CharacterController.h"
#include "combat/MobieControl.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "harness/TestHost.h"
#include "menus/TouchOnly.h"

namespace input_test {

class InputArena : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::WindowOptions o;
    o.width = 960;
    o.height = 540;
    o.headless = true;
    ASSERT_TRUE(engine::Window::Open(o));
    engine::ui::EventSystem::current().Reset();
    std::string text, error;
    const auto path = std::filesystem::path(GAME_TEST_DIR) / "game/combat/fixtures/input_arena.json";
    ASSERT_TRUE(engine::Assets::ReadText(path, text, &error)) << error;
    host.SceneFromText(text, "input_arena.json");
    cc = CharacterController::Instance();
    ASSERT_NE(cc, nullptr);
    mobie = engine::GameObject::Find("Input")->GetComponent<MobieControl>();
    stick = mobie->joystick.get();
    // The swordsman's cooldown counts from the clock's start: let it pass before the first press.
    host.Step(70);
  }
  void TearDown() override {
    TouchOnly::SetTouchPlay(false);  // a finger makes it a touch player's
    engine::ui::EventSystem::current().Reset();
    engine::Window::Close();
  }

  /// Screen pixel of a world point, through the camera as it stands now.
  static engine::Vector2 ScreenOf(engine::Vector2 world) {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
  }
  /// Screen pixel of a point of the stick's area: (0, 0) its centre, (1, 0) its right rim.
  engine::Vector2 StickAt(engine::Vector2 unit) const {
    engine::Vector3 c[4];
    static_cast<engine::ui::RectTransform*>(stick->transform())->GetWorldCorners(c);
    const engine::Vector3 mid = (c[0] + c[2]) * 0.5f;
    const float radius = (c[2].x - c[0].x) * 0.5f;
    return engine::ui::Canvas::WorldToScreen({mid.x + unit.x * radius, mid.y + unit.y * radius, 0});
  }
  void Down(engine::Vector2 s) { host.PointerDown(s.x, s.y); host.Step(); }
  void Move(engine::Vector2 s) { host.PointerMove(s.x, s.y); host.Step(); }
  void Up(engine::Vector2 s) { host.PointerUp(s.x, s.y); host.Step(); }
  void Run(float seconds) { host.Step(static_cast<int>(seconds * 60.0f + 0.5f)); }

  testing_host::TestHost host;
  CharacterController* cc = nullptr;
  MobieControl* mobie = nullptr;
  engine::ui::Joystick* stick = nullptr;
};

}  // namespace input_test
