#pragma once
// What a goal measures. The catalogue's table names each kind by a Chinese key (see LevelGoalDB);
// Score has no key, so the table cannot ask for it. "Run" values belong to the goal tracker and
// start at 0 with every run; "total" values are lifetime statistics of the saved record.
#include "engine/core/EnumNames.h"

enum class LevelGoalType : int {
  KillStreak = 0,         // 单局连杀: longest kill streak of the run
  KillAmount = 1,         // 单局杀敌数: enemies killed in the run
  totalKillAmount = 2,    // 累计杀敌数: saved totalEnemyKills
  Time = 3,               // 单局存活时间: seconds survived in the run
  UnhurtTime = 4,         // 单局无损时间: seconds of the run at full health
  Score = 5,              // the run's score
  UltTimes = 6,           // 单局大招次数: full dashes in the run
  totalUltTimes = 7,      // 累计大招次数: saved totalUltTimes
  bounceTime = 8,         // 单局弹墙次数: wall bounces in the run
  streak3Times = 9,       // 累计3连杀
  streak5Times = 10,      // 累计5连杀
  streak8Times = 11,      // 累计8连杀
  streak10Times = 12,     // 累计10连杀
  streak15Times = 13,     // 累计15连杀
  DaoKills = 14,          // 单局刀兵: sabre soldiers killed in the run
  QiangKills = 15,        // 单局枪兵: spearmen
  GongKills = 16,         // 单局弓兵: archers
  DunKills = 17,          // 单局盾兵: shield bearers
  RenzheKills = 18,       // 单局忍者: ninjas
  totalDaoKills = 19,     // 累计刀兵
  totalQiangKills = 20,   // 累计枪兵
  totalGongKills = 21,    // 累计弓兵
  totalDunKills = 22,     // 累计盾兵
  totalRenzheKills = 23,  // 累计忍者
  totalSingIn = 24,       // 累计登录: saved signInDays
};

ENGINE_ENUM_NAMES(LevelGoalType, KillStreak, KillAmount, totalKillAmount, Time, UnhurtTime, Score, UltTimes, totalUltTimes,
                  bounceTime, streak3Times, streak5Times, streak8Times, streak10Times, streak15Times, DaoKills,
                  QiangKills, GongKills, DunKills, RenzheKills, totalDaoKills, totalQiangKills, totalGongKills,
                  totalDunKills, totalRenzheKills, totalSingIn)
