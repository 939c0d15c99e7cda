// Ratios between benchmarks of one run.
//
// Each benchmark is compared with a floor measured in the same process, so a
// figure means "how much slower than the least the work could cost here",
// whatever the machine. The ratios are printed after the usual table; they
// are figures to read, never a pass or fail.
#ifndef FABRICA_BENCH_SUPPORT_RATIO_H_
#define FABRICA_BENCH_SUPPORT_RATIO_H_

#include <string>
#include <vector>

namespace fab::bench {

// `subject` / `floor`: each a benchmark name as registered (its real time per
// iteration, and its CPU time for a second ratio), or "NAME:COUNTER" for a
// counter of that benchmark holding seconds per iteration.
struct RatioPair {
  std::string label;
  std::string subject;
  std::string floor;
  double goal;  // the ratio the work should stay within; 0 for none
};

// Reads the benchmark flags of the command line, after defaults of five
// interleaved repetitions shown as aggregates, and sets $FABRICA_HOME to the
// build tree the program was built in unless it is set, so the modules are
// found wherever it is run from. False on an unknown argument.
bool InitializeBenchmarks(int* argc, char** argv);

// Runs the registered benchmarks and prints one line per pair after the
// table (on standard error when the table is JSON, to keep it parseable).
// Returns the process exit code.
int RunAndReportRatios(const std::vector<RatioPair>& pairs);

}  // namespace fab::bench

#endif  // FABRICA_BENCH_SUPPORT_RATIO_H_
