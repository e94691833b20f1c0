/*
 * Scales feedback values in place, so the order is to find the player in Awake and scale once from
 * Start.
 */
#include "settings/SettingMMF.h"

#include "common/ISettings.h"
#include "engine/feedback/CameraImpulseFeedback.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/LensDistortionFeedback.h"

void SettingMMF::Awake() { mmfPlay = GetComponent<engine::FeedbackPlayer>(); }

void SettingMMF::Start() {
  if (mmfPlay) ChangeSFXAction();
}

// Each call multiplies what is already there: at 0.5 a second call would leave a quarter of the
// authored values.
void SettingMMF::ChangeSFXAction() {
  engine::FeedbackPlayer* player = mmfPlay.get();
  if (!player) return;
  const float f = common::ISettings::SfxAction();
  // Either feedback may be missing.
  if (auto* impulse = player->GetFeedbackOfType<engine::CameraImpulseFeedback>()) {
    impulse->velocity = impulse->velocity * f;
    impulse->strengthApplied = true;
  }
  if (auto* lens = player->GetFeedbackOfType<engine::LensDistortionFeedback>()) lens->intensity *= f;
}

void SettingMMF::Reflect(engine::TypeBuilder<SettingMMF>& t) {
  t.Field("mmfPlay", &SettingMMF::mmfPlay).Method("ChangeSFXAction", &SettingMMF::ChangeSFXAction);
}
