// RTN50200 ("PGMS\RTN\RTN50200.DLL"): the phases of a production order, of
// one operation or of all, from CPRAOPDT, in phase and line order.
#ifndef FABRICA_RTN_RTN50200_H_
#define FABRICA_RTN_RTN50200_H_

#include <cstddef>

#include "frame/base/fields.h"
#include "frame/call/params.h"

// One entry of TABELA-FASES; an empty entry is "0000" and spaces.
struct FaseEntry {
  fab::Digits<4> fase;
  fab::Text<55> descricao_fase;
  fab::Text<13> documento_fase;
};
static_assert(sizeof(FaseEntry) == 72);

using TabelaFases = fab::Table<FaseEntry, 1000>;
static_assert(sizeof(TabelaFases) == 72000);

// QTD-FASES has three digits: a call returns at most this many phases.
inline constexpr std::size_t kRtn50200MaxPhases = 999;

#define RTN50200_PARAMETERS(X)                    \
  X(funcao, "FUNCAO", fab::Text<1>)               \
  X(num_op, "NUM-OP", fab::Digits<10>)            \
  X(num_operacao, "NUM-OPERACAO", fab::Digits<5>) \
  X(prio_sct, "PRIO-SCT", fab::Digits<2>)         \
  X(qtd_fases, "QTD-FASES", fab::Digits<3>)       \
  X(tabela_fases, "TABELA-FASES", TabelaFases)    \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50200Params, RTN50200_PARAMETERS);
static_assert(Rtn50200Params::kCount == 11);

#endif  // FABRICA_RTN_RTN50200_H_
