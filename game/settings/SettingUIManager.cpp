/*
 * Moves values between the controls and SettingManager in both directions. Filling the screen sets
 * each slider, which runs its OnChange handler, and the volume and shake handlers write the factor
 * back and apply it; isLoad marks such fills so that handlers skip some effects that belong to a
 * player's own change. The save button doubles as the flag for unsaved changes: handlers show it,
 * a full fill or a save hides it, and closing while it is shown calls Reload. Assists skip that
 * path, since SettingManager saves them at once and ReadAssistData redraws their controls.
 */
#include "settings/SettingUIManager.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/feedback/CameraShakeFeedback.h"
#include "engine/feedback/FeedbackPlayer.h"
#include "engine/feedback/FeedbackSoundManager.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "save/PlayerData.h"
#include "save/SaveLoadManager.h"
#include "settings/SettingManager.h"

using engine::GameObject;
using engine::ui::Slider;
using engine::ui::Text;

namespace {

// The assists' on and off marks and their inks.
constexpr const char* kOn = "开";
constexpr const char* kOff = "关";
const engine::Color kRed{0xC2 / 255.0f, 0x3B / 255.0f, 0x2E / 255.0f, 1};
const engine::Color kGrey{0x6B / 255.0f, 0x6B / 255.0f, 0x6B / 255.0f, 1};

void ShowSwitch(Text* t, bool on) {
  if (!t) return;
  t->set_text(on ? kOn : kOff);
  t->set_color(on ? kRed : kGrey);
}

}  // namespace

// Looked up on each call rather than cached; callers skip their work when it returns null.
SettingManager* SettingUIManager::Settings() const {
  SettingManager* s = SettingManager::Instance();
  if (!s) engine::Debug::LogError("设置界面找不到 SettingManager");
  return s;
}

void SettingUIManager::Start() { ReadSettingData(); }

void SettingUIManager::OnDisable() {
  // The screen going away with its panel (a resumed pause) leaves as the close button does.
  if (GameObject* save = mButtonSave.get(); save && save->activeSelf()) Reload();
}

void SettingUIManager::FillChannel(float factor, int& percent, Text* text, Slider* slider) {
  // Halves to even, as the default rounding mode does: an eighth shows 12.
  percent = static_cast<int>(std::nearbyint(factor * 100.0f));
  if (text) text->set_text(std::to_string(percent));
  // The slider comes last: its handler reads it back and overwrites percentage, text and factor.
  if (slider) slider->set_normalizedValue(factor);
}

void SettingUIManager::ReadSettingData() {
  // Held until every slider is set; otherwise a fill would play the shake preview, re-level the
  // music and save the game speed.
  isLoad = true;
  SetBreathVolumeByData();
  SetBgmVolumeByData();
  SetSfxByData();
  SetSfxActionByData();
  ReadAssistData();
  isLoad = false;
  // Must follow the fills, because the handlers they trigger show the button even while loading.
  ShowSaveButton(false);
}

void SettingUIManager::SetBgmVolumeByData() {
  if (SettingManager* s = Settings()) FillChannel(s->soundBGMFactor, bgmVolume, bgmText.get(), bgmSlider.get());
}
void SettingUIManager::SetBreathVolumeByData() {
  if (SettingManager* s = Settings())
    FillChannel(s->soundBreathFactor, breathVolume, breathText.get(), breathSlider.get());
}
void SettingUIManager::SetSfxByData() {
  if (SettingManager* s = Settings()) FillChannel(s->soundVFXFactor, sfxVolume, sfxText.get(), sfxSlider.get());
}
void SettingUIManager::SetSfxActionByData() {
  if (SettingManager* s = Settings())
    FillChannel(s->sfxActionFactor, sfxAction, sfxActionText.get(), sfxActionSlider.get());
}

int SettingUIManager::TakeSlider(Slider* slider, int& percent, Text* text) {
  // -1 marks a missing slider, so callers test for below zero and a slider at 0 still counts.
  if (!slider) return -1;
  // The fraction is dropped, so 37.9 shows 37 and the factor becomes 0.37.
  percent = static_cast<int>(std::trunc(slider->value()));
  if (text) text->set_text(std::to_string(percent));
  return percent;
}

void SettingUIManager::OnChangeBgmVolume() {
  SettingManager* s = Settings();
  if (!s || TakeSlider(bgmSlider.get(), bgmVolume, bgmText.get()) < 0) return;
  ShowSaveButton(true);
  // The factor is written before Apply, the music and the event, so that all of them work with the
  // new value.
  s->soundBGMFactor = static_cast<float>(bgmVolume) / 100.0f;
  s->Apply();
  // During a fill this would end a music fade-in early, since ApplyLevelMusic kills the tween.
  if (!isLoad) s->ApplyLevelMusic();
  mEventBgmVolume.Invoke();
}

