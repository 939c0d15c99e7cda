// RTN50310: a user's permission flags in the company and unit, from GRLAPERM.
// A flag is given only by an "S" in its place: anything else (a blank, a
// short value) is handed out as "N", so that a damaged row never grants.
#include "rtn/rtn50310.h"

#include <array>

#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<300> texto_sql;
  fab::Text<11> aperm_permissoes;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

std::int16_t Run(Rtn50310Params& p) {
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("2")) {
    RefuseUnknownFunction("RTN50310", p.funcao, p.cod_mensagem);
    return 0;
  }
  ws.texto_sql.Begin() << "SELECT APERM_PERMISSOES FROM GRLAPERM WHERE APERM_EMPRESA = "
                       << fab::Quoted(p.cod_empresa)
                       << " AND APERM_UNIDADE = " << fab::Quoted(p.cod_unidade)
                       << " AND APERM_MATRICULA = " << fab::Quoted(p.cod_usuario);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::Lookup lookup;
  {
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql, {fab::Col(ws.aperm_permissoes)});
    lookup = cycle.FetchOne();
  }
  if (lookup == fab::Lookup::kFailed) {
    fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  if (lookup == fab::Lookup::kNotFound) {
    fab::SetMessage(p.cod_mensagem, kRtn50310UserNotRegistered);
    return 0;
  }
  const std::array<fab::Text<1>*, 11> flags = {
      &p.perm_consulta,   &p.perm_inclusao,   &p.perm_alteracao, &p.perm_exclusao,
      &p.perm_impressao,  &p.perm_gera_op,    &p.perm_libera_op, &p.perm_encerra_op,
      &p.perm_reprograma, &p.perm_parametros, &p.perm_administra};
  for (std::size_t i = 0; i < flags.size(); ++i) {
    flags[i]->Set(ws.aperm_permissoes.bytes[i] == 'S' ? "S" : "N");
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50310, Rtn50310Params, Run)
