/*
 * Builds a uniquely named database, connects to it, creates its tables and removes it again with
 * the object that owns it. Create notes the file or database name in that object as soon as there
 * is something to remove, so an early null return destroys the half-built object and cleans up
 * what was reached. PostgreSQL databases are created and dropped over a separate short connection
 * to the maintenance database, because a session cannot drop the database it is in.
 */
#include "tests/support/scratch_db.h"

#include <unistd.h>

#include <cstdlib>

#include "db/database.h"
#include "frame/db/host_api.h"

namespace fab::test {
namespace {

// An unset variable and one set to nothing both come back as "".
std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The two handles are written only on success, so after a failure they keep the caller's values;
// the destructor relies on this when it takes connection 0 to mean not connected.
bool Connect(const std::string& connection_string, Binary4* environment, Binary4* connection) {
  std::int32_t env = 0;
  std::int32_t conn = 0;
  if (fab_connect(connection_string.c_str(), &env, &conn) != 0) return false;
  environment->Set(env);
  connection->Set(conn);
  return true;
}

// Runs one statement on the server's maintenance database.
Status OnServer(const std::string& statement) {
  Binary4 environment;
  Binary4 connection;
  if (!Connect(PostgresServer() + ";Database=postgres", &environment, &connection))
    return Status::Database("cannot connect to the FABRICA_TEST_PG server");
  Status status = db::Execute(connection, statement);
  fab_disconnect(environment.Get(), connection.Get());
  return status;
}

}  // namespace

std::string DbName(DbKind kind) {
  return kind == DbKind::kSqlite ? "SQLite" : "PostgreSQL";
}

std::string PostgresServer() {
  return Getenv("FABRICA_TEST_PG");
}

std::unique_ptr<ScratchDatabase> ScratchDatabase::Create(DbKind kind, const std::string& tag,
                                                         bool demo, std::string* why) {
  auto db = std::make_unique<ScratchDatabase>();
  db->name = DbName(kind);
  // The process id keeps parallel runs apart: tag "test" in process 4321 gives
  // "fabrica_test_4321".
  const std::string id = "fabrica_" + tag + "_" + std::to_string(getpid());
  if (kind == DbKind::kSqlite) {
    const std::string dir = Getenv("TMPDIR").empty() ? "/tmp" : Getenv("TMPDIR");
    db->sqlite_file_ = dir + "/" + id + ".db";
    // Process ids come round again, and a leftover file would bring its old tables along.
    unlink(db->sqlite_file_.c_str());
    db->connection_string = "DRIVER=SQLite3;Database=" + db->sqlite_file_ + ";Timeout=10000";
    db->kind.Set("SQLITE");
  } else {
    if (PostgresServer().empty()) {
      *why = "FABRICA_TEST_PG is not set (the test command starts a PostgreSQL server and sets it)";
      return nullptr;
    }
    (void)OnServer("DROP DATABASE IF EXISTS " + id);
    Status created = OnServer("CREATE DATABASE " + id);
    if (!created.ok()) {
      *why = created.message();
      return nullptr;
    }
    db->postgres_database_ = id;  // from here on the destructor drops it
    db->connection_string = PostgresServer() + ";Database=" + id;
    db->kind.Set("POSTGRESQL");
  }
  if (!Connect(db->connection_string, &db->environment, &db->connection)) {
    *why = "cannot connect (the driver's reason is on standard error)";
    return nullptr;
  }
  Status status = db::Initialize(db->connection, /*reset=*/false, demo);
  if (!status.ok()) {
    *why = status.message();
    return nullptr;
  }
  return db;
}

ScratchDatabase::~ScratchDatabase() {
  // Disconnect first: PostgreSQL refuses to drop a database that still has a session, including
  // ones opened elsewhere from connection_string.
  if (connection.Get() != 0) fab_disconnect(environment.Get(), connection.Get());
  if (!sqlite_file_.empty()) unlink(sqlite_file_.c_str());
  if (!postgres_database_.empty()) (void)OnServer("DROP DATABASE IF EXISTS " + postgres_database_);
}

}  // namespace fab::test
