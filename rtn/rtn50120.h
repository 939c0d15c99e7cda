// RTN50120 ("PGMS\RTN\RTN50120.DLL"): an item's data in the unit, from
// ENGAITDT and GRLAPROC. Function "1": origin code, drawing number, current
// revision and the origin's kind ("F" manufactured, "C" bought; blank when
// the origin is not registered). An item the unit does not hold gets 09034
// and the output fields are left as they were.
#ifndef FABRICA_RTN_RTN50120_H_
#define FABRICA_RTN_RTN50120_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50120_PARAMETERS(X)                      \
  X(funcao, "FUNCAO", fab::Text<1>)                 \
  X(cod_item, "COD-ITEM", fab::Text<16>)            \
  X(procedencia, "PROCEDENCIA", fab::Text<1>)       \
  X(cod_desenho, "COD-DESENHO", fab::Text<15>)      \
  X(rev_atual, "REV-ATUAL", fab::Text<2>)           \
  X(tipo_proc, "TIPO-PROC", fab::Text<1>)           \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50120Params, RTN50120_PARAMETERS);

#endif  // FABRICA_RTN_RTN50120_H_
