// RTN50340: the two texts of a stock location, from ADMALOCA.
#include "rtn/rtn50340.h"

#include <string>

#include "frame/base/report.h"
#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// Run binds these fields in the order of the SELECT list and then cleans the struct as one run of
// characters, so a new column needs its place in both lists and has to be character data.
struct LocationRow {
  fab::Text<20> aloca_descricao;
  fab::Text<20> aloca_area;
};

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<300> texto_sql;
  LocationRow local;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

// The outputs this reader does not keep.
void ResetOtherOutputs(Rtn50340Params& p) {
  for (fab::Text<1>* flag : {&p.indicador_1, &p.indicador_2, &p.indicador_3, &p.indicador_4,
                             &p.indicador_5, &p.indicador_6, &p.indicador_7})
    flag->Fill(' ');
  p.codigo_1.SetZero();
  p.codigo_2.SetZero();
  p.quantidade_1.SetZero();
  p.quantidade_2.SetZero();
  p.quantidade_3.SetZero();
}

std::int16_t Run(Rtn50340Params& p) {
  // ws outlives the call, so the status of an earlier call would still be here.
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("1")) {
    RefuseUnknownFunction("RTN50340", p.funcao, p.cod_mensagem, kLocationUnknownFunction);
    return 0;
  }
  LocationRow& r = ws.local;
  ws.texto_sql.Begin() << "SELECT ALOCA_DESCRICAO,ALOCA_AREA FROM ADMALOCA WHERE ALOCA_EMPRESA = "
                       << fab::Quoted(p.cod_empresa)
                       << " AND ALOCA_UNIDADE = " << fab::Quoted(p.cod_unidade)
                       << " AND ALOCA_LOCALIZACAO = " << fab::Quoted(p.localizacao);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::Lookup lookup;
  {
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql, {fab::Col(r.aloca_descricao), fab::Col(r.aloca_area)});
    lookup = cycle.FetchOne();
  }
  // Both refusals return before any output text is assigned, so the caller's fields keep what they
  // held and the message code alone tells the outcome.
  if (lookup != fab::Lookup::kFound) {
    fab::SetMessage(p.cod_mensagem,
                    lookup == fab::Lookup::kNotFound ? kLocationNotFound : kLocationReadFailed);
    return 0;
  }
  // One sweep over the struct's bytes covers both columns, and it has to come before the copies
  // below, or NULs from the database would reach the caller.
  fab::ReplaceNuls(reinterpret_cast<char*>(&r), sizeof r);
  p.texto_local_1 = r.aloca_descricao;
  p.texto_local_2 = r.aloca_area;
  ResetOtherOutputs(p);
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50340, Rtn50340Params, Run)
