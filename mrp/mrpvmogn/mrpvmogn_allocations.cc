// The allocations of one order of the run: the manufactured, active
// components it needs, taken into the work list (merged by item and revision
// when the caller asks), components that need themselves left out.
#include <algorithm>
#include <span>
#include <string>

#include "frame/base/dates.h"
#include "frame/db/dialect.h"
#include "frame/db/number_column.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"
#include "mrp/mrpvmogn/mrpvmogn_engine.h"

namespace {

constexpr const char* kOrderBy =
    " ORDER BY AOPSF_NUM_OP,AALOC_SEQ_MONTAGEM,AALOC_COD_ITEM,AALOC_REVISAO";

// The item and revision of the row are those of the order that needs it or
// of one of that order's ancestors in this run.
bool NeedsItself(const EngineStorage& ws, const MrpvmognParams& p, std::size_t index) {
  const AllocationRow& r = ws.row;
  return ws.ancestry.IsInLine(p.tab_ordens[index].num_op, r.aaloc_cod_item, r.aaloc_revisao);
}

// The loop goes to the message list once per item and pass.
void RefuseLoop(EngineStorage& ws, MrpvmognParams& p) {
  const AllocationRow& r = ws.row;
  std::string key(r.aaloc_cod_item.View());
  key += r.aaloc_revisao.View();
  if (std::find(ws.loops_this_pass.begin(), ws.loops_this_pass.end(), key) !=
      ws.loops_this_pass.end())
    return;
  ws.loops_this_pass.push_back(key);
  fab::SetMessage(p.cod_mensagem, kStructureLoop);
  AddMessage(ws, p, r.aaloc_cod_item, r.aaloc_revisao);
}

// One fetched row: taken, merged, or left out.
void TakeRow(EngineStorage& ws, MrpvmognParams& p, std::size_t index) {
  const AllocationRow& r = ws.row;
  fab::Digits<11, 3> quantidade;
  fab::ConvertNumberColumn(ws.syauxd01, r.aaloc_qtd_req, quantidade);
  if (quantidade.Scaled() == 0 || !r.aproc_tipo.Equals("F") || !r.astdc_inativo.Equals("N")) return;
  if (NeedsItself(ws, p, index)) {
    RefuseLoop(ws, p);
    return;
  }
  WorkList& work = ws.work;
  if (p.aglutina.Equals("1")) {
    for (std::size_t i = 0; i < work.count; ++i) {
      WorkEntry& entry = work.entries[i];
      if (entry.SameItem(r.aaloc_cod_item, r.aaloc_revisao)) {
        entry.qtd_req.SetScaled(entry.qtd_req.Scaled() + quantidade.Scaled());
        return;
      }
    }
  }
  if (work.count >= kMrpvmognMaxEntries) return;
  WorkEntry& entry = work.entries[work.count];
  ws.work_parent[work.count] = static_cast<std::uint16_t>(index);
  ++work.count;
  entry.Clear();
  entry.cod_item = r.aaloc_cod_item;
  entry.revisao = r.aaloc_revisao;
  entry.descricao = r.aitcd_descricao;
  entry.unid_medida = r.aitcd_unid_medida;
  entry.procedencia = r.aitdt_procedencia;
  fab::YmdToDmy(r.aopsf_data_ini, entry.data_nec);
  entry.qtd_req = quantidade;
  fab::ConvertNumberColumn(ws.syauxd01, r.apest_prz_entrega, entry.prz_entrega);
  fab::ConvertNumberColumn(ws.syauxd01, r.apest_ciclo_fab, entry.ciclo_fab);
  fab::ConvertNumberColumn(ws.syauxd01, r.apest_lt_economico, entry.lt_economico);
  fab::ConvertNumberColumn(ws.syauxd01, r.apest_ped_multiplo, entry.ped_multiplo);
  entry.tipo_proc = r.aproc_tipo;
  entry.num_op_pai = p.tab_ordens[index].num_op;
}

}  // namespace

void BuildAllocationStatement(EngineStorage& ws, const MrpvmognParams& p,
                              const fab::Digits<10>& num_op) {
  const bool joined = fab::UsesLeftOuterJoin(p.tipo_sgbd);
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << fab::kAllocationSelectList
      << (joined ? fab::kAllocationFromJoined : fab::kAllocationFromPlus);
  sql << " WHERE AOPSF_EMPRESA = " << fab::Quoted(p.cod_empresa)
      << " AND AOPSF_UNIDADE = " << fab::Quoted(p.cod_unidade)
      << " AND AOPSF_NUM_OP = " << fab::Quoted(num_op) << fab::kAllocationConditions;
  if (!joined) sql << fab::kAllocationPlusConditions;
  sql << kOrderBy;
}

void ReadAllocations(EngineStorage& ws, MrpvmognParams& p, std::size_t index) {
  BuildAllocationStatement(ws, p, p.tab_ordens[index].num_op);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::StatementCycle cycle(db, ws.handle_comando);
  const auto columns = ws.row.Columns();
  cycle.Open(ws.texto_sql, std::span<const fab::Column>(columns));
  // A full message list ends the reading too.
  while (!fab::HasMessage(p.cod_mensagem) && cycle.Fetch()) TakeRow(ws, p, index);
  cycle.Drop();
}
