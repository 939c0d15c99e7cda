// ADD61020: the link of a new order to the order it was created for
// (CPRAOPPA). An order has one parent: a link that exists already is kept
// (and a different parent reported), never written twice, since a failing
// INSERT would spoil the caller's transaction under PostgreSQL.
#include "app/add61020.h"

#include <string>

#include "frame/report.h"
#include "frame/sql_text.h"
#include "frame/statement_cycle.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<600> texto_sql;
  fab::Digits<10> aoppa_num_op_pai;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

std::int16_t Run(Add61020Params& p) {
  ws.status = 0;
  if (!p.num_op.IsNumeric() || !p.num_op_pai.IsNumeric() || p.num_op.Scaled() == 0 ||
      p.num_op_pai.Scaled() == 0 || p.num_op.View() == p.num_op_pai.View()) {
    fab::Report("ADD61020", "parent \"" + std::string(p.num_op_pai.View()) + "\" and order \"" +
                                std::string(p.num_op.View()) +
                                "\" must be two different order numbers; no link written");
    return -1;
  }
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  ws.texto_sql.Begin() << "SELECT AOPPA_NUM_OP_PAI FROM CPRAOPPA WHERE AOPPA_EMPRESA = "
                       << fab::Quoted(p.cod_empresa)
                       << " AND AOPPA_UNIDADE = " << fab::Quoted(p.cod_unidade)
                       << " AND AOPPA_NUM_OP = " << fab::Quoted(p.num_op);
  fab::Lookup lookup;
  {
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql, {fab::Col(ws.aoppa_num_op_pai)});
    lookup = cycle.FetchOne();
  }
  if (lookup == fab::Lookup::kFailed) return -1;
  if (lookup == fab::Lookup::kFound) {
    if (ws.aoppa_num_op_pai.View() != p.num_op_pai.View()) {
      fab::Report("ADD61020", "order " + std::string(p.num_op.View()) + " is linked to parent " +
                                  std::string(ws.aoppa_num_op_pai.View()) + " already; kept");
      return -1;
    }
    return 0;
  }
  ws.texto_sql.Begin() << "INSERT INTO CPRAOPPA (AOPPA_EMPRESA,AOPPA_UNIDADE,AOPPA_NUM_OP,"
                          "AOPPA_NUM_OP_PAI) VALUES ("
                       << fab::Quoted(p.cod_empresa) << "," << fab::Quoted(p.cod_unidade) << ","
                       << fab::Quoted(p.num_op) << "," << fab::Quoted(p.num_op_pai) << ")";
  fab::StatementCycle cycle(db, ws.handle_comando);
  return cycle.Execute(ws.texto_sql) ? 0 : -1;
}

}  // namespace

FAB_MODULE_ENTRY(ADD61020, Add61020Params, Run)
