// fabrica: the menu host. Opens the database connection and starts programs.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "db/database.h"
#include "frame/base/report.h"
#include "frame/db/host_api.h"
#include "host/call_command.h"
#include "host/catalog.h"
#include "host/demo_command.h"
#include "host/generate_command.h"
#include "host/reschedule_command.h"
#include "host/serve_command.h"
#include "host/session_worker_command.h"
#include "host/user_command.h"
#include "host/window_command.h"
#include "session/connection.h"

namespace {

// Points FABRICA_HOME at the install or build tree that holds this program
// when it is unset and the working folder has no PGMS.
void DefaultModuleHome() {
  // An explicit FABRICA_HOME wins, and so does a PGMS in the working folder; in both cases the
  // environment stays untouched.
  if (std::getenv("FABRICA_HOME") != nullptr || access("PGMS", F_OK) == 0) return;
  char self[PATH_MAX];
  // readlink writes no terminating zero, so the string is built from the returned length. A
  // negative result means the link could not be read, and the default is then left alone.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) return;
  std::string dir(self, static_cast<std::size_t>(n));
  // Two cuts take off the program's name and then its folder: /opt/fab/bin/fabrica becomes
  // /opt/fab/bin and then /opt/fab.
  dir = dir.substr(0, dir.rfind('/'));  // .../bin
  dir = dir.substr(0, dir.rfind('/'));  // the tree
  // The tree counts only if it really holds PGMS. The final 0 tells setenv not to replace an
  // existing value, and child processes started later inherit the setting.
  if (access((dir + "/PGMS").c_str(), F_OK) == 0) setenv("FABRICA_HOME", dir.c_str(), 0);
}

// Gives each module two lines: its id and path, then its parameter names. The space after the line
// break and the one before each name together make the two-space indent. It needs neither a
// database nor the module home.
int ListModules() {
  for (const fab::ModuleInfo& module : fab::host::Catalog()) {
    std::printf("%s  %s\n ", module.id, module.path);
    for (std::size_t i = 0; i < module.count; ++i) std::printf(" %s", module.params[i].name);
    std::printf("\n");
  }
  return 0;
}

// The order of the fields matters, since Run fills them by position: reset from --reset, and demo
// as the opposite of --no-demo.
struct DbInitOptions {
  bool reset = false;
  bool demo = true;
};

// Says what it is about to create before it starts, so the line is printed even when the work then
// fails. Gives the exit status: 0 when done, 1 with the reason on standard error.
int RunDbInit(fab::host::Connection& connection, const DbInitOptions& options) {
  std::printf("creating %zu tables%s in the %s\n", fab::db::SchemaTables().size(),
              options.demo ? " and the demo data" : "", connection.description().c_str());
  fab::Status status = fab::db::Initialize(connection.connection(), options.reset, options.demo);
  if (!status.ok()) {
    std::fprintf(stderr, "fabrica db init: %s\n", status.message().c_str());
    return 1;
  }
  std::printf("done\n");
  return 0;
}

// The innermost command the line chose (`db init` for "fabrica db init").
const CLI::App* Chosen(const CLI::App& app) {
  // get_subcommands() lists what the parser has met, not what was declared, so the loop goes down
  // only as far as the command line did. With no command recognized, the result is the app itself.
  const CLI::App* command = &app;
  while (!command->get_subcommands().empty()) command = command->get_subcommands().front();
  return command;
}

// "fabrica db init" for the command `db init`.
std::string FullName(const CLI::App& command) {
  // Walks up through the parents and puts each name in front: "init", then "db init", then
  // "fabrica db init".
  std::string name = command.get_name();
  for (const CLI::App* c = command.get_parent(); c != nullptr; c = c->get_parent())
    name.insert(0, c->get_name() + " ");
  return name;
}

// CLI11 puts the given prefix before the command's own name in the usage line, so it gets the full
// name of the parent only. The top command has no parent and gets no prefix.
std::string Help(const CLI::App& command) {
  const CLI::App* parent = command.get_parent();
  return command.help(parent != nullptr ? FullName(*parent) : "");
}

// Prints a usage error with the help of the command it belongs to; gives the
// exit status of a usage error.
int UsageError(const CLI::App& app, const std::string& error) {
  // An error raised halfway through parsing is reported against the deepest command reached, so a
  // bad flag of `db init` shows the help of `db init` and not the general one.
  const CLI::App* command = Chosen(app);
  // The text may quote any argument, a connection string among them.
  std::fprintf(stderr, "%s: %s\n\n%s", FullName(*command).c_str(),
               fab::RedactConnectionString(error).c_str(), Help(*command).c_str());
  return 2;
}

// Goes through fixed stages: declare the options, parse, refuse leftover words, check the chosen
// command's options, connect, check the tables and run the command. Usage errors and refused
// options give 2, and failures to connect or missing tables give 1; otherwise the command's own
// status is returned.
int Run(int argc, char** argv) {
  CLI::App app("fabrica: program modules of a manufacturing enterprise-management application",
               "fabrica");
  // The formatter, option defaults, extras, fallthrough and footer are set before any subcommand
  // is added, because CLI11 copies them from the parent when a subcommand is created. Set later,
  // they would not reach the subcommands.
  app.get_formatter()->label("Usage", "usage");
  app.get_formatter()->column_width(34);
  app.option_defaults()->always_capture_default();
  // Unexpected words are reported below, naming what was not understood.
  app.allow_extras();
  // Lets a subcommand hand options it does not know to its parent, so `fabrica demo --db FILE`
  // works as well as `fabrica --db FILE demo`.
  app.fallthrough();
  app.footer("Modules are loaded from $FABRICA_HOME/PGMS (default: the working folder).");

  // CLI11 keeps references to the variables the options are bound to and writes them during
  // parse(). This struct and those below must therefore stay alive and in place until parsing is
  // over.
  fab::host::ConnectionOptions options;
  // The environment variable is read only when the option is missing from the command line, so an
  // explicit --connect wins over FABRICA_CONNECT. The same holds for --kind.
  app.add_option("--connect", options.connection_string,
                 "ODBC connection string (default: the embedded SQLite database)")
      ->envname("FABRICA_CONNECT")
      ->default_str("")
      ->type_name("STRING");
  app.add_option("--kind", options.kind,
                 "database kind, TIPO-SGBD (default: told from the driver: SQLITE or POSTGRESQL)")
      ->envname("FABRICA_KIND")
      ->type_name("KIND");
  app.add_option("--db", options.sqlite_file, "the embedded database file")->type_name("FILE");

  app.add_subcommand("demo",
                     "read the planning parameters of the demo items and reschedule the "
                     "demo lines");
  app.add_subcommand("modules", "list the modules `call` knows, with their parameters");
  CLI::App* db = app.add_subcommand("db", "database maintenance");
  // A bare `fabrica db` is a parse error. `init` is the only subcommand here, so further down the
  // command name "db" can be taken to mean `db init`; a second subcommand would break that.
  db->require_subcommand(1);
  CLI::App* db_init = db->add_subcommand("init", "create the tables and the demo data");
  bool reset = false;
  bool no_demo = false;
  db_init->add_flag("--reset", reset, "drop existing fabrica tables first");
  db_init->add_flag("--no-demo", no_demo, "create the tables only");

  fab::host::CallOptions call;
  fab::host::AddCallOptions(
      *app.add_subcommand("call",
                          "call ID [NAME=VALUE ...]: call a module and print every "
                          "parameter after it"),
      &call);
  fab::host::RescheduleOptions reschedule;
  fab::host::AddRescheduleOptions(
      *app.add_subcommand("reschedule",
                          "reschedule the planning events of a schedule line "
                          "(MRPPEVDT) and print what changed"),
      &reschedule);
  fab::host::GenerateOptions generate;
  fab::host::AddGenerateOptions(
      *app.add_subcommand("generate",
                          "create the production orders of an item, level by level "
                          "(RTN50330 or MRPVMOGN), and print them"),
      &generate);

  fab::host::WindowOptions window;
  fab::host::AddWindowOptions(
      *app.add_subcommand("window",
                          "window ID [--script FILE]: run a window headless from a script "
                          "of steps and print every screen it was shown"),
      &window);

  fab::host::ServeOptions serve;
  fab::host::AddServeOptions(
      *app.add_subcommand("serve",
                          "serve the windows to a browser: log in, pick a window from the "
                          "menu, work in it"),
      &serve);
  CLI::App* user = app.add_subcommand("user", "users of `fabrica serve`");
  user->require_subcommand(1);
  fab::host::UserOptions user_add;
  fab::host::AddUserOptions(
      *user->add_subcommand("add",
                            "add NAME [--level N]: add a user or set a new password (read "
                            "from the terminal or standard input)"),
      &user_add);

  // Started by `fabrica serve` for each session; not for people.
  fab::host::SessionWorkerOptions session_worker;
  // An empty group name hides the subcommand from the help while it can still be called.
  fab::host::AddSessionWorkerOptions(
      *app.add_subcommand("session-worker", "the worker of one browser session")->group(""),
      &session_worker);

  try {
    // CallForHelp derives from ParseError, so its handler has to come first; otherwise --help
    // would end as a usage error with status 2.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(Help(*Chosen(app)).c_str(), stdout);
    return 0;
  } catch (const CLI::ParseError& error) {
    return UsageError(app, error.what());
  }
  // The words a subcommand did not take are kept in that subcommand, so they have to be gathered
  // recursively.
  const std::vector<std::string> extras = app.remaining(/*recurse=*/true);
  if (app.get_subcommands().empty()) {
    // A first leftover that begins with a dash is an option and not a mistyped command: `fabrica
    // foo` gives "unknown command foo", while `fabrica --foo` gives "name a command".
    if (extras.empty() || extras[0].empty() || extras[0][0] == '-')
      return UsageError(app, "name a command");
    return UsageError(app, "unknown command " + extras[0]);
  }
  if (!extras.empty()) {
    std::string words;
    for (const std::string& extra : extras) words += " " + extra;
    return UsageError(app, "not understood:" + words);
  }
  // This is the top-level name only: "db" for `db init` and "user" for `user add`.
  const std::string command = app.get_subcommands().front()->get_name();
  if (command == "modules") return ListModules();
  if (command == "session-worker") {
    // The worker opens the session's connection itself, from its first message.
    DefaultModuleHome();
    return fab::host::RunSessionWorkerCommand(session_worker);
  }

  // Before connecting: opening SQLite leaves an empty database file behind,
  // which a later run would take for a filled one.
  fab::Status checked = fab::Status::Ok();
  // At most one of these checks runs, and for a command without one the status stays Ok.
  if (command == "call") checked = fab::host::CheckCallOptions(call);
  if (command == "reschedule") checked = fab::host::CheckRescheduleOptions(&reschedule);
  if (command == "generate") checked = fab::host::CheckGenerateOptions(&generate);
  if (command == "window") checked = fab::host::CheckWindowOptions(window);
  // Filled by the serve check here and handed to RunServeCommand once the connection is open.
  fab::serve::FrontOptions front;
  if (command == "serve") checked = fab::host::CheckServeOptions(serve, &front);
  if (command == "user") checked = fab::host::CheckUserOptions(&user_add);
  if (!checked.ok()) {
    std::fprintf(stderr, "fabrica %s: %s\n", command.c_str(), checked.message().c_str());
    return 2;
  }

  // Has to come before the commands run: RunServeCommand, for one, reads FABRICA_HOME to find its
  // web folder.
  DefaultModuleHome();
  const bool is_db_init = command == "db";
  // `db init` creates the default database itself, to report what it does.
  options.create_default = !is_db_init;
  // The commands borrow this connection by reference, so it lives until Run returns.
  fab::host::Connection connection;
  fab::Status status = connection.Open(options);
  if (!status.ok()) {
    std::fprintf(stderr, "fabrica: %s\n", status.message().c_str());
    return 1;
  }
  if (is_db_init) return RunDbInit(connection, DbInitOptions{reset, !no_demo});
  // `call` is left out of this check and runs whatever tables the database holds; `db init` has
  // already returned above, since it is what creates them.
  if (command == "demo" || command == "reschedule" || command == "generate" ||
      command == "window" || command == "serve" || command == "user") {
    // A database made by an older fabrica lacks tables these commands read.
    const std::size_t tables = fab::db::SchemaTables().size();
    const int present = fab::db::CountSchemaTables(connection.connection());
    if (present != static_cast<int>(tables)) {
      std::fprintf(stderr,
                   "fabrica: %s holds %d of the %zu fabrica tables; `fabrica db init --reset` "
                   "recreates them (dropping their rows)\n",
                   connection.description().c_str(), present, tables);
      return 1;
    }
  }
  if (command == "demo") return RunDemoCommand(connection, argv[0]);
  if (command == "reschedule") return fab::host::Reschedule(connection, reschedule);
  if (command == "generate") return fab::host::Generate(connection, generate);
  if (command == "window") return fab::host::RunWindowCommand(connection, window);
  if (command == "serve") return fab::host::RunServeCommand(connection, options, front);
  if (command == "user") return fab::host::RunUserCommand(connection, user_add);
  // Only `call` can be left at this point, as every other command has returned above. A new
  // command needs its own branch before this line.
  return fab::host::RunCallCommand(connection, call);
}

}  // namespace

// Turns a status of 0 into 1 when errors were counted during the run. With 2 failures and a status
// of 0 it reports "2 database or file errors were reported" and exits with 1; a status of 2 stays
// 2. An exception that escapes Run also ends in 1.
int main(int argc, char** argv) {
  try {
    const int status = Run(argc, argv);
    // A command may have gone on after a database or file error; its result
    // cannot be trusted then, whatever it printed.
    const std::uint64_t failures = fab::FailureCount();
    if (failures == 0) return status;
    // Standard output may still be buffered; flushing it puts the command's own output ahead of
    // this message when both go to the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "fabrica: %llu database or file error%s reported during this run\n",
                 static_cast<unsigned long long>(failures), failures == 1 ? " was" : "s were");
    return status != 0 ? status : 1;
  } catch (const std::exception& error) {
    // The text of an exception may quote the connection string, so it is redacted like the usage
    // errors.
    std::fprintf(stderr, "fabrica: %s\n", fab::RedactConnectionString(error.what()).c_str());
  } catch (...) {
    std::fprintf(stderr, "fabrica: stopped by an unknown error\n");
  }
  return 1;
}
