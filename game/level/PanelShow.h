#pragma once
// A result or pause panel of a level. Opening a result panel fades its backdrop in over 2 s, then
// its parts' pictures over the next 2 s, and at 4 s reveals the hidden parts (except the one named
// "修炼界面") and fills them with the run's figures: kills, level time, coins earned and, in the
// endless level, how the coins were made up. The pause panel is filled at once, without fades.
//
// Layout it expects: the backdrop Image on the panel object, the parts as its direct children. A
// hidden part should hold its pictures on its own children: the part's own Image is left transparent
// when it is revealed.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine::ui {
class Text;
}

class PanelShow : public engine::Component {
 public:
  /// A story result panel (kills = enemies killed) or the endless-mode panel (0).
  void PanelFadeIn(int killEnemyCount);
  /// An endless result panel: kills, the closed streaks' total and the goal coins, as a breakdown.
  void PanelFadeIn(int killEnemyCount, int killDouble, int killMission);
  /// The endless result panel of this scene's run: as the form above, with the figures read from the
  /// run when they are filled, so the breakdown adds up to the coins shown beside it.
  void PanelFadeInEndlessRun();
  /// The pause panel: circle to full size, time and coins written at once.
  void PanelFadeIn();
  /// Shrinks the circle to 0.1 over 0.5 s (scaled).
  void PanelFadeOut();
  /// Hides panelInfo again.
  void PanelReset();
  /// Writes the level time ("MM:SS") into timeText.
  void ShowTimeInfo();
  /// Writes the level's longest kill streak into killEnemyOnceMaxText, when both exist.
  void ShowKillOnceInfo();

  /// The goal tracker's level time as shown: whole seconds (halves to even) as "MM:SS".
  static std::string LevelTimeText(float seconds);
  /// Coins earned in this level run: the record's coins now minus those at the level's start.
  static int CoinsEarned();

  void Start() override;
  static void Reflect(engine::TypeBuilder<PanelShow>& t);

  /// Direct children by this name are never revealed by the fade-in.
  static constexpr const char* kNeverRevealed = "修炼界面";

  // ---- designer fields, in declaration order ----
  engine::Ref<engine::GameObject> panelInfo;
  engine::Ref<engine::ui::Text> killEnemyCountText;
  engine::Ref<engine::ui::Text> killEnemyOnceMaxText;
  engine::Ref<engine::ui::Text> timeText;
  engine::Ref<engine::ui::Text> moneyText;
  engine::Ref<engine::ui::Text> moneyItemText;
  engine::Ref<engine::Transform> panelCirlce;

 private:
  /// The figures a result panel shows: kills, and the coins by source (kills, streaks, goals).
  struct Figures {
    int kills = 0;
    int killCoins = 0;
    int killDouble = 0;
    int killMission = 0;
  };
  /// The result fade-in; `breakdown` is the endless form (no log line, coin breakdown, streak);
  /// `fromRun` reads the figures from the level run when they are filled instead of `given`.
  void FadeIn(Figures given, bool breakdown, bool fromRun);
  /// Reveals the hidden parts and fills the figures (4 s into the fade-in).
  void Reveal(Figures f, bool breakdown);
  /// The endless run's figures now: its kills, the coins its dash reports paid (one per enemy
  /// struck), its closed streaks' total and its goal coins.
  static Figures RunFigures();
  /// The endless breakdown of the coins, one "-" line per non-zero source.
  static std::string MoneyBreakdown(int killCoins, int killDouble, int killMission);
};
