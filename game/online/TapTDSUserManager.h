#pragma once
// Signs the player in to the developer services; the signed-in user is the player's identity for the
// leaderboards. A kept sign-in resumes silently; otherwise the player's store account signs in (on a
// desktop, the store account of this device: made on first launch through the game's sign-in screen,
// signed in again silently while it is kept), asked for again after any failure or cancellation.
#include <optional>
#include <string>

#include "common/Singleton.h"
#include "engine/async/Task.h"
#include "engine/core/TypeRegistry.h"
#include "online/OnlineUser.h"

class TapTDSUserManager : public common::Singleton<TapTDSUserManager> {
 public:
  /// Draws the placeholder object id, reads the deployment settings and starts CheckLogin().
  void Awake() override;

  /// Resumes a kept, still valid sign-in, or starts Login().
  engine::Task CheckLogin();
  /// Signs in with the store account; asks again after a failure.
  engine::Task Login();
  /// Records the signed-in user and hands over to TapLoginManager.
  engine::Task OnLoginSuccess(std::string id, OnlineUser user);
  /// Anonymous sign-in (not used by the game's flow); the result is not recorded.
  engine::Task GuestLogin();
  /// Signs out of the developer services (not used by the game's flow).
  engine::Task Logout();

  static void Reflect(engine::TypeBuilder<TapTDSUserManager>& t);

  /// Milliseconds between a failed sign-in and the next attempt.
  static constexpr long kRetryMilliseconds = 2000;
  /// The store's code of a sign-in the player cancelled.
  static constexpr int kCancelled = 80002;

  // ---- fields, in declaration order ----
  std::string appId;
  std::string clientToken;  // a secret: never logged, dumped or saved
  std::string serverUrl;
  std::string objectId;
  std::optional<OnlineUser> currentUser;
};
