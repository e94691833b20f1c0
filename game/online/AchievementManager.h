#pragma once
// The goals as the store's achievements. A met goal is reported by its catalogue id at once (and every
// met goal again at each save and load, and when the achievement data is ready after a sign-in), so the
// service catches up with the save whatever was missed; the service keeps them per user. The reports
// of one frame go to the service as one request at the frame's end. Provides common::IAchievements.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/IAchievements.h"
#include "common/Singleton.h"
#include "engine/async/Task.h"
#include "engine/core/TypeRegistry.h"

class AchievementManager : public common::Singleton<AchievementManager>, public common::IAchievements {
 public:
  /// The listener of the achievement service's events.
  class AchievementCallback {
   public:
    /// The user's achievement data is ready: logs it and, with a SaveLoadManager in the scene, reports
    /// every goal of the save again.
    void OnAchievementSDKInitSuccess();
    /// The data could not be initialised.
    void OnAchievementSDKInitFail(const std::string& error);
    /// A report was answered: with an error, or with the achievement whose state changed.
    void OnAchievementStatusUpdate(const std::optional<std::string>& achievement, const std::string& error);
  };

  void Awake() override;
  void OnDestroy() override;
  /// Sends the reports of this frame.
  void LateUpdate() override;

  /// Creates the listener and registers it (once; later calls keep it).
  void Register();
  /// Reports achievement `id` as reached and logs "完成" + id.
  void Finish(const std::string& id) override;
  /// Opens the achievement page: the scene's achievements panel.
  void Page();
  /// Logs the title of every achievement of the local list (the catalogue) and of the server list
  /// (the ones the service keeps for the user).
  engine::Task Fetch();
  /// Initialises the signed-in user's achievement data (after a sign-in); the listener hears the answer.
  engine::Task InitData();

  /// Whether a listener is registered.
  bool registered() const { return callback_ != nullptr; }
  /// The ids reported this frame and not yet sent.
  const std::vector<std::string>& pending() const { return pending_; }

  static void Reflect(engine::TypeBuilder<AchievementManager>& t);

 private:
  engine::Task Report(std::vector<std::string> ids);

  std::unique_ptr<AchievementCallback> callback_;
  std::vector<std::string> pending_;
};
