/*
 * Sets up and runs the server that gives the windows to a browser. AddServeOptions binds the
 * options, CheckServeOptions turns them into FrontOptions without needing a database, and
 * RunServeCommand adds what is known only once the connection is open and the module home is set.
 * The finished settings then go to serve::RunFront together with a ServeStore on the host's
 * connection. The default worker command is set in one step and recognized by its exact words in a
 * later one, so the two must stay alike.
 */
#include "host/serve_command.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "host/serve_store.h"
#include "serve/worker_process.h"

namespace fab::host {

// Only binds the options to `o`; their ranges and lengths are tested in CheckServeOptions.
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
  // Bound to a list, so each further --host adds a name.
  command
      .add_option("--host", o->hosts,
                  "a name the Host header may give besides loopback's (repeatable)")
      ->type_name("NAME");
  command.add_flag("--trust-proxy", o->trust_proxy,
                   "take the client's address from X-Real-IP or X-Forwarded-For when the peer "
                   "is loopback (a proxy on this machine)");
  command
      .add_option("--max-sessions", o->max_sessions,
                  "logged-in sessions at once (default: fitted to the database)")
      ->type_name("N");
  command
      .add_option("--max-sessions-per-user", o->max_sessions_per_user,
                  "logged-in sessions of one user at once")
      ->type_name("N");
  command
      .add_option("--worker", o->worker,
                  "the command that runs a session's worker (default: this program's)")
      ->type_name("COMMAND");
}

// Tests the values first and writes `front` only after they have passed; the worker command alone
// is tested after it is stored.
Status CheckServeOptions(const ServeOptions& o, serve::FrontOptions* front) {
  // The last colon separates the port, because an IPv6 address has colons of its own: "[::1]:8080"
  // splits into "[::1]" and "8080". A missing address or port is refused here, so `port` is not
  // empty below.
  const std::size_t colon = o.listen.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == o.listen.size())
    return Status::InvalidInput("--listen takes ADDRESS:PORT: \"" + o.listen + "\"");
  std::string host = o.listen.substr(0, colon);
  // The brackets only set an IPv6 address apart from the port, so "[::1]" is passed on as "::1".
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const std::string port = o.listen.substr(colon + 1);
  // The order matters: with at most five characters, all of them digits, std::stoi can neither
  // throw nor overflow. "70000" passes the first two tests and fails the last.
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(port) > 65535)
    return Status::InvalidInput("--listen: the port is a number from 0 to 65535: \"" + port + "\"");
  if (o.idle_timeout < 1) return Status::InvalidInput("--idle-timeout is at least 1 second");
  if (o.max_sessions < 0 || o.max_sessions_per_user < 1)
    return Status::InvalidInput("--max-sessions and --max-sessions-per-user are at least 1");
  for (const std::string& name : o.hosts)
    if (name.empty() || name.find_first_of(" :/\t") != std::string::npos)
      return Status::InvalidInput("--host takes a name without a port: \"" + name + "\"");
  if (o.company.size() > 2 || o.unit.size() > 8)
    return Status::InvalidInput("--company or --unit longer than its field (2, 8)");
  front->host = host;
  front->port = std::stoi(port);
  front->idle_timeout_seconds = o.idle_timeout;
  front->company = o.company;
  front->unit = o.unit;
  front->secure_cookies = o.secure_cookies;
  front->hosts = o.hosts;
  front->trust_proxy = o.trust_proxy;
  front->max_sessions = o.max_sessions;
  front->max_sessions_per_user = o.max_sessions_per_user;
  front->web_dir = o.web;
  // Without --worker, a session's worker is this same program, started through /proc/self/exe with
  // the hidden session-worker command.
  front->worker_command = o.worker.empty()
                              ? std::vector<std::string>{"/proc/self/exe", "session-worker"}
                              : serve::SplitCommand(o.worker);
  if (front->worker_command.empty()) return Status::InvalidInput("--worker names no command");
  return Status::Ok();
}

// Takes `front` by value, because it completes its own copy before the server starts.
int RunServeCommand(Connection& connection, const ConnectionOptions& connection_options,
                    serve::FrontOptions front) {
  front.connect = connection_options.connection_string;
  // A connection string outranks the database file, so the file is passed on only when no string
  // was given.
  front.db = connection_options.connection_string.empty() ? connection_options.sqlite_file : "";
  front.kind = std::string(connection.kind().Trimmed());
  if (front.web_dir.empty()) {
    // Known only once the module home is.
    const char* home = std::getenv("FABRICA_HOME");
    front.web_dir = std::string(home != nullptr ? home : ".") + "/web";
  }
  // Our own worker reads the screensets where the front serves them from.
  if (front.worker_command == std::vector<std::string>{"/proc/self/exe", "session-worker"}) {
    front.worker_command.push_back("--web");
    front.worker_command.push_back(front.web_dir);
  }
  // Built on the open connection and on a pointer to its options; both belong to the caller and
  // outlive the server's run.
  ServeStore store(connection, &connection_options);
  // Zero means that no limit was chosen.
  if (front.max_sessions == 0) {
    // Each session's worker holds a connection of its own. PostgreSQL
    // allows a fixed number; half of what ordinary users get leaves room for
    // everything else on the server. SQLite has no such limit: the
    // workers' memory is the bound.
    const int allowance = store.ConnectionAllowance();
    // An allowance of 97 gives 48 sessions, and an allowance of 1 still gives one, since half of
    // it rounds down to 0. Zero or less gives 200.
    front.max_sessions = allowance > 0 ? std::max(1, allowance / 2) : 200;
  }
  const Status status = serve::RunFront(front, store);
  if (!status.ok()) {
    std::fprintf(stderr, "fabrica serve: %s\n", status.message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace fab::host
