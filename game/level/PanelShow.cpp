/*
 * Drives a panel whose result form is a timed sequence and whose pause form is written in one go.
 * The result entry points differ only in where their figures come from, and all lead to FadeIn,
 * which clears the pictures, starts the backdrop's fade and schedules two delayed calls: one fades
 * in the active parts, the other runs Reveal to switch on the hidden ones and fill the texts.
 * Kills and coins by source come from the level and goal managers, the time from the goal tracker,
 * and the coin total from the save record less the level's starting coins.
 */
#include "level/PanelShow.h"

#include <fmt/format.h>

#include <stdexcept>
#include <vector>

#include "common/IGoalTracker.h"
#include "common/Link.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/platform/Input.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "level/LevelGoalManager.h"
#include "level/LevelManager.h"
#include "save/SaveLoadManager.h"

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Tween;
using engine::ui::Image;
using engine::ui::Text;

namespace {

// Both fades and both delays are built on this one length, so the parts begin to fade as the
// backdrop finishes and Reveal runs as the parts finish.
constexpr float kFadeTime = 2.0f;

/// The direct children of `t` as handles (a callback may run after some of them are gone).
std::vector<Ref<GameObject>> Parts(const Transform* t) {
  std::vector<Ref<GameObject>> out;
  for (Transform* c : t->children()) out.emplace_back(c->gameObject());
  return out;
}

// Turns an unset text reference into an exception that names the field. Texts the panel can do
// without are tested for null and skipped instead.
Text* Required(const Ref<Text>& r, const char* field) {
  if (Text* t = r.get()) return t;
  throw std::runtime_error(fmt::format("PanelShow 未设置 {}", field));
}

/// Seconds on the goal tracker's level clock; 0 without a tracker.
float GoalTime() {
  const common::IGoalTracker* goals = common::Link<common::IGoalTracker>::Get();
  return goals ? goals->LevelTime() : 0.0f;
}

}  // namespace

std::string PanelShow::LevelTimeText(float seconds) {
  // Rounding comes before the split into minutes and seconds, so 59.6 s shows as 01:00 and not
  // 00:60. Minutes are not carried into hours: 3600 s shows as 60:00.
  const int s = engine::Mathf::RoundToInt(seconds);
  return fmt::format("{:02}:{:02}", s / 60, s % 60);
}

int PanelShow::CoinsEarned() {
  const LevelManager* lm = LevelManager::Instance();
  // Without a level manager nothing is subtracted, and the result is the record's whole balance.
  return SaveLoadManager::currentData.coins - (lm ? lm->startCoins : 0);
}

// For 12, 0 and 5 the text is "-杀敌 12" with "-成就 5" on the line below.
std::string PanelShow::MoneyBreakdown(int killCoins, int killDouble, int killMission) {
  std::string s;
  if (killCoins != 0) s += "-杀敌 " + std::to_string(killCoins);
  if (killDouble != 0) s += "\n-连杀 " + std::to_string(killDouble);
  if (killMission != 0) s += "\n-成就 " + std::to_string(killMission);
  return s;
}

void PanelShow::Start() {
  if (Transform* c = panelCirlce.get()) c->set_localScale(engine::Vector3::one());
}

PanelShow::Figures PanelShow::RunFigures() {
  Figures f;
  // Outside a level the default figures are returned, all 0.
  if (!LevelManager::Present()) return f;
  const LevelManager* lm = LevelManager::Instance();
  f.kills = lm->killTotal;
  // The coins of the kills are paid by the dash reports, one per enemy struck, which the tracker
  // counts; an enemy struck and left standing pays as well, so this may exceed the kills.
  const LevelGoalManager* goals = LevelGoalManager::Instance();
  // Without a goal manager the kill total stands in, as if each kill had paid one coin.
  f.killCoins = goals ? goals->killAmount : lm->killTotal;
  f.killDouble = lm->killDouble;
  f.killMission = lm->killMission;
  return f;
}

// The kill count also fills killCoins, but with the breakdown off Reveal does not show that
// figure.
void PanelShow::PanelFadeIn(int killEnemyCount) { FadeIn({killEnemyCount, killEnemyCount, 0, 0}, false, false); }

// The caller gives no separate struck count, so the kill part of the breakdown equals the kills:
// 8, 3, 2 is shown as 8 kills and coins of 8, 3 and 2.
void PanelShow::PanelFadeIn(int killEnemyCount, int killDouble, int killMission) {
  FadeIn({killEnemyCount, killEnemyCount, killDouble, killMission}, true, false);
}

void PanelShow::PanelFadeInEndlessRun() { FadeIn(RunFigures(), true, true); }

