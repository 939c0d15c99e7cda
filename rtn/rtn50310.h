// RTN50310 ("PGMS\RTN\RTN50310.DLL"): a user's permission flags in the
// company and unit, eleven characters kept in GRLAPERM. Function "2" returns
// them one by one ("S" allowed, "N" not); the sixth allows generating
// production orders. A user without a row gets kRtn50310UserNotRegistered and
// the flags are left as they were.
#ifndef FABRICA_RTN_RTN50310_H_
#define FABRICA_RTN_RTN50310_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50310_PARAMETERS(X)                        \
  X(funcao, "FUNCAO", fab::Text<1>)                   \
  X(cod_usuario, "COD-USUARIO", fab::Text<15>)        \
  X(perm_consulta, "PERM-CONSULTA", fab::Text<1>)     \
  X(perm_inclusao, "PERM-INCLUSAO", fab::Text<1>)     \
  X(perm_alteracao, "PERM-ALTERACAO", fab::Text<1>)   \
  X(perm_exclusao, "PERM-EXCLUSAO", fab::Text<1>)     \
  X(perm_impressao, "PERM-IMPRESSAO", fab::Text<1>)   \
  X(perm_gera_op, "PERM-GERA-OP", fab::Text<1>)       \
  X(perm_libera_op, "PERM-LIBERA-OP", fab::Text<1>)   \
  X(perm_encerra_op, "PERM-ENCERRA-OP", fab::Text<1>) \
  X(perm_reprograma, "PERM-REPROGRAMA", fab::Text<1>) \
  X(perm_parametros, "PERM-PARAMETROS", fab::Text<1>) \
  X(perm_administra, "PERM-ADMINISTRA", fab::Text<1>) \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)   \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50310Params, RTN50310_PARAMETERS);
static_assert(Rtn50310Params::kCount == 19);

// The user has no permissions registered in the company and unit.
inline constexpr const char* kRtn50310UserNotRegistered = "09082";

#endif  // FABRICA_RTN_RTN50310_H_
