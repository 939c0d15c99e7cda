// SYSLICE ("PGMS\SYSLICE.DLL"): the database's expression for a slice of a
// character column: NOME-COLUNA from position INICIO for TAMANHO characters
// (4 digits each, "0001", "0010"), written left-aligned into EXPRESSAO.
//   "SQLSERVER", "SYBASESRV", "SYBASEANY"   SUBSTRING(c,s,l)
//   "POSTGRESQL"                            SUBSTRING(c FROM s FOR l)
//   any other (SQLite and the older kinds)  substr(c,s,l)
// A column name other than letters, digits, "_" and ".", a start or length
// that is not 4 digits or is zero, or an
// expression longer than 52 characters gets EXPRESSAO blank and a report.
#ifndef FABRICA_SYS_SYSLICE_H_
#define FABRICA_SYS_SYSLICE_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define SYSLICE_PARAMETERS(X)                  \
  X(tipo_sgbd, "TIPO-SGBD", fab::Text<15>)     \
  X(expressao, "EXPRESSAO", fab::Text<52>)     \
  X(nome_coluna, "NOME-COLUNA", fab::Text<30>) \
  X(inicio, "INICIO", fab::Digits<4>)          \
  X(tamanho, "TAMANHO", fab::Digits<4>)
FAB_DECLARE_PARAMETERS(SysliceParams, SYSLICE_PARAMETERS);

#endif  // FABRICA_SYS_SYSLICE_H_
