// CHG62010: a new quantity to manufacture for an order, with its allocations
// scaled by new / old quantity and rounded to 3 decimals in the database.
// An order whose old quantity is zero keeps its allocations (nothing to
// scale from) and is reported. Nothing here commits: the caller brackets it.
#include "chg/chg62010.h"

#include <cstdint>
#include <string>

#include "frame/base/numbers.h"
#include "frame/base/report.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// Kept in one static object that outlives the call: the handle, the SQL text area and the fetched
// quantity are reused by every call, so two calls must not overlap.
struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<600> texto_sql;
  fab::Text<20> aopsf_qtd_fabricar;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

// Starts with a blank, so callers end their text without one. The prefix picks the table's
// columns: "AALOC" gives AALOC_EMPRESA, AALOC_UNIDADE and AALOC_NUM_OP.
void OrderKey(fab::SqlTextBuilder& sql, const Chg62010Params& p, const char* prefix) {
  sql << " WHERE " << prefix << "_EMPRESA = " << fab::Quoted(p.cod_empresa) << " AND " << prefix
      << "_UNIDADE = " << fab::Quoted(p.cod_unidade) << " AND " << prefix
      << "_NUM_OP = " << fab::Quoted(p.num_op);
}

// Reads the old quantity before overwriting it, because the scaling needs both. Returns 0 when
// done and -1 otherwise; if the last update fails, the order's new quantity already stands in the
// caller's transaction, and undoing it is up to the caller.
std::int16_t Run(Chg62010Params& p) {
  ws.status = 0;
  // Checked before any SQL is built, so a bad quantity leaves the database untouched.
  if (!p.qtd_fabricar.IsNumeric()) {
    fab::Report("CHG62010", "quantity \"" + std::string(p.qtd_fabricar.View()) +
                                "\" is not 11 digits; order " + std::string(p.num_op.View()) +
                                " not changed");
    return -1;
  }
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "SELECT AOPSF_QTD_FABRICAR FROM CPRAOPSF";
    OrderKey(sql, p, "AOPSF");
  }
  fab::Lookup lookup;
  {
    // This cycle ends with its block, before the updates below use the same handle.
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql, {fab::Col(ws.aopsf_qtd_fabricar)});
    lookup = cycle.FetchOne();
  }
  if (lookup == fab::Lookup::kFailed) return -1;
  if (lookup == fab::Lookup::kNotFound) {
    fab::Report("CHG62010", "order " + std::string(p.num_op.View()) + " not found; not changed");
    return -1;
  }
  std::int64_t old_scaled = 0;
  fab::ParseNumberText(ws.aopsf_qtd_fabricar.View(), &old_scaled);
  fab::Digits<11, 3> anterior;
  fab::MoveNumber(old_scaled, anterior);

  const std::string nova = fab::DecimalText(p.qtd_fabricar.View(), 3);
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "UPDATE CPRAOPSF SET AOPSF_QTD_FABRICAR = " << fab::QuotedValue{nova};
    OrderKey(sql, p, "AOPSF");
    fab::StatementCycle cycle(db, ws.handle_comando);
    if (!cycle.Execute(ws.texto_sql)) return -1;
  }
  // Guards the division below. The new quantity is already written by now, so this counts as
  // success.
  if (anterior.Scaled() == 0) {
    fab::Report("CHG62010", "order " + std::string(p.num_op.View()) +
                                " had quantity zero; its allocations are not scaled");
    return 0;
  }
  const std::string velha = fab::DecimalText(anterior.View(), 3);
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    // Multiplies first and rounds once, on the final figure: going from 10.000 to 15.000, an
    // allocation of 2.500 becomes 2.500 * 15 / 10 = 3.750.
    sql << "UPDATE ADMAALOC SET AALOC_QTD_REQ = ROUND(AALOC_QTD_REQ * " << fab::QuotedValue{nova}
        << " / " << fab::QuotedValue{velha} << ", 3)";
    OrderKey(sql, p, "AALOC");
  }
  fab::StatementCycle cycle(db, ws.handle_comando);
  return cycle.Execute(ws.texto_sql) ? 0 : -1;
}

}  // namespace

FAB_MODULE_ENTRY(CHG62010, Chg62010Params, Run)
