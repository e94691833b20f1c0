#pragma once
// Registers the render module's component types and its per-frame work:
//   Stage::Animate   particles, camera shakes, screen effects
//   Stage::PostLate  follow cameras, then the shake offset on the main camera
//   Stage::Render    Renderer::RenderFrame
// Idempotent; safe to call twice.
namespace engine {
void RegisterRenderTypes();
}  // namespace engine
