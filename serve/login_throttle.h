// Slows password guessing on `fabrica serve`. Each login attempt of one user
// from one address is counted when it starts; only one runs at a time per
// user and address, and after a refusal the next one is allowed only once a
// delay has passed (doubling with each refusal up to a ceiling). Nobody
// waits on the server: a refusal tells the client when to try again.
#ifndef FABRICA_SERVE_LOGIN_THROTTLE_H_
#define FABRICA_SERVE_LOGIN_THROTTLE_H_

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace fab::serve {

// A login name as the users table keeps it: spaces trimmed, ASCII letters
// in capitals, Latin-1. False for a name no user can have (empty, longer
// than 15 characters, a control character, not Latin-1).
bool NormalizeUserName(std::string_view utf8, std::string* latin1);

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  enum class Verdict {
    kGo,        // check the password, then call Finished
    kNotAUser,  // the name cannot be a user: refused, nothing kept
    kBusy,      // another attempt of the same user and address is under way
    kWait,      // too early after a refusal; `retry_after` says how long
  };

  // A refusal waits `first`, each further one twice the last, never more
  // than `ceiling`. At most `max_keys` user-address pairs are remembered.
  LoginThrottle(std::chrono::milliseconds first, std::chrono::milliseconds ceiling,
                std::size_t max_keys = 10000)
      : first_(first), ceiling_(ceiling), max_keys_(max_keys) {}

  // Starts an attempt of `user` (as typed) from `address`. On kGo, `key`
  // is what Finished takes; on kBusy and kWait, `retry_after` is set.
  Verdict Begin(std::string_view user, const std::string& address, Clock::time_point now,
                std::string* key, std::chrono::seconds* retry_after);
  // Ends an attempt that got kGo: a success forgets the user's refusals
  // from that address; a refusal gives the seconds to announce before the
  // next attempt.
  std::chrono::seconds Finished(const std::string& key, bool accepted, Clock::time_point now);
  // Ends an attempt that got kGo but was never decided (the users could not
  // be read): it does not count against the user.
  void Abandoned(const std::string& key);

  std::size_t size() const { return entries_.size(); }
  // Attempts counted for a key, for the tests; 0 when none is kept.
  int Attempts(std::string_view user, const std::string& address) const;

 private:
  struct Entry {
    int attempts = 0;
    bool running = false;
    Clock::time_point allowed;    // no attempt before this
    Clock::time_point last_used;  // for eviction
  };
  std::chrono::milliseconds DelayAfter(int attempts) const;
  void EvictOldest(Clock::time_point now);

  std::chrono::milliseconds first_;
  std::chrono::milliseconds ceiling_;
  std::size_t max_keys_;
  std::map<std::string, Entry> entries_;
};

}  // namespace fab::serve

#endif  // FABRICA_SERVE_LOGIN_THROTTLE_H_
