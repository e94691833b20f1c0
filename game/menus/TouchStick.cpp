/*
 * Shows or hides the live sticks by enabling their graphics, following the pointer state that
 * TouchOnly keeps. The step added by Install reads the pointer and hands one answer to every stick
 * in live_, the list OnEnable and OnDisable maintain.
 */
#include "menus/TouchStick.h"

#include <algorithm>

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "menus/TouchOnly.h"

void TouchStick::Install() {
  static int step = 0;
  if (step) engine::Engine::RemoveStageCallback(step);
  // Before the UI's pointer step (100) in the frame's events.
  step = engine::Engine::AddStageCallback(engine::Stage::Events, [] { StepAll(); }, 90);
  engine::Application::AddDumpSection("stick", [] { return engine::Json{{"shown", shown()}}; });
}

bool TouchStick::shown() { return TouchOnly::TouchPlay(); }

void TouchStick::StepAll() {
  if (live_.empty()) return;
  TouchOnly::ReadPointer();
  const bool show = shown();
  // Walks a copy, so live_ may change while a stick is being applied.
  for (TouchStick* s : std::vector<TouchStick*>(live_)) s->Apply(show);
}

void TouchStick::OnEnable() {
  if (std::find(live_.begin(), live_.end(), this) == live_.end()) live_.push_back(this);
  TouchOnly::ReadPointer();
  Apply(shown());
}

void TouchStick::OnDisable() { live_.erase(std::remove(live_.begin(), live_.end(), this), live_.end()); }

void TouchStick::Apply(bool show) {
  // The graphics are searched only when the answer changes; one added in between keeps its own
  // state until the next change.
  if (applied_ == show) return;
  applied_ = show;
  for (engine::ui::Graphic* g : gameObject()->GetComponentsInChildren<engine::ui::Graphic>(true)) g->set_enabled(show);
}
