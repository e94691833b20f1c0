#pragma once
// The renderer's own debug panel: frame time, the world's draw calls and renderables, the overlays'
// draw calls and quads, live textures, the scene's object count and the frame size, drawn over the
// finished frame (so a screenshot shows it). A key (F3) opens and closes it at run time; a shipped
// scene switches that toggle off so players never open it by accident, while developer mode keeps it
// available whatever the scenes ask. The state lasts the whole run, not one scene.
#include <string>
#include <vector>

namespace engine {

class RenderDebug {
 public:
  /// The key that opens and closes the panel.
  static constexpr const char* kToggleKey = "F3";

  /// Whether the panel is drawn over the frame.
  static bool visible();
  /// Opens or closes the panel directly (also without the runtime toggle: a developer's own call).
  static void SetVisible(bool on);
  /// Whether the toggle key works.
  static bool runtimeToggle();
  /// Switches the toggle key off and closes the panel; answers false (and changes nothing) in developer mode.
  static bool DisableRuntimeToggle();
  /// Developer mode keeps the toggle key working even after a scene switched it off.
  static void SetDeveloperMode(bool on);
  static bool developerMode();
  /// Back to a fresh run: toggle available, panel closed, developer mode off.
  static void Reset();

  /// Reads the toggle key once per frame (the engine's event stage).
  static void HandleInput();
  /// The panel's lines as they would be drawn now.
  static std::vector<std::string> Lines();
  /// Draws the panel in the frame's top-left corner when it is open (the renderer calls it last).
  static void Draw();
};

}  // namespace engine
