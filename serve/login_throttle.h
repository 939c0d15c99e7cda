// Slows failed logins: each failure of one user from one address makes the
// next refusal wait longer (doubling up to a ceiling), so passwords cannot be
// tried at speed; a success forgets the failures.
#ifndef FABRICA_SERVE_LOGIN_THROTTLE_H_
#define FABRICA_SERVE_LOGIN_THROTTLE_H_

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace fab::serve {

class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;

  // The first failure waits `first`, each further one twice the last, never
  // more than `ceiling`.
  LoginThrottle(std::chrono::milliseconds first, std::chrono::milliseconds ceiling)
      : first_(first), ceiling_(ceiling) {}

  // Records a failure and gives how long its refusal waits.
  std::chrono::milliseconds Failed(const std::string& user, const std::string& address);
  void Succeeded(const std::string& user, const std::string& address);

 private:
  struct Failures {
    int count = 0;
    Clock::time_point last;
  };
  static std::string Key(const std::string& user, const std::string& address);
  void ForgetOld(Clock::time_point now);

  std::chrono::milliseconds first_;
  std::chrono::milliseconds ceiling_;
  std::mutex mutex_;
  std::map<std::string, Failures> failures_;
};

}  // namespace fab::serve

#endif  // FABRICA_SERVE_LOGIN_THROTTLE_H_
