// The order writes of a run: each order is inserted (and linked to the order
// that needs it) in a transaction of its own, committed before the lock is
// registered, so a run that stops half-way leaves complete orders behind.
#include <cstdint>

#include "app/add61010.h"
#include "app/add61020.h"
#include "app/chg62010.h"
#include "app/rtn50360.h"
#include "frame/statement_cycle.h"
#include "mrp/mrpvmogn_engine.h"

namespace {

// Steps 2 to 5: insert, link, commit. The routines' return codes are not
// looked at: the number ADD61010 hands back is trusted.
void InsertAndLink(EngineStorage& ws, MrpvmognParams& p, bool requested) {
  OrderWork& o = ws.order;
  Add61010Params::Values add;
  add.num_op = o.num_op;
  add.cod_item = o.cod_item;
  add.revisao = o.revisao;
  add.area_op_1 = p.cod_aplicacao;
  add.cod_projeto = p.cod_projeto;
  add.aplicacao = o.referencia;
  add.matricula = p.matricula;
  add.data_emissao = o.data_emissao;
  add.data_efet = o.data_2;
  add.data_ini = o.data_ini;
  add.hora_ini = o.zeros_1;
  add.data_nec = o.data_nec;
  add.data_enc = o.data_4;
  add.data_ter = o.data_5;
  add.hora_efet = o.zeros_2;
  add.qtd_fabricar = o.qtd_fabricar;
  add.rev_fo = o.cod_eng_a;
  add.codigo_fo_1 = o.cod_eng_b;
  add.codigo_fo_2 = o.cod_eng_c;
  add.tipo_op.Set("P");
  add.ind_estrutura = o.ind_estrutura;
  add.ind_gera_alocacao.Set("S");
  add.ind_op_1 = p.ind_planej_86;
  add.ind_op_2 = p.ind_saldo;
  add.ind_reservado.Set(" ");
  add.ind_op_6 = p.ind_ref_35;
  add.ind_op_3 = p.ind_planej_89;
  add.ind_op_4 = p.ind_planej_90;
  add.ind_op_5 = p.ind_geracao;
  add.ind_op_principal.Set(requested ? "1" : "2");
  add.seq_op_1 = o.zeros_3;
  add.seq_op_2 = o.zeros_4;
  add.usa_aplicacao.Set("S");
  add.busca_aplicacao = p.usa_ref_item;
  add.reserva_aplicacao = p.reserva_ref;
  add.chave_aplicacao = p.chave_ref;
  add.ind_op_7 = p.ind_planej_123;
  fab::CopyTrailingGroup(add, p);

  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  db.AutocommitOff();
  ws.add61010.CallWith(add);
  o.num_op = add.num_op;
  if (o.num_op.Scaled() != 0 && o.num_op_pai.Scaled() != 0) {
    Add61020Params::Values link;
    link.num_op_pai = o.num_op_pai;
    link.num_op = o.num_op;
    fab::CopyTrailingGroup(link, p);
    ws.add61020.CallWith(link);
  }
  db.CommitAndAutocommitOn();
}

// Step 6: the order stays reserved to the user and program that made it.
void RegisterLock(EngineStorage& ws, MrpvmognParams& p) {
  Rtn50360Params::Values lock;
  lock.funcao.Set("1");
  lock.modo.Set("M");
  lock.matricula = p.matricula;
  lock.programa = p.programa;
  lock.nome_arquivo.Set("CPRAOPSF");
  lock.chave_registro.Set(ws.order.num_op.View());
  lock.cod_mensagem = p.cod_mensagem;
  fab::CopyTrailingGroup(lock, p);
  ws.rtn50360.CallWith(lock);
  p.cod_mensagem = lock.cod_mensagem;
}

}  // namespace

bool ListOrder(EngineStorage& ws, MrpvmognParams& p, std::uint16_t parent) {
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
  ws.order_parent[count] = parent;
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
  // 1.
  OrderWork& o = ws.order;
  o.num_op.SetZero();
  o.data_emissao = ws.data_hoje;
  o.data_2.SetZero();
  o.zeros_1.SetZero();
  o.data_4.SetZero();
  o.data_5.SetZero();
  o.zeros_2.SetZero();
  o.zeros_3.SetZero();
  o.zeros_4.SetZero();
  // 2 to 5.
  InsertAndLink(ws, p, parent == kNoParent);
  // 6.
  RegisterLock(ws, p);
  // 7.
  if (ws.marcador.Scaled() == 0) ws.marcador = o.num_op;
  ws.ultima_op = o.num_op;
  ListOrder(ws, p, parent);
}

void UpdateOrderQuantity(EngineStorage& ws, MrpvmognParams& p, const fab::Digits<10>& num_op,
                         const fab::Digits<11, 3>& quantidade) {
  Chg62010Params::Values change;
  change.num_op = num_op;
  change.qtd_fabricar = quantidade;
  fab::CopyTrailingGroup(change, p);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  db.AutocommitOff();
  ws.chg62010.CallWith(change);
  db.CommitAndAutocommitOn();
}
