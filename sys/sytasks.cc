// SYTASKS, the task service. "I": the module path of the program a window
// wants to open, from the task register GRLATASK, and a line in the task log
// GRLATLOG; "E": a window has ended, a line in the log.
//
// A program the register does not hold, or one whose registered path would
// leave the PGMS tree, is refused with a message code: the caller then opens
// nothing.
#include <string>

#include "frame/base/clock.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/call/unknown_function.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "sys/window_services.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<500> texto_sql;
  fab::Text<40> atask_caminho;
  fab::Text<1> atlog_funcao;
  fab::Text<8> atlog_data;
  fab::Text<8> atlog_hora;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

// The registered path of the target, into ws.atask_caminho.
fab::Lookup ReadRegister(fab::DbSession& db, SytasksParams& p) {
  ws.texto_sql.Begin() << "SELECT ATASK_CAMINHO FROM GRLATASK WHERE ATASK_PROGRAMA = "
                       << fab::Quoted(p.pgm_destino);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.atask_caminho)});
  const fab::Lookup lookup = cycle.FetchOne();
  cycle.Drop();
  fab::ReplaceNuls(ws.atask_caminho.bytes, sizeof ws.atask_caminho.bytes);
  return lookup;
}

bool WriteLog(fab::DbSession& db, SytasksParams& p) {
  const fab::Now now = fab::ClockNow();
  ws.atlog_funcao = p.funcao_tarefa;
  ws.atlog_data.Set(now.Date());
  ws.atlog_hora.Set(std::string(now.Time()) + std::string(now.hundredths.data(), 2));
  ws.texto_sql.Begin()
      << "INSERT INTO GRLATLOG (ATLOG_MATRICULA,ATLOG_PROGRAMA,ATLOG_DESTINO,ATLOG_FUNCAO,"
         "ATLOG_DATA,ATLOG_HORA) VALUES ("
      << fab::Quoted(p.cod_usuario) << "," << fab::Quoted(p.pgm_proprio) << ","
      << fab::Quoted(p.pgm_destino) << "," << fab::Quoted(ws.atlog_funcao) << ","
      << fab::Quoted(ws.atlog_data) << "," << fab::Quoted(ws.atlog_hora) << ")";
  fab::StatementCycle cycle(db, ws.handle_comando);
  return cycle.Execute(ws.texto_sql);
}

void OpenWindow(fab::DbSession& db, SytasksParams& p) {
  const fab::Lookup lookup = ReadRegister(db, p);
  if (lookup != fab::Lookup::kFound) {
    fab::SetMessage(p.cod_mensagem,
                    lookup == fab::Lookup::kNotFound ? kTaskNotRegistered : kTaskRegisterFailed);
    return;
  }
  std::string key;
  if (!fab::NormalizeModulePath(ws.atask_caminho.View(), &key)) {
    fab::Report("SYTASKS", "program " + std::string(p.pgm_destino.Trimmed()) +
                               " is registered with a path outside the PGMS tree; not opened");
    fab::SetMessage(p.cod_mensagem, kTaskPathRefused);
    return;
  }
  // A log line that cannot be written is reported and does not keep the
  // window from opening.
  WriteLog(db, p);
  p.caminho_destino = ws.atask_caminho;
  fab::SetMessage(p.cod_mensagem, "00000");
}

std::int16_t Run(SytasksParams& p) {
  const fab::TipoSgbd tipo_sgbd;
  fab::DbSession db(tipo_sgbd, p.ambiente_odbc, p.conexao_odbc, ws.sysqler, ws.status);
  if (p.funcao_tarefa.Equals("I")) {
    OpenWindow(db, p);
  } else if (p.funcao_tarefa.Equals("E")) {
    WriteLog(db, p);
  } else {
    ReportUnknownFunction("SYTASKS", p.funcao_tarefa);
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(SYTASKS, SytasksParams, Run)
