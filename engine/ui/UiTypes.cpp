/*
 * Makes the UI component types known to the type registry and hooks the UI's frame work into the
 * engine's stages and the renderer's overlays. Within a stage the order numbers matter: input goes
 * from pointer to keys, and late work goes from followers to the focus mark to layout, so layout
 * sees the final positions.
 */
#include "engine/ui/UiTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/FollowTransform.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/PortraitLayout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "engine/ui/UiNavigator.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine::ui {

void RegisterUiTypes() {
  // A second call must stop here: it would add the callbacks again, and input, fades and drawing
  // would run twice a frame.
  static bool done = false;
  if (done) return;
  done = true;

  TypeRegistry::Register<RectTransform>("RectTransform");
  TypeRegistry::Register<Canvas>("Canvas");
  TypeRegistry::Register<Graphic>("Graphic");
  TypeRegistry::Register<Image>("Image");
  TypeRegistry::Register<Text>("Text");
  TypeRegistry::Register<RectMask2D>("RectMask2D");
  TypeRegistry::Register<Selectable>("Selectable");
  TypeRegistry::Register<Button>("Button");
  TypeRegistry::Register<Slider>("Slider");
  TypeRegistry::Register<TextField>("TextField");
  TypeRegistry::Register<ScrollRect>("ScrollRect");
  TypeRegistry::Register<Joystick>("Joystick");
  TypeRegistry::Register<EventTrigger>("EventTrigger");
  TypeRegistry::Register<LayoutGroup>("LayoutGroup");
  // The shared base is registered ahead of VerticalLayoutGroup, whose Reflect names it as its
  // base.
  TypeRegistry::Register<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup");
  TypeRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  TypeRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
  TypeRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
  TypeRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
  TypeRegistry::Register<FollowTransform>("FollowTransform");
  TypeRegistry::Register<PortraitLayout>("PortraitLayout");

  Engine::AddStageCallback(Stage::Events, [] { EventSystem::current().Process(); }, 100);
  // Keys and pads after the pointer: a click and a key in one frame both count.
  Engine::AddStageCallback(Stage::Events, [] { Navigator::Step(); }, 110);
  // Order 950 falls between the followers (900) and the layout (1000), whatever the sequence of
  // these calls, so a mark placed here is laid out in the same frame.
  Engine::AddStageCallback(Stage::PostLate, [] { Navigator::PlaceMark(); }, 950);
  // After the cameras have moved and shaken (100, 110), before the canvases lay out.
  Engine::AddStageCallback(Stage::PostLate, [] { FollowTransform::UpdateAll(); }, 900);
  // The real frame times are passed only here. UiRenderer::DrawAll repeats both steps with zero
  // times, which picks up late changes without advancing the fades a second time.
  Engine::AddStageCallback(Stage::PostLate, [] {
    for (Canvas* c : Canvas::RootCanvases()) {
      c->UpdateLayout();
      c->UpdateGraphics(Time::deltaTime, Time::unscaledDeltaTime);
    }
  }, 1000);
  Renderer::AddOverlay([] { UiRenderer::DrawAll(); }, 1000);
}

}  // namespace engine::ui
