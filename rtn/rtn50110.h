// RTN50110 ("PGMS\RTN\RTN50110.DLL"): description, unit and document status
// of an item from ENGAITCD. Function "1". An item not registered gets 09034
// and the output fields are left as they were.
#ifndef FABRICA_RTN_RTN50110_H_
#define FABRICA_RTN_RTN50110_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50110_PARAMETERS(X)                      \
  X(funcao, "FUNCAO", fab::Text<1>)                 \
  X(cod_item, "COD-ITEM", fab::Text<16>)            \
  X(descricao, "DESCRICAO", fab::Text<55>)          \
  X(unid_medida, "UNID-MEDIDA", fab::Text<4>)       \
  X(sts_docum, "STS-DOCUM", fab::Text<2>)           \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50110Params, RTN50110_PARAMETERS);

#endif  // FABRICA_RTN_RTN50110_H_
