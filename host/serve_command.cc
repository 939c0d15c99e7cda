#include "host/serve_command.h"

#include <cstdio>
#include <cstdlib>

#include "host/serve_store.h"
#include "serve/worker_process.h"

namespace fab::host {

void AddServeOptions(CLI::App& command, ServeOptions* o) {
  command.add_option("--listen", o->listen, "ADDRESS:PORT to listen on (port 0: a free one)")
      ->type_name("ADDRESS:PORT");
  command
      .add_option("--idle-timeout", o->idle_timeout,
                  "end a session after this many seconds without a request")
      ->type_name("SECONDS");
  command.add_option("--company", o->company, "COD-EMPRESA of the sessions")->type_name("C");
  command.add_option("--unit", o->unit, "COD-UNIDADE of the sessions")->type_name("U");
  command.add_flag("--secure-cookies", o->secure_cookies,
                   "mark the session cookie Secure (behind a TLS proxy)");
  command.add_option("--web", o->web, "the folder of the page and the screensets")
      ->type_name("DIR");
  command
      .add_option("--worker", o->worker,
                  "the command that runs a session's worker (default: this program's)")
      ->type_name("COMMAND");
}

Status CheckServeOptions(const ServeOptions& o, serve::FrontOptions* front) {
  const std::size_t colon = o.listen.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == o.listen.size())
    return Status::Error("--listen takes ADDRESS:PORT: \"" + o.listen + "\"");
  std::string host = o.listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const std::string port = o.listen.substr(colon + 1);
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(port) > 65535)
    return Status::Error("--listen: the port is a number from 0 to 65535: \"" + port + "\"");
  if (o.idle_timeout < 1) return Status::Error("--idle-timeout is at least 1 second");
  if (o.company.size() > 2 || o.unit.size() > 8)
    return Status::Error("--company or --unit longer than its field (2, 8)");
  front->host = host;
  front->port = std::stoi(port);
  front->idle_timeout_seconds = o.idle_timeout;
  front->company = o.company;
  front->unit = o.unit;
  front->secure_cookies = o.secure_cookies;
  front->web_dir = o.web;
  front->worker_command = o.worker.empty()
                              ? std::vector<std::string>{"/proc/self/exe", "session-worker"}
                              : serve::SplitCommand(o.worker);
  if (front->worker_command.empty()) return Status::Error("--worker names no command");
  return Status::Ok();
}

int RunServeCommand(Connection& connection, const ConnectionOptions& connection_options,
                    serve::FrontOptions front) {
  front.connect = connection_options.connection_string;
  front.db = connection_options.connection_string.empty() ? connection_options.sqlite_file : "";
  front.kind = std::string(connection.kind().Trimmed());
  if (front.web_dir.empty()) {
    // Known only once the module home is.
    const char* home = std::getenv("FABRICA_HOME");
    front.web_dir = std::string(home != nullptr ? home : ".") + "/web";
  }
  ServeStore store(connection, &connection_options);
  const Status status = serve::RunFront(front, store);
  if (!status.ok()) {
    std::fprintf(stderr, "fabrica serve: %s\n", status.message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace fab::host
