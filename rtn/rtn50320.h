// RTN50320 ("PGMS\RTN\RTN50320.DLL"): the application (reference) of an
// order from the item's applications in ENGAAPLI. Functions "1" and "1F"
// (the function field is 2 characters: "1 " or "1F"): CHAVE-APLICACAO, when
// it names an active application of the item, is chosen; otherwise the
// item's default one. With RESERVA-APLICACAO "S" and an order number, the
// order is registered against it as RTN50240 does. An item without an active
// application gets 09036 and APLICACAO is left as it was.
#ifndef FABRICA_RTN_RTN50320_H_
#define FABRICA_RTN_RTN50320_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50320_PARAMETERS(X)                            \
  X(funcao, "FUNCAO", fab::Text<2>)                       \
  X(cod_item, "COD-ITEM", fab::Text<16>)                  \
  X(aplicacao, "APLICACAO", fab::Text<15>)                \
  X(num_op, "NUM-OP", fab::Digits<10>)                    \
  X(chave_aplicacao, "CHAVE-APLICACAO", fab::Text<15>)    \
  X(reserva_aplicacao, "RESERVA-APLICACAO", fab::Text<1>) \
  X(tipo_ordem, "TIPO-ORDEM", fab::Text<1>)               \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)       \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50320Params, RTN50320_PARAMETERS);

#endif  // FABRICA_RTN_RTN50320_H_