void SettingUIManager::OnChangeBreathVolume() {
  SettingManager* s = Settings();
  if (!s || TakeSlider(breathSlider.get(), breathVolume, breathText.get()) < 0) return;
  ShowSaveButton(true);
  s->soundBreathFactor = static_cast<float>(breathVolume) / 100.0f;
  s->Apply();
  // This list runs during a fill too, as the music one does; the effects and shake lists wait for
  // a player's change.
  mEventBreathVolume.Invoke();
}

void SettingUIManager::OnChangeSfxVolume() {
  SettingManager* s = Settings();
  if (!s || TakeSlider(sfxSlider.get(), sfxVolume, sfxText.get()) < 0) return;
  ShowSaveButton(true);
  s->soundVFXFactor = static_cast<float>(sfxVolume) / 100.0f;
  s->Apply();
  // A fill does not run this list; Reload runs it through ApplyAllSetting.
  if (!isLoad) mEventSfxVolume.Invoke();
  if (auto* m = mmSoundManager.get()) m->SetEffectVolume(s->soundVFXFactor);
  else engine::FeedbackSoundManager::SetVolume(s->soundVFXFactor);
}

void SettingUIManager::OnChangeSfxAction() {
  SettingManager* s = Settings();
  if (!s || TakeSlider(sfxActionSlider.get(), sfxAction, sfxActionText.get()) < 0) return;
  ShowSaveButton(true);
  s->sfxActionFactor = static_cast<float>(sfxAction) / 100.0f;
  s->Apply();
  // Beyond this point only a player's own change counts, so opening the screen does not shake the
  // camera.
  if (isLoad) return;
  mEventSfxAction.Invoke();
  engine::FeedbackPlayer* preview = mmfPlayerHit.get();
  if (!preview) return;
  // A setting of 50 gives factor 0.5 and range 5; without a shake feedback the preview is not
  // played.
  if (auto* shake = preview->GetFeedbackOfType<engine::CameraShakeFeedback>()) {
    // The preview's range is the setting itself, so the camera's strength is not put on it again.
    shake->range = s->sfxActionFactor * 10.0f;
    shake->strengthApplied = true;
    preview->PlayFeedbacks();
  }
}

void SettingUIManager::ShowSaveButton(bool b) {
  GameObject* save = mButtonSave.get();
  if (save && save->activeSelf() != b) save->SetActive(b);
}

void SettingUIManager::SaveAllSetting() {
  SettingManager* s = Settings();
  if (!s) return;
  // SetAll writes the factors into the record and saves before Load reads it back; the other way
  // round, Load would return the older values.
  s->SetAll();
  if (SaveLoadManager* slm = SaveLoadManager::Instance()) slm->Load();
  engine::FeedbackSoundManager::SetVolume(s->soundVFXFactor);
  ShowSaveButton(false);
}

void SettingUIManager::Reload() {
  SettingManager* s = Settings();
  if (!s) return;
  // The record in memory holds the stored values (the factors reach it only when stored), so they come
  // back from there: reading the file again in a level would also drop the coins earned so far.
  s->ReadSoundVolume();
  // Assists are left out, as they were saved when changed.
  s->ReadSfxAction();
  s->Apply();
  // The refill below runs under isLoad, where the music handler skips this step.
  s->ApplyLevelMusic();
  // Runs after the factors are restored, because listeners such as ResetVolume::ReadSetting, where
  // wired, read them.
  ApplyAllSetting();
  ReadSettingData();
}

void SettingUIManager::ApplyAllSetting() {
  mEventBgmVolume.Invoke();
  mEventBreathVolume.Invoke();
  mEventSfxVolume.Invoke();
}

void SettingUIManager::GotoURL(std::string url) {
  if (!engine::Platform::OpenURL(url)) engine::Debug::LogWarning("无法打开网址：" + url);
}

void SettingUIManager::OpenSetting() {
  gameObject()->SetActive(true);
  // Start fills the screen only once, so each opening fills it again from the live factors.
  ReadSettingData();
}

