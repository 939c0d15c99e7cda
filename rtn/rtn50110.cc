// RTN50110: description, unit of measure and document status of an item,
// from the item master ENGAITCD.
#include "rtn/rtn50110.h"

#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"

namespace {

// Keep this to text fields: Run passes the whole struct to ReplaceNuls as raw bytes, which would
// alter a binary member.
struct ItemRow {
  fab::Text<55> aitcd_descricao;
  fab::Text<4> aitcd_unid_medida;
  fab::Text<2> aitcd_sts_docum;
};

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<300> texto_sql;
  ItemRow item;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

// Shared by successive calls, so the item row can still hold an earlier item until a fetch
// replaces it.
ProgramStorage ws;

std::int16_t Run(Rtn50110Params& p) {
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("1")) {
    RefuseUnknownFunction("RTN50110", p.funcao, p.cod_mensagem);
    return 0;
  }
  ItemRow& r = ws.item;
  ws.texto_sql.Begin()
      << "SELECT AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AITCD_STS_DOCUM FROM ENGAITCD WHERE "
         "AITCD_COD_ITEM = "
      << fab::Quoted(p.cod_item);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  // Declared outside the block so that the result outlives the cycle, which ends before the
  // outcome is judged.
  fab::Lookup lookup;
  {
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql, {fab::Col(r.aitcd_descricao), fab::Col(r.aitcd_unid_medida),
                              fab::Col(r.aitcd_sts_docum)});
    lookup = cycle.FetchOne();
  }
  if (lookup == fab::Lookup::kNotFound) {
    fab::SetMessage(p.cod_mensagem, kItemNotFound);
    return 0;
  }
  // Unlike an unknown function or a missing item, which return 0 with a message, a failed
  // statement also returns -1.
  if (lookup == fab::Lookup::kFailed) {
    fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  fab::ReplaceNuls(reinterpret_cast<char*>(&r), sizeof r);
  // The output fields are written only here, so a failed read leaves them untouched as well.
  p.descricao = r.aitcd_descricao;
  p.unid_medida = r.aitcd_unid_medida;
  p.sts_docum = r.aitcd_sts_docum;
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50110, Rtn50110Params, Run)
