/*
 * Produces random tokens, HMAC signatures and salted password hashes, all as lowercase hex text.
 * HashPassword packs the iteration count and salt beside the hash, so CheckPassword can repeat the
 * same derivation from the stored string alone. OpenSSL failures are thrown as std::runtime_error,
 * while a malformed stored hash just counts as no match.
 */
#include "services/devservices/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace devservices::crypto {

namespace {

std::string Hex(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

std::string Pbkdf2Hex(const std::string& password, const std::string& salt, int iterations) {
  unsigned char out[32];
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                        iterations, EVP_sha256(), sizeof out, out) != 1)
    throw std::runtime_error("PBKDF2 failed");
  return Hex(out, sizeof out);
}

}  // namespace

// Each byte becomes two digits, so 16 bytes give a string of 32 characters.
std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  if (RAND_bytes(buf.data(), static_cast<int>(bytes)) != 1) throw std::runtime_error("no random bytes");
  return Hex(buf.data(), bytes);
}

std::string HmacHex(const std::string& key, const std::string& message) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(message.data()), message.size(), out, &len))
    throw std::runtime_error("HMAC failed");
  return Hex(out, len);
}

bool SameSecret(const std::string& a, const std::string& b) {
  // The sizes must match first, because CRYPTO_memcmp reads a.size() bytes from both strings.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string HashPassword(const std::string& password, int iterations) {
  const std::string salt = RandomHex(16);
  // The salt goes into PBKDF2 as its 32 hex characters, not as the 16 raw bytes; CheckPassword
  // depends on that when it passes the stored text straight back.
  return "pbkdf2-sha256$" + std::to_string(iterations) + "$" + salt + "$" + Pbkdf2Hex(password, salt, iterations);
}

bool CheckPassword(const std::string& password, const std::string& hashed) {
  const size_t a = hashed.find('$'), b = hashed.find('$', a + 1), c = hashed.find('$', b + 1);
  if (a == std::string::npos || b == std::string::npos || c == std::string::npos) return false;
  if (hashed.compare(0, a, "pbkdf2-sha256") != 0) return false;
  const int iterations = std::atoi(hashed.substr(a + 1, b - a - 1).c_str());
  // atoi gives 0 for text that is not a number, which is refused here; the upper bound limits how
  // long one check can compute.
  if (iterations <= 0 || iterations > 10000000) return false;
  return SameSecret(Pbkdf2Hex(password, hashed.substr(b + 1, c - b - 1), iterations), hashed.substr(c + 1));
}

}  // namespace devservices::crypto
