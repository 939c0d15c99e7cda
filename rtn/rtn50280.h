// RTN50280 ("PGMS\RTN\RTN50280.DLL"): engineering data of an item revision.
// Function "4": the revision's engineering codes (REV-FO, CODIGO-FO-1,
// CODIGO-FO-2) and dates (effective, release, last change; DDMMYYYY, zeros
// where the revision has none) from ENGAIREV. A revision that is not
// registered, or has no engineering code at all, gets 09033 and leaves the
// output fields untouched.
#ifndef FABRICA_RTN_RTN50280_H_
#define FABRICA_RTN_RTN50280_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50280_PARAMETERS(X)                        \
  X(funcao, "FUNCAO", fab::Text<1>)                   \
  X(cod_item, "COD-ITEM", fab::Text<16>)              \
  X(revisao, "REVISAO", fab::Text<2>)                 \
  X(rev_fo, "REV-FO", fab::Text<2>)                   \
  X(codigo_fo_1, "CODIGO-FO-1", fab::Text<15>)        \
  X(codigo_fo_2, "CODIGO-FO-2", fab::Text<15>)        \
  X(data_efetiva, "DATA-EFETIVA", fab::Digits<8>)     \
  X(data_liberacao, "DATA-LIBERACAO", fab::Digits<8>) \
  X(data_alteracao, "DATA-ALTERACAO", fab::Digits<8>) \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)   \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50280Params, RTN50280_PARAMETERS);

#endif  // FABRICA_RTN_RTN50280_H_
