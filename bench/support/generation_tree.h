// The product tree the generation benchmarks plan: one top item (BT-0000),
// `branches` sub-assemblies (BS-) each using `branches` of `parts` made parts
// (BC-), each part with two bought materials (BM-0001, BM-0002). With 31 and
// 900 the engine makes about 1,000 orders.
#ifndef FABRICA_BENCH_SUPPORT_GENERATION_TREE_H_
#define FABRICA_BENCH_SUPPORT_GENERATION_TREE_H_

#include <string>

#include "bench/support/bench_db.h"

namespace fab::bench {

// An item code of the tree, 16 characters.
std::string TreeCode(const char* prefix, int n);

// Writes the tree and its items; false (the cause printed) on a failure.
bool InsertGenerationTree(const BenchDatabase& db, int branches, int parts);

// Gathers the planner's statistics (ANALYZE), as a database in use has them:
// without them PostgreSQL joins ADMAPEST to the allocations by a filter over
// all its rows. PostgreSQL also vacuums, so that its autovacuum does not
// start on the freshly written tables in the middle of a benchmark.
bool GatherStatistics(const BenchDatabase& db);

}  // namespace fab::bench

#endif  // FABRICA_BENCH_SUPPORT_GENERATION_TREE_H_
