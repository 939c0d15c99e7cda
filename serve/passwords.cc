/*
 * Maps libsodium's return codes to Status or bool, with VerifyLogin building its decoy from
 * RandomToken and HashPassword and then going through the same VerifyPassword as a real hash.
 */
#include "serve/passwords.h"

#include <sodium.h>

namespace fab::serve {

Status InitializeCrypto() {
  if (sodium_init() < 0) return Status::IoError("libsodium could not be initialised");
  return Status::Ok();
}

Status HashPassword(std::string_view password, std::string* hash) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return Status::IoError("not enough memory to hash the password");
  *hash = out;
  return Status::Ok();
}

bool VerifyPassword(const std::string& hash, std::string_view password) {
  if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool VerifyLogin(const std::string& hash, std::string_view password) {
  // Made once, at the first login check, from a random token that is not kept; later calls only
  // verify against it.
  static const std::string decoy = [] {
    std::string made;
    (void)HashPassword(RandomToken(), &made);
    return made;
  }();
  const bool matches = VerifyPassword(hash.empty() ? decoy : hash, password);
  return matches && !hash.empty();
}

std::string RandomToken() {
  unsigned char bytes[32];
  randombytes_buf(bytes, sizeof bytes);
  char hex[2 * sizeof bytes + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  return hex;
}

bool TokensEqual(std::string_view a, std::string_view b) {
  // Empty texts do not match, so an unset token equals nothing; the sizes must agree because
  // sodium_memcmp takes one length for both.
  if (a.size() != b.size() || a.empty()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace fab::serve
