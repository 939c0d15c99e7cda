// The order writes of a run: each order is inserted, linked to the order that
// needs it and locked in a transaction of its own, so a run that stops
// half-way leaves complete orders behind; a merged order's quantity changes
// in a transaction of its own too.
#include <cstdint>

#include "add/add61010.h"
#include "chg/chg62010.h"
#include "frame/call/checked_call.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/order_creation.h"
#include "mrp/mrpvmogn/mrpvmogn_engine.h"

namespace {

// Inserts the order in ws.order through ADD61010, which hands its number back.
void InsertOrder(EngineStorage& ws, MrpvmognParams& p) {
  OrderWork& o = ws.order;
  EngineConstants& k = ws.k;
  fab::CallChecked<FAB_PARAM_WIDTHS(ADD61010_PARAMETERS)>(
      ws.add61010, o.num_op, o.cod_item, o.revisao, p.cod_aplicacao, p.cod_projeto, o.referencia,
      p.matricula, o.data_emissao, o.data_2, o.data_ini, o.zeros_1, o.data_nec, o.data_4, o.data_5,
      o.zeros_2, o.qtd_fabricar, o.cod_eng_a, o.cod_eng_b, o.cod_eng_c, k.tipo_op_p,
      o.ind_estrutura, k.sim, p.ind_planej_86, p.ind_saldo, k.espaco, p.ind_ref_35, p.ind_planej_89,
      p.ind_planej_90, p.ind_geracao, o.origem_op, o.zeros_3, o.zeros_4, k.sim, p.usa_ref_item,
      p.reserva_ref, p.chave_ref, p.ind_planej_123, p.cod_empresa, p.cod_unidade, p.tipo_sgbd,
      p.ambiente_odbc, p.conexao_odbc);
}

}  // namespace

bool ListOrder(EngineStorage& ws, MrpvmognParams& p) {
  const std::uint64_t count = p.qtd_ordens.Scaled();
  if (count >= kMrpvmognMaxEntries) {
    fab::SetMessage(p.cod_mensagem, kMrpvmognListFull);
    return false;
  }
  const OrderWork& o = ws.order;
  OrdemEntry& entry = p.tab_ordens[count];
  entry.num_op = o.num_op;
  entry.cod_item = o.cod_item;
  entry.revisao = o.revisao;
  entry.descricao = o.descricao;
  entry.unid_medida = o.unid_medida;
  entry.qtd_fabricar = o.qtd_fabricar;
  entry.lt_economico = o.lt_economico;
  entry.ped_multiplo = o.ped_multiplo;
  entry.referencia = o.referencia;
  entry.explodida.Set(" ");
  ws.ancestry.Add(o.num_op, o.cod_item, o.revisao, o.num_op_pai);
  p.qtd_ordens.SetScaled(count + 1);
  return true;
}

void CreateOrder(EngineStorage& ws, MrpvmognParams& p, std::uint16_t parent) {
  // A full order list stops the run before an order is made that no list
  // would show.
  if (p.qtd_ordens.Scaled() >= kMrpvmognMaxEntries) {
    fab::SetMessage(p.cod_mensagem, kMrpvmognListFull);
    return;
  }
  OrderWork& o = ws.order;
  o.data_emissao = ws.data_hoje;
  o.data_2.SetZero();
  o.zeros_1.SetZero();
  o.data_4.SetZero();
  o.data_5.SetZero();
  o.zeros_2.SetZero();
  o.zeros_3.SetZero();
  o.zeros_4.SetZero();
  o.origem_op.Set(parent == kNoParent ? "1" : "2");
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  const fab::OrderOutcome outcome = fab::CreateOrderInTransaction(
      db, p, ws.sites, ws.lock, o.num_op, o.num_op_pai, p.matricula, p.programa,
      fab::RefusedLock::kReported, [&] { InsertOrder(ws, p); });
  if (outcome != fab::OrderOutcome::kCreated) {
    fab::StopAfterFailedOrder("MRPVMOGN", p, outcome, o.cod_item, o.revisao);
    return;
  }
  if (ws.marcador.Scaled() == 0) ws.marcador = o.num_op;
  ws.ultima_op = o.num_op;
  ListOrder(ws, p);
}

void UpdateOrderQuantity(EngineStorage& ws, MrpvmognParams& p, const fab::Digits<10>& num_op,
                         const fab::Digits<11, 3>& quantidade) {
  ws.update_num_op = num_op;
  ws.update_qtd = quantidade;
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  db.AutocommitOff();
  fab::CallChecked<FAB_PARAM_WIDTHS(CHG62010_PARAMETERS)>(
      ws.chg62010, ws.update_num_op, ws.update_qtd, p.cod_empresa, p.cod_unidade, p.tipo_sgbd,
      p.ambiente_odbc, p.conexao_odbc);
  if (!db.Commit() && fab::StopIfConnectionLost("MRPVMOGN", p)) return;
  db.AutocommitOn();
}
