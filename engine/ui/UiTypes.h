#pragma once
// Registers the UI's component types (RectTransform, Canvas, Image, Text, Button, Slider, ScrollRect,
// Joystick, EventTrigger, RectMask2D, the layout groups, ContentSizeFitter) and installs its frame work:
//  - Stage::Events (order 100): canvases laid out, then the event system turns input into UI events
//    (before any Update, so a press the UI took is hidden from gameplay in the same frame);
//  - Stage::PostLate (order 1000): canvases laid out, tint fades advanced, changed meshes rebuilt;
//  - a renderer overlay (order 1000): the canvases drawn over the world and its screen effects.
// Idempotent.
namespace engine::ui {

void RegisterUiTypes();

}  // namespace engine::ui

namespace engine {
using ui::RegisterUiTypes;
}  // namespace engine
