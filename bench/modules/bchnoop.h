// BCHNOOP ("PGMS\BCH\BCHNOOP"), a module for the call benchmark: it copies
// ENTRADA into SAIDA and returns 0, so a call costs the call and little else.
#ifndef FABRICA_BENCH_MODULES_BCHNOOP_H_
#define FABRICA_BENCH_MODULES_BCHNOOP_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define BCHNOOP_PARAMETERS(X)         \
  X(entrada, "ENTRADA", fab::Text<1>) \
  X(saida, "SAIDA", fab::Text<1>)
FAB_DECLARE_PARAMETERS(BchnoopParams, BCHNOOP_PARAMETERS);

#endif  // FABRICA_BENCH_MODULES_BCHNOOP_H_
