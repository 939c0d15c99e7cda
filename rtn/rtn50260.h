// RTN50260 ("PGMS\RTN\RTN50260.DLL"): dates of an order. Function "2": the
// start date (DATA-INI, out) is the need date (DATA-NEC) counted back by the
// delivery lead time, the manufacturing cycle and the anticipation, in working
// days of the production calendar (CPRACALE). Dates are DDMMYYYY. A date the
// calendar cannot answer for gets 09032 and leaves DATA-INI untouched.
#ifndef FABRICA_RTN_RTN50260_H_
#define FABRICA_RTN_RTN50260_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50260_PARAMETERS(X)                            \
  X(funcao, "FUNCAO", fab::Text<1>)                       \
  X(seq_origem, "SEQ-ORIGEM", fab::Digits<3>)             \
  X(tipo_proc, "TIPO-PROC", fab::Text<1>)                 \
  X(data_ini, "DATA-INI", fab::Digits<8>)                 \
  X(data_nec, "DATA-NEC", fab::Digits<8>)                 \
  X(data_aux_1, "DATA-AUX-1", fab::Digits<8>)             \
  X(data_aux_2, "DATA-AUX-2", fab::Digits<8>)             \
  X(prz_entrega, "PRZ-ENTREGA", fab::Digits<4>)           \
  X(ciclo_fab, "CICLO-FAB", fab::Digits<4>)               \
  X(dias_antecipacao, "DIAS-ANTECIPACAO", fab::Digits<4>) \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)       \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50260Params, RTN50260_PARAMETERS);

#endif  // FABRICA_RTN_RTN50260_H_
