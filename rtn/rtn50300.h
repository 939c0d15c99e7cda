// RTN50300 ("PGMS\RTN\RTN50300.DLL"): the quantities and ICMS tax
// substitution amounts of the latest confirmed receipt line (ADMANRMI) of an
// item that was charged substitution.
#ifndef FABRICA_RTN_RTN50300_H_
#define FABRICA_RTN_RTN50300_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50300_PARAMETERS(X)                        \
  X(funcao, "FUNCAO", fab::Text<1>)                   \
  X(cod_item, "COD-ITEM", fab::Text<16>)              \
  X(qtd_recebida, "QTD-RECEBIDA", fab::Digits<11, 3>) \
  X(base_subt, "BASE-SUBT", fab::Digits<12, 2>)       \
  X(perc_subt, "PERC-SUBT", fab::Digits<4, 2>)        \
  X(valor_subt, "VALOR-SUBT", fab::Digits<12, 2>)     \
  X(valor_icm, "VALOR-ICM", fab::Digits<12, 2>)       \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)   \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50300Params, RTN50300_PARAMETERS);
static_assert(Rtn50300Params::kCount == 13);

#endif  // FABRICA_RTN_RTN50300_H_
