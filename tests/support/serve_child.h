// What the tests of `fabrica serve` and of the command line drive it with: a
// child process with both output streams collected, and a browser (a cookie and a CSRF token over
// an HTTP client, optionally from a source address of its own).
#ifndef FABRICA_TESTS_SUPPORT_SERVE_CHILD_H_
#define FABRICA_TESTS_SUPPORT_SERVE_CHILD_H_

#include <sys/types.h>

#include <chrono>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace fab::test {

class Child {
 public:
  // Starts `args` in `folder` with the test's environment less the
  // variables that choose a database and those named in `unset`, plus `env`;
  // `input` is all its standard input.
  Child(const std::vector<std::string>& args, const std::string& folder,
        const std::map<std::string, std::string>& env, const std::string& input = "",
        const std::vector<std::string>& unset = {});
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // The exit status once the child ended; -1 when it was killed by a signal.
  int Wait();
  // The exit status once the child ended within `limit`; -2 (and the child
  // left running) when it did not.
  int WaitFor(std::chrono::seconds limit);
  std::string out();
  std::string err();
  // Waits up to 60 s for `pattern` on standard output (or error); the first
  // match's first group, "" when none came.
  std::string AwaitMatch(const std::regex& pattern, bool on_err);

 private:
  void Collect(int out, int err);

  pid_t pid_ = -1;
  int exit_status_ = -1;
  std::thread reader_;
  std::mutex mutex_;
  std::string out_;
  std::string err_;
};

// True when the process is gone (reaped by its parent), waiting up to 30 s.
bool ProcessGone(pid_t pid);

// Its moves may throw: httplib::Headers is a multimap with its own comparator.
struct HttpAnswer {  // NOLINT(bugprone-exception-escape)
  int status = 0;    // -1: no answer
  nlohmann::json body;
  httplib::Headers headers;
  std::string text;

  std::string Header(const std::string& name) const;
};

class Browser {
 public:
  // `source`, when not empty, is the local address the requests leave from
  // (127.0.0.2, ...), as a browser on another machine would have its own.
  explicit Browser(int port, const std::string& source = "");

  // How long an answer may take; the tests of a front that must not make
  // anybody wait give a few seconds.
  void set_timeout(std::chrono::seconds limit);

  HttpAnswer Get(const std::string& path);
  // A post with the session's token in X-CSRF-Token (or `token` instead).
  HttpAnswer Post(const std::string& path, const nlohmann::json& body,
                  const std::string* token = nullptr);
  // GET /api/session: a cookie and a token before login.
  HttpAnswer Start();
  // POST /api/login with the name and, when given, the password.
  HttpAnswer Login(const std::string& user, const std::string* password = nullptr);

  const std::string& cookie() const { return cookie_; }
  const std::string& csrf() const { return csrf_; }
  void set_csrf(const std::string& csrf) { csrf_ = csrf; }
  void set_cookie(const std::string& cookie) { cookie_ = cookie; }

 private:
  HttpAnswer Take(const httplib::Result& result);

  httplib::Client client_;
  std::string cookie_;
  std::string csrf_;
};

}  // namespace fab::test

#endif  // FABRICA_TESTS_SUPPORT_SERVE_CHILD_H_
