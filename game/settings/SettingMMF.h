#pragma once
// Scales the feedback sequence beside it by the screen-shake setting, once per scene on its authored
// values: the first camera impulse's velocity and the first lens distortion's full strength, each ×
// the shake strength. The impulse is then marked as carrying the strength, so the camera does not
// scale it a second time.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class FeedbackPlayer;
}

class SettingMMF : public engine::Component {
 public:
  /// Multiplies the first impulse and the first lens distortion by the shake strength.
  void ChangeSFXAction();

  /// Takes the feedback player on the same object.
  void Awake() override;
  /// ChangeSFXAction when there is a sequence (the settings are read by then).
  void Start() override;
  static void Reflect(engine::TypeBuilder<SettingMMF>& t);

  engine::Ref<engine::FeedbackPlayer> mmfPlay;
};
