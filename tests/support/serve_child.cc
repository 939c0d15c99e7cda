/*
 * Runs a program as a child process and talks to an HTTP server on the loopback address. Child
 * wires three pipes to the new process and starts a reader thread that appends both output streams
 * to strings under a mutex, which out, err and AwaitMatch copy from while the child is still
 * running. Browser sends its requests through one HTTP client, and each answer passes through
 * Take, which picks up the session cookie for the following requests. Start or Login has to come
 * before posts that need a token, since these two store it.
 */
#include "tests/support/serve_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;  // NOLINT: POSIX declares it nowhere else

namespace fab::test {

using Clock = std::chrono::steady_clock;

Child::Child(const std::vector<std::string>& args, const std::string& folder,
             const std::map<std::string, std::string>& env, const std::string& input,
             const std::vector<std::string>& unset) {
  // Built in layers, the later one winning: inherited variables, then the removals, then `env`. A
  // FABRICA_KIND given in `env` therefore reaches the child although the inherited one is erased.
  std::map<std::string, std::string> all;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::size_t eq = text.find('=');
    if (eq != std::string::npos) all[text.substr(0, eq)] = text.substr(eq + 1);
  }
  for (const char* name : {"FABRICA_CONNECT", "FABRICA_KIND", "FABRICA_TEST_PG"}) all.erase(name);
  for (const std::string& name : unset) all.erase(name);
  for (const auto& [name, value] : env) all[name] = value;
  std::vector<std::string> env_text;
  env_text.reserve(all.size());
  for (const auto& [name, value] : all)
    env_text.push_back(std::string(name).append("=").append(value));
  // argv and envp hold bare pointers into arg_text and env_text, so neither vector may change
  // before posix_spawn has returned.
  std::vector<std::string> arg_text = args;
  std::vector<char*> argv;
  argv.reserve(arg_text.size() + 1);
  for (std::string& a : arg_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(env_text.size() + 1);
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  int in[2];
  int out[2];
  int err[2];
  // Close-on-exec keeps the original pipe ends out of the child; the copies made by dup2 on 0, 1
  // and 2 lose the flag and stay open. Without it the child would hold the write end of its own
  // input and never see it end.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // posix_spawn does not search PATH, so args[0] must be a path.
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copies of the child's ends, or the reader would never see end of file
  // on the output pipes.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (!input.empty()) (void)!write(in[1], input.data(), input.size());
  close(in[1]);
  reader_ = std::thread([this, o = out[0], e = err[0]] { Collect(o, e); });
}

// A child not yet reaped is killed and then waited for, so no zombie stays behind. The reader is
// joined before the strings and the mutex it uses are destroyed.
Child::~Child() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    Wait();
  }
  if (reader_.joinable()) reader_.join();
}

// Can be called again: once reaped, pid_ is -1 and the stored status is returned, and no later
// signal can hit a reused process id. Joining the reader means that out() and err() are complete
// afterwards; it lasts until every holder of the streams, grandchildren included, has closed them.
int Child::Wait() {
  int status = 0;
  if (pid_ > 0) {
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
  }
  if (reader_.joinable()) reader_.join();
  return exit_status_;
}

// Polls every 20 ms without blocking. After -2 the reader is still collecting, and Wait or another
// WaitFor may follow.
int Child::WaitFor(std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (pid_ > 0) return -2;
  if (reader_.joinable()) reader_.join();
  return exit_status_;
}

std::string Child::out() {
  std::lock_guard<std::mutex> lock(mutex_);
  return out_;
}

std::string Child::err() {
  std::lock_guard<std::mutex> lock(mutex_);
  return err_;
}

// Each round searches all the text so far, so output from before the call matches too. A pattern
// without a group returns "" on a match, the same as on a timeout. Text arrives in pieces, so
// "port ([0-9]+)" may catch "80" of "8080" unless the pattern also names what follows the number.
std::string Child::AwaitMatch(const std::regex& pattern, bool on_err) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (Clock::now() < deadline) {
    const std::string text = on_err ? err() : out();
    std::smatch match;
    if (std::regex_search(text, match, pattern)) return match.size() > 1 ? match[1].str() : "";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return "";
}

void Child::Collect(int out, int err) {
  // Both streams are watched together because a child blocked on one full pipe would never finish
  // the other.
  pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
  int open_streams = 2;
  while (open_streams > 0) {
    if (poll(fds, 2, -1) < 0 && errno == EINTR) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        (i == 0 ? out_ : err_).append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll skips negative descriptors, so the stream that ended is left out while the other
        // goes on.
        fds[i].fd = -1;
        --open_streams;
      }
    }
  }
}

bool ProcessGone(pid_t pid) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    // Signal 0 delivers nothing and only checks that the process exists; a zombie still does.
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string HttpAnswer::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it != headers.end() ? it->second : "";
}

Browser::Browser(int port, const std::string& source) : client_("127.0.0.1", port) {
  client_.set_read_timeout(std::chrono::seconds(120));
  // cpp-httplib binds to the address when no interface has that name.
  if (!source.empty()) client_.set_interface(source);
}

void Browser::set_timeout(std::chrono::seconds limit) {
  client_.set_read_timeout(limit);
  client_.set_connection_timeout(limit);
}

HttpAnswer Browser::Get(const std::string& path) {
  httplib::Headers headers;
  if (!cookie_.empty()) headers.emplace("Cookie", "fabrica_session=" + cookie_);
  return Take(client_.Get(path, headers));
}

HttpAnswer Browser::Post(const std::string& path, const nlohmann::json& body,
                         const std::string* token) {
  httplib::Headers headers;
  if (!cookie_.empty()) headers.emplace("Cookie", "fabrica_session=" + cookie_);
  // A null `token` means the stored one; a pointer to an empty string sends the post with no token
  // header at all.
  const std::string& csrf = token != nullptr ? *token : csrf_;
  if (!csrf.empty()) headers.emplace("X-CSRF-Token", csrf);
  return Take(client_.Post(path, headers, body.dump(), "application/json"));
}

HttpAnswer Browser::Start() {
  HttpAnswer answer = Get("/api/session");
  if (answer.body.is_object() && answer.body.contains("csrf")) csrf_ = answer.body["csrf"];
  return answer;
}

HttpAnswer Browser::Login(const std::string& user, const std::string* password) {
  nlohmann::json body = {{"user", user}};
  // A null password leaves the field out of the body, which differs from sending an empty one.
  if (password != nullptr) body["password"] = *password;
  HttpAnswer answer = Post("/api/login", body);
  if (answer.status == 200) csrf_ = answer.body["csrf"];
  return answer;
}

HttpAnswer Browser::Take(const httplib::Result& result) {
  HttpAnswer answer;
  if (!result) {
    answer.status = -1;
    return answer;
  }
  answer.status = result->status;
  answer.headers = result->headers;
  answer.text = result->body;
  // With exceptions off, text that is not JSON gives a discarded value instead of throwing, so
  // is_object() is false for it.
  answer.body = nlohmann::json::parse(result->body, nullptr, false);
  const std::string set = answer.Header("Set-Cookie");
  // The value may be empty: "fabrica_session=;" clears cookie_, and later requests then carry no
  // cookie.
  static const std::regex token("^fabrica_session=([0-9a-f]*);");
  std::smatch match;
  if (std::regex_search(set, match, token)) cookie_ = match[1];
  return answer;
}

}  // namespace fab::test
