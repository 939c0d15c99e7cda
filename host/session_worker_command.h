// `fabrica session-worker --fd N`: the worker process of one `fabrica serve`
// session, started by the front with its end of the session socket as fd N.
// Not for people: it is left out of the help. Nothing secret is on its
// command line; the connection string comes in the first message.
#ifndef FABRICA_HOST_SESSION_WORKER_COMMAND_H_
#define FABRICA_HOST_SESSION_WORKER_COMMAND_H_

#include <string>

#include <CLI/CLI.hpp>

namespace fab::host {

struct SessionWorkerOptions {
  int fd = -1;
  std::string web;  // the front's web folder; empty: $FABRICA_HOME/web
};

void AddSessionWorkerOptions(CLI::App& command, SessionWorkerOptions* options);

// Serves the session on the socket; the exit status of the process.
int RunSessionWorkerCommand(const SessionWorkerOptions& options);

}  // namespace fab::host

#endif  // FABRICA_HOST_SESSION_WORKER_COMMAND_H_
