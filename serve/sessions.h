// The sessions of `fabrica serve`, by the random token of their cookie. A
// session starts before login (so the login post carries a CSRF token too)
// and is replaced by a new one at login. The table lives on the front's
// event loop: one thread, no locks.
#ifndef FABRICA_SERVE_SESSIONS_H_
#define FABRICA_SERVE_SESSIONS_H_

#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "serve/async_channel.h"
#include "serve/worker_process.h"

namespace fab::serve {

struct Session {
  using Clock = std::chrono::steady_clock;

  int number = 0;     // for the log; tokens are never logged
  std::string token;  // the cookie's value
  std::string csrf;
  std::string address;  // the client that made it
  std::string user;     // empty before login
  std::string level;

  bool logging_in = false;                // a login on this session before login is under way
  bool busy = false;                      // the worker has a message of ours to answer
  std::string end_after;                  // set when the session ended while busy: why
  std::unique_ptr<WorkerProcess> worker;  // null before login and once ended
  std::shared_ptr<AsyncChannel> channel;
  Clock::time_point last_used = Clock::now();

  bool logged_in() const { return !user.empty(); }
  void Touch() { last_used = Clock::now(); }
};

class SessionTable {
 public:
  // A new session with fresh tokens, not yet in the table.
  std::shared_ptr<Session> Make(const std::string& address);
  // Puts a session before login in the table. Such sessions are cheap but
  // a client could make them without end: past `per_address` of one address
  // its oldest goes (never one with a login under way), so another
  // address's pending login is never touched. False when the table holds
  // `total` of them already.
  bool AddAnonymous(const std::shared_ptr<Session>& session, std::size_t per_address,
                    std::size_t total);
  void Add(const std::shared_ptr<Session>& session);
  std::shared_ptr<Session> Find(const std::string& token) const;
  // Takes a session out of the table; null when it was not there.
  std::shared_ptr<Session> Remove(const std::string& token);
  // Takes out every session not used for `idle`, neither busy nor logging in.
  std::vector<std::shared_ptr<Session>> RemoveIdle(Session::Clock::duration idle);
  std::vector<std::shared_ptr<Session>> RemoveAll();
  // The logged-in sessions, for a look at their workers.
  std::vector<std::shared_ptr<Session>> LoggedIn() const;

 private:
  void Forget(const Session& session);

  std::map<std::string, std::shared_ptr<Session>> sessions_;
  // Sessions before login of each address, oldest first.
  std::map<std::string, std::list<std::string>> anonymous_;
  std::size_t anonymous_count_ = 0;
  int next_number_ = 1;
};

}  // namespace fab::serve

#endif  // FABRICA_SERVE_SESSIONS_H_
