// Parameters of SYSQLER ("PGMS\SYSQLER.DLL"), the database error reporter.
#ifndef FABRICA_SYS_SYSQLER_H_
#define FABRICA_SYS_SYSQLER_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define SYSQLER_PARAMETERS(X)                       \
  X(handle_comando, "HANDLE-COMANDO", fab::Binary4) \
  X(ambiente_odbc, "AMBIENTE-ODBC", fab::Binary4)   \
  X(conexao_odbc, "CONEXAO-ODBC", fab::Binary4)
FAB_DECLARE_PARAMETERS(SysqlerParams, SYSQLER_PARAMETERS);

#endif  // FABRICA_SYS_SYSQLER_H_
