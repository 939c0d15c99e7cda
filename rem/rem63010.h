// REM63010 ("PGMS\REM\REM63010.DLL"): releases record locks of the lock table
// GRLALOCK. Function "1": the user's locks under a program (at window exit,
// table and key blank); function "2": those on one table. A table or key that
// is not blank narrows either function to it.
#ifndef FABRICA_REM_REM63010_H_
#define FABRICA_REM_REM63010_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define REM63010_PARAMETERS(X)                        \
  X(funcao_bloqueio, "FUNCAO-BLOQUEIO", fab::Text<1>) \
  X(cod_usuario, "COD-USUARIO", fab::Text<15>)        \
  X(pgm_proprio, "PGM-PROPRIO", fab::Text<8>)         \
  X(nome_tabela, "NOME-TABELA", fab::Text<8>)         \
  X(chave_registro, "CHAVE-REGISTRO", fab::Text<80>)  \
  FAB_DATABASE_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rem63010Params, REM63010_PARAMETERS);

#endif  // FABRICA_REM_REM63010_H_
