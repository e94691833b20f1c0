/*
 * Issues and checks signed session tokens without storing them. Issue joins version, user id,
 * expiry and a random part with dots and appends an HMAC; Verify splits the token, recomputes the
 * HMAC over what precedes the last dot and then compares the expiry. Both need the same secret.
 */
#include "services/devservices/SessionTokens.h"

#include <stdexcept>
#include <vector>

#include "services/devservices/Crypto.h"

namespace devservices {

SessionTokens::SessionTokens(std::string secret) : secret_(std::move(secret)) {
  if (secret_.empty()) throw std::invalid_argument("the session secret is empty");
}

std::string SessionTokens::Issue(const std::string& userId, int64_t expiresMs) const {
  const std::string body = "v1." + userId + "." + std::to_string(expiresMs) + "." + crypto::RandomHex(12);
  return body + "." + crypto::HmacHex(secret_, body);
}

SessionTokens::Result SessionTokens::Verify(const std::string& token, int64_t nowMs) const {
  Result r;
  if (token.size() > 512) return r;
  std::vector<std::string> parts;
  size_t from = 0;
  for (;;) {
    const size_t dot = token.find('.', from);
    parts.push_back(token.substr(from, dot - from));
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  // Exactly five parts are expected, so a user id must not contain a dot.
  if (parts.size() != 5 || parts[0] != "v1" || parts[1].empty() || parts[2].empty()) return r;
  for (char ch : parts[2])
    if (ch < '0' || ch > '9') return r;
  // Fifteen digits at most keep stoll below from overflowing.
  if (parts[2].size() > 15) return r;
  const std::string body = token.substr(0, token.rfind('.'));
  if (!crypto::SameSecret(crypto::HmacHex(secret_, body), parts[4])) {
    r.check = Check::BadSignature;
    return r;
  }
  r.userId = parts[1];
  r.expiresMs = std::stoll(parts[2]);
  r.check = r.expiresMs > nowMs ? Check::Valid : Check::Expired;
  return r;
}

}  // namespace devservices
