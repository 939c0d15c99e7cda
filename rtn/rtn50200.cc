// RTN50200: the phases of a production order (function "1": of one
// operation, "2": of all its operations) into TABELA-FASES, counted in
// QTD-FASES. The count has three digits, so fetching stops at the 999th phase
// and the phases read so far are kept.
#include "rtn/rtn50200.h"

#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

struct RowArea {
  fab::Digits<4> aopdt_fase;
  fab::Digits<2> aopdt_linha;
  fab::Text<55> aopdt_descricao;
  fab::Text<13> aopdt_documento;
};

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<10000> texto_sql;
  RowArea row;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

std::int16_t Run(Rtn50200Params& p) {
  // The table of phases emptied first.
  for (FaseEntry& entry : p.tabela_fases.entries) {
    entry.fase.SetZero();
    entry.descricao_fase.Set("");
    entry.documento_fase.Set("");
  }
  p.qtd_fases.SetZero();

  // The function asked for.
  const char funcao = p.funcao.bytes[0];
  if (funcao != '1' && funcao != '2') return ws.status;
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "SELECT AOPDT_FASE,AOPDT_LINHA,AOPDT_DESCRICAO,AOPDT_DOCUMENTO FROM CPRAOPDT WHERE "
         "AOPDT_EMPRESA = "
      << fab::Quoted(p.cod_empresa) << " AND AOPDT_UNIDADE = " << fab::Quoted(p.cod_unidade)
      << " AND AOPDT_NUM_OP = " << fab::Quoted(p.num_op);
  if (funcao == '1') sql << " AND AOPDT_OPERACAO = " << fab::Quoted(p.num_operacao);
  sql << " AND AOPDT_PRIO_SCT = " << fab::Quoted(p.prio_sct) << " ORDER BY AOPDT_FASE,AOPDT_LINHA";

  // The read of the phases.
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::StatementCycle cycle(db, ws.handle_comando);
  RowArea& r = ws.row;
  cycle.Open(ws.texto_sql, {fab::Col(r.aopdt_fase), fab::Col(r.aopdt_linha),
                            fab::Col(r.aopdt_descricao), fab::Col(r.aopdt_documento)});

  // The line only orders the rows.
  std::size_t count = 0;
  while (count < kRtn50200MaxPhases && cycle.Fetch()) {
    FaseEntry& entry = p.tabela_fases[count];
    entry.fase = r.aopdt_fase;
    entry.descricao_fase = r.aopdt_descricao;
    entry.documento_fase = r.aopdt_documento;
    ++count;
    p.qtd_fases.SetScaled(count);
  }

  // Every row read: the statement is done.
  cycle.Drop();
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50200, Rtn50200Params, Run)
