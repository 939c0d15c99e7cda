#include "bench/modules/bchnoop.h"

namespace {

// The copy lets the benchmark check that the call really reached the module.
std::int16_t Run(BchnoopParams& p) {
  p.saida = p.entrada;
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(BCHNOOP, BchnoopParams, Run)
