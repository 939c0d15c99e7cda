// The cost of calling a module by path through its cache cell (CallSite)
// against calling the same entry through a plain function pointer. The
// module does nearly nothing, so the difference is the call mechanism alone.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdio>

#include "bench/modules/bchnoop.h"
#include "bench/support/ratio.h"
#include "frame/call/module.h"
#include "frame/db/host_api.h"

namespace {

constexpr const char* kPath = "PGMS\\BCH\\BCHNOOP.DLL";

// Obtained in main, outside the CallSite, by dlopen/dlsym of the same file.
fab::ModuleEntry plain_entry = nullptr;

// As a calling module keeps it: in its program storage, one per called path.
fab::CallSite bchnoop{kPath};

void BM_CallSite(benchmark::State& state) {
  BchnoopParams::Values v;
  v.entrada.Set("X");
  for (auto _ : state) {
    std::int16_t rc = bchnoop(v.entrada, v.saida);
    benchmark::DoNotOptimize(rc);
  }
}
BENCHMARK(BM_CallSite);

void BM_PlainPointer(benchmark::State& state) {
  BchnoopParams::Values v;
  v.entrada.Set("X");
  fab::ModuleEntry entry = plain_entry;
  for (auto _ : state) {
    // The same argument vector the CallSite builds.
    void* argv[] = {&v.entrada, &v.saida};
    // Keeps the call indirect: the compiler may not assume the target.
    benchmark::DoNotOptimize(entry);
    std::int16_t rc = entry(2, argv);
    benchmark::DoNotOptimize(rc);
  }
}
BENCHMARK(BM_PlainPointer);

// For scale only: by path without a cache cell, every call resolves the path.
void BM_FabCallUncached(benchmark::State& state) {
  BchnoopParams::Values v;
  v.entrada.Set("X");
  for (auto _ : state) {
    void* argv[] = {&v.entrada, &v.saida};
    std::int16_t rc = fab_call(kPath, 2, argv);
    benchmark::DoNotOptimize(rc);
  }
}
BENCHMARK(BM_FabCallUncached);

// Loads the module through the frame, finds the same entry by dlsym and
// checks that both reach it; the timed loops then run on known-good paths.
bool Prepare() {
  fab::ModuleSlot* slot = fab::ResolveModule(kPath);
  if (slot == nullptr) {
    std::fprintf(stderr, "cannot resolve %s (is FABRICA_HOME the build tree?)\n", kPath);
    return false;
  }
  void* library = dlopen(slot->file.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* symbol = library != nullptr ? dlsym(library, "BCHNOOP") : nullptr;
  if (symbol == nullptr) {
    std::fprintf(stderr, "dlopen/dlsym of %s failed\n", slot->file.c_str());
    return false;
  }
  plain_entry = reinterpret_cast<fab::ModuleEntry>(symbol);
  if (plain_entry != slot->entry.load()) {
    std::fprintf(stderr, "dlsym and the frame found different entries\n");
    return false;
  }
  BchnoopParams::Values v;
  v.entrada.Set("Y");
  if (bchnoop(v.entrada, v.saida) != 0 || !v.saida.Equals("Y")) {
    std::fprintf(stderr, "BCHNOOP did not answer through its CallSite\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!fab::bench::InitializeBenchmarks(&argc, argv)) return 1;
  if (!Prepare()) return 1;
  return fab::bench::RunAndReportRatios(
      {{"CallSite / plain pointer", "BM_CallSite", "BM_PlainPointer", 3.0},
       {"fab_call uncached / plain pointer", "BM_FabCallUncached", "BM_PlainPointer", 0}});
}
