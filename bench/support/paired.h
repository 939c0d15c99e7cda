// A module and its floor timed inside one benchmark.
//
// The two sides alternate every iteration, and which goes first alternates
// too, each timed on its own: a shared machine's speed can drift by a third
// from one second to the next, and two separate benchmarks would each catch a
// different drift (their ratio was seen anywhere from 0.8x to 1.5x);
// alternating, both share it. The counters "module" and "floor" hold each
// side's seconds per iteration, for the ratio report ("NAME:module").
#ifndef FABRICA_BENCH_SUPPORT_PAIRED_H_
#define FABRICA_BENCH_SUPPORT_PAIRED_H_

#include <benchmark/benchmark.h>

#include <chrono>

namespace fab::bench {

// `module` and `floor` run one side each and return false on a failure,
// which ends the benchmark with an error.
template <class Module, class Floor>
void TimePaired(benchmark::State& state, Module&& module, Floor&& floor) {
  using Clock = std::chrono::steady_clock;
  Clock::duration module_time{};
  Clock::duration floor_time{};
  bool module_first = false;
  for (auto _ : state) {
    module_first = !module_first;
    bool ok = true;
    for (int side = 0; side < 2; ++side) {
      const bool is_module = (side == 0) == module_first;
      const Clock::time_point start = Clock::now();
      if (is_module) {
        ok = module() && ok;
        module_time += Clock::now() - start;
      } else {
        ok = floor() && ok;
        floor_time += Clock::now() - start;
      }
    }
    if (!ok) {
      state.SkipWithError("a side failed");
      break;
    }
  }
  using Seconds = std::chrono::duration<double>;
  state.counters["module"] =
      benchmark::Counter(Seconds(module_time).count(), benchmark::Counter::kAvgIterations);
  state.counters["floor"] =
      benchmark::Counter(Seconds(floor_time).count(), benchmark::Counter::kAvgIterations);
}

}  // namespace fab::bench

#endif  // FABRICA_BENCH_SUPPORT_PAIRED_H_
