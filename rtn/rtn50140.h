// RTN50140 ("PGMS\RTN\RTN50140.DLL"): is a revision of an item valid for
// production, from ENGAIREV. Function "6": the revision must be registered
// (kRtn50140RevisionNotRegistered) and effective by today
// (kRtn50140RevisionNotEffective); its effective and release dates
// (DDMMYYYY, zeros where it has none), its two engineering codes and its note
// are returned.
#ifndef FABRICA_RTN_RTN50140_H_
#define FABRICA_RTN_RTN50140_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50140_PARAMETERS(X)                        \
  X(funcao, "FUNCAO", fab::Text<1>)                   \
  X(cod_item, "COD-ITEM", fab::Text<16>)              \
  X(revisao, "REVISAO", fab::Text<2>)                 \
  X(data_efetiva, "DATA-EFETIVA", fab::Digits<8>)     \
  X(data_liberacao, "DATA-LIBERACAO", fab::Digits<8>) \
  X(codigo_fo_1, "CODIGO-FO-1", fab::Text<15>)        \
  X(codigo_fo_2, "CODIGO-FO-2", fab::Text<15>)        \
  X(observacao, "OBSERVACAO", fab::Text<80>)          \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)   \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50140Params, RTN50140_PARAMETERS);

inline constexpr const char* kRtn50140RevisionNotRegistered = "09087";
inline constexpr const char* kRtn50140RevisionNotEffective = "09088";

#endif  // FABRICA_RTN_RTN50140_H_
