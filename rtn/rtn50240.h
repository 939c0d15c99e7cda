// RTN50240 ("PGMS\RTN\RTN50240.DLL"): registers an order (zeros: a
// reservation before the order exists) against an application of its item,
// in CPRAOPAP. Function "2". An application not valid for the item gets
// 09035; a registration that exists already is kept as it is.
#ifndef FABRICA_RTN_RTN50240_H_
#define FABRICA_RTN_RTN50240_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50240_PARAMETERS(X)                      \
  X(funcao, "FUNCAO", fab::Text<1>)                 \
  X(num_op, "NUM-OP", fab::Digits<10>)              \
  X(cod_item, "COD-ITEM", fab::Text<16>)            \
  X(aplicacao, "APLICACAO", fab::Text<15>)          \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50240Params, RTN50240_PARAMETERS);

#endif  // FABRICA_RTN_RTN50240_H_
