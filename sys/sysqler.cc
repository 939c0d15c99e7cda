// SYSQLER, the database error reporter.
//
// Called with the statement handle field of the failing statement (zero when
// none could be allocated), the environment and the connection. Reports the
// driver's diagnostic on one line and returns non-zero, which is what ends
// the callers' fetch loops.
#include "sys/sysqler.h"

#include <string>

#include "frame/base/report.h"
#include "frame/db/odbc.h"

namespace {

std::int16_t Run(SysqlerParams& p) {
  std::string diagnostic = fab::odbc::Diagnostic(p.handle_comando, p.ambiente_odbc, p.conexao_odbc);
  if (diagnostic.empty())
    diagnostic = "database call failed without a diagnostic (invalid or closed handle)";
  fab::ReportFailure("SYSQLER", diagnostic);
  return -1;
}

}  // namespace

FAB_MODULE_ENTRY(SYSQLER, SysqlerParams, Run)
