/*
 * Creates the benchmark databases during construction, SQLite first, then PostgreSQL where a
 * server is named, and keeps one success flag for the set.
 */
#include "bench/support/bench_db.h"

#include <cstdio>
#include <string>

namespace fab::bench {

BenchDatabases::BenchDatabases() {
  ok_ = Open(test::DbKind::kSqlite);
  // Open stands left of && so PostgreSQL is still tried after SQLite failed.
  if (!test::PostgresServer().empty()) ok_ = Open(test::DbKind::kPostgres) && ok_;
}

bool BenchDatabases::Open(test::DbKind kind) {
  std::string why;
  std::unique_ptr<BenchDatabase> db = BenchDatabase::Create(kind, "bench", /*demo=*/true, &why);
  if (!db) {
    std::fprintf(stderr, "%s: cannot create the bench database: %s\n", test::DbName(kind).c_str(),
                 why.c_str());
    return false;
  }
  databases_.push_back(std::move(db));
  return true;
}

}  // namespace fab::bench
