#pragma once
// Session tokens: "v1.USER.EXPIRES.NONCE.SIGNATURE", signed with HMAC-SHA256 under the server's secret,
// so any server holding the secret checks a token without asking the store.
#include <cstdint>
#include <optional>
#include <string>

namespace devservices {

class SessionTokens {
 public:
  /// `secret` must not be empty.
  explicit SessionTokens(std::string secret);

  /// A fresh token for `userId`, valid until `expiresMs` (milliseconds since the epoch).
  std::string Issue(const std::string& userId, int64_t expiresMs) const;

  enum class Check { Valid, Malformed, BadSignature, Expired };
  struct Result {
    Check check = Check::Malformed;
    std::string userId;
    int64_t expiresMs = 0;
  };
  /// What `token` says at `nowMs`.
  Result Verify(const std::string& token, int64_t nowMs) const;

 private:
  std::string secret_;
};

}  // namespace devservices
