#pragma once
// The advert rewards granted, kept in the data folder (ad_rewards.json, written whole or not at all): each
// verification's transaction id is spent once, and each reward kind is granted at most its daily cap of
// times a day (the day in China's time of the verification's issue). A transaction is recorded before its
// reward is handed out, so a crash between the two can lose one reward but never grant one twice.
#include <cstdint>
#include <string>

class AdRewardLedger {
 public:
  /// The ledger of this data folder.
  explicit AdRewardLedger(std::string path);

  enum class Outcome { Granted, Replayed, OverCap, Unwritable };
  /// Spends `transactionId` for one `kind` reward issued at `issuedAtMs` when it is new and the day's
  /// count of `kind` is under `dailyCap`; the ledger is on disk before Granted is answered.
  Outcome Spend(const std::string& transactionId, const std::string& kind, int64_t issuedAtMs, int dailyCap);
  /// Rewards of `kind` granted on the day (China's time) of `atMs`.
  int GrantedOn(const std::string& kind, int64_t atMs) const;

  /// "YYYY-MM-DD" in China of a moment in milliseconds since the epoch.
  static std::string ChinaDay(int64_t atMs);
  /// Transactions older than this many days are forgotten (a verification is spent within minutes).
  static constexpr int kKeepDays = 7;

 private:
  std::string path_;
};
