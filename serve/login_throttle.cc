/*
 * Keeps one entry per user and address with a count of attempts, a running flag and the time
 * before which no new attempt may start. Begin finds or makes the entry and claims it; the claim
 * must be given back through Finished or Abandoned with the same key, or that pair stays busy. The
 * caller passes the current time, and nothing here sleeps or locks.
 */
#include "serve/login_throttle.h"

#include <algorithm>
#include <vector>

#include "frame/base/latin1.h"

namespace fab::serve {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Refusals older than this are forgotten.
constexpr auto kMemory = std::chrono::minutes(15);
constexpr std::size_t kMaxName = 15;

// Gives at least one second: 0 ms becomes 1 s, 1500 ms becomes 2 s.
seconds RoundedUp(milliseconds delay) {
  return std::chrono::ceil<seconds>(std::max(delay, milliseconds(1)));
}

}  // namespace

bool NormalizeUserName(std::string_view utf8, std::string* latin1) {
  std::size_t first = utf8.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  const std::size_t last = utf8.find_last_not_of(' ');
  utf8 = utf8.substr(first, last - first + 1);
  // Cheap before any conversion: a Latin-1 character takes at most two
  // bytes of UTF-8.
  if (utf8.size() > 2 * kMaxName) return false;
  std::string name;
  if (!Utf8ToLatin1(utf8, &name) || name.empty() || name.size() > kMaxName) return false;
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte < 0xa0)) return false;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  *latin1 = std::move(name);
  return true;
}

// With a first delay of 1 s and a ceiling of 60 s, 3 attempts give 4 s and 7 give 64 s, cut to 60.
// Stopping at the ceiling also bounds the doubling.
milliseconds LoginThrottle::DelayAfter(int attempts) const {
  milliseconds delay = first_;
  for (int i = 1; i < attempts && delay < ceiling_; ++i) delay *= 2;
  return std::min(delay, ceiling_);
}

void LoginThrottle::EvictOldest(Clock::time_point now) {
  for (auto it = entries_.begin(); it != entries_.end();)
    it = !it->second.running && now - it->second.last_used > kMemory ? entries_.erase(it)
                                                                     : std::next(it);
  if (entries_.size() < max_keys_) return;
  // Full of recent keys: the oldest tenth goes, never the whole table.
  std::vector<std::pair<Clock::time_point, const std::string*>> idle;
  // A running entry stays, since Finished or Abandoned still needs it.
  for (const auto& [key, entry] : entries_)
    if (!entry.running) idle.emplace_back(entry.last_used, &key);
  const std::size_t drop = std::min(idle.size(), std::max<std::size_t>(1, max_keys_ / 10));
  // Moves the oldest `drop` entries to the front without a full sort. Their keys are then copied,
  // because erasing an entry frees the original.
  std::nth_element(idle.begin(), idle.begin() + static_cast<std::ptrdiff_t>(drop), idle.end());
  std::vector<std::string> keys;
  keys.reserve(drop);
  for (std::size_t i = 0; i < drop; ++i) keys.push_back(*idle[i].second);
  for (const std::string& key : keys) entries_.erase(key);
}

LoginThrottle::Verdict LoginThrottle::Begin(std::string_view user, const std::string& address,
                                            Clock::time_point now, std::string* key,
                                            seconds* retry_after) {
  std::string name;
  // A normalized name holds no control character, so the newline in the key marks its end without
  // doubt.
  if (!NormalizeUserName(user, &name)) return Verdict::kNotAUser;
  *key = name + '\n' + address;
  auto it = entries_.find(*key);
  if (it == entries_.end()) {
    if (entries_.size() >= max_keys_) EvictOldest(now);
    it = entries_.emplace(*key, Entry{}).first;
  }
  Entry& entry = it->second;
  entry.last_used = now;
  if (entry.running) {
    *retry_after = seconds(1);
    return Verdict::kBusy;
  }
  if (now < entry.allowed) {
    *retry_after = RoundedUp(std::chrono::duration_cast<milliseconds>(entry.allowed - now));
    return Verdict::kWait;
  }
  entry.running = true;
  // Counted at the start, before the outcome is known; the cap bounds the number.
  entry.attempts = std::min(entry.attempts + 1, 30);
  return Verdict::kGo;
}

seconds LoginThrottle::Finished(const std::string& key, bool accepted, Clock::time_point now) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return seconds(0);
  if (accepted) {
    entries_.erase(it);
    return seconds(0);
  }
  Entry& entry = it->second;
  entry.running = false;
  entry.last_used = now;
  // The delay runs from the refusal, not from the start of the attempt.
  const milliseconds delay = DelayAfter(entry.attempts);
  entry.allowed = now + delay;
  return RoundedUp(delay);
}

void LoginThrottle::Abandoned(const std::string& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return;
  it->second.running = false;
  // Takes back the count Begin added; an entry with no earlier refusals is dropped.
  if (--it->second.attempts <= 0) entries_.erase(it);
}

int LoginThrottle::Attempts(std::string_view user, const std::string& address) const {
  std::string name;
  if (!NormalizeUserName(user, &name)) return 0;
  auto it = entries_.find(name + '\n' + address);
  return it != entries_.end() ? it->second.attempts : 0;
}

}  // namespace fab::serve
