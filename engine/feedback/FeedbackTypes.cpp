/*
 * Registers the feedback components and hooks the job runner into the Animate stage.
 */
#include "engine/feedback/FeedbackTypes.h"

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FeedbackRunner.h"
#include "engine/feedback/FeedbackSoundManager.h"

namespace engine {

void RegisterFeedbackTypes() {
  TypeRegistry::Register<FeedbackPlayer>("FeedbackPlayer");
  TypeRegistry::Register<FeedbackSoundManager>("FeedbackSoundManager");
  static int id = 0;
  // A repeated call replaces the earlier callback; with two in place, every job would advance
  // twice per frame.
  if (id) Engine::RemoveStageCallback(id);
  id = Engine::AddStageCallback(Stage::Animate, [] { FeedbackRunner::Update(); }, 40);
}

}  // namespace engine
