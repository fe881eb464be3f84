/*
 * Derives PBKDF2-HMAC-SHA256 password hashes with a fresh 16-byte random salt, keeping both salt
 * and the 32-byte digest as lowercase hex text. Verification derives again with the stored salt
 * and iteration count and compares the hex text. Random text is drawn from OpenSSL's random
 * source.
 */
#include "db/password_hash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace cobranca::db {

namespace {

std::string ToHex(const unsigned char* p, size_t n) {
  static const char* kDigits = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

// The salt passed to PBKDF2 is the hex text itself, not the bytes it encodes, so verification must
// pass the same hex string that was stored.
std::vector<unsigned char> Derive(std::string_view password, std::string_view salt_hex, int iterations) {
  std::vector<unsigned char> out(32);
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt_hex.data()), static_cast<int>(salt_hex.size()),
                        iterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
    throw std::runtime_error("password hashing failed");
  return out;
}

void RandomBytes(unsigned char* p, size_t n) {
  if (RAND_bytes(p, static_cast<int>(n)) != 1) throw std::runtime_error("no random source available");
}

}  // namespace

PasswordHash HashPassword(std::string_view password, int iterations) {
  unsigned char salt[16];
  RandomBytes(salt, sizeof salt);
  PasswordHash h;
  h.salt_hex = ToHex(salt, sizeof salt);
  h.iterations = iterations;
  auto d = Derive(password, h.salt_hex, iterations);
  h.hash_hex = ToHex(d.data(), d.size());
  return h;
}

bool VerifyPassword(std::string_view password, const PasswordHash& stored) {
  // A record with no iterations, or with a digest that is not 64 hex characters (32 bytes), fails
  // without deriving. The length check also keeps the compare within both buffers.
  if (stored.iterations <= 0 || stored.hash_hex.size() != 64) return false;
  auto d = Derive(password, stored.salt_hex, stored.iterations);
  std::string hex = ToHex(d.data(), d.size());
  return CRYPTO_memcmp(hex.data(), stored.hash_hex.data(), hex.size()) == 0;
}

std::string RandomText(size_t length, std::string_view alphabet) {
  std::string s;
  unsigned char b;
  // rejection sampling keeps every character equally likely
  const unsigned limit = 256 - (256 % alphabet.size());
  while (s.size() < length) {
    RandomBytes(&b, 1);
    if (b < limit) s += alphabet[b % alphabet.size()];
  }
  return s;
}

}  // namespace cobranca::db
