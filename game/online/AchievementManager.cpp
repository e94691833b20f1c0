/*
 * Gathers the goal ids finished during a frame, sends them to the service in one request and
 * passes the answer to a listener. Finish only queues an id; LateUpdate takes the queue and Report
 * does the sending. InitData fetches the user's achievements, creates the listener and, on
 * success, has the save check its goals again. Until Register has run, directly or through
 * InitData, Report still sends but ignores the answer.
 */
#include "online/AchievementManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "level/LevelGoalDB.h"
#include "online/AchievementPanel.h"
#include "online/ServicesClient.h"
#include "save/SaveLoadManager.h"

using engine::Debug;
using nlohmann::json;
using quorvel::scripts::contentDB::LevelGoalDB;

void AchievementManager::AchievementCallback::OnAchievementSDKInitSuccess() {
  Debug::Log("成就SDK 初始化成功");
  if (SaveLoadManager* save = SaveLoadManager::Instance()) save->CheckAchievement();
}

void AchievementManager::AchievementCallback::OnAchievementSDKInitFail(const std::string& error) {
  (void)error;
  Debug::Log("初始化失败");
}

void AchievementManager::AchievementCallback::OnAchievementStatusUpdate(const std::optional<std::string>& achievement,
                                                                        const std::string& error) {
  // An error wins over an id; with neither, nothing is logged.
  if (!error.empty()) {
    Debug::Log("成就状态更新失败");
  } else if (achievement) {
    Debug::Log("成就状态更新成功");
  }
}

void AchievementManager::Awake() {
  Singleton::Awake();
  // This is the Link's Register, which offers the component as IAchievements; the class's own
  // Register creates the listener.
  common::Link<common::IAchievements>::Register(this, gameObject());
  // The save reports its goals by catalogue index: the catalogue must be there to name their ids.
  LevelGoalDB::instance();
}

void AchievementManager::OnDestroy() { common::Link<common::IAchievements>::Unregister(this); }

void AchievementManager::Register() {
  if (!callback_) callback_ = std::make_unique<AchievementCallback>();
}

void AchievementManager::Finish(const std::string& id) {
  // An id finished twice before the queue is taken is sent once, though each call writes its log
  // line.
  if (std::find(pending_.begin(), pending_.end(), id) == pending_.end()) pending_.push_back(id);
  Debug::Log("完成" + id);
}

void AchievementManager::LateUpdate() {
  if (pending_.empty()) return;
  std::vector<std::string> ids;
  // The queue is emptied before the sign-in check, so ids finished without a session are dropped
  // rather than kept for later frames.
  ids.swap(pending_);
  // Before any sign-in there is no one to report for: the reports at the data's initialisation make up for it.
  if (ServicesClient::SessionToken().empty()) return;
  Report(std::move(ids));
}

engine::Task AchievementManager::Report(std::vector<std::string> ids) {
  // The component may be destroyed during the request, so the code after the wait goes through
  // this reference and checks it first.
  engine::Ref<AchievementManager> self(this);
  json body = json::object();
  body["ids"] = ids;
  ServiceAnswer a = co_await ServicesClient::Request("POST", "/v1/achievements", std::move(body), true);
  if (!self || !self->callback_) co_return;
  if (!a.ok()) {
    // The listener reads an empty error as no failure, so a failed answer without an error text is
    // given "failed".
    self->callback_->OnAchievementStatusUpdate(std::nullopt, a.error().empty() ? "failed" : a.error());
    co_return;
  }
  // An answer without "added" counts as an empty list: the listener hears nothing, but the panel
  // is still refreshed.
  const json added = a.body.is_object() && a.body.contains("added") ? a.body["added"] : json::array();
  for (const json& id : added)
    if (id.is_string()) self->callback_->OnAchievementStatusUpdate(id.get<std::string>(), "");
  if (AchievementPanel* panel = AchievementPanel::Instance()) panel->Refresh();
}

engine::Task AchievementManager::InitData() {
  engine::Ref<AchievementManager> self(this);
  ServiceAnswer a = co_await ServicesClient::Request("GET", "/v1/achievements/me", nullptr, true);
  if (!self) co_return;
  // Creates the listener before either branch uses it; on a later sign-in the existing one is
  // kept.
  self->Register();
  if (a.ok())
    self->callback_->OnAchievementSDKInitSuccess();
  else
    self->callback_->OnAchievementSDKInitFail(a.error());
}

void AchievementManager::Page() {
  if (AchievementPanel* panel = AchievementPanel::Instance()) panel->Open();
}

engine::Task AchievementManager::Fetch() {
  if (const LevelGoalDB* db = LevelGoalDB::instance())
    for (const auto& goal : db->levelGoals) Debug::Log(goal.name);
  else
    Debug::LogError("没有成就列表");
  // Nothing after this wait touches the component, so no reference to it is held, unlike in Report
  // and InitData.
  ServiceAnswer a = co_await ServicesClient::Request("GET", "/v1/achievements/me", nullptr, true);
  if (!a.ok()) {
    Debug::LogError(a.message().empty() ? a.error() : a.message());
    co_return;
  }
  const LevelGoalDB* db = LevelGoalDB::instance();
  const json list = a.body.is_object() && a.body.contains("achievements") ? a.body["achievements"] : json::array();
  for (const json& entry : list) {
    const std::string id = entry.value("id", "");
    // The id stands in as the title when the catalogue is absent or has no goal with that id.
    std::string title = id;
    if (db)
      for (const auto& goal : db->levelGoals)
        if (goal.id == id) title = goal.name;
    Debug::Log(title);
  }
}

void AchievementManager::Reflect(engine::TypeBuilder<AchievementManager>& t) {
  t.Method("Page", &AchievementManager::Page).Method("Fetch", &AchievementManager::Fetch);
}
