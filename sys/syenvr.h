// Parameters of SYENVR ("PGMS\SYENVR.DLL"), the file error reporter: the name
// of the file (or table) being accessed, its two-character file status, the
// environment handle, and a binary field that is always zero.
#ifndef FABRICA_SYS_SYENVR_H_
#define FABRICA_SYS_SYENVR_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define SYENVR_PARAMETERS(X)                      \
  X(nome_arq_erro, "NOME-ARQ-ERRO", fab::Text<8>) \
  X(status_arq, "STATUS-ARQ", fab::Text<2>)       \
  X(ambiente_odbc, "AMBIENTE-ODBC", fab::Binary4) \
  X(reservado, "RESERVADO", fab::Binary4)
FAB_DECLARE_PARAMETERS(SyenvrParams, SYENVR_PARAMETERS);

#endif  // FABRICA_SYS_SYENVR_H_