void SettingUIManager::CloseSetting() {
  // Reload hides the button, so the OnDisable that follows deactivation does not reload again.
  if (GameObject* save = mButtonSave.get(); save && save->activeSelf()) Reload();
  gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- assists

void SettingUIManager::ReadAssistData() {
  SettingManager* s = Settings();
  if (!s) return;
  // This runs on its own or inside ReadSettingData, so the earlier flag is put back rather than
  // cleared; clearing it would end the outer fill early.
  const bool wasLoad = isLoad;
  isLoad = true;
  ShowSwitch(holdFreeAimText.get(), s->assistHoldFreeAim);
  ShowSwitch(reduceMotionText.get(), s->assistReduceMotion);
  ShowSwitch(threatShapesText.get(), s->assistThreatShapes);
  gameSpeed = static_cast<int>(std::nearbyint(s->assistGameSpeed * 100.0f));
  if (Text* t = gameSpeedText.get()) t->set_text(std::to_string(gameSpeed) + "%");
  // Runs OnChangeGameSpeed, which would save the record were isLoad not set.
  if (Slider* sl = gameSpeedSlider.get()) sl->set_value(static_cast<float>(gameSpeed));
  // Bounded by both lengths: label i stands for size i, and surplus labels keep their colour.
  for (size_t i = 0; i < textScaleTexts.size() && i < std::size(PlayerData::kTextScales); ++i)
    if (Text* t = textScaleTexts[i].get()) t->set_color(PlayerData::kTextScales[i] == s->assistTextScale ? kRed : kGrey);
  isLoad = wasLoad;
}

void SettingUIManager::ToggleHoldFreeAim() {
  if (SettingManager* s = Settings()) {
    s->SetHoldFreeAim(!s->assistHoldFreeAim);
    ReadAssistData();
  }
}

void SettingUIManager::OnChangeGameSpeed() {
  Slider* sl = gameSpeedSlider.get();
  SettingManager* s = Settings();
  if (!sl || !s) return;
  gameSpeed = static_cast<int>(std::trunc(sl->value()));
  if (Text* t = gameSpeedText.get()) t->set_text(std::to_string(gameSpeed) + "%");
  // A slider at 60.7 shows 60% and sets a pace of 0.6; each such change saves the record.
  if (!isLoad) s->SetGameSpeed(static_cast<float>(gameSpeed) / 100.0f);
}

void SettingUIManager::ToggleReduceMotion() {
  if (SettingManager* s = Settings()) {
    s->SetReduceMotion(!s->assistReduceMotion);
    ReadAssistData();
  }
}

void SettingUIManager::SetTextScale(float scale) {
  if (SettingManager* s = Settings()) {
    s->SetTextScale(scale);
    // Redrawn after the manager has settled on an offered size, so the label inked red is the one
    // in force.
    ReadAssistData();
  }
}

void SettingUIManager::ToggleThreatShapes() {
  if (SettingManager* s = Settings()) {
    s->SetThreatShapes(!s->assistThreatShapes);
    ReadAssistData();
  }
}

void SettingUIManager::Reflect(engine::TypeBuilder<SettingUIManager>& t) {
  using U = SettingUIManager;
  t.Field("mButtonSave", &U::mButtonSave)
      .Field("bgmVolume", &U::bgmVolume)
      .Field("bgmText", &U::bgmText)
      .Field("bgmSlider", &U::bgmSlider)
      .Field("mEventBgmVolume", &U::mEventBgmVolume)
      .Field("breathVolume", &U::breathVolume)
      .Field("breathText", &U::breathText)
      .Field("breathSlider", &U::breathSlider)
      .Field("mEventBreathVolume", &U::mEventBreathVolume)
      .Field("sfxVolume", &U::sfxVolume)
      .Field("sfxText", &U::sfxText)
      .Field("sfxSlider", &U::sfxSlider)
      .Field("mEventSfxVolume", &U::mEventSfxVolume)
      .Field("sfxAction", &U::sfxAction)
      .Field("sfxActionText", &U::sfxActionText)
      .Field("sfxActionSlider", &U::sfxActionSlider)
      .Field("mmfPlayerHit", &U::mmfPlayerHit)
      .Field("mEventSfxAction", &U::mEventSfxAction)
      .Field("isLoad", &U::isLoad)
      .Field("mmSoundManager", &U::mmSoundManager)
      .Field("holdFreeAimText", &U::holdFreeAimText)
      .Field("gameSpeed", &U::gameSpeed)
      .Field("gameSpeedText", &U::gameSpeedText)
      .Field("gameSpeedSlider", &U::gameSpeedSlider)
      .Field("reduceMotionText", &U::reduceMotionText)
      .Field("textScaleTexts", &U::textScaleTexts)
      .Field("threatShapesText", &U::threatShapesText)
      .Method("ReadSettingData", &U::ReadSettingData)
      .Method("OnChangeBgmVolume", &U::OnChangeBgmVolume)
      .Method("OnChangeBreathVolume", &U::OnChangeBreathVolume)
      .Method("OnChangeSfxVolume", &U::OnChangeSfxVolume)
      .Method("OnChangeSfxAction", &U::OnChangeSfxAction)
      .Method("SetBgmVolumeByData", &U::SetBgmVolumeByData)
      .Method("SetBreathVolumeByData", &U::SetBreathVolumeByData)
      .Method("SetSfxByData", &U::SetSfxByData)
      .Method("SetSfxActionByData", &U::SetSfxActionByData)
      .Method("ShowSaveButton", &U::ShowSaveButton)
      .Method("SaveAllSetting", &U::SaveAllSetting)
      .Method("Reload", &U::Reload)
      .Method("ApplyAllSetting", &U::ApplyAllSetting)
      .Method("GotoURL", &U::GotoURL)
      .Method("OpenSetting", &U::OpenSetting)
      .Method("CloseSetting", &U::CloseSetting)
      .Method("ToggleHoldFreeAim", &U::ToggleHoldFreeAim)
      .Method("OnChangeGameSpeed", &U::OnChangeGameSpeed)
      .Method("ToggleReduceMotion", &U::ToggleReduceMotion)
      .Method("SetTextScale", &U::SetTextScale)
      .Method("ToggleThreatShapes", &U::ToggleThreatShapes)
      .Method("ReadAssistData", &U::ReadAssistData);
}
