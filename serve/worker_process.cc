#include "serve/worker_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

extern char** environ;  // NOLINT: POSIX declares it nowhere else

namespace fab::serve {
namespace {

// The fd the worker finds its channel on.
constexpr int kWorkerFd = 3;

// True when the child has exited and was reaped.
bool Reaped(pid_t pid, int options) {
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, options);
    if (done == pid) return true;
    if (done < 0 && errno == EINTR) continue;
    // ECHILD: someone else reaped it; nothing is left to wait for.
    return done < 0;
  }
}

}  // namespace

std::vector<std::string> SplitCommand(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

WorkerProcess::~WorkerProcess() {
  Stop(0);
}

Status WorkerProcess::Start(const std::vector<std::string>& command) {
  if (command.empty()) return Status::InvalidInput("no worker command");
  Channel worker;
  Status status = Channel::Pair(&channel_, &worker);
  if (!status.ok()) return status;
  // dup2 onto the same number would keep the close-on-exec flag.
  int fd = worker.fd();
  Channel moved;
  if (fd == kWorkerFd) {
    moved = Channel(fcntl(fd, F_DUPFD_CLOEXEC, kWorkerFd + 1));
    if (!moved.open()) return Status::IoError(std::string("dup: ") + std::strerror(errno));
    fd = moved.fd();
  }

  std::vector<std::string> args = command;
  args.emplace_back("--fd");
  args.push_back(std::to_string(kWorkerFd));
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fd, kWorkerFd);
  // The front blocks its stop signals for its signal thread; the worker
  // starts with the defaults.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) {
    channel_.Close();
    return Status::IoError("cannot start the worker " + command[0] + ": " + std::strerror(rc));
  }
  pid_ = pid;
  return Status::Ok();
}

bool WorkerProcess::Exited() {
  if (pid_ < 0) return true;
  if (!Reaped(pid_, WNOHANG)) return false;
  pid_ = -1;
  return true;
}

void WorkerProcess::Stop(int grace_ms) {
  channel_.Close();
  if (pid_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(grace_ms);
  while (!Reaped(pid_, WNOHANG)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      Reaped(pid_, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
}

}  // namespace fab::serve
