#pragma once
// A guide shown a page at a time: the pages are templates, the one shown is built under `panelOffset`
// and replaced as the player turns with the next and previous buttons. Previous is off on the first
// page, next on the last. The close button hides the whole guide and play goes on.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {
class Button;
}

class GuidePanel : public engine::Component {
 public:
  /// One page on, unless the last page shows already.
  void GuideNext();
  /// One page back, unless the first page shows already.
  void GuideBefore();
  /// Replaces the page under `panelOffset` with page `i` (a turn of the page is heard when the
  /// scene's audio manager has the sound "page_turn").
  void SwitchPanel(int i);
  /// Hides the guide (its own object).
  void GuideClose();

  /// The first page, previous off.
  void Start() override;

  static void Reflect(engine::TypeBuilder<GuidePanel>& t);

  /// The named sound played as a page turns.
  static constexpr const char* kPageSound = "page_turn";

  // ---- designer fields and state, in declaration order ----
  std::vector<engine::TemplateRef> panelPrefabList;
  engine::Ref<engine::Transform> panelOffset;
  engine::Ref<engine::ui::Button> btmNext;
  engine::Ref<engine::ui::Button> btmBefore;
  int panelIndex = 0;

 private:
  /// Builds page `i` under panelOffset.
  void CreatePage(int i);
};
