// RTN50140: is an item revision valid for production, from ENGAIREV. A
// revision is effective when its effective date is on or before today (the
// system clock); one without an effective date never is. A registered
// revision's data goes out even when it is not effective yet, with a note
// that says from when it is.
#include "rtn/rtn50140.h"

#include <string>

#include "frame/base/clock.h"
#include "frame/base/dates.h"
#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"

namespace {

struct RevisionRow {
  fab::Digits<8> airev_data_efe;
  fab::Digits<8> airev_data_lib;
  fab::Text<15> airev_codigo_fo_1;
  fab::Text<15> airev_codigo_fo_2;
};

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<300> texto_sql;
  RevisionRow revisao;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

// A date column left NULL reads as zeros.
bool HasDate(const fab::Digits<8>& ymd) {
  return ymd.IsNumeric() && ymd.Scaled() != 0;
}

// A YYYYMMDD column holding a date, as people read it.
std::string Shown(const fab::Digits<8>& ymd) {
  return fab::DataMostrada(fab::DataCivil::DeYmd(static_cast<std::uint32_t>(ymd.Scaled())));
}

std::string Note(const fab::Text<2>& revisao, const RevisionRow& r, bool efetiva) {
  std::string note = "REVISAO " + std::string(revisao.Trimmed());
  if (!HasDate(r.airev_data_efe)) return note + " SEM DATA EFETIVA";
  if (!efetiva) return note + " EFETIVA A PARTIR DE " + Shown(r.airev_data_efe);
  note += " EFETIVA DESDE " + Shown(r.airev_data_efe);
  if (!HasDate(r.airev_data_lib)) return note + ", SEM LIBERACAO";
  return note + ", LIBERADA EM " + Shown(r.airev_data_lib);
}

std::int16_t Run(Rtn50140Params& p) {
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("6")) {
    RefuseUnknownFunction("RTN50140", p.funcao, p.cod_mensagem);
    return 0;
  }
  RevisionRow& r = ws.revisao;
  ws.texto_sql.Begin() << "SELECT AIREV_DATA_EFE,AIREV_DATA_LIB,AIREV_CODIGO_FO_1,"
                          "AIREV_CODIGO_FO_2 FROM ENGAIREV WHERE AIREV_COD_ITEM = "
                       << fab::Quoted(p.cod_item)
                       << " AND AIREV_REV_ITEM = " << fab::Quoted(p.revisao);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::Lookup lookup;
  {
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql, {fab::Col(r.airev_data_efe), fab::Col(r.airev_data_lib),
                              fab::Col(r.airev_codigo_fo_1), fab::Col(r.airev_codigo_fo_2)});
    lookup = cycle.FetchOne();
  }
  if (lookup == fab::Lookup::kFailed) {
    fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  if (lookup == fab::Lookup::kNotFound) {
    fab::SetMessage(p.cod_mensagem, kRtn50140RevisionNotRegistered);
    return 0;
  }
  fab::ReplaceNuls(reinterpret_cast<char*>(&r), sizeof r);
  const bool efetiva =
      HasDate(r.airev_data_efe) && r.airev_data_efe.View() <= fab::ClockNow().Date();
  fab::MoveDateColumn(r.airev_data_efe, p.data_efetiva);
  fab::MoveDateColumn(r.airev_data_lib, p.data_liberacao);
  p.codigo_fo_1 = r.airev_codigo_fo_1;
  p.codigo_fo_2 = r.airev_codigo_fo_2;
  p.observacao.Set(Note(p.revisao, r, efetiva));
  if (!efetiva) fab::SetMessage(p.cod_mensagem, kRtn50140RevisionNotEffective);
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50140, Rtn50140Params, Run)
