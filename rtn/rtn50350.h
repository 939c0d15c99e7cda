// RTN50350 ("PGMS\RTN\RTN50350.DLL"): session data. Function "C": the
// session user (USUARIO-SESSAO), the user under whom this session writes
// locks: COD-USUARIO when the caller gives it, otherwise the operating-system
// user, upper case, cut to 15 characters. No database access and no message
// code; the other fields are left as they were.
#ifndef FABRICA_RTN_RTN50350_H_
#define FABRICA_RTN_RTN50350_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50350_PARAMETERS(X)                       \
  X(funcao, "FUNCAO", fab::Text<1>)                  \
  X(ind_sessao, "IND-SESSAO", fab::Text<1>)          \
  X(cod_usuario, "COD-USUARIO", fab::Text<15>)       \
  X(cod_estacao, "COD-ESTACAO", fab::Text<15>)       \
  X(texto_sessao, "TEXTO-SESSAO", fab::Text<100>)    \
  X(usuario_sessao, "USUARIO-SESSAO", fab::Text<15>) \
  X(cod_empresa, "COD-EMPRESA", fab::Text<2>)        \
  X(cod_unidade, "COD-UNIDADE", fab::Text<8>)        \
  X(tipo_sgbd, "TIPO-SGBD", fab::Text<15>)           \
  X(id_sessao, "ID-SESSAO", fab::Binary4)            \
  X(ambiente_odbc, "AMBIENTE-ODBC", fab::Binary4)    \
  X(conexao_odbc, "CONEXAO-ODBC", fab::Binary4)
FAB_DECLARE_PARAMETERS(Rtn50350Params, RTN50350_PARAMETERS);

#endif  // FABRICA_RTN_RTN50350_H_
