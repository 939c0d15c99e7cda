// INQP7030 played by a scripted screen in the benchmark's own process, on a
// connection of its own: the floor the benchmarks of `fabrica serve` hold the
// front against. Each run loads location ALM-04's 30 lots, moves their page
// and closes the window.
#ifndef FABRICA_BENCH_SUPPORT_IN_PROCESS_WINDOW_H_
#define FABRICA_BENCH_SUPPORT_IN_PROCESS_WINDOW_H_

#include <string>

#include "bench/support/bench_db.h"
#include "frame/base/fields.h"
#include "session/connection.h"

namespace fab::bench {

// The list's position at the i-th move: 30 lots, 22 rows a page, positions 1 to 9.
std::string PagePosition(int move);

class InProcessWindow {
 public:
  // The window as the menu opens it for `user`.
  InProcessWindow(const BenchDatabase& db, const char* user);
  InProcessWindow(const InProcessWindow&) = delete;
  InProcessWindow& operator=(const InProcessWindow&) = delete;

  // False when the window could not be reached or a run did not play through.
  bool ok() const { return ok_; }

  // Seconds to load the list, make `moves` moves of its page and close.
  double Run(int moves);

 private:
  std::string user_;
  host::Connection connection_;
  Text<40> path_;
  bool ok_ = false;
};

}  // namespace fab::bench

#endif  // FABRICA_BENCH_SUPPORT_IN_PROCESS_WINDOW_H_
