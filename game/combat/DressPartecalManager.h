#pragma once
// The effects that come with the worn dress. The dress-up places a template carrying one of these under
// the figure's `dressPartecalOffset`; PlayerAnimControl and the controller then use these effects in
// place of the figure's own (the gathering pulse, the threshold spark, the full-charge sequence, the
// dash trail). It holds references only.
#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/render/ParticleSystem.h"

class DressPartecalManager : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<DressPartecalManager>& t);

  /// Which dress set these effects belong to (the set index of the shop).
  int particelIndex = 0;
  engine::Ref<engine::ParticleSystem> fxXuli;
  engine::Ref<engine::ParticleSystem> inSpark;
  engine::Ref<engine::FeedbackPlayer> inPhaseThree;
  engine::Ref<engine::ParticleSystem> fxAttackOutLiner;
};
