// REM63010: releases the user's record locks under a program. Nothing is read
// back; a refused call is reported and changes nothing.
#include "rem/rem63010.h"

#include <string>

#include "frame/base/report.h"
#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<1000> texto_sql;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

std::int16_t Run(Rem63010Params& p) {
  const bool per_program = p.funcao_bloqueio.Equals("1");
  const bool per_table = p.funcao_bloqueio.Equals("2");
  if (!per_program && !per_table) {
    ReportUnknownFunction("REM63010", p.funcao_bloqueio, "no lock released");
    return 0;
  }
  // Function "2" without a table would release every lock of the program.
  if (per_table && p.nome_tabela.IsBlank()) {
    fab::Report("REM63010", "function 2 needs a table name; no lock released");
    return 0;
  }
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = " << fab::Quoted(p.cod_usuario)
      << " AND ALOCK_PROGRAMA = " << fab::Quoted(p.pgm_proprio);
  if (!p.nome_tabela.IsBlank()) sql << " AND ALOCK_ARQUIVO = " << fab::Quoted(p.nome_tabela);
  if (!p.chave_registro.IsBlank())
    sql << " AND ALOCK_CHAVE_ARQ = " << fab::Quoted(p.chave_registro);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Execute(ws.texto_sql);
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(REM63010, Rem63010Params, Run)
