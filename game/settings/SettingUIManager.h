#pragma once
// The settings screen: sliders for the music, breathing and effect volumes and the screen shake, each
// with its percentage, a save button that appears once something has changed, and the assists (each
// stored the moment it changes). Volume and shake changes are live at once in the scene's
// SettingManager and are stored only by the save button; closing the screen, or the screen going away
// with its panel, drops what was not saved. The sliders run from 0 to 100.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Event.h"

namespace engine {
class GameObject;
class FeedbackPlayer;
class FeedbackSoundManager;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace engine
class SettingManager;

class SettingUIManager : public engine::Component {
 public:
  /// Fills the screen from the live factors: breathing, music, effects, shake, then the assists; the
  /// save button hidden.
  void ReadSettingData();
  /// The slider handlers: percentage = the slider's value without its fraction, factor = percentage / 100.
  void OnChangeBgmVolume();
  void OnChangeBreathVolume();
  void OnChangeSfxVolume();
  void OnChangeSfxAction();
  /// One channel's percentage, text and slider from its factor.
  void SetBgmVolumeByData();
  void SetBreathVolumeByData();
  void SetSfxByData();
  void SetSfxActionByData();
  /// Shows or hides the save button (only when that changes anything).
  void ShowSaveButton(bool b);
  /// Stores all five values and saves, reads the record back, and levels the effect sounds.
  void SaveAllSetting();
  /// Drops the unsaved changes: the factors from the stored values, re-applied, the screen refilled.
  void Reload();
  /// Runs the music, breathing and effects event lists.
  void ApplyAllSetting();
  /// Opens `url` in the system browser.
  void GotoURL(std::string url);

  /// Shows the screen, filled from the live factors.
  void OpenSetting();
  /// Drops what was not saved and hides the screen.
  void CloseSetting();

  // ---- the assists: each change is stored and saved at once ----
  void ToggleHoldFreeAim();
  /// The game-speed slider (50..100): percentage without its fraction.
  void OnChangeGameSpeed();
  void ToggleReduceMotion();
  /// One of the text sizes (1, 1.25, 1.5).
  void SetTextScale(float scale);
  void ToggleThreatShapes();
  /// The assists' controls from the live assists.
  void ReadAssistData();

  void Start() override;
  void OnDisable() override;
  static void Reflect(engine::TypeBuilder<SettingUIManager>& t);

  // ---- designer fields and state, in declaration order ----
  engine::Ref<engine::GameObject> mButtonSave;
  int bgmVolume = 50;
  engine::Ref<engine::ui::Text> bgmText;
  engine::Ref<engine::ui::Slider> bgmSlider;
  engine::Event<> mEventBgmVolume;
  int breathVolume = 50;
  engine::Ref<engine::ui::Text> breathText;
  engine::Ref<engine::ui::Slider> breathSlider;
  engine::Event<> mEventBreathVolume;
  int sfxVolume = 50;
  engine::Ref<engine::ui::Text> sfxText;
  engine::Ref<engine::ui::Slider> sfxSlider;
  engine::Event<> mEventSfxVolume;
  int sfxAction = 50;
  engine::Ref<engine::ui::Text> sfxActionText;
  engine::Ref<engine::ui::Slider> sfxActionSlider;
  engine::Ref<engine::FeedbackPlayer> mmfPlayerHit;
  engine::Event<> mEventSfxAction;
  bool isLoad = true;
  engine::Ref<engine::FeedbackSoundManager> mmSoundManager;

  // the assists' controls
  engine::Ref<engine::ui::Text> holdFreeAimText;
  int gameSpeed = 100;
  engine::Ref<engine::ui::Text> gameSpeedText;
  engine::Ref<engine::ui::Slider> gameSpeedSlider;
  engine::Ref<engine::ui::Text> reduceMotionText;
  /// The three text sizes' labels, 100 %, 125 %, 150 %: the chosen one is inked red.
  std::vector<engine::Ref<engine::ui::Text>> textScaleTexts;
  engine::Ref<engine::ui::Text> threatShapesText;

 private:
  /// The scene's settings; logs an error when there is none.
  SettingManager* Settings() const;
  /// A percentage and its text and slider from a factor (the slider's handler runs too).
  void FillChannel(float factor, int& percent, engine::ui::Text* text, engine::ui::Slider* slider);
  /// The percentage a slider shows now, its text set; -1 without a slider.
  int TakeSlider(engine::ui::Slider* slider, int& percent, engine::ui::Text* text);
};
