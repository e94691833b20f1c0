#pragma once
// The one saved record: coins, story progress, dress, endless bests, settings, completed goals and
// lifetime statistics. Members are declared in the order their keys appear in the save file.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "save/Buff.h"

class PlayerData {
 public:
  /// What reading a file found besides the values.
  struct ReadReport {
    std::vector<std::string> missing;   // members the file lacks (they keep their defaults)
    std::vector<std::string> problems;  // "member: reason" for values that could not be used
    std::vector<std::string> adjusted;  // "member: found → kept" for values brought into their range
  };

  /// A new record with the defaults, stamped with the current time.
  PlayerData();
  /// The record as the file holds it: every stored member, in declaration order.
  nlohmann::ordered_json ToJson() const;
  /// The file's text: ToJson() pretty-printed, one member per line.
  std::string ToText() const;
  /// Reads a parsed file (a JSON object). Missing members keep their defaults, unknown ones are
  /// ignored, and a value of the wrong kind (a string, or a number that is not finite) keeps the
  /// default and is listed in `report`; a setting outside its range is brought to the nearest allowed
  /// value and listed as adjusted.
  static PlayerData FromJson(const nlohmann::ordered_json& j, ReadReport& report);
  /// Values the file held that no play could have produced, put right after reading: negative coins,
  /// progress or counters become 0, and the completed goals are sorted with repeats dropped. Each
  /// member put right is listed once in `report` with how many entries changed.
  void Repair(ReadReport& report);
  /// counter + n, held within 0..INT_MAX: coins and counters never wrap around.
  static void Add(int& counter, long long n);

  /// Calls f(name, member) for every stored member in file order (const or not, as `d` is).
  template <class Self, class F>
  static void ForEachMember(Self& d, F&& f);

  bool operator==(const PlayerData&) const = default;

  int coins = 0;
  int unlockedStoryMode = 0;
  int unlockedChallengeMode = 0;
  int64_t saveDataTime = 0;       // Unix seconds (UTC) of the last write
  std::string saveDataTimeDebug;  // local short date + short time of the last write, for people
  int currentWeapon = 0;
  std::vector<int> unlockedWeapons;
  int currentHat = 0;
  std::vector<int> unlockedHats;
  int currentScarf = 0;
  std::vector<int> unlockedScarves;
  std::vector<Buff> buffs;
  std::string capName = _nomal;
  std::string capeName = _nomal;
  std::string swordName = _nomal;
  int endlessLevelMaxKill = -1;
  int endlessComboKill = -1;
  float settingSoundVolumeAll = 1.0f;
  float settingSoundVolumeBGM = 1.0f;
  float settingSoundVolumeBreath = 0.5f;
  float settingSoundVolumeVFX = 1.0f;
  float SettingSfxAction = 0.5f;
  std::vector<int> finishedAchievement;  // goal catalogue indices, ascending
  int streak3Times = 0;
  int streak5Times = 0;
  int streak8Times = 0;
  int streak10Times = 0;
  int streak15Times = 0;
  int DaoKillTimes = 0;
  int QiangKillTimes = 0;
  int GongKillTimes = 0;
  int DunKillTimes = 0;
  int RenzheKillTimes = 0;
  int totalEnemyKills = 0;
  int totalUltTimes = 0;
  int signInDays = 1;
  // The player's assists. Newer than the rest of the record: older files lack them (they take these
  // defaults) and builds that do not know them drop them.
  bool assistHoldFreeAim = false;   // one tap starts a gathering, the next releases it
  float assistGameSpeed = 1.0f;     // the game's pace, kGameSpeedMin..1
  bool assistReduceMotion = false;  // no shake, hit stop, flashes or vignette
  float assistTextScale = 1.0f;     // one of kTextScales
  bool assistThreatShapes = true;   // an enemy about to strike shows a shape as well as red

  /// The slowest pace the game-speed assist allows.
  static constexpr float kGameSpeedMin = 0.5f;
  /// The text sizes the text-size assist offers.
  static constexpr float kTextScales[] = {1.0f, 1.25f, 1.5f};
  /// `v` brought into the game-speed range.
  static float ClampGameSpeed(float v);
  /// The offered text size nearest to `v`.
  static float NearestTextScale(float v);

 private:
  // The starting dress item; the three dress labels default to it. Not stored.
  static inline const std::string _nomal = "初始装备";
};

template <class Self, class F>
void PlayerData::ForEachMember(Self& d, F&& f) {
  f("coins", d.coins);
  f("unlockedStoryMode", d.unlockedStoryMode);
  f("unlockedChallengeMode", d.unlockedChallengeMode);
  f("saveDataTime", d.saveDataTime);
  f("saveDataTimeDebug", d.saveDataTimeDebug);
  f("currentWeapon", d.currentWeapon);
  f("unlockedWeapons", d.unlockedWeapons);
  f("currentHat", d.currentHat);
  f("unlockedHats", d.unlockedHats);
  f("currentScarf", d.currentScarf);
  f("unlockedScarves", d.unlockedScarves);
  f("buffs", d.buffs);
  f("capName", d.capName);
  f("capeName", d.capeName);
  f("swordName", d.swordName);
  f("endlessLevelMaxKill", d.endlessLevelMaxKill);
  f("endlessComboKill", d.endlessComboKill);
  f("settingSoundVolumeAll", d.settingSoundVolumeAll);
  f("settingSoundVolumeBGM", d.settingSoundVolumeBGM);
  f("settingSoundVolumeBreath", d.settingSoundVolumeBreath);
  f("settingSoundVolumeVFX", d.settingSoundVolumeVFX);
  f("SettingSfxAction", d.SettingSfxAction);
  f("finishedAchievement", d.finishedAchievement);
  f("streak3Times", d.streak3Times);
  f("streak5Times", d.streak5Times);
  f("streak8Times", d.streak8Times);
  f("streak10Times", d.streak10Times);
  f("streak15Times", d.streak15Times);
  f("DaoKillTimes", d.DaoKillTimes);
  f("QiangKillTimes", d.QiangKillTimes);
  f("GongKillTimes", d.GongKillTimes);
  f("DunKillTimes", d.DunKillTimes);
  f("RenzheKillTimes", d.RenzheKillTimes);
  f("totalEnemyKills", d.totalEnemyKills);
  f("totalUltTimes", d.totalUltTimes);
  f("signInDays", d.signInDays);
  f("assistHoldFreeAim", d.assistHoldFreeAim);
  f("assistGameSpeed", d.assistGameSpeed);
  f("assistReduceMotion", d.assistReduceMotion);
  f("assistTextScale", d.assistTextScale);
  f("assistThreatShapes", d.assistThreatShapes);
}
