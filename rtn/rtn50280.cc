// RTN50280: the engineering data of an item revision, from ENGAIREV.
#include "rtn/rtn50280.h"

#include "frame/base/dates.h"
#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"

namespace {

// Character fields only: Run cleans the whole struct as one stretch of bytes, which would corrupt
// a binary member added here.
struct RevisionRow {
  fab::Text<2> airev_rev_fo;
  fab::Text<15> airev_codigo_fo_1;
  fab::Text<15> airev_codigo_fo_2;
  fab::Digits<8> airev_data_efe;
  fab::Digits<8> airev_data_lib;
  fab::Digits<8> airev_data_alt;
};

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<400> texto_sql;
  RevisionRow revisao;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

std::int16_t Run(Rtn50280Params& p) {
  // The status lives in static storage, so a value left by an earlier call has to be cleared
  // first.
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("4")) {
    RefuseUnknownFunction("RTN50280", p.funcao, p.cod_mensagem);
    return 0;
  }
  RevisionRow& r = ws.revisao;
  // Columns are matched to the row fields by position, so this list and the one given to Open must
  // change together.
  ws.texto_sql.Begin() << "SELECT AIREV_REV_FO,AIREV_CODIGO_FO_1,AIREV_CODIGO_FO_2,"
                          "AIREV_DATA_EFE,AIREV_DATA_LIB,AIREV_DATA_ALT FROM ENGAIREV WHERE "
                          "AIREV_COD_ITEM = "
                       << fab::Quoted(p.cod_item)
                       << " AND AIREV_REV_ITEM = " << fab::Quoted(p.revisao);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::Lookup lookup;
  {
    // The inner block ends the cycle's lifetime before the outcome is judged; the lookup result
    // and the row in ws remain.
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql, {fab::Col(r.airev_rev_fo), fab::Col(r.airev_codigo_fo_1),
                              fab::Col(r.airev_codigo_fo_2), fab::Col(r.airev_data_efe),
                              fab::Col(r.airev_data_lib), fab::Col(r.airev_data_alt)});
    lookup = cycle.FetchOne();
  }
  // A database failure returns -1, whereas an unknown function or a revision without data returns
  // 0 and is told apart only by its message.
  if (lookup == fab::Lookup::kFailed) {
    fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  // This comes before the blank tests and the copies, so that neither meets NUL bytes from the row
  // area.
  fab::ReplaceNuls(reinterpret_cast<char*>(&r), sizeof r);
  // One filled code is enough to pass: a row with only AIREV_CODIGO_FO_2 set is returned, its
  // other two codes blank.
  if (lookup == fab::Lookup::kNotFound ||
      (r.airev_rev_fo.IsBlank() && r.airev_codigo_fo_1.IsBlank() &&
       r.airev_codigo_fo_2.IsBlank())) {
    fab::SetMessage(p.cod_mensagem, kNoEngineeringData);
    return 0;
  }
  p.rev_fo = r.airev_rev_fo;
  p.codigo_fo_1 = r.airev_codigo_fo_1;
  p.codigo_fo_2 = r.airev_codigo_fo_2;
  // Dates go through a conversion instead of plain assignment because the output parameters carry
  // DDMMYYYY.
  fab::MoveDateColumn(r.airev_data_efe, p.data_efetiva);
  fab::MoveDateColumn(r.airev_data_lib, p.data_liberacao);
  fab::MoveDateColumn(r.airev_data_alt, p.data_alteracao);
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50280, Rtn50280Params, Run)
