/*
 * Ties the render module to the engine: it registers the component types by name, then installs
 * the callbacks that move effects and cameras forward, draw the frame and read the debug key. The
 * ids of those callbacks live in a static array, which is what lets a later call replace them
 * instead of adding a second set.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraShake.h"
#include "engine/render/Explodable.h"
#include "engine/render/FollowCamera.h"
#include "engine/render/InkStroke.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PolygonSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderDebug.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenEffects.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/SpriteResolver.h"
#include "engine/render/Volume.h"

namespace engine {

void RegisterRenderTypes() {
  TypeRegistry::Register<Renderable>("Renderable");
  TypeRegistry::Register<SpriteRenderer>("SpriteRenderer");
  TypeRegistry::Register<LineRenderer>("LineRenderer");
  TypeRegistry::Register<ParticleSystem>("ParticleSystem");
  TypeRegistry::Register<Camera>("Camera");
  TypeRegistry::Register<FollowCamera>("FollowCamera");
  TypeRegistry::Register<Volume>("Volume");
  TypeRegistry::Register<SpriteLibrary>("SpriteLibrary");
  TypeRegistry::Register<SpriteResolver>("SpriteResolver");
  TypeRegistry::Register<PolygonSprite>("PolygonSprite");
  TypeRegistry::Register<Explodable>("Explodable");
  TypeRegistry::Register<MeshRenderer>("MeshRenderer");
  TypeRegistry::Register<InkStroke>("InkStroke");

  // Stage callbacks: drop the ones from an earlier call so they are never installed twice.
  static int ids[5] = {0, 0, 0, 0, 0};  // the fifth: the debug panel's key
  // Zero marks a slot that was never filled, so the first call removes nothing.
  for (int& id : ids)
    if (id) Engine::RemoveStageCallback(id);
  ids[0] = Engine::AddStageCallback(Stage::Animate, [] {
    ParticleSystem::UpdateAll();
    CameraShake::Advance();
    ScreenEffects::Advance();
  }, 50);
  // Order 100 comes before the shake's 110: the shake is applied to the camera after the follow
  // cameras have updated. The other way round, the follow update would work from a shaken camera.
  ids[1] = Engine::AddStageCallback(Stage::PostLate, [] { FollowCamera::UpdateAll(Time::deltaTime); }, 100);
  ids[2] = Engine::AddStageCallback(Stage::PostLate, [] { CameraShake::ApplyToCamera(); }, 110);
  ids[3] = Engine::AddStageCallback(Stage::Render, [] { Renderer::RenderFrame(); }, 0);
  ids[4] = Engine::AddStageCallback(Stage::Events, [] { RenderDebug::HandleInput(); }, 100);
}

}  // namespace engine
