#pragma once
// A row of highlight buttons (its own children: the chosen one grows and whitens, the others shrink back
// and darken) with a panel that slides: back to where it stood when the row started, or to its parent's
// origin. The shop uses it for its sheet, which rests at its laid-out place and slides away to the
// origin, set below the screen.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {
class Button;
}

class ButtonShopSelect : public engine::Component {
 public:
  static ButtonShopSelect* Instance() { return instance.get(); }

  /// Highlights button `index`.
  void OnClick(int index);
  /// The panel slides to where it stood when the row started.
  void ShowItemPanel();
  /// The panel slides to its parent's origin.
  void HideItemPanel();
  /// The panel starts from its parent's origin and slides in (once the row has started; before that it
  /// is already where it rests).
  void SlideIn();
  /// Whether the row has recorded the panel's resting place.
  bool started() const { return started_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  static void Reflect(engine::TypeBuilder<ButtonShopSelect>& t);
  /// Before the shop's manager, which closes the shop on its first frame.
  static constexpr int kExecutionOrder = -650;
  static constexpr float kSlideSeconds = 0.2f;

  // ---- designer fields and state, in declaration order ----
  engine::Ref<engine::Transform> shopItemPanel;
  std::vector<engine::Ref<engine::ui::Button>> buttonList;
  engine::Vector3 posShopItemPanel;

  static inline engine::Ref<ButtonShopSelect> instance;

 private:
  bool started_ = false;
};
