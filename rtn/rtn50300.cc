// RTN50300: the latest confirmed receipt line of an item with ICMS tax
// substitution, as the reference for that item's substitution amounts. When
// there is none, the five result fields keep what the caller put in them.
#include "rtn/rtn50300.h"

#include "frame/db/number_column.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

struct RowArea {
  fab::Text<16> anrmi_cod_item;
  fab::Text<13> anrmi_qtd_recebida;
  fab::Text<14> anrmi_base_subt;
  fab::Text<14> anrmi_valor_icm;
  fab::Text<14> anrmi_valor_subt;
  fab::Text<6> anrmi_perc_subt;
};

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<10000> texto_sql;
  RowArea row;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  fab::CallSite syauxd01{"PGMS\\SYAUXD01.DLL"};
};

ProgramStorage ws;

std::int16_t Run(Rtn50300Params& p) {
  // No message until something fails.
  fab::SetMessage(p.cod_mensagem, "00000");

  // Only function "1" reads.
  if (p.funcao.bytes[0] != '1') return ws.status;
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "SELECT ANRMI_COD_ITEM,ANRMI_QTD_RECEBIDA,ANRMI_BASE_SUBT,ANRMI_VALOR_ICM,"
         "ANRMI_VALOR_SUBT,ANRMI_PERC_SUBT FROM ADMANRMI WHERE ANRMI_EMPRESA = "
      << fab::Quoted(p.cod_empresa) << " AND ANRMI_UNIDADE = " << fab::Quoted(p.cod_unidade)
      << " AND ANRMI_COD_ITEM = " << fab::Quoted(p.cod_item)
      << " AND ANRMI_DATA_CONF <> '00000000' AND ANRMI_QTD_ACEITA <> 0 AND ANRMI_VALOR_SUBT <> 0 "
         "ORDER BY ANRMI_DATA_CONF DESC";
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::StatementCycle cycle(db, ws.handle_comando);
  RowArea& r = ws.row;
  cycle.Open(ws.texto_sql, {fab::Col(r.anrmi_cod_item), fab::Col(r.anrmi_qtd_recebida),
                            fab::Col(r.anrmi_base_subt), fab::Col(r.anrmi_valor_icm),
                            fab::Col(r.anrmi_valor_subt), fab::Col(r.anrmi_perc_subt)});

  // A percentage of 100 or more loses its high digit, as a move does.
  if (cycle.Fetch()) {
    fab::ConvertNumberColumn(ws.syauxd01, r.anrmi_qtd_recebida, p.qtd_recebida);
    fab::ConvertNumberColumn(ws.syauxd01, r.anrmi_base_subt, p.base_subt);
    fab::ConvertNumberColumn(ws.syauxd01, r.anrmi_valor_icm, p.valor_icm);
    fab::ConvertNumberColumn(ws.syauxd01, r.anrmi_valor_subt, p.valor_subt);
    fab::ConvertNumberColumn(ws.syauxd01, r.anrmi_perc_subt, p.perc_subt);
  }

  // The statement is done.
  cycle.Drop();
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50300, Rtn50300Params, Run)
