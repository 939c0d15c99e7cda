#include "serve/login_throttle.h"

namespace fab::serve {
namespace {

// Failures older than this are forgotten; the table never grows past the
// limit, whatever names an attacker sends.
constexpr auto kMemory = std::chrono::minutes(15);
constexpr std::size_t kMaxKeys = 10000;

}  // namespace

std::string LoginThrottle::Key(const std::string& user, const std::string& address) {
  return user + '\n' + address;
}

void LoginThrottle::ForgetOld(Clock::time_point now) {
  for (auto it = failures_.begin(); it != failures_.end();)
    it = now - it->second.last > kMemory ? failures_.erase(it) : std::next(it);
  if (failures_.size() >= kMaxKeys) failures_.clear();
}

std::chrono::milliseconds LoginThrottle::Failed(const std::string& user,
                                                const std::string& address) {
  const Clock::time_point now = Clock::now();
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string key = Key(user, address);
  if (failures_.find(key) == failures_.end()) ForgetOld(now);
  Failures& f = failures_[key];
  f.count = f.count < 30 ? f.count + 1 : f.count;
  f.last = now;
  std::chrono::milliseconds delay = first_;
  for (int i = 1; i < f.count && delay < ceiling_; ++i) delay *= 2;
  return delay < ceiling_ ? delay : ceiling_;
}

void LoginThrottle::Succeeded(const std::string& user, const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  failures_.erase(Key(user, address));
}

}  // namespace fab::serve
