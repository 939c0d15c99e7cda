// RTN50160 ("PGMS\RTN\RTN50160.DLL"): may an item with this document status
// be produced. Function "1" with the item's status (STS-DOCUM, as RTN50110
// returns it) looks it up in GRLASTDC and returns its inactive flag: a status
// not registered gets kRtn50160StatusNotRegistered, an inactive one
// kRtn50160StatusInactive. No company or unit: statuses serve all of them.
#ifndef FABRICA_RTN_RTN50160_H_
#define FABRICA_RTN_RTN50160_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50160_PARAMETERS(X)                      \
  X(funcao, "FUNCAO", fab::Text<1>)                 \
  X(ind_inativo, "IND-INATIVO", fab::Text<1>)       \
  X(sts_docum, "STS-DOCUM", fab::Text<2>)           \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  FAB_DATABASE_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50160Params, RTN50160_PARAMETERS);

inline constexpr const char* kRtn50160StatusNotRegistered = "09085";
inline constexpr const char* kRtn50160StatusInactive = "09086";

#endif  // FABRICA_RTN_RTN50160_H_
