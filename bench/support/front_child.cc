/*
 * Starts the server binary as a child process and learns its port from the first line it prints.
 * The constructor builds the arguments and environment from the database's connection string, and
 * a shared helper spawns the child and reads its output through a pipe. The helper leaves the
 * child running or unreaped, so whoever called it must wait for the pid: the destructor after
 * SIGTERM, the option check once it has read the help text.
 */
#include "bench/support/front_child.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

extern char** environ;  // NOLINT: POSIX declares it nowhere else

namespace fab::bench {
namespace {

// The pointers borrow the strings' buffers, so `texts` must stay alive and unchanged until the
// spawn. The closing null marks the end of the array.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs `args` with standard output into a pipe; its first line, or all of it
// when `whole`.
std::string Output(std::vector<std::string> args, std::vector<std::string> env,
                   const std::string& log, pid_t* pid, bool whole) {
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate on descriptor 1 does not inherit close-on-exec, so it alone survives into the
  // new program.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (posix_spawn(pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
    *pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must close before reading, or a child that exits without a newline
  // would never produce end of file.
  close(out[1]);
  std::string text;
  char c = 0;
  while (*pid > 0 && read(out[0], &c, 1) == 1 && (whole || c != '\n')) text += c;
  close(out[0]);
  return text;
}

}  // namespace

FrontChild::FrontChild(const BenchDatabase& db, const std::string& log,
                       const std::vector<std::string>& extra) {
  std::vector<std::string> args = {FABRICA_BIN};
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    // An inherited setting is dropped so that it cannot compete with the database chosen below.
    if (text.rfind("FABRICA_CONNECT=", 0) != 0) env.push_back(text);
  }
  const std::string& conn = db.connection_string;
  if (conn.find("SQLite3") != std::string::npos) {
    // 9 is the length of "Database=". "Database=/tmp/a.db;" yields "/tmp/a.db"; without a
    // semicolon the rest of the string is taken.
    const std::size_t at = conn.find("Database=") + 9;
    args.emplace_back("--db");
    args.push_back(conn.substr(at, conn.find(';', at) - at));
  } else {
    env.push_back("FABRICA_CONNECT=" + conn);
  }
  for (const char* arg : {"serve", "--listen", "127.0.0.1:0"}) args.emplace_back(arg);
  args.insert(args.end(), extra.begin(), extra.end());
  const std::string line = Output(args, env, log, &pid_, false);
  // A line ending in ":40123/" gives port 40123; no match leaves the port 0.
  std::smatch match;
  if (std::regex_search(line, match, std::regex(":([0-9]+)/$"))) port_ = std::stoi(match[1]);
}

FrontChild::~FrontChild() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
}

bool ServeHasOption(const std::string& option) {
  pid_t pid = -1;
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) env.emplace_back(*entry);
  const std::string help = Output({FABRICA_BIN, "serve", "--help"}, env, "/dev/null", &pid, true);
  if (pid > 0) {
    int status = 0;
    waitpid(pid, &status, 0);
  }
  return help.find(option) != std::string::npos;
}

}  // namespace fab::bench
