// RTN50210 ("PGMS\RTN\RTN50210.DLL"): is an application valid for an item.
// Function "1": "00000" when ENGAAPLI holds the application for the item
// and it is active (IND-PADRAO, out, tells whether it is the item's default);
// otherwise 09035.
#ifndef FABRICA_RTN_RTN50210_H_
#define FABRICA_RTN_RTN50210_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50210_PARAMETERS(X)                      \
  X(funcao, "FUNCAO", fab::Text<1>)                 \
  X(cod_item, "COD-ITEM", fab::Text<16>)            \
  X(aplicacao, "APLICACAO", fab::Text<15>)          \
  X(ind_padrao, "IND-PADRAO", fab::Text<1>)         \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50210Params, RTN50210_PARAMETERS);

#endif  // FABRICA_RTN_RTN50210_H_
