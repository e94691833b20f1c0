/*
 * Moves data between LeaderBoard's static records and the rows of the leaderboard screen.
 * ReadDataAll starts the loads; when one completes, LeaderBoard calls back the setter for its
 * part, which copies the record into the row items and has them redraw. The setters make no
 * requests, so they show whatever the records hold at that moment.
 */
#include "online/LeaderRankUIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "online/LeaderBoard.h"
#include "online/LeaderRankItem.h"

namespace {

template <class Row>
void FillRows(engine::Transform* list, const std::vector<Row>& rows) {
  if (!list) return;
  // Fills at most ten places, fewer if the list has fewer children. With 3 rows loaded, children 0
  // to 2 get ranks 1 to 3 and the others are marked vacant.
  for (int i = 0; i < 10; ++i) {
    if (i >= list->childCount()) break;
    LeaderRankItem* item = list->GetChild(i)->gameObject()->GetComponent<LeaderRankItem>();
    // A child without the component still uses up its place, so the later ranks do not move up.
    if (!item) continue;
    item->item_Index = i + 1;
    if (i < static_cast<int>(rows.size())) {
      item->user_name = rows[static_cast<size_t>(i)].Username.value_or("");
      // The cast drops any fraction: 37.9 would show as 37.
      item->user_killNumble = static_cast<int>(rows[static_cast<size_t>(i)].Value);
    } else {
      item->user_name = "席位暂缺";
      item->user_killNumble = 0;
    }
    item->ReadData();
  }
}

template <class Own>
LeaderRankItem* FillOwn(LeaderRankItem* item, const Own& own) {
  if (!item) return nullptr;
  item->item_Index = own.rankIndex;
  // An absent name leaves the row's previous one, unlike the lists above, which show an empty
  // name.
  if (own.Username) item->user_name = *own.Username;
  item->user_killNumble = static_cast<int>(own.Value);
  item->ReadData();
  return item;
}

}  // namespace

void LeaderRankUIManager::ReadDataAll() {
  LeaderBoard* board = LeaderBoard::Instance();
  if (!board) {
    engine::Debug::LogError("LeaderRankUIManager: the scene has no LeaderBoard");
    return;
  }
  // The returned tasks are not awaited, so the four loads overlap and may finish in any order;
  // each refreshes only its own part.
  board->GetScoreBoardTop10();
  board->GetUserKillsMaxResult();
  board->GetKillChainMaxBoardTop10();
  board->GetUserKillsChainMaxResult();
}

void LeaderRankUIManager::SetLeaderKillsDataAll() { FillRows(rankList.get(), LeaderBoard::leaderBoardDatas); }

void LeaderRankUIManager::SetKillsChainDataAll() { FillRows(rankKillChainList.get(), LeaderBoard::killChainBoardDatas); }

void LeaderRankUIManager::SetUserKillsMaxSelfData() {
  // FillOwn returns null when no row is set, and then nothing is logged.
  if (LeaderRankItem* item = FillOwn(selfRankItem.get(), LeaderBoard::userBoardData))
    engine::Debug::LogFormat("测试{}{}{}", item->item_Index, item->user_name, item->user_killNumble);
}

void LeaderRankUIManager::SetUserKillsChainMaxSelfData() {
  FillOwn(selfRankKillChainItem.get(), LeaderBoard::userKillChainBoardData);
}

void LeaderRankUIManager::Reflect(engine::TypeBuilder<LeaderRankUIManager>& t) {
  t.Field("rankList", &LeaderRankUIManager::rankList)
      .Field("selfRankItem", &LeaderRankUIManager::selfRankItem)
      .Field("rankKillChainList", &LeaderRankUIManager::rankKillChainList)
      .Field("selfRankKillChainItem", &LeaderRankUIManager::selfRankKillChainItem)
      .Method("ReadDataAll", &LeaderRankUIManager::ReadDataAll)
      .Method("SetLeaderKillsDataAll", &LeaderRankUIManager::SetLeaderKillsDataAll)
      .Method("SetKillsChainDataAll", &LeaderRankUIManager::SetKillsChainDataAll)
      .Method("SetUserKillsMaxSelfData", &LeaderRankUIManager::SetUserKillsMaxSelfData)
      .Method("SetUserKillsChainMaxSelfData", &LeaderRankUIManager::SetUserKillsChainMaxSelfData);
}
