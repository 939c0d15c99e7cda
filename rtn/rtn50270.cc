// RTN50270: five yes/no questions about the product structure, each one
// statement and one fetch. Only a negative answer (or, for function "3", a
// positive one) sets COD-MENSAGEM; the routine never clears it.
#include "rtn/rtn50270.h"

#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// One instance serves every call, so the handle, the row area and the status outlive a single Run.
struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<10000> texto_sql;
  fab::Text<16> aeste_cod_comp;  // the row area
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

std::int16_t Run(Rtn50270Params& p) {
  const char funcao = p.funcao.bytes[0];
  // Any other code, blank included, leaves before SQL is built, with COD-MENSAGEM as the caller
  // passed it. The switch below relies on this range: its default branch can only mean '5'.
  if (funcao < '1' || funcao > '5') return ws.status;

  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  // '1' to '3' look down from a product revision to its components and share one statement; '4'
  // and '5' look up from a component revision to the products using it.
  if (funcao <= '3') {
    sql << "SELECT AESTE_COD_COMP FROM ENGAESTE WHERE AESTE_COD_PRODUTO = "
        << fab::Quoted(p.cod_produto) << " AND AESTE_REV_PRODUTO = " << fab::Quoted(p.rev_produto);
  } else {
    sql << (funcao == '4' ? "SELECT AESTE_COD_COMP FROM ENGAESTE WHERE AESTE_COD_COMP = "
                          : "SELECT AESTE_COD_COMP FROM ENGAESTE,ENGAIREV WHERE AESTE_COD_COMP = ")
        << fab::Quoted(p.cod_componente)
        << " AND AESTE_REV_COMP = " << fab::Quoted(p.rev_componente);
    // The join is on the product side of the structure row, so the effective date tested belongs
    // to the product using the component, not to the component.
    if (funcao == '5') {
      sql << " AND AIREV_COD_ITEM = AESTE_COD_PRODUTO AND AIREV_REV_ITEM = AESTE_REV_PRODUTO AND "
             "AIREV_DATA_EFE <> '00000000'";
    }
  }

  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.aeste_cod_comp)});
  // One row settles the question. Without an ORDER BY, the component that '1' hands back is
  // whichever row the database delivers first.
  const bool found = cycle.Fetch();
  cycle.Drop();

  switch (funcao) {
    case '1':
      if (found)
        p.cod_componente = ws.aeste_cod_comp;
      else
        fab::SetMessage(p.cod_mensagem, kRtn50270NoComponents);
      break;
    case '2':
      if (!found) fab::SetMessage(p.cod_mensagem, kRtn50270MustHaveComponents);
      break;
    case '3':
      if (found) fab::SetMessage(p.cod_mensagem, kRtn50270MustNotHaveComponents);
      break;
    case '4':
      if (!found) fab::SetMessage(p.cod_mensagem, kRtn50270ComponentUnused);
      break;
    default:
      if (!found) fab::SetMessage(p.cod_mensagem, kRtn50270ComponentUnusedInEffective);
      break;
  }
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50270, Rtn50270Params, Run)
