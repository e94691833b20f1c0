#pragma once
// Registers the feedback module's component types (FeedbackPlayer, FeedbackSoundManager) and runs its
// timed effects in Stage::Animate. Idempotent; safe to call twice.
namespace engine {
void RegisterFeedbackTypes();
}  // namespace engine
