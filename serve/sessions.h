// The sessions of `fabrica serve`, by the random token of their cookie. A
// session starts before login (so the login post carries a CSRF token too)
// and is replaced by a new one at login. Requests of one session go one at a
// time through its mutex, which also guards its worker.
#ifndef FABRICA_SERVE_SESSIONS_H_
#define FABRICA_SERVE_SESSIONS_H_

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "serve/worker_process.h"

namespace fab::serve {

struct Session {
  using Clock = std::chrono::steady_clock;

  int number = 0;     // for the log; tokens are never logged
  std::string token;  // the cookie's value
  std::string csrf;
  std::string user;  // empty before login
  std::string level;

  std::mutex mutex;                       // one request at a time
  std::unique_ptr<WorkerProcess> worker;  // null before login and once ended
  std::atomic<Clock::rep> last_used{0};
  std::atomic<int> in_flight{0};  // requests under way: never idle then

  bool logged_in() const { return !user.empty(); }
  void Touch() { last_used = Clock::now().time_since_epoch().count(); }
  Clock::time_point LastUsed() const { return Clock::time_point(Clock::duration(last_used)); }
};

class SessionTable {
 public:
  // A new session with fresh tokens, not yet in the table.
  std::shared_ptr<Session> Make();
  // Puts a session in the table. Sessions before login are few and cheap,
  // but a client could make them without end: past a limit the oldest of
  // them go.
  void Add(const std::shared_ptr<Session>& session);
  std::shared_ptr<Session> Find(const std::string& token);
  // Takes a session out of the table; null when it was not there.
  std::shared_ptr<Session> Remove(const std::string& token);
  // Takes out every session not used for `idle` and with no request under
  // way.
  std::vector<std::shared_ptr<Session>> RemoveIdle(Session::Clock::duration idle);
  std::vector<std::shared_ptr<Session>> RemoveAll();
  // The logged-in sessions, for a look at their workers.
  std::vector<std::shared_ptr<Session>> LoggedIn();

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Session>> sessions_;
  int next_number_ = 1;
};

}  // namespace fab::serve

#endif  // FABRICA_SERVE_SESSIONS_H_
