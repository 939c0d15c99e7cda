// A session's worker process: a child started with posix_spawn (never a plain
// fork of the multithreaded front) with its end of a Channel as fd 3, told
// `--fd 3` on its command line. Nothing secret goes on that line: the
// connection string travels in the first message.
#ifndef FABRICA_SERVE_WORKER_PROCESS_H_
#define FABRICA_SERVE_WORKER_PROCESS_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "frame/base/status.h"
#include "serve/channel.h"

namespace fab::serve {

class WorkerProcess {
 public:
  WorkerProcess() = default;
  // Kills and reaps a child still running.
  ~WorkerProcess();
  WorkerProcess(const WorkerProcess&) = delete;
  WorkerProcess& operator=(const WorkerProcess&) = delete;

  // Starts `command` (program, then its arguments) with "--fd 3" appended.
  Status Start(const std::vector<std::string>& command);

  pid_t pid() const { return pid_; }
  Channel& channel() { return channel_; }

  // Closes the channel, waits up to `grace_ms` for the child to exit, then
  // kills it; the child is reaped either way, so no zombie stays.
  void Stop(int grace_ms);

  // True when the child has exited (it is reaped then); never blocks.
  bool Exited();

 private:
  pid_t pid_ = -1;
  Channel channel_;
};

// "PROGRAM ARG..." split at spaces, for a worker command given as one setting.
std::vector<std::string> SplitCommand(const std::string& text);

}  // namespace fab::serve

#endif  // FABRICA_SERVE_WORKER_PROCESS_H_
