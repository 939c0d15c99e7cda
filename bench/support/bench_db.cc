#include "bench/support/bench_db.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "db/database.h"
#include "frame/host_api.h"

namespace fab::bench {
namespace {

bool Connect(const std::string& connection_string, BenchDatabase* db) {
  std::int32_t env = 0;
  std::int32_t conn = 0;
  if (fab_connect(connection_string.c_str(), &env, &conn) != 0) return false;
  db->environment.Set(env);
  db->connection.Set(conn);
  return true;
}

void Disconnect(const BenchDatabase& db) {
  fab_disconnect(db.environment.Get(), db.connection.Get());
}

bool Fill(BenchDatabase* db) {
  Status status = db::Initialize(db->connection, /*reset=*/false, /*demo=*/true);
  if (!status.ok())
    std::fprintf(stderr, "%s: cannot create the bench data: %s\n", db->name.c_str(),
                 status.message().c_str());
  return status.ok();
}

}  // namespace

BenchDatabases::BenchDatabases() {
  ok_ = OpenSqlite();
  const char* server = std::getenv("FABRICA_TEST_PG");
  if (server != nullptr && *server != '\0') ok_ = OpenPostgres(server) && ok_;
}

bool BenchDatabases::OpenSqlite() {
  const char* tmp = std::getenv("TMPDIR");
  sqlite_file_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/fabrica-bench-" +
                 std::to_string(getpid()) + ".db";
  unlink(sqlite_file_.c_str());
  auto db = std::make_unique<BenchDatabase>();
  db->name = "SQLite";
  db->kind.Set("SQLITE");
  if (!Connect("DRIVER=SQLite3;Database=" + sqlite_file_ + ";Timeout=10000", db.get())) {
    std::fprintf(stderr, "SQLite: cannot open %s\n", sqlite_file_.c_str());
    return false;
  }
  databases_.push_back(std::move(db));
  return Fill(databases_.back().get());
}

bool BenchDatabases::OpenPostgres(const std::string& server) {
  BenchDatabase admin;
  if (!Connect(server + ";Database=postgres", &admin)) {
    std::fprintf(stderr, "PostgreSQL: cannot connect to the FABRICA_TEST_PG server\n");
    return false;
  }
  const std::string name = "fabrica_bench_" + std::to_string(getpid());
  (void)db::Execute(admin.connection, "DROP DATABASE IF EXISTS " + name);
  Status created = db::Execute(admin.connection, "CREATE DATABASE " + name);
  Disconnect(admin);
  if (!created.ok()) {
    std::fprintf(stderr, "PostgreSQL: cannot create %s: %s\n", name.c_str(),
                 created.message().c_str());
    return false;
  }
  // From here on the destructor drops the database.
  postgres_server_ = server;
  postgres_name_ = name;
  auto db = std::make_unique<BenchDatabase>();
  db->name = "PostgreSQL";
  db->kind.Set("POSTGRESQL");
  if (!Connect(server + ";Database=" + name, db.get())) {
    std::fprintf(stderr, "PostgreSQL: cannot connect to %s\n", name.c_str());
    return false;
  }
  databases_.push_back(std::move(db));
  return Fill(databases_.back().get());
}

BenchDatabases::~BenchDatabases() {
  for (const auto& db : databases_) Disconnect(*db);
  databases_.clear();
  if (!sqlite_file_.empty()) unlink(sqlite_file_.c_str());
  if (!postgres_name_.empty()) {
    BenchDatabase admin;
    if (Connect(postgres_server_ + ";Database=postgres", &admin)) {
      (void)db::Execute(admin.connection, "DROP DATABASE IF EXISTS " + postgres_name_);
      Disconnect(admin);
    }
  }
}

}  // namespace fab::bench
