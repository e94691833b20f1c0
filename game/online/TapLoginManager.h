#pragma once
// Reacts to a successful sign-in: the status lines, the analytics events, and the play-time compliance
// check, asked again every 120 s (sooner when the allowed time runs out first) and on resume; while
// compliance is not granted the blocking panel stays up with the code's message. An account without a
// real name is asked for it on the real-name screen first; closing that window answers 9002. The time
// played today is kept across launches (PlayTimeToday).
#include <ctime>
#include <string>

#include "common/IShareService.h"
#include "common/Singleton.h"
#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class TapLoginManager : public common::Singleton<TapLoginManager>, public common::IShareService {
 public:
  /// Reads the deployment settings, initialises the analytics and provides the sharing.
  void Awake() override;
  /// Counts the minutes played today while play is allowed, and asks again when the check falls due.
  void Update() override;
  /// Asks again on resume; keeps the time played today on pause.
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  /// Keeps the time played today and stops providing the sharing.
  void OnDestroy() override;

  /// Reacts to a successful sign-in of `userid`.
  void LoginSuccess(std::string userid);
  /// Starts the compliance check for the signed-in user.
  engine::Task AntiAddictionStartUp();
  /// The compliance result: panel, its message and the status line by code, then the log line.
  void OnComplianceResult(int code, const std::string& message);
  /// Signs out of the store: clears the analytics user and shows "未登录".
  engine::Task logout();
  /// As logout(), at once.
  void Logout();

  /// The update check behind the start screen's version line: asks the service for the newest version of
  /// the game's store id; a newer one shows on the version line and the game's store page opens.
  engine::Task UpdateGameVersion();
  /// Opens the store page's short link.
  void Openpage();
  /// Saves a screenshot into the pictures folder and hands it to the share plug-in; throws
  /// std::runtime_error when the screen cannot be captured or written (after releasing what it holds).
  void Share();
  /// Share(), its failure logged (the result panel's button, a double tap).
  void ShareScore() override;

  /// "kestruneScreenshot" + the local time as dd-mm-yyyy-HH-mm-ss (both "mm" the minute) + ".png".
  static std::string ScreenshotName(const std::tm& local);
  /// Whether dotted version `a` is newer than `b` ("1.10.0" > "1.9.2"; numbers compare as numbers).
  static bool IsNewerVersion(const std::string& a, const std::string& b);
  /// The application's version string.
  static std::string AppVersion();

  static void Reflect(engine::TypeBuilder<TapLoginManager>& t);

  /// Seconds between two compliance checks.
  static constexpr double kCheckSeconds = 120;

  // ---- fields, in declaration order ----
  std::string appId;
  engine::Ref<engine::ui::Text> loginStatusTxt;
  engine::Ref<engine::ui::Text> antiAddcitionTxt;
  engine::Ref<engine::GameObject> modal;
  engine::Ref<engine::ui::Text> panelTxt;
  bool testAntiAddiction = false;
  std::string user_id;
  std::string userProfile;
  std::string profile;

  /// Whether play is allowed now, and the unscaled time at which to ask again (negative: not asked yet).
  bool allowed = false;
  double nextCheckAt = -1;
  int lastCode = 0;

 private:
  void RunCheck();
  /// Asks for the real name on the real-name screen until it is given or the window is closed.
  engine::Task AskRealName();
  bool askingRealName_ = false;
  double unkept_ = 0;  // seconds counted since the count was last written

  // Deployment settings of the store (never written in the source).
  std::string storeId_;    // the game's six-digit id at the store
  std::string storePage_;  // the web address of the game's page at the store (update check)
  std::string storeLink_;  // the short link to the store page, with its channel code
};
