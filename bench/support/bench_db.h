// The databases the benchmarks run on: a fresh SQLite file, and a fresh
// PostgreSQL database on the server $FABRICA_TEST_PG names (an ODBC
// connection string without Database=) when it is set. Both get the schema
// and the demo data; both are removed again when the set is destroyed.
#ifndef FABRICA_BENCH_SUPPORT_BENCH_DB_H_
#define FABRICA_BENCH_SUPPORT_BENCH_DB_H_

#include <memory>
#include <string>
#include <vector>

#include "frame/dialect.h"
#include "frame/fields.h"

namespace fab::bench {

struct BenchDatabase {
  std::string name;  // "SQLite", "PostgreSQL"
  Binary4 environment{0};
  Binary4 connection{0};
  TipoSgbd kind;
};

class BenchDatabases {
 public:
  // Opens every database there is; a failure is written to standard error
  // (never the connection string, which may hold a password).
  BenchDatabases();
  ~BenchDatabases();
  BenchDatabases(const BenchDatabases&) = delete;
  BenchDatabases& operator=(const BenchDatabases&) = delete;

  // False when a database that should be there could not be had.
  bool ok() const { return ok_; }
  std::vector<std::unique_ptr<BenchDatabase>>& all() { return databases_; }

 private:
  bool OpenSqlite();
  bool OpenPostgres(const std::string& server);

  std::vector<std::unique_ptr<BenchDatabase>> databases_;
  std::string sqlite_file_;
  std::string postgres_server_;
  std::string postgres_name_;
  bool ok_ = true;
};

}  // namespace fab::bench

#endif  // FABRICA_BENCH_SUPPORT_BENCH_DB_H_
