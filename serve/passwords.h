// Password hashes and random tokens of `fabrica serve`, all from libsodium:
// Argon2id strings for passwords, random bytes for cookies and CSRF tokens,
// and a compare that takes the same time whatever the texts hold.
#ifndef FABRICA_SERVE_PASSWORDS_H_
#define FABRICA_SERVE_PASSWORDS_H_

#include <string>
#include <string_view>

#include "frame/base/status.h"

namespace fab::serve {

// Readies libsodium; every other function here needs it first.
Status InitializeCrypto();

// The Argon2id string of a password (interactive limits).
Status HashPassword(std::string_view password, std::string* hash);

// True when `password` matches `hash`; false for a malformed hash too.
bool VerifyPassword(const std::string& hash, std::string_view password);

// The one check of every login that needs a password: true when `hash` is
// not empty and `password` matches it. An empty hash (an unknown user, or a
// demo user where demo users are refused) is checked against a decoy
// instead, so a refusal costs the same verification whatever its cause.
bool VerifyLogin(const std::string& hash, std::string_view password);

// 32 random bytes as 64 lowercase hex digits.
std::string RandomToken();

// Equal texts, compared in a time that does not depend on where they differ.
bool TokensEqual(std::string_view a, std::string_view b);

}  // namespace fab::serve

#endif  // FABRICA_SERVE_PASSWORDS_H_
