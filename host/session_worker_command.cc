/*
 * Turns an inherited file descriptor into a running session: it checks that the descriptor is an
 * open socket, closes it to child programs, settles the web folder and hands both to the session
 * loop. A descriptor that fails a check ends the process with status 2 before a channel is built
 * on it.
 */
#include "host/session_worker_command.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "serve/channel.h"
#include "serve/session_worker.h"

namespace fab::host {

void AddSessionWorkerOptions(CLI::App& command, SessionWorkerOptions* o) {
  command.add_option("--fd", o->fd, "the session socket's file descriptor")
      ->required()
      ->type_name("N");
  command.add_option("--web", o->web, "the front's folder of the page and the screensets")
      ->type_name("DIR");
}

int RunSessionWorkerCommand(const SessionWorkerOptions& o) {
  struct stat info {};
  // fstat does double duty: it fails on a closed descriptor and fills the mode that the socket
  // test below needs.
  if (o.fd < 0 || fstat(o.fd, &info) != 0) {
    std::fprintf(stderr, "fabrica session-worker: --fd %d is not an open file descriptor\n", o.fd);
    return 2;
  }
  if (!S_ISSOCK(info.st_mode)) {
    std::fprintf(stderr, "fabrica session-worker: --fd %d is not a socket\n", o.fd);
    return 2;
  }
  // Whatever the windows start must not hold the session open.
  if (fcntl(o.fd, F_SETFD, FD_CLOEXEC) != 0) {
    std::fprintf(stderr, "fabrica session-worker: --fd %d: %s\n", o.fd, std::strerror(errno));
    return 2;
  }
  std::string web = o.web;
  if (web.empty()) {
    const char* home = std::getenv("FABRICA_HOME");
    // Without FABRICA_HOME the folder is "./web", relative to the working directory.
    web = std::string(home != nullptr ? home : ".") + "/web";
  }
  serve::Channel channel(o.fd);
  return serve::RunSessionWorker(channel, web);
}

}  // namespace fab::host
