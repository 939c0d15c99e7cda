// RTN50160: the inactive flag of a document status, from GRLASTDC. Only "S"
// marks a status inactive; the flag goes out as "S" or "N".
#include "rtn/rtn50160.h"

#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"

namespace {

// Reused from call to call, including the one-byte row field, so calls must not overlap.
struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<200> texto_sql;
  fab::Text<1> astdc_inativo;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

// The result is -1 only for a failed lookup. An unregistered or inactive status still returns 0
// and shows only in cod_mensagem. ind_inativo is written only when a row was found.
std::int16_t Run(Rtn50160Params& p) {
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("1")) {
    RefuseUnknownFunction("RTN50160", p.funcao, p.cod_mensagem);
    return 0;
  }
  ws.texto_sql.Begin() << "SELECT ASTDC_INATIVO FROM GRLASTDC WHERE ASTDC_CODIGO = "
                       << fab::Quoted(p.sts_docum);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::Lookup lookup;
  {
    // The block ends the cycle before the result is examined; the fetched byte stays in ws.
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql, {fab::Col(ws.astdc_inativo)});
    lookup = cycle.FetchOne();
  }
  if (lookup == fab::Lookup::kFailed) {
    fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  if (lookup == fab::Lookup::kNotFound) {
    fab::SetMessage(p.cod_mensagem, kRtn50160StatusNotRegistered);
    return 0;
  }
  // An exact match on one byte: a blank or a lower-case "s" counts as active and goes out as "N".
  const bool inativo = ws.astdc_inativo.bytes[0] == 'S';
  p.ind_inativo.Set(inativo ? "S" : "N");
  if (inativo) fab::SetMessage(p.cod_mensagem, kRtn50160StatusInactive);
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50160, Rtn50160Params, Run)
