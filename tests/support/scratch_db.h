// A throwaway database for tests and benchmarks: a fresh SQLite file, or a
// fresh database on the PostgreSQL server that $FABRICA_TEST_PG names (an ODBC
// connection string without Database=). It is created with the schema (and
// optionally the demo data) and removed again when the object is destroyed.
#ifndef FABRICA_TESTS_SUPPORT_SCRATCH_DB_H_
#define FABRICA_TESTS_SUPPORT_SCRATCH_DB_H_

#include <memory>
#include <string>

#include "frame/base/fields.h"
#include "frame/db/dialect.h"

namespace fab::test {

enum class DbKind { kSqlite, kPostgres };

// "SQLite" or "PostgreSQL".
std::string DbName(DbKind kind);

// $FABRICA_TEST_PG, or "" when it is not set.
std::string PostgresServer();

struct ScratchDatabase {
  ScratchDatabase() = default;
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  // Creates and connects; null with the reason when it cannot be had. `tag`
  // goes into the file or database name ("test", "bench").
  static std::unique_ptr<ScratchDatabase> Create(DbKind kind, const std::string& tag, bool demo,
                                                 std::string* why);

  std::string name;  // "SQLite", "PostgreSQL"
  Binary4 environment{0};
  Binary4 connection{0};
  TipoSgbd kind;
  std::string connection_string;  // to open more connections (secret: never print)

 private:
  std::string sqlite_file_;
  std::string postgres_database_;
};

}  // namespace fab::test

#endif  // FABRICA_TESTS_SUPPORT_SCRATCH_DB_H_
