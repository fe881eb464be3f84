// Salted password hashes for the stand-in database's users and roles, and the
// random source for generated secrets.
#pragma once

#include <string>
#include <string_view>

namespace cobranca::db {

struct PasswordHash {
  std::string salt_hex;
  std::string hash_hex;
  int iterations = 0;
};

PasswordHash HashPassword(std::string_view password, int iterations = 20000);
bool VerifyPassword(std::string_view password, const PasswordHash& stored);

// Cryptographically random text of `length` characters drawn from `alphabet`.
std::string RandomText(size_t length, std::string_view alphabet);

}  // namespace cobranca::db
