// fabrica: the menu host. Opens the database connection and starts programs.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/database.h"
#include "frame/host_api.h"
#include "host/call_command.h"
#include "host/catalog.h"
#include "host/connection.h"
#include "host/demo_command.h"
#include "host/generate_command.h"
#include "host/reschedule_command.h"

namespace {

constexpr const char* kUsage = R"(usage: fabrica [options] COMMAND

Commands:
  demo                       read the planning parameters of the demo items
  db init [--reset] [--no-demo]
                             create the tables (and the demo data); --reset drops
                             existing fabrica tables first
  call ID [NAME=VALUE ...]   call a module and print every parameter after it;
                             a data service (INQV...) is run as its window runs
                             it: INICIALIZA, then CARREGA-GRUPO, then with
      --position N           MONTA-GRUPO to list row N at the page's foot
  reschedule OPTIONS         reschedule the planning events of a schedule line
                             (MRPPEVDT) and print what changed:
      --application A --product P --revision R --contracted DATE --priority X
                             the schedule line (DATE: YYYY-MM-DD or YYYYMMDD)
      --root EVENT           the top event of its tree
      --forecast DATE        current forecast delivery date (default: the line's)
      --readjust | --no-readjust
                             move the delivery date until no component starts
                             in the past (default), or compute once
      --bring-forward        the delivery date may also come earlier
      --request FILE         run an existing request file instead
      --flag FILE --slot N   completion-flag file and record (default: a
                             temporary file); jobs may share one file
      --company C --unit U   default 01 / SP01
  generate OPTIONS           create the production orders of an item, level by
                             level (RTN50330), and print them with the refusals:
      --item ITEM --quantity Q --need DATE
                             the requested order (DATE: YYYY-MM-DD or YYYYMMDD)
      --revision R           default: the item's current revision in the unit
      --lot                  raise a component below its economic lot to it
      --multiple             round a component up to its order multiple
      --require-lot          refuse a component below its economic lot
      --application A        the order's application (checked for the item)
      --user U --program P   who the orders are made and locked for
                             (default FABRICA / FABRICA)
      --engine               run the generation engine MRPVMOGN instead and
                             print its order and message lists
      --merge                merge equal requirements (implies --engine)
      --company C --unit U   default 01 / SP01
  modules                    list the modules `call` knows, with their parameters

Options:
  --connect STRING   ODBC connection string (default: $FABRICA_CONNECT, else the
                     embedded SQLite database fabrica.db in the working folder)
  --kind KIND        database kind, TIPO-SGBD (default: $FABRICA_KIND, else told
                     from the driver: SQLITE or POSTGRESQL)
  --db FILE          the embedded database file (default: fabrica.db)

Modules are loaded from $FABRICA_HOME/PGMS (default: the working folder).
)";

// Points FABRICA_HOME at the install or build tree that holds this program
// when it is unset and the working folder has no PGMS.
void DefaultModuleHome() {
  if (std::getenv("FABRICA_HOME") != nullptr || access("PGMS", F_OK) == 0) return;
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) return;
  std::string dir(self, static_cast<std::size_t>(n));
  dir = dir.substr(0, dir.rfind('/'));  // .../bin
  dir = dir.substr(0, dir.rfind('/'));  // the tree
  if (access((dir + "/PGMS").c_str(), F_OK) == 0) setenv("FABRICA_HOME", dir.c_str(), 0);
}

int ListModules() {
  for (const fab::ModuleInfo& module : fab::host::Catalog()) {
    std::printf("%s  %s\n ", module.id, module.path);
    for (std::size_t i = 0; i < module.count; ++i) std::printf(" %s", module.params[i].name);
    std::printf("\n");
  }
  return 0;
}

struct DbInitOptions {
  bool reset = false;
  bool demo = true;
};

// False on an unknown option, which it reports.
bool ParseDbInit(const std::vector<std::string>& args, DbInitOptions* options) {
  for (const std::string& arg : args) {
    if (arg == "--reset")
      options->reset = true;
    else if (arg == "--no-demo")
      options->demo = false;
    else {
      std::fprintf(stderr, "fabrica db init: unknown option %s\n", arg.c_str());
      return false;
    }
  }
  return true;
}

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

}  // namespace

int main(int argc, char** argv) {
  fab::host::ConnectionOptions options;
  if (const char* connect = std::getenv("FABRICA_CONNECT")) options.connection_string = connect;
  if (const char* kind = std::getenv("FABRICA_KIND")) options.kind = kind;

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--connect" && has_value)
      options.connection_string = argv[++i];
    else if (arg == "--kind" && has_value)
      options.kind = argv[++i];
    else if (arg == "--db" && has_value)
      options.sqlite_file = argv[++i];
    else if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (args.empty() && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "fabrica: unknown option %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      args.push_back(arg);
    }
  }
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "modules") return ListModules();
  const bool is_db_init = command == "db" && !args.empty() && args[0] == "init";
  if (command != "demo" && command != "call" && command != "reschedule" && command != "generate" &&
      !is_db_init) {
    std::fprintf(stderr, "fabrica: unknown command %s\n\n%s", command.c_str(), kUsage);
    return 2;
  }

  // Before connecting: opening SQLite leaves an empty database file behind,
  // which a later run would take for a filled one.
  DbInitOptions db_init;
  if (is_db_init && !ParseDbInit({args.begin() + 1, args.end()}, &db_init)) return 2;
  fab::host::RescheduleOptions reschedule;
  if (command == "reschedule") {
    const fab::Status parsed = fab::host::ParseRescheduleOptions(args, &reschedule);
    if (!parsed.ok()) {
      std::fprintf(stderr, "fabrica reschedule: %s\n", parsed.message().c_str());
      return 2;
    }
  }

  fab::host::GenerateOptions generate;
  if (command == "generate") {
    const fab::Status parsed = fab::host::ParseGenerateOptions(args, &generate);
    if (!parsed.ok()) {
      std::fprintf(stderr, "fabrica generate: %s\n", parsed.message().c_str());
      return 2;
    }
  }

  DefaultModuleHome();
  // `db init` creates the default database itself, to report what it does.
  options.create_default = !is_db_init;
  fab::host::Connection connection;
  fab::Status status = connection.Open(options);
  if (!status.ok()) {
    std::fprintf(stderr, "fabrica: %s\n", status.message().c_str());
    return 1;
  }
  if (is_db_init) return RunDbInit(connection, db_init);
  if (command == "demo" || command == "reschedule" || command == "generate") {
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
  return fab::host::RunCallCommand(connection, args);
}
