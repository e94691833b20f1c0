/*
 * Fills the achievements page by joining the goal catalogue with the save's finished goals and the
 * service's answer. Open first draws the list from local data, then Refresh asks the service and
 * draws it again with the dates reached. Fill rebuilds the rows on each call and records one state
 * per goal in catalogue order. AchievementManager also calls Refresh after a successful report, so
 * an open page picks up new goals.
 */
#include "online/AchievementPanel.h"

#include <algorithm>
#include <ctime>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "level/LevelGoalDB.h"
#include "online/ServicesClient.h"
#include "save/SaveLoadManager.h"

using engine::GameObject;
using engine::Transform;
using nlohmann::json;
using quorvel::scripts::contentDB::LevelGoalDB;

namespace {
template <class T>
T* ChildComponent(GameObject* item, const char* name) {
  // Gives null when the row has no child of that name, and Fill then skips that part of the row.
  Transform* t = item->transform()->Find(name);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
engine::Color Hex(const char* s) {
  engine::Color c;
  engine::Color::FromHex(s, c);
  return c;
}
}  // namespace

std::string AchievementPanel::LocalDay(int64_t ms) {
  // The time comes in milliseconds and is cut to whole seconds. The day is that of the device's
  // time zone: 23:30 UTC already shows the next day at UTC+8.
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
  return buf;
}

void AchievementPanel::Open() {
  // The panel is switched on before Refresh, which discards its answer when the panel is inactive.
  if (GameObject* p = panel.get()) p->SetActive(true);
  Fill({}, false);
  Refresh();
}

void AchievementPanel::Close() {
  if (GameObject* p = panel.get()) p->SetActive(false);
}

engine::Task AchievementPanel::Refresh() {
  // Without a session the list that Open drew from the save stays as it is.
  if (ServicesClient::SessionToken().empty()) co_return;
  engine::Ref<AchievementPanel> self(this);
  ServiceAnswer a = co_await ServicesClient::Request("GET", "/v1/achievements/me", nullptr, true);
  if (!self || !a.ok()) co_return;
  GameObject* p = self->panel.get();
  // The page was closed during the request; the next Open fills it afresh.
  if (p && !p->activeSelf()) co_return;
  std::map<std::string, int64_t> reached;
  const json list = a.body.is_object() && a.body.contains("achievements") ? a.body["achievements"] : json::array();
  for (const json& e : list)
    if (e.is_object()) reached[e.value("id", "")] = e.value("reachedAt", int64_t{0});
  self->Fill(reached, true);
}

void AchievementPanel::Fill(const std::map<std::string, int64_t>& reached, bool fromService) {
  // Cleared before the early return, so a missing list or catalogue leaves no states from an
  // earlier fill.
  states_.clear();
  Transform* content = list.get();
  const LevelGoalDB* db = LevelGoalDB::instance();
  if (!content || !db) return;
  // Walks a copy, so the loop does not depend on the child list staying unchanged while rows are
  // removed.
  for (Transform* child : std::vector<Transform*>(content->children())) {
    child->gameObject()->SetActive(false);
    engine::Destroy(child->gameObject());
  }
  const auto& done = SaveLoadManager::currentData.finishedAchievement;
  int reachedCount = 0;
  for (const auto& goal : db->levelGoals) {
    const auto at = reached.find(goal.id);
    const bool met = std::find(done.begin(), done.end(), goal.index) != done.end();
    // The service is matched by goal id, the save by goal index. The service's word comes first: a
    // goal it lists is Reached even if the save lacks it, and one found only in the save is
    // Pending.
    const State state = at != reached.end() ? State::Reached : met ? State::Pending : State::Open;
    states_.push_back(state);
    // Pending goals count too: 3 reached and 2 pending of 10 show "5 / 10".
    if (state != State::Open) ++reachedCount;
    // Without a row prefab the states and the count are still worked out.
    if (!itemPrefab) continue;
    GameObject* item = engine::Instantiate(itemPrefab, content);
    if (!item) continue;
    item->transform()->set_localScale(engine::Vector3::one());
    if (auto* t = ChildComponent<engine::ui::Text>(item, "Title")) t->set_text(goal.name);
    if (auto* t = ChildComponent<engine::ui::Text>(item, "Desc")) t->set_text(goal.desc);
    if (auto* t = ChildComponent<engine::ui::Text>(item, "State")) {
      switch (state) {
        case State::Reached:
          // The iterator is valid here, because Reached is chosen only when the id was found.
          t->set_text("已达成　" + LocalDay(at->second));
          t->set_color(Hex("#C23B2E"));
          break;
        case State::Pending:
          // Only after the service has answered can a goal be called unsynced; before that it is
          // shown simply as completed.
          t->set_text(fromService ? "已完成　待同步" : "已完成");
          t->set_color(Hex("#3A3A3A"));
          break;
        case State::Open:
          t->set_text("未达成");
          t->set_color(Hex("#A8A39A"));
          break;
      }
    }
    // The state's numeric value picks the seal, so stateSeals must follow the order of State. A
    // list that is too short leaves the prefab's own picture.
    const size_t seal = static_cast<size_t>(state);
    if (auto* image = ChildComponent<engine::ui::Image>(item, "Seal"); image && seal < stateSeals.size())
      image->set_sprite(stateSeals[seal]);
  }
  if (engine::ui::Text* c = countText.get())
    c->set_text(std::to_string(reachedCount) + " / " + std::to_string(db->levelGoals.size()));
  if (engine::ui::Text* s = syncText.get())
    s->set_text(fromService ? "已与成就服务同步" : ServicesClient::SessionToken().empty() ? "未登录：成就暂存本机" : "正在同步……");
}

void AchievementPanel::Reflect(engine::TypeBuilder<AchievementPanel>& t) {
  t.Field("panel", &AchievementPanel::panel)
      .Field("list", &AchievementPanel::list)
      .Field("itemPrefab", &AchievementPanel::itemPrefab)
      .Field("countText", &AchievementPanel::countText)
      .Field("syncText", &AchievementPanel::syncText)
      .Field("stateSeals", &AchievementPanel::stateSeals)
      .Method("Open", &AchievementPanel::Open)
      .Method("Close", &AchievementPanel::Close);
}
