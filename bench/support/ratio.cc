#include "bench/support/ratio.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace fab::bench {
namespace {

// What --benchmark_format and --benchmark_color asked for. The library makes
// its own display reporter from them, but ours replaces it, so it reads them
// itself. The deprecated CSV format shows as the console table.
struct Display {
  std::string format = "console";
  std::string color = "auto";
};

Display& TheDisplay() {
  static Display display;
  return display;
}

std::unique_ptr<benchmark::BenchmarkReporter> MakeDisplayReporter() {
  const Display& d = TheDisplay();
  if (d.format == "json") return std::make_unique<benchmark::JSONReporter>();
  const char* term = std::getenv("TERM");
  const bool color = d.color == "auto" ? isatty(STDOUT_FILENO) && term != nullptr &&
                                             std::string_view(term) != "dumb"
                                       : d.color == "true" || d.color == "yes" || d.color == "1";
  return std::make_unique<benchmark::ConsoleReporter>(color ? benchmark::ConsoleReporter::OO_Color
                                                            : benchmark::ConsoleReporter::OO_None);
}

// The values one figure took in the runs of a benchmark.
struct Series {
  std::vector<double> values;  // one per repetition
  double median = -1;          // the "median" aggregate, when only aggregates are shown
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Shows the runs through the display reporter and keeps, in nanoseconds per
// iteration, each benchmark's real time (key "NAME"), CPU time ("NAME#cpu")
// and counters ("NAME:COUNTER", counters that hold seconds).
class RecordingReporter : public benchmark::BenchmarkReporter {
 public:
  explicit RecordingReporter(std::unique_ptr<benchmark::BenchmarkReporter> display)
      : display_(std::move(display)) {}

  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
  void Finalize() override { display_->Finalize(); }

  void ReportRuns(const std::vector<Run>& runs) override {
    display_->ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool iteration = run.run_type == Run::RT_Iteration;
      if (!iteration && run.aggregate_name != "median") continue;
      // Times are in the run's display unit; the multiplier is per second.
      const double to_ns = 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      const std::string& name = run.run_name.function_name;
      Keep(name, run.GetAdjustedRealTime() * to_ns, iteration);
      Keep(name + "#cpu", run.GetAdjustedCPUTime() * to_ns, iteration);
      for (const auto& [counter, value] : run.counters) {
        std::string key = name;
        key.append(":").append(counter);
        Keep(key, value.value * 1e9, iteration);
      }
    }
  }

  // The median over repetitions (the single run without them).
  bool Get(const std::string& key, double* ns) const {
    auto it = series_.find(key);
    if (it == series_.end()) return false;
    const Series& series = it->second;
    *ns = series.values.empty() ? series.median : Median(series.values);
    return *ns > 0;
  }

 private:
  void Keep(const std::string& key, double ns, bool iteration) {
    Series& series = series_[key];
    if (iteration)
      series.values.push_back(ns);
    else
      series.median = ns;
  }

  std::unique_ptr<benchmark::BenchmarkReporter> display_;
  std::map<std::string, Series> series_;
};

}  // namespace

bool InitializeBenchmarks(int* argc, char** argv) {
  Display& d = TheDisplay();
  for (int i = 1; i < *argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--benchmark_format=")) d.format = arg.substr(19);
    if (arg.starts_with("--benchmark_color=")) d.color = arg.substr(18);
  }
  // One run of each side is at the mercy of whatever else the machine does;
  // interleaved repetitions and their medians are not. Given flags come
  // after these defaults, so they win.
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  std::vector<char*> args = {argv[0], repetitions, interleaving, aggregates};
  args.insert(args.end(), argv + 1, argv + *argc);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return false;
  setenv("FABRICA_HOME", FABRICA_BUILD_HOME, 0);
  return true;
}

int RunAndReportRatios(const std::vector<RatioPair>& pairs) {
  RecordingReporter reporter(MakeDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  FILE* out = TheDisplay().format == "json" ? stderr : stdout;
  std::fflush(stdout);
  std::fprintf(out, "\nRatios (subject / floor, per-iteration times of this run):\n");
  for (const RatioPair& pair : pairs) {
    double subject = 0, floor = 0;
    if (!reporter.Get(pair.subject, &subject) || !reporter.Get(pair.floor, &floor)) {
      std::fprintf(out, "  %-34s not measured (filtered out or failed)\n", pair.label.c_str());
      continue;
    }
    const double ratio = subject / floor;
    std::fprintf(out, "  %-34s %10.1f ns / %10.1f ns = %6.2fx real", pair.label.c_str(), subject,
                 floor, ratio);
    double subject_cpu = 0, floor_cpu = 0;
    if (reporter.Get(pair.subject + "#cpu", &subject_cpu) &&
        reporter.Get(pair.floor + "#cpu", &floor_cpu))
      std::fprintf(out, ", %6.2fx cpu", subject_cpu / floor_cpu);
    if (pair.goal > 0)
      std::fprintf(out, " (goal <= %gx: %s)", pair.goal, ratio <= pair.goal ? "within" : "above");
    std::fprintf(out, "\n");
  }
  std::fflush(out);
  return 0;
}

}  // namespace fab::bench
