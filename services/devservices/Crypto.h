#pragma once
// The little cryptography the services need, on OpenSSL's libcrypto: random tokens, HMAC-SHA256
// signatures and salted password hashes.
#include <string>

namespace devservices::crypto {

/// `bytes` random bytes from the system's generator, as lowercase hex.
std::string RandomHex(size_t bytes);
/// HMAC-SHA256 of `message` under `key`, as lowercase hex.
std::string HmacHex(const std::string& key, const std::string& message);
/// Compares in time that does not depend on where the strings differ.
bool SameSecret(const std::string& a, const std::string& b);
/// "pbkdf2-sha256$ITER$SALT$HASH" for a password.
std::string HashPassword(const std::string& password, int iterations = 20000);
/// True when `password` matches a HashPassword result.
bool CheckPassword(const std::string& password, const std::string& hashed);

}  // namespace devservices::crypto
