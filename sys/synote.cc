// SYNOTE: the text of a message code, from the message catalogue GRLANOTE.
// SYNOTE gets no database handles; it reads through the host's connection.
// A code the catalogue does not hold, or a catalogue that cannot be read,
// still gets a text that names the code, so a window always shows something.
#include <string>

#include "frame/base/report.h"
#include "frame/db/service_connection.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "sys/window_services.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<200> texto_sql;
  fab::Text<62> anote_texto;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

bool ReadCatalogue(const fab::CodMensagem& code, fab::Text<62>& text) {
  fab::Binary4 ambiente_odbc;
  fab::Binary4 conexao_odbc;
  if (!fab::ServiceConnection(ambiente_odbc, conexao_odbc)) {
    fab::Report("SYNOTE", "no database connection; message " + std::string(code.View()) +
                              " shown without its text");
    return false;
  }
  const fab::TipoSgbd tipo_sgbd;
  fab::DbSession db(tipo_sgbd, ambiente_odbc, conexao_odbc, ws.sysqler, ws.status);
  ws.texto_sql.Begin() << "SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = "
                       << fab::Quoted(code);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.anote_texto)});
  const bool found = cycle.Fetch();
  cycle.Drop();
  if (!found) return false;
  fab::ReplaceNuls(ws.anote_texto.bytes, sizeof ws.anote_texto.bytes);
  text = ws.anote_texto;
  return true;
}

std::int16_t Run(SynoteParams& p) {
  if (!HasMessage(p.cod_mensagem)) {
    p.texto_mensagem.Set("");
    return 0;
  }
  if (!ReadCatalogue(p.cod_mensagem, p.texto_mensagem)) {
    p.texto_mensagem.Set("Mensagem " + std::string(p.cod_mensagem.View()) + " n\xe3o cadastrada");
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(SYNOTE, SynoteParams, Run)
