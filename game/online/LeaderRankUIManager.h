#pragma once
// Fills the leaderboard screen: the top ten of each board and the player's own rows.
#include "common/Singleton.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Transform;
}
class LeaderRankItem;

class LeaderRankUIManager : public common::Singleton<LeaderRankUIManager> {
 public:
  /// Starts all four loads of the screen, without waiting; each fills its part when it completes.
  void ReadDataAll();
  /// The kills board's ten rows from LeaderBoard's records; missing places read "席位暂缺" with 0.
  void SetLeaderKillsDataAll();
  /// The streak board's ten rows.
  void SetKillsChainDataAll();
  /// The player's own kills row.
  void SetUserKillsMaxSelfData();
  /// The player's own streak row.
  void SetUserKillsChainMaxSelfData();

  static void Reflect(engine::TypeBuilder<LeaderRankUIManager>& t);

  // ---- designer fields, in declaration order ----
  engine::Ref<engine::Transform> rankList;
  engine::Ref<LeaderRankItem> selfRankItem;
  engine::Ref<engine::Transform> rankKillChainList;
  engine::Ref<LeaderRankItem> selfRankKillChainItem;
};
