// SYSCRAT: the temporary inquiry storage of a program, one row of GRLASCRT
// per record. Nothing it does is read back by the inquiry services; a refused
// call is reported and changes nothing.
#include "sys/syscrat.h"

#include <cstdint>
#include <string>

#include "frame/base/report.h"
#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// Working storage that lives as long as the module. Statements share one handle and one text
// buffer, so each must be finished before the next is built.
struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<4000> texto_sql;
  fab::Digits<9> sequencia;
  fab::Text<1024> registro;
  fab::Text<1024> ascrt_registro;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

// Names one record by program, key and sequence number. The number comes from ws.sequencia, not
// from the parameters, so Run must have set it first.
void RecordCondition(fab::SqlTextBuilder& sql, const SyscratParams& p) {
  sql << " WHERE ASCRT_PROGRAMA = " << fab::Quoted(p.pgm_proprio)
      << " AND ASCRT_CHAVE = " << fab::Quoted(p.chave_temp)
      << " AND ASCRT_SEQUENCIA = " << fab::Quoted(ws.sequencia);
}

void Clear(fab::DbSession& db, const SyscratParams& p) {
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "DELETE FROM GRLASCRT WHERE ASCRT_PROGRAMA = " << fab::Quoted(p.pgm_proprio);
  // A blank key leaves the condition out, which widens the delete to all the program's records.
  if (!p.chave_temp.IsBlank()) sql << " AND ASCRT_CHAVE = " << fab::Quoted(p.chave_temp);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Execute(ws.texto_sql);
}

// Replaces by deleting and then inserting, so storing twice under the same key and number leaves
// one row, and a first store simply deletes nothing.
void Store(fab::DbSession& db, const SyscratParams& p) {
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "DELETE FROM GRLASCRT";
    RecordCondition(sql, p);
    fab::StatementCycle cycle(db, ws.handle_comando);
    // After a failed delete nothing is inserted, since the old row may still be there.
    if (!cycle.Execute(ws.texto_sql)) return;
  }
  // A NUL inside the literal would end the statement text early.
  ws.registro = p.registro_temp;
  fab::ReplaceNuls(ws.registro.bytes, sizeof ws.registro.bytes);
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "INSERT INTO GRLASCRT (ASCRT_PROGRAMA,ASCRT_CHAVE,ASCRT_SEQUENCIA,ASCRT_REGISTRO) VALUES ("
      << fab::Quoted(p.pgm_proprio) << "," << fab::Quoted(p.chave_temp) << ","
      << fab::Quoted(ws.sequencia) << "," << fab::Quoted(ws.registro) << ")";
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Execute(ws.texto_sql);
}

void Load(fab::DbSession& db, SyscratParams& p) {
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "SELECT ASCRT_REGISTRO FROM GRLASCRT";
  RecordCondition(sql, p);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.ascrt_registro)});
  // Any outcome but kFound takes the branch that blanks the record and zeroes the caller's
  // sequence number, so the caller can tell an absent record from a stored one that is all spaces
  // only where its number was not zero.
  const bool found = cycle.FetchOne() == fab::Lookup::kFound;
  cycle.Drop();
  if (found) {
    fab::ReplaceNuls(ws.ascrt_registro.bytes, sizeof ws.ascrt_registro.bytes);
    p.registro_temp = ws.ascrt_registro;
  } else {
    p.registro_temp.Fill(' ');
    p.seq_temp.Set(0);
  }
}

std::int16_t Run(SyscratParams& p) {
  const bool clear = p.funcao.Equals("I");
  const bool store = p.funcao.Equals("G");
  const bool load = p.funcao.Equals("L");
  if (!clear && !store && !load) {
    ReportUnknownFunction("SYSCRAT", p.funcao, "nothing stored or cleared");
    return 0;
  }
  // Tested before the cast below, which would turn -1 into a huge unsigned number. Clearing does
  // not use the sequence number, so it is accepted with any value there.
  if (!clear && p.seq_temp.Get() < 0) {
    fab::Report("SYSCRAT", "negative sequence number " + std::to_string(p.seq_temp.Get()) +
                               "; nothing stored or read");
    return 0;
  }
  if (!clear) ws.sequencia.SetScaled(static_cast<std::uint64_t>(p.seq_temp.Get()));
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  if (clear) {
    Clear(db, p);
  } else if (store) {
    Store(db, p);
  } else {
    Load(db, p);
  }
  // The session was given this field by reference, so the database status becomes the return code;
  // the refusals above return 0.
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(SYSCRAT, SyscratParams, Run)
