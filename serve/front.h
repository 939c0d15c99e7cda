// The front of `fabrica serve`: one event loop (Boost.Asio) that serves the
// page and the screensets over HTTP (Boost.Beast), logs people in, and
// routes each logged-in session's requests to its own worker process over a
// channel read and written on the same loop. Password checks run on a small
// pool of their own; nothing else holds a thread while it waits.
#ifndef FABRICA_SERVE_FRONT_H_
#define FABRICA_SERVE_FRONT_H_

#include <string>
#include <vector>

#include "frame/base/status.h"

namespace fab::serve {

struct FrontOptions {
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: a free port, printed once bound
  int idle_timeout_seconds = 1800;
  std::string company = "01";
  std::string unit = "SP01";
  bool secure_cookies = false;
  // Host header names accepted besides loopback's (DNS rebinding).
  std::vector<std::string> hosts;
  // The client's address comes from X-Real-IP / X-Forwarded-For when the
  // peer is loopback.
  bool trust_proxy = false;
  int max_sessions = 200;  // logged-in sessions, each a worker and a connection
  int max_sessions_per_user = 5;
  std::string web_dir;                      // holds page/ and screens/
  std::vector<std::string> worker_command;  // "--fd 3" is appended
  // What a worker connects with, handed over in its first message.
  std::string connect;
  std::string db;
  std::string kind;
};

// A user of the users table. An empty hash marks a demo user without a
// password.
struct User {
  std::string name;
  std::string level;
  std::string hash;
};

// A program of the task register and its screenset ("PGMS\INQ\INQP7030").
struct Program {
  std::string id;
  std::string screenset;
};

// The front's reads of its own database connection; calls come from the
// front's event loop, one at a time.
class FrontStore {
 public:
  virtual ~FrontStore() = default;
  // NotFound when there is no such user.
  virtual Status FindUser(const std::string& name, User* user) = 0;
  // The users without a password, by name.
  virtual Status DemoUsers(std::vector<std::string>* names) = 0;
  // The programs of the task register, by id.
  virtual Status Programs(std::vector<Program>* programs) = 0;
};

// Serves until SIGTERM or SIGINT, then ends every session (each window runs
// its closing sequence) and returns. Prints the address once it listens.
Status RunFront(const FrontOptions& options, FrontStore& store);

}  // namespace fab::serve

#endif  // FABRICA_SERVE_FRONT_H_
