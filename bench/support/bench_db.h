// The databases the benchmarks run on: a scratch SQLite database, and a
// scratch PostgreSQL database when $FABRICA_TEST_PG is set, both with the
// schema and the demo data, removed again when the set is destroyed.
#ifndef FABRICA_BENCH_SUPPORT_BENCH_DB_H_
#define FABRICA_BENCH_SUPPORT_BENCH_DB_H_

#include <memory>
#include <vector>

#include "tests/support/scratch_db.h"

namespace fab::bench {

using BenchDatabase = test::ScratchDatabase;

class BenchDatabases {
 public:
  // Opens every database there is; a failure is written to standard error
  // (never the connection string, which may hold a password).
  BenchDatabases();

  // False when a database that should be there could not be had.
  bool ok() const { return ok_; }
  std::vector<std::unique_ptr<BenchDatabase>>& all() { return databases_; }

 private:
  bool Open(test::DbKind kind);

  std::vector<std::unique_ptr<BenchDatabase>> databases_;
  bool ok_ = true;
};

}  // namespace fab::bench

#endif  // FABRICA_BENCH_SUPPORT_BENCH_DB_H_
