// The floors of the generation benchmarks: the statements a run sent,
// recorded through the statement observer, kept where a floor wants them and
// replayed on the same connection with order numbers no run uses. Each
// order's writes, its lock the last of them, are one transaction.
#ifndef FABRICA_BENCH_SUPPORT_STATEMENT_FLOOR_H_
#define FABRICA_BENCH_SUPPORT_STATEMENT_FLOOR_H_

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/support/bench_db.h"
#include "frame/base/fields.h"
#include "frame/call/module.h"
#include "frame/db/sql_text.h"
#include "mrp/generation/allocation_statement.h"

namespace fab::bench {

// One statement of a floor, cut where the run's order numbers stood so
// that each replay writes orders of its own.
struct Piece {
  std::string text;
  int order = -1;  // the order whose number follows the text; -1 for none
};
struct FloorStatement {
  std::vector<Piece> pieces;
  bool starts_order = false;  // the order header: a transaction begins
  bool ends_order = false;    // the last write before the commit
  bool reads = false;         // an allocation read, its rows fetched
};

// The texts a run sent, and the time from each text to the next: what that
// statement cost, with whatever ran before the next one.
struct Recording {
  std::vector<std::string> texts;
  std::vector<double> seconds;
  std::chrono::steady_clock::time_point last;

  // Records the statements of `run`; false when the run fails.
  bool Of(const std::function<bool()>& run);
  // Statements per kind (verb and first table named) with their seconds.
  void PrintBreakdown() const;
  std::size_t Count(const char* prefix) const;
};

// An order's writes that a floor keeps: header, allocations, link, lock.
bool IsFloorInsert(const std::string& text);
// The allocation statement (the engine's per order, the routine's per level).
bool IsAllocationRead(const std::string& text);

// The order numbers of the run, each with its index, from its headers.
std::map<std::string, int> OrderNumbers(const std::vector<std::string>& texts);

// The recorded statements `keep` takes, cut at the order numbers.
std::vector<FloorStatement> BuildFloor(const std::vector<std::string>& texts,
                                       const std::map<std::string, int>& numbers,
                                       const std::function<bool(const std::string&)>& keep);

// Replays a floor; false when a statement failed.
class FloorReplayer {
 public:
  explicit FloorReplayer(BenchDatabase& db) : db_(db) {}
  bool Replay(const std::vector<FloorStatement>& floor);

 private:
  BenchDatabase& db_;
  AllocationRow row_;
  std::int16_t status_ = 0;
  Binary4 handle_;
  SqlText<8000> text_;
  CallSite sysqler_{"PGMS\\SYSQLER.DLL"};
};

// A recorded run's two floors: its writes with one commit per order; and
// those with the allocation statements as the run sent them, every row read.
struct Floors {
  std::vector<FloorStatement> writes;
  std::vector<FloorStatement> statements;
  double orders = 0;

  // Builds both; false when the recording holds no order.
  bool Of(const Recording& recording);
  // The counts per order on standard error (`what` first, `extra` after the
  // statement count), then the recording's breakdown.
  void Print(const std::string& what, const Recording& recording, const std::string& extra) const;
};

// A run timed against one of its floors replayed on the same connection
// (TimePaired), with the counters "orders" and "orders/s".
void TimeAgainstFloor(benchmark::State& state, const std::function<bool()>& run,
                      FloorReplayer& replayer, const std::vector<FloorStatement>& floor,
                      double orders);

}  // namespace fab::bench

#endif  // FABRICA_BENCH_SUPPORT_STATEMENT_FLOOR_H_
