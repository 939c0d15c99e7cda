// One run of the engine: the requested order, then passes over the order
// list until a pass creates nothing, then the rounding of merged orders.
#include "frame/base/dates.h"
#include "frame/call/checked_call.h"
#include "mrp/generation/generation_messages.h"
#include "mrp/generation/order_creation.h"
#include "mrp/generation/run_register.h"
#include "mrp/mrpvmogn/mrpvmogn_engine.h"
#include "mrp/mrpvmogn/mrpvmogn_lot.h"
#include "rtn/rtn50110.h"
#include "rtn/rtn50280.h"
#include "rtn/rtn50320.h"
#include "sys/window_services.h"

namespace {

bool Ok(const MrpvmognParams& p) {
  return !fab::HasMessage(p.cod_mensagem);
}

// A run starts with both lists empty and today's date.
void ClearLists(EngineStorage& ws, MrpvmognParams& p) {
  for (OrdemEntry& entry : p.tab_ordens.entries) {
    entry = OrdemEntry();
    entry.num_op.SetZero();
    entry.qtd_fabricar.SetZero();
    entry.lt_economico.SetZero();
    entry.ped_multiplo.SetZero();
  }
  for (MensagemEntry& entry : p.tab_mensagens.entries) entry = MensagemEntry();
  p.qtd_ordens.SetZero();
  p.qtd_mensagens.SetZero();
  fab::CallChecked<FAB_PARAM_WIDTHS(SYTODAY_PARAMETERS)>(ws.sytoday, ws.data_hora, p.cod_empresa,
                                                         p.cod_unidade, p.tipo_sgbd,
                                                         p.ambiente_odbc, p.conexao_odbc);
  // SYTODAY gives year-month-day first.
  fab::YmdToDmy(static_cast<const char*>(ws.data_hora.bytes),
                static_cast<char*>(ws.data_hoje.bytes));
}

// The requested item's order, dated from its need date.
void CreateRequestedOrder(EngineStorage& ws, MrpvmognParams& p) {
  OrderWork& o = ws.order;
  o.cod_item = p.cod_item;
  o.revisao = p.revisao;
  o.descricao = p.descricao;
  o.unid_medida = p.unid_medida;
  o.qtd_fabricar = p.qtd_fabricar;
  o.lt_economico = p.lt_economico;
  o.ped_multiplo = p.ped_multiplo;
  o.referencia = p.cod_referencia;
  o.data_nec = p.data_nec;
  o.cod_eng_a = p.cod_eng_a;
  o.cod_eng_b = p.cod_eng_b;
  o.cod_eng_c = p.cod_eng_c;
  o.ind_estrutura = p.ind_estrutura;
  o.num_op_pai.SetZero();
  fab::ComputeStartDate(ws.sites.rtn50260, p, ws.k.seq_pedida, p.tipo_proc, p.data_nec,
                        p.prz_entrega, p.ciclo_fab, o.data_ini);
  if (Ok(p)) CreateOrder(ws, p, kNoParent);
}

// A request the engine cannot honour is refused before anything is
// written: an item not on file, no quantity, a need date that is no date.
bool Honourable(EngineStorage& ws, MrpvmognParams& p) {
  if (p.qtd_fabricar.Scaled() == 0 || !p.qtd_fabricar.IsNumeric()) {
    fab::SetMessage(p.cod_mensagem, kNoQuantityRequested);
    return false;
  }
  fab::DataCivil date;
  if (!fab::DataDoCampoDmy(p.data_nec, &date)) {
    fab::SetMessage(p.cod_mensagem, kNeedDateNotADate);
    return false;
  }
  fab::CallChecked<FAB_PARAM_WIDTHS(RTN50110_PARAMETERS)>(
      ws.rtn50110, ws.k.funcao_1, p.cod_item, ws.item_descricao, ws.item_unidade, ws.item_sts_docum,
      p.cod_mensagem, p.cod_empresa, p.cod_unidade, p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
  return Ok(p);
}

void ClearWorkList(EngineStorage& ws) {
  // Entries are cleared as they are taken; only the count matters here.
  ws.work.count = 0;
  ws.loops_this_pass.clear();
}

// Reads the allocations of every listed order not read yet.
void ReadNewOrders(EngineStorage& ws, MrpvmognParams& p) {
  const std::size_t count = p.qtd_ordens.Scaled();
  for (std::size_t i = 0; i < count && Ok(p); ++i) {
    OrdemEntry& order = p.tab_ordens[i];
    if (!order.explodida.Equals(" ")) continue;
    ReadAllocations(ws, p, i);
    order.explodida.Set("X");
  }
}

// A requirement for an item that already has an order in this
// run grows that order instead of making another.
void MergeWithListedOrders(EngineStorage& ws, MrpvmognParams& p) {
  const std::size_t orders = p.qtd_ordens.Scaled();
  for (std::size_t w = 0; w < ws.work.count && Ok(p); ++w) {
    WorkEntry& entry = ws.work.entries[w];
    for (std::size_t i = 0; i < orders; ++i) {
      OrdemEntry& order = p.tab_ordens[i];
      if (!entry.SameItem(order.cod_item, order.revisao)) continue;
      entry.num_op_existente = order.num_op;
      entry.qtd_req.SetScaled(entry.qtd_req.Scaled() + order.qtd_fabricar.Scaled());
      order.qtd_fabricar = entry.qtd_req;
    }
  }
}

// Prepares one requirement: lot rules, engineering data, dates.
void Prepare(EngineStorage& ws, MrpvmognParams& p, WorkEntry& entry) {
  if (p.aglutina.Equals("0"))
    entry.qtd_req = ApplyLotRules(entry.qtd_req, entry.lt_economico, entry.ped_multiplo,
                                  p.aplica_lote_eco, p.aplica_multiplo);

  ws.data_efetiva.SetZero();
  ws.data_liberacao.SetZero();
  ws.data_alteracao.SetZero();
  fab::CallChecked<FAB_PARAM_WIDTHS(RTN50280_PARAMETERS)>(
      ws.rtn50280, ws.k.funcao_4, entry.cod_item, entry.revisao, entry.cod_eng_a, entry.cod_eng_b,
      entry.cod_eng_c, ws.data_efetiva, ws.data_liberacao, ws.data_alteracao, p.cod_mensagem,
      p.cod_empresa, p.cod_unidade, p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
  if (fab::HasMessage(p.cod_mensagem)) {
    entry.ind_estrutura.Set("N");
    if (p.ignora_erro_eng.Equals("S")) fab::SetMessage(p.cod_mensagem, "00000");
  } else {
    entry.ind_estrutura.Set("S");
  }

  if (Ok(p))
    fab::ComputeStartDate(ws.sites.rtn50260, p, ws.k.seq_componente, entry.tipo_proc,
                          entry.data_nec, entry.prz_entrega, entry.ciclo_fab, entry.data_ini);

  if (!Ok(p)) {
    entry.situacao.Set("E");
    AddMessage(ws, p, entry.cod_item, entry.revisao);
  }
}

// The reference of a new component order.
void ChooseReference(EngineStorage& ws, MrpvmognParams& p, WorkEntry& entry) {
  OrderWork& o = ws.order;
  o.referencia.Set("");
  if (p.copia_ref.Equals("S")) {
    o.referencia = p.cod_referencia;
  } else if (p.usa_ref_item.Equals("S")) {
    fab::CallChecked<FAB_PARAM_WIDTHS(RTN50320_PARAMETERS)>(
        ws.rtn50320, ws.k.funcao_1f, entry.cod_item, o.referencia, ws.k.zeros_10, p.chave_ref,
        p.reserva_ref, ws.k.tipo_ordem_f, p.cod_mensagem, p.cod_empresa, p.cod_unidade, p.tipo_sgbd,
        p.ambiente_odbc, p.conexao_odbc);
  }
}

// Makes the order of a requirement that has none yet.
void CreateComponentOrder(EngineStorage& ws, MrpvmognParams& p, std::size_t w) {
  WorkEntry& entry = ws.work.entries[w];
  ChooseReference(ws, p, entry);
  if (!Ok(p)) {
    // No reference for the item: it goes to the message list, the order
    // is made without one.
    AddMessage(ws, p, entry.cod_item, entry.revisao);
    ws.order.referencia.Set("");
    if (!Ok(p)) return;
  }
  OrderWork& o = ws.order;
  o.cod_item = entry.cod_item;
  o.revisao = entry.revisao;
  o.descricao = entry.descricao;
  o.unid_medida = entry.unid_medida;
  o.qtd_fabricar = entry.qtd_req;
  o.lt_economico = entry.lt_economico;
  o.ped_multiplo = entry.ped_multiplo;
  o.data_ini = entry.data_ini;
  o.data_nec = entry.data_nec;
  o.cod_eng_a = entry.cod_eng_a;
  o.cod_eng_b = entry.cod_eng_b;
  o.cod_eng_c = entry.cod_eng_c;
  o.ind_estrutura = entry.ind_estrutura;
  o.num_op_pai = entry.num_op_pai;
  CreateOrder(ws, p, ws.work_parent[w]);
  // A lock the register refuses: the order stands, the item is reported.
  if (fab::HasMessage(p.cod_mensagem) && p.cod_mensagem.View() != kMrpvmognListFull)
    AddMessage(ws, p, entry.cod_item, entry.revisao);
}

// Writes the pass: new orders, and merged orders grown.
void WriteOrders(EngineStorage& ws, MrpvmognParams& p) {
  ws.marcador.SetZero();
  for (std::size_t w = 0; w < ws.work.count && Ok(p); ++w) {
    WorkEntry& entry = ws.work.entries[w];
    if (entry.situacao.Equals("E")) continue;
    if (entry.num_op_existente.Scaled() == 0)
      CreateComponentOrder(ws, p, w);
    else
      UpdateOrderQuantity(ws, p, entry.num_op_existente, entry.qtd_req);
    entry.situacao.Set("X");
  }
}

// Merged orders take the lot rules once all requirements are in.
void RoundMergedOrders(EngineStorage& ws, MrpvmognParams& p) {
  if (!p.aglutina.Equals("1")) return;
  if (!p.aplica_lote_eco.Equals("1") && !p.aplica_multiplo.Equals("1")) return;
  const std::size_t orders = p.qtd_ordens.Scaled();
  for (std::size_t i = 1; i < orders && i < kMrpvmognMaxEntries; ++i) {
    OrdemEntry& order = p.tab_ordens[i];
    const fab::Digits<11, 3> rounded =
        ApplyLotRules(order.qtd_fabricar, order.lt_economico, order.ped_multiplo, p.aplica_lote_eco,
                      p.aplica_multiplo);
    if (rounded.View() == order.qtd_fabricar.View()) continue;
    order.qtd_fabricar = rounded;
    UpdateOrderQuantity(ws, p, order.num_op, rounded);
  }
}

}  // namespace

void RunGeneration(EngineStorage& ws, MrpvmognParams& p) {
  ws.status = 0;
  ws.marcador.SetZero();
  ws.ultima_op.SetZero();
  ws.ancestry.Clear();
  fab::SetMessage(p.cod_mensagem, "00000");
  ClearLists(ws, p);
  if (!Honourable(ws, p)) return;
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::RunRegister runs(db, p.matricula, p.programa);
  if (!fab::StartRun("MRPVMOGN", runs, p)) return;
  CreateRequestedOrder(ws, p);

  // A pass that creates nothing ends the run; so does any status left set.
  bool created = Ok(p);
  while (created && Ok(p)) {
    ClearWorkList(ws);
    ReadNewOrders(ws, p);
    if (p.aglutina.Equals("1") && Ok(p)) MergeWithListedOrders(ws, p);
    for (std::size_t w = 0; w < ws.work.count && Ok(p); ++w) {
      WorkEntry& entry = ws.work.entries[w];
      if (entry.num_op_existente.Scaled() == 0) Prepare(ws, p, entry);
    }
    if (!Ok(p)) break;
    WriteOrders(ws, p);
    created = ws.marcador.Scaled() != 0;
  }
  if (Ok(p)) RoundMergedOrders(ws, p);
  fab::EndRun(runs, p);
}
