// RTN50170: origin classification. GRLAPROC is small (one row per origin
// code) and changes rarely, while the rescheduling program asks once per
// event, so the table is read once per load of the routine and connection
// and kept; unloading the routine makes it read the table again.
//
// Functions "1" (the rescheduling program) and "2" (the generation window)
// answer alike: APROC_TIPO "C" gives TIPO-ORIGEM "C" (bought), any other
// type "F". A code not on file gives "F" and message 09024. Any other
// function changes nothing but the message (09038).
#include "rtn/rtn50170.h"

#include <array>

#include "frame/call/unknown_function.h"

#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<200> texto_sql;
  fab::Text<1> aproc_codigo;
  fab::Text<1> aproc_tipo;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  // The table as read for `loaded_for` (a connection token; 0 = not read).
  std::int32_t loaded_for = 0;
  std::array<char, 256> tipo{};  // 0 where the code is not on file
};

ProgramStorage ws;

void LoadOrigins(Rtn50170Params& p) {
  ws.tipo.fill(0);
  ws.texto_sql.Begin() << "SELECT APROC_CODIGO,APROC_TIPO FROM GRLAPROC";
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.aproc_codigo), fab::Col(ws.aproc_tipo)});
  while (cycle.Fetch()) {
    const char tipo = ws.aproc_tipo.bytes[0] == '\0' ? ' ' : ws.aproc_tipo.bytes[0];
    ws.tipo[static_cast<unsigned char>(ws.aproc_codigo.bytes[0])] = tipo;
  }
  cycle.Drop();
  // A failed read is tried again on the next call.
  ws.loaded_for = ws.status == 0 ? p.conexao_odbc.Get() : 0;
}

std::int16_t Run(Rtn50170Params& p) {
  if (!p.funcao_class.Equals("1") && !p.funcao_class.Equals("2")) {
    RefuseUnknownFunction("RTN50170", p.funcao_class, p.cod_mensagem);
    return 0;
  }
  ws.status = 0;
  if (ws.loaded_for == 0 || ws.loaded_for != p.conexao_odbc.Get()) LoadOrigins(p);
  const char tipo = ws.tipo[static_cast<unsigned char>(p.procedencia.bytes[0])];
  if (tipo == 0) {
    p.tipo_origem.Set("F");
    fab::SetMessage(p.cod_mensagem, kRtn50170OriginNotOnFile);
  } else {
    p.tipo_origem.Set(tipo == 'C' ? "C" : "F");
  }
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50170, Rtn50170Params, Run)
