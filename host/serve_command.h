// `fabrica serve`: the windows in a browser. Parses its options, opens the
// front's own connection and runs the front until SIGTERM or SIGINT.
#ifndef FABRICA_HOST_SERVE_COMMAND_H_
#define FABRICA_HOST_SERVE_COMMAND_H_

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "frame/base/status.h"
#include "serve/front.h"
#include "session/connection.h"

namespace fab::host {

struct ServeOptions {
  std::string listen = "127.0.0.1:8080";
  int idle_timeout = 1800;
  std::string company = "01";
  std::string unit = "SP01";
  bool secure_cookies = false;
  std::string web;     // empty: $FABRICA_HOME/web
  std::string worker;  // empty: this program's session-worker
  std::vector<std::string> hosts;
  bool trust_proxy = false;
  int max_sessions = 0;  // 0: fitted to the database
  int max_sessions_per_user = 5;
};

void AddServeOptions(CLI::App& command, ServeOptions* options);
// Checks the options and fills what the front needs from them.
Status CheckServeOptions(const ServeOptions& options, serve::FrontOptions* front);

int RunServeCommand(Connection& connection, const ConnectionOptions& connection_options,
                    serve::FrontOptions front);

}  // namespace fab::host

#endif  // FABRICA_HOST_SERVE_COMMAND_H_
