#include "tests/support/test_db.h"

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "db/database.h"
#include "frame/host_api.h"
#include "frame/odbc.h"

namespace fab::test {
namespace {

struct Databases {
  std::unique_ptr<TestDatabase> sqlite;
  std::unique_ptr<TestDatabase> postgres;
  std::string sqlite_file;
  std::string postgres_server;  // connection string without Database=
  std::string postgres_name;
};

Databases& TheDatabases() {
  static Databases* databases = new Databases;
  return *databases;
}

std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool Connect(const std::string& connection_string, TestDatabase* db, std::string* why) {
  std::int32_t env = 0;
  std::int32_t conn = 0;
  if (fab_connect(connection_string.c_str(), &env, &conn) != 0) {
    *why = "cannot connect (diagnostic on standard error)";
    return false;
  }
  db->environment.Set(env);
  db->connection.Set(conn);
  db->connection_string = connection_string;
  return true;
}

bool CreateSchema(TestDatabase* db, std::string* why) {
  Status status = db::ExecuteScript(db->connection, db::SchemaSql());
  if (!status.ok()) *why = status.message();
  return status.ok();
}

// Drops the per-process PostgreSQL database and removes the SQLite file.
class CleanUp : public ::testing::Environment {
 public:
  void TearDown() override {
    Databases& d = TheDatabases();
    if (d.sqlite) {
      fab_disconnect(d.sqlite->environment.Get(), d.sqlite->connection.Get());
      d.sqlite.reset();
      unlink(d.sqlite_file.c_str());
    }
    if (d.postgres) {
      fab_disconnect(d.postgres->environment.Get(), d.postgres->connection.Get());
      d.postgres.reset();
      TestDatabase admin;
      std::string why;
      if (Connect(d.postgres_server + ";Database=postgres", &admin, &why)) {
        (void)db::Execute(admin.connection, "DROP DATABASE IF EXISTS " + d.postgres_name);
        fab_disconnect(admin.environment.Get(), admin.connection.Get());
      }
    }
  }
};

[[maybe_unused]] ::testing::Environment* const kCleanUp =
    ::testing::AddGlobalTestEnvironment(new CleanUp);

}  // namespace

std::string DbName(DbKind kind) {
  return kind == DbKind::kSqlite ? "SQLite" : "PostgreSQL";
}

TestDatabase* OpenTestDatabase(DbKind kind, std::string* why) {
  Databases& d = TheDatabases();
  if (kind == DbKind::kSqlite) {
    if (d.sqlite) return d.sqlite.get();
    const std::string dir = Getenv("TMPDIR").empty() ? "/tmp" : Getenv("TMPDIR");
    d.sqlite_file = dir + "/fabrica-test-" + std::to_string(getpid()) + ".db";
    unlink(d.sqlite_file.c_str());
    auto db = std::make_unique<TestDatabase>();
    if (!Connect("DRIVER=SQLite3;Database=" + d.sqlite_file + ";Timeout=10000", db.get(), why))
      return nullptr;
    db->kind.Set("SQLITE");
    if (!CreateSchema(db.get(), why)) return nullptr;
    d.sqlite = std::move(db);
    return d.sqlite.get();
  }

  if (d.postgres) return d.postgres.get();
  d.postgres_server = Getenv("FABRICA_TEST_PG");
  if (d.postgres_server.empty()) {
    *why = "FABRICA_TEST_PG is not set (the test command starts a PostgreSQL server and sets it)";
    return nullptr;
  }
  d.postgres_name = "fabrica_test_" + std::to_string(getpid());
  TestDatabase admin;
  if (!Connect(d.postgres_server + ";Database=postgres", &admin, why)) return nullptr;
  (void)db::Execute(admin.connection, "DROP DATABASE IF EXISTS " + d.postgres_name);
  Status created = db::Execute(admin.connection, "CREATE DATABASE " + d.postgres_name);
  fab_disconnect(admin.environment.Get(), admin.connection.Get());
  if (!created.ok()) {
    *why = created.message();
    return nullptr;
  }
  auto db = std::make_unique<TestDatabase>();
  if (!Connect(d.postgres_server + ";Database=" + d.postgres_name, db.get(), why)) return nullptr;
  db->kind.Set("POSTGRESQL");
  if (!CreateSchema(db.get(), why)) return nullptr;
  d.postgres = std::move(db);
  return d.postgres.get();
}

void DbTest::SetUp() {
  std::string why;
  db_ = OpenTestDatabase(GetParam(), &why);
  if (db_ == nullptr) {
    if (GetParam() == DbKind::kPostgres && Getenv("FABRICA_REQUIRE_PG").empty() &&
        Getenv("FABRICA_TEST_PG").empty()) {
      GTEST_SKIP() << why;
    }
    FAIL() << DbName(GetParam()) << " test database unavailable: " << why;
  }
}

void DbTest::Exec(std::string_view sql) {
  Status status = db::Execute(db_->connection, sql);
  ASSERT_TRUE(status.ok()) << status.message();
}

std::string DbTest::QueryOne(std::string_view sql) {
  Binary4 handle(0);
  if (odbc::AllocStmt(db_->connection, handle) != SQL_SUCCESS) return "<no statement>";
  const std::string text(sql);
  std::string result = "<no row>";
  if (SQL_SUCCEEDED(odbc::ExecDirect(handle, text.c_str()))) {
    char buffer[1024] = {0};
    SQLLEN indicator = 0;
    odbc::BindCol(handle, 1, SQL_C_CHAR, buffer, sizeof(buffer), &indicator);
    if (odbc::Fetch(handle) == SQL_SUCCESS)
      result = indicator == SQL_NULL_DATA ? "<null>" : std::string(buffer);
  } else {
    result = "<error> " + odbc::Diagnostic(handle, Binary4(0), db_->connection);
  }
  odbc::FreeStmt(handle, SQL_DROP);
  return result;
}

std::string Lit(std::string_view value, std::size_t width) {
  std::string padded(value);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  std::string out = "'";
  for (char c : padded) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

}  // namespace fab::test
