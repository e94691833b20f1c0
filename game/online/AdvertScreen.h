#pragma once
// The game's own rewarded video: a full-screen ink piece of about fifteen seconds (ink blooming on
// paper, hills drifting, a red sun rising, the swordsman's dash cut through the scene, the title brushed
// in) over its own music, with a countdown, a progress line and a close button. It runs on unscaled time,
// so a stopped level clock or a paused game does not stop it. Closing before the end grants nothing;
// at the end it tells the advert manager and closes. Its message line tells the player why an advert
// did not come (no fill, an error, closed early).
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class AudioSource;
class GameObject;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine
class AdManager;

class AdvertScreen : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

  /// Shows a video of `seconds` for `manager`, from its first frame.
  void Show(AdManager* manager, float seconds);
  /// The close button: ends the video now (early: nothing is granted).
  void Close();
  /// Hides the screen without telling anyone (a newer request took its place).
  void Hide();
  /// Shows `text` on the message line for a few seconds ("" hides it).
  void ShowMessage(const std::string& text);
  /// Lays every part out as at `t` seconds into the video (the countdown included).
  void Pose(float t);
  bool IsShowing() const;
  float elapsed() const { return elapsed_; }
  float length() const { return length_; }

  /// Registers the piece's music, "synth:advert_theme" (once).
  static void RegisterSound();

  static void Reflect(engine::TypeBuilder<AdvertScreen>& t);

  /// Seconds a message stays.
  static constexpr float kMessageSeconds = 3.0f;

  // ---- designer fields ----
  engine::Ref<engine::GameObject> screen;  // the full-screen root, hidden between videos
  engine::Ref<engine::ui::Image> paper;
  engine::Ref<engine::ui::Image> inkBloom;
  engine::Ref<engine::GameObject> farHills;
  engine::Ref<engine::GameObject> nearHills;
  engine::Ref<engine::ui::Image> sun;
  engine::Ref<engine::ui::Image> figure;
  engine::Ref<engine::ui::Image> dashStroke;
  engine::Ref<engine::ui::Text> title;
  engine::Ref<engine::ui::Text> verse;
  engine::Ref<engine::ui::Text> countdown;
  engine::Ref<engine::ui::Image> progress;
  engine::Ref<engine::ui::Text> message;
  engine::Ref<engine::AudioSource> audioSource;

 private:
  void End(bool finished);

  engine::Ref<AdManager> manager_;
  float elapsed_ = 0;
  float length_ = 15;
  bool playing_ = false;
  float messageLeft_ = 0;
};
