/*
 * Fetches one planning-parameter row by company and unit and turns the outcome into a message code
 * and a return code. The statement handle, SQL text and status are kept in file-level storage that
 * calls share, so each call resets the status and rebuilds the text. The columns are bound
 * straight to the caller's row, with no copy in between.
 */
#include "rtn/planning_parameters_reader.h"

#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"
#include "rtn/planning_parameters.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<300> texto_sql;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

}  // namespace

std::int16_t ReadPlanningParameters(const fab::TipoSgbd& tipo_sgbd, fab::Binary4& ambiente_odbc,
                                    fab::Binary4& conexao_odbc, const fab::Text<2>& cod_empresa,
                                    const fab::Text<8>& cod_unidade, PlanningParametersRow& row,
                                    fab::CodMensagem& cod_mensagem) {
  ws.status = 0;
  fab::SetMessage(cod_mensagem, "00000");
  ws.texto_sql.Begin() << "SELECT APARM_PLANEJ_1,APARM_PLANEJ_2A,APARM_PLANEJ_2B,APARM_PLANEJ_3 "
                          "FROM GRLAPARM WHERE APARM_EMPRESA = "
                       << fab::Quoted(cod_empresa)
                       << " AND APARM_UNIDADE = " << fab::Quoted(cod_unidade);
  fab::DbSession db(tipo_sgbd, ambiente_odbc, conexao_odbc, ws.sysqler, ws.status);
  fab::Lookup lookup;
  {
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql, {fab::Col(row.aparm_planej_1), fab::Col(row.aparm_planej_2a),
                              fab::Col(row.aparm_planej_2b), fab::Col(row.aparm_planej_3)});
    lookup = cycle.FetchOne();
  }
  // Only a database failure returns -1; a missing row returns 0, so callers must check the message
  // too.
  if (lookup == fab::Lookup::kFailed) {
    fab::SetMessage(cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  if (lookup == fab::Lookup::kNotFound) {
    fab::SetMessage(cod_mensagem, kPlanningParametersNotRegistered);
    return 0;
  }
  // Treating the row as plain bytes works because its members are all text fields.
  fab::ReplaceNuls(reinterpret_cast<char*>(&row), sizeof row);
  return 0;
}
