// RTN50360 ("PGMS\RTN\RTN50360.DLL"): registers a record lock in GRLALOCK.
// Function "1" with a mode ("M"): the record of a table, by its 80-character
// key, is locked for the user and program. A record that anyone holds locked
// already gets 09031 and no second row.
#ifndef FABRICA_RTN_RTN50360_H_
#define FABRICA_RTN_RTN50360_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50360_PARAMETERS(X)                       \
  X(funcao, "FUNCAO", fab::Text<1>)                  \
  X(modo, "MODO", fab::Text<1>)                      \
  X(matricula, "MATRICULA", fab::Text<15>)           \
  X(programa, "PROGRAMA", fab::Text<8>)              \
  X(nome_arquivo, "NOME-ARQUIVO", fab::Text<8>)      \
  X(chave_registro, "CHAVE-REGISTRO", fab::Text<80>) \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)  \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50360Params, RTN50360_PARAMETERS);

#endif  // FABRICA_RTN_RTN50360_H_
