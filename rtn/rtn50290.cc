// RTN50290: reads or stores a user's window settings.
//
// "A" (update) and "I" (insert) both store the 80 characters, whether or not
// a row exists already: a window that read no settings at start inserts, but
// another session of the same user may have inserted meanwhile, and settings
// must never be lost to a duplicate key.
#include "rtn/rtn50290.h"

#include <string>

#include "frame/base/report.h"
#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<1000> texto_sql;
  fab::Text<80> apref_preferencias;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

using fab::Lookup;

void KeyCondition(fab::SqlTextBuilder& sql, const Rtn50290Params& p) {
  sql << " WHERE APREF_MATRICULA = " << fab::Quoted(p.cod_usuario)
      << " AND APREF_PROGRAMA = " << fab::Quoted(p.pgm_proprio);
}

Lookup Read(fab::DbSession& db, const Rtn50290Params& p) {
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "SELECT APREF_PREFERENCIAS FROM GRLAPREF";
  KeyCondition(sql, p);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.apref_preferencias)});
  const Lookup lookup = cycle.FetchOne();
  cycle.Drop();
  fab::ReplaceNuls(ws.apref_preferencias.bytes, sizeof ws.apref_preferencias.bytes);
  return lookup;
}

bool Store(fab::DbSession& db, const Rtn50290Params& p, bool exists) {
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  if (exists) {
    sql << "UPDATE GRLAPREF SET APREF_PREFERENCIAS = " << fab::Quoted(p.area_preferencias);
    KeyCondition(sql, p);
  } else {
    sql << "INSERT INTO GRLAPREF (APREF_MATRICULA,APREF_PROGRAMA,APREF_PREFERENCIAS) VALUES ("
        << fab::Quoted(p.cod_usuario) << "," << fab::Quoted(p.pgm_proprio) << ","
        << fab::Quoted(p.area_preferencias) << ")";
  }
  fab::StatementCycle cycle(db, ws.handle_comando);
  return cycle.Execute(ws.texto_sql);
}

std::int16_t Run(Rtn50290Params& p) {
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  const bool read = p.funcao.IsBlank();
  if (!read && !p.funcao.Equals("A") && !p.funcao.Equals("I")) {
    ReportUnknownFunction("RTN50290", p.funcao);
    return 0;
  }
  const Lookup lookup = Read(db, p);
  if (lookup == Lookup::kFailed) {
    fab::SetMessage(p.cod_mensagem, kSettingsFailed);
  } else if (read) {
    if (lookup == Lookup::kFound) {
      p.area_preferencias = ws.apref_preferencias;
      fab::SetMessage(p.cod_mensagem, "00000");
    } else {
      fab::SetMessage(p.cod_mensagem, kSettingsNotFound);
    }
  } else {
    fab::SetMessage(p.cod_mensagem,
                    Store(db, p, lookup == Lookup::kFound) ? "00000" : kSettingsFailed);
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50290, Rtn50290Params, Run)
