// RTN50120: an item's data in the company and unit (ENGAITDT) and the kind
// of its origin (GRLAPROC).
#include "rtn/rtn50120.h"

#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"

namespace {

// ReadItem cleans this struct as raw bytes, so it must hold text fields only.
struct ItemRow {
  fab::Text<1> aitdt_procedencia;
  fab::Text<15> aitdt_cod_desenho;
  fab::Text<2> aitdt_rev_atual;
};

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<400> texto_sql;
  ItemRow item;
  fab::Text<1> aproc_tipo;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

// Leaves the row in ws.item, where ReadOriginKind picks up its key; the cycle ends on return,
// which frees the shared handle's next use for that second read.
fab::Lookup ReadItem(fab::DbSession& db, const Rtn50120Params& p) {
  ItemRow& r = ws.item;
  ws.texto_sql.Begin() << "SELECT AITDT_PROCEDENCIA,AITDT_COD_DESENHO,AITDT_REV_ATUAL FROM "
                          "ENGAITDT WHERE AITDT_EMPRESA = "
                       << fab::Quoted(p.cod_empresa)
                       << " AND AITDT_UNIDADE = " << fab::Quoted(p.cod_unidade)
                       << " AND AITDT_COD_ITEM = " << fab::Quoted(p.cod_item);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(r.aitdt_procedencia), fab::Col(r.aitdt_cod_desenho),
                            fab::Col(r.aitdt_rev_atual)});
  const fab::Lookup lookup = cycle.FetchOne();
  // Must come before ReadOriginKind, which quotes aitdt_procedencia into its own SQL text.
  fab::ReplaceNuls(reinterpret_cast<char*>(&r), sizeof r);
  return lookup;
}

// Needs a ReadItem that found its row, since the origin code is taken from ws.item and not from a
// parameter.
fab::Lookup ReadOriginKind(fab::DbSession& db) {
  ws.texto_sql.Begin() << "SELECT APROC_TIPO FROM GRLAPROC WHERE APROC_CODIGO = "
                       << fab::Quoted(ws.item.aitdt_procedencia);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.aproc_tipo)});
  const fab::Lookup lookup = cycle.FetchOne();
  fab::ReplaceNuls(ws.aproc_tipo.bytes, sizeof ws.aproc_tipo.bytes);
  return lookup;
}

std::int16_t Run(Rtn50120Params& p) {
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("1")) {
    RefuseUnknownFunction("RTN50120", p.funcao, p.cod_mensagem);
    return 0;
  }
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::Lookup lookup = ReadItem(db, p);
  // The second read runs only for an item that exists; otherwise the first outcome goes straight
  // to the checks below.
  if (lookup == fab::Lookup::kFound) {
    ws.aproc_tipo.Set("");
    const fab::Lookup origin = ReadOriginKind(db);
    // A failure here replaces the found result, so the whole call reports a database failure
    // although the item was read.
    if (origin == fab::Lookup::kFailed) lookup = origin;
    // An origin code without a GRLAPROC row is no error: the item's data still goes out, with the
    // kind cleared again after ReplaceNuls has worked on the field.
    if (origin == fab::Lookup::kNotFound) ws.aproc_tipo.Set("");
  }
  if (lookup == fab::Lookup::kNotFound) {
    fab::SetMessage(p.cod_mensagem, kItemNotFound);
    return 0;
  }
  if (lookup == fab::Lookup::kFailed) {
    fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  // Outputs are set only after both reads have been judged, so a call that ends early never hands
  // back half of the data.
  p.procedencia = ws.item.aitdt_procedencia;
  p.cod_desenho = ws.item.aitdt_cod_desenho;
  p.rev_atual = ws.item.aitdt_rev_atual;
  p.tipo_proc = ws.aproc_tipo;
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50120, Rtn50120Params, Run)