void PanelShow::FadeIn(Figures given, bool breakdown, bool fromRun) {
  if (!breakdown) engine::Debug::Log("启动界面");
  engine::Input::SetCursorVisible(true);

  Image* backdrop = GetComponent<Image>();
  if (!backdrop) throw std::runtime_error("PanelShow: 面板 \"" + gameObject()->name + "\" 没有背景图");
  engine::Color c = backdrop->color();
  // The backdrop's own alpha must be read before it is cleared, because it is the value the fade
  // returns to. A half-transparent backdrop comes back to 0.5, whereas the parts fade to a full 1.
  const float alpha = c.a;
  c.a = 0.0f;
  backdrop->set_color(c);
  engine::ui::DOFade(backdrop, alpha, kFadeTime);

  for (Transform* part : transform()->children())
    if (Image* image = part->gameObject()->GetComponent<Image>()) {
      engine::Color pc = image->color();
      pc.a = 0.0f;
      image->set_color(pc);
    }

  Ref<PanelShow> self(this);
  // The panel may be destroyed before either delayed call runs, so both capture a Ref and test it
  // rather than use a bare this. The parts are listed anew when the call runs, so only those
  // active at that moment are faded.
  Tween::DelayedCall(kFadeTime, [self] {
    if (!self) return;
    for (const Ref<GameObject>& part : Parts(self->transform()))
      if (part && part->activeSelf())
        if (Image* image = part->GetComponent<Image>()) engine::ui::DOFade(image, 1.0f, kFadeTime);
  })->SetTarget(this);
  // The coins shown are the record's at this moment; a breakdown read from the run is taken at the
  // same moment, so whatever the run paid meanwhile (a goal met as it ended) is in both.
  Tween::DelayedCall(kFadeTime * 2.0f, [self, given, breakdown, fromRun] {
    if (self) self->Reveal(fromRun ? RunFigures() : given, breakdown);
  })->SetTarget(this);
}

// The texts are filled inside the loop, after a part has been switched on, so a panel with no
// hidden part to reveal keeps the texts it had. Of the texts, timeText and moneyText must be set
// here, while the others are optional.
void PanelShow::Reveal(Figures f, bool breakdown) {
  for (const Ref<GameObject>& part : Parts(transform())) {
    if (!part || part->activeSelf() || part->name == kNeverRevealed) continue;
    part->SetActive(true);
    if (Text* t = killEnemyCountText.get()) t->set_text(std::to_string(f.kills));
    Required(timeText, "timeText")->set_text(LevelTimeText(GoalTime()));
    Required(moneyText, "moneyText")->set_text(std::to_string(CoinsEarned()));
    if (Text* t = moneyItemText.get())
      t->set_text(breakdown ? MoneyBreakdown(f.killCoins, f.killDouble, f.killMission) : std::string());
    if (breakdown) ShowKillOnceInfo();
  }
}

// Unlike Reveal, this skips any text that is unset, and it clears moneyItemText so that no
// breakdown from an earlier filling stays beside the coins.
void PanelShow::PanelFadeIn() {
  if (Transform* c = panelCirlce.get()) c->set_localScale(engine::Vector3::one());
  if (Text* t = timeText.get()) t->set_text(LevelTimeText(GoalTime()));
  if (Text* t = moneyText.get()) t->set_text(std::to_string(CoinsEarned()));
  if (Text* t = moneyItemText.get()) t->set_text("");
}

void PanelShow::PanelFadeOut() {
  if (Transform* c = panelCirlce.get()) engine::DOScale(c, 0.1f, 0.5f)->SetEase(engine::Ease::InOutCubic);
}

void PanelShow::PanelReset() {
  if (GameObject* info = panelInfo.get()) info->SetActive(false);
}

// Throws when timeText is unset, where the pause form of PanelFadeIn skips it.
void PanelShow::ShowTimeInfo() { Required(timeText, "timeText")->set_text(LevelTimeText(GoalTime())); }

void PanelShow::ShowKillOnceInfo() {
  const LevelManager* lm = LevelManager::Instance();
  if (!lm) return;
  if (Text* t = killEnemyOnceMaxText.get()) t->set_text(std::to_string(lm->killOnceMax));
}

void PanelShow::Reflect(engine::TypeBuilder<PanelShow>& t) {
  // PanelFadeIn is overloaded, so the casts pick the form each entry binds. The three-figure form
  // and PanelFadeInEndlessRun are not registered here and cannot be reached through these entries.
  t.Field("panelInfo", &PanelShow::panelInfo)
      .Field("killEnemyCountText", &PanelShow::killEnemyCountText)
      .Field("killEnemyOnceMaxText", &PanelShow::killEnemyOnceMaxText)
      .Field("timeText", &PanelShow::timeText)
      .Field("moneyText", &PanelShow::moneyText)
      .Field("moneyItemText", &PanelShow::moneyItemText)
      .Field("panelCirlce", &PanelShow::panelCirlce)
      .Method("PanelFadeIn", static_cast<void (PanelShow::*)()>(&PanelShow::PanelFadeIn))
      .Method("PanelFadeIn", static_cast<void (PanelShow::*)(int)>(&PanelShow::PanelFadeIn))
      .Method("PanelFadeOut", &PanelShow::PanelFadeOut)
      .Method("PanelReset", &PanelShow::PanelReset)
      .Method("ShowTimeInfo", &PanelShow::ShowTimeInfo)
      .Method("ShowKillOnceInfo", &PanelShow::ShowKillOnceInfo);
}
