// ADD61020: the link of a new order to the order it was created for
// (CPRAOPPA). An order has one parent: a link that exists already is kept
// (and a different parent reported), never written twice, since a failing
// INSERT would spoil the caller's transaction under PostgreSQL. Where the
// database can let an INSERT of an existing key do nothing (SQLite,
// PostgreSQL), the link is written first and the existing one read only
// when nothing was written; elsewhere it is read first.
#include "add/add61020.h"

#include <string>

#include <sql.h>

#include "frame/base/report.h"
#include "frame/db/dialect.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<600> texto_sql;
  fab::Digits<10> aoppa_num_op_pai;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

fab::Lookup ReadParent(fab::DbSession& db, const Add61020Params& p) {
  ws.texto_sql.Begin() << "SELECT AOPPA_NUM_OP_PAI FROM CPRAOPPA WHERE AOPPA_EMPRESA = "
                       << fab::Quoted(p.cod_empresa)
                       << " AND AOPPA_UNIDADE = " << fab::Quoted(p.cod_unidade)
                       << " AND AOPPA_NUM_OP = " << fab::Quoted(p.num_op);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.aoppa_num_op_pai)});
  return cycle.FetchOne();
}

enum class Written { kWritten, kNothing, kFailed };

// The INSERT that does nothing for an order linked already says so: the
// SQLite driver by answering SQL_NO_DATA, PostgreSQL by handing back no row
// (its driver answers an INSERT of no row as a success).
Written InsertLink(fab::DbSession& db, const Add61020Params& p, bool do_nothing_on_conflict) {
  const bool returning = do_nothing_on_conflict && p.tipo_sgbd.Equals("POSTGRESQL");
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "INSERT INTO CPRAOPPA (AOPPA_EMPRESA,AOPPA_UNIDADE,AOPPA_NUM_OP,AOPPA_NUM_OP_PAI) "
           "VALUES ("
        << fab::Quoted(p.cod_empresa) << "," << fab::Quoted(p.cod_unidade) << ","
        << fab::Quoted(p.num_op) << "," << fab::Quoted(p.num_op_pai) << ")";
    if (do_nothing_on_conflict) sql << " ON CONFLICT DO NOTHING";
    if (returning) sql << " RETURNING AOPPA_NUM_OP_PAI";
  }
  if (returning) {
    fab::StatementCycle cycle(db, ws.handle_comando,
                              fab::CycleRules{.execute_accepts_no_data = true});
    cycle.Open(ws.texto_sql, {fab::Col(ws.aoppa_num_op_pai)});
    if (cycle.execute_result() == SQL_NO_DATA) return Written::kNothing;
    switch (cycle.FetchOne()) {
      case fab::Lookup::kFound:
        return Written::kWritten;
      case fab::Lookup::kNotFound:
        return Written::kNothing;
      case fab::Lookup::kFailed:
        break;
    }
    return Written::kFailed;
  }
  fab::StatementCycle cycle(db, ws.handle_comando);
  if (!cycle.Execute(ws.texto_sql)) return Written::kFailed;
  return cycle.execute_result() == SQL_NO_DATA ? Written::kNothing : Written::kWritten;
}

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
  const bool keeps_existing_key = fab::UsesOnConflictDoNothing(p.tipo_sgbd);
  if (keeps_existing_key) {
    const Written written = InsertLink(db, p, /*do_nothing_on_conflict=*/true);
    if (written != Written::kNothing) return written == Written::kWritten ? 0 : -1;
  }
  switch (ReadParent(db, p)) {
    case fab::Lookup::kFailed:
      return -1;
    case fab::Lookup::kFound:
      if (ws.aoppa_num_op_pai.View() != p.num_op_pai.View()) {
        fab::Report("ADD61020", "order " + std::string(p.num_op.View()) + " is linked to parent " +
                                    std::string(ws.aoppa_num_op_pai.View()) + " already; kept");
        return -1;
      }
      return 0;
    case fab::Lookup::kNotFound:
      break;
  }
  if (keeps_existing_key) {
    fab::Report("ADD61020", "the link of order " + std::string(p.num_op.View()) +
                                " was neither written nor found; no link written");
    return -1;
  }
  return InsertLink(db, p, /*do_nothing_on_conflict=*/false) == Written::kWritten ? 0 : -1;
}

}  // namespace

FAB_MODULE_ENTRY(ADD61020, Add61020Params, Run)
