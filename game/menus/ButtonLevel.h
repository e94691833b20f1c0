#pragma once
// One card of the level strip: enters story level levelIndex + 1 ("Level_" + number) with a short zoom
// of its circle and a background load held until it has read to 90 %. A locked card shows its lock
// and ignores presses; one load at a time for the whole strip (SelectLevel::isStartLoad). The card
// also shows its level's name as the level's title card gives it, and a seal once it is cleared.
#include <memory>
#include <string>

#include "engine/async/Task.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class ButtonLevel : public engine::Component {
 public:
  /// The card's press: nothing when locked or while a load from the strip is pending; else the circle
  /// zooms to 5 over 0.5 s and the load starts 0.5 s later.
  void EnterLevel();
  /// Sets levelIndex and shows the level's name.
  void SetLevelIndex(int i);
  /// Locks (lock mark shown) or opens the card.
  void SetLevelSingle(bool isButtonLock);
  /// Shows the cleared seal when `cleared`.
  void SetCleared(bool cleared);
  /// The load: "Level_" + (levelIndex + 1) in the background, released once it has read to 90 %.
  engine::Task LoadScene();
  /// Releases the held load, frees the strip for another press and kills every running tween.
  void AllowedLoading();

  /// The scene the card enters.
  std::string SceneName() const { return SceneNameFor(levelIndex); }
  static std::string SceneNameFor(int index) { return "Level_" + std::to_string(index + 1); }
  /// The level's name and chapter as its title card shows them ("" when the scene has none).
  struct TitleCard {
    std::string chapter, name;
  };
  static TitleCard TitleOf(const std::string& sceneName);
  bool isCleared() const { return cleared_; }

  static void Reflect(engine::TypeBuilder<ButtonLevel>& t);

  // ---- designer fields and state, in declaration order ----
  bool isLock = false;
  int levelIndex = 0;
  engine::Ref<engine::GameObject> lockPicture;
  engine::Ref<engine::Transform> circle;
  std::shared_ptr<engine::AsyncOperation> asy;
  bool isAnimePlay = false;
  /// The card's texts: the level's number, its name from the title card, and the cleared seal.
  engine::Ref<engine::ui::Text> numberText;
  engine::Ref<engine::ui::Text> nameText;
  engine::Ref<engine::GameObject> clearedMark;

  /// Seconds of the circle's zoom, and of the wait before the load starts.
  static constexpr float kZoomSeconds = 0.5f;

 private:
  bool cleared_ = false;
};
