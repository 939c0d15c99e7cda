// RTN50360: registers a record lock in GRLALOCK, with mode, date and time.
// A record is locked once: when any user or program holds it already, the
// call gets 09031 and writes nothing (the lock register is also read by
// RTN50330, which must find each order under one user and program only).
#include "rtn/rtn50360.h"

#include <sql.h>

#include "frame/base/clock.h"
#include "frame/base/report.h"
#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<800> texto_sql;
  fab::Text<15> alock_matricula;
  fab::Text<8> alock_data;
  fab::Text<6> alock_hora;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

void RecordCondition(fab::SqlTextBuilder& sql, const Rtn50360Params& p) {
  sql << " WHERE ALOCK_ARQUIVO = " << fab::Quoted(p.nome_arquivo)
      << " AND ALOCK_CHAVE_ARQ = " << fab::Quoted(p.chave_registro);
}

// Whoever holds the record: found, not found, or the read failed.
fab::Lookup ReadHolder(fab::DbSession& db, const Rtn50360Params& p) {
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "SELECT ALOCK_MATRICULA FROM GRLALOCK";
    RecordCondition(sql, p);
  }
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.alock_matricula)});
  return cycle.FetchOne();
}

// The answer when the lock was not taken: held by someone, or a failure.
std::int16_t Refuse(Rtn50360Params& p, fab::Lookup holder) {
  if (holder == fab::Lookup::kFound) {
    fab::SetMessage(p.cod_mensagem, kLockHeld);
    return 0;
  }
  fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
  return -1;
}

std::int16_t Run(Rtn50360Params& p) {
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("1")) {
    RefuseUnknownFunction("RTN50360", p.funcao, p.cod_mensagem);
    return 0;
  }
  if (p.nome_arquivo.IsBlank() || p.chave_registro.IsBlank() || p.matricula.IsBlank() ||
      p.programa.IsBlank()) {
    fab::Report("RTN50360", "a lock needs user, program, table and key; nothing locked");
    fab::SetMessage(p.cod_mensagem, kIncompleteCall);
    return 0;
  }
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  const fab::Now now = fab::ClockNow();
  ws.alock_data.Set(now.Date());
  ws.alock_hora.Set(now.Time());
  // PostgreSQL takes the lock in one statement that writes only when nobody
  // holds the record and hands back the row it wrote.
  const bool in_one = p.tipo_sgbd.Equals("POSTGRESQL");
  if (!in_one) {
    const fab::Lookup holder = ReadHolder(db, p);
    if (holder != fab::Lookup::kNotFound) return Refuse(p, holder);
  }
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "INSERT INTO GRLALOCK (ALOCK_MATRICULA,ALOCK_PROGRAMA,ALOCK_ARQUIVO,"
           "ALOCK_CHAVE_ARQ,ALOCK_MODO,ALOCK_DATA,ALOCK_HORA) "
        << (in_one ? "SELECT " : "VALUES (") << fab::Quoted(p.matricula) << ","
        << fab::Quoted(p.programa) << "," << fab::Quoted(p.nome_arquivo) << ","
        << fab::Quoted(p.chave_registro) << "," << fab::Quoted(p.modo) << ","
        << fab::Quoted(ws.alock_data) << "," << fab::Quoted(ws.alock_hora);
    if (in_one) {
      sql << " WHERE NOT EXISTS (SELECT 1 FROM GRLALOCK";
      RecordCondition(sql, p);
      sql << ") RETURNING ALOCK_MATRICULA";
    } else {
      sql << ")";
    }
  }
  fab::StatementCycle cycle(db, ws.handle_comando,
                            fab::CycleRules{.execute_accepts_no_data = in_one});
  if (in_one) {
    cycle.Open(ws.texto_sql, {fab::Col(ws.alock_matricula)});
    const fab::Lookup written =
        cycle.execute_result() == SQL_NO_DATA ? fab::Lookup::kNotFound : cycle.FetchOne();
    if (written == fab::Lookup::kFound) return 0;
    // Nothing written: someone holds the record.
    return Refuse(p, written == fab::Lookup::kNotFound ? fab::Lookup::kFound : written);
  }
  if (cycle.Execute(ws.texto_sql)) return 0;
  fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
  return -1;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50360, Rtn50360Params, Run)
