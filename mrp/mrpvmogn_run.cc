// One run of the engine: the requested order, then passes over the order
// list until a pass creates nothing, then the rounding of merged orders.
#include <cstring>

#include "app/rtn50260.h"
#include "app/rtn50280.h"
#include "app/rtn50320.h"
#include "app/window_services.h"
#include "frame/dates.h"
#include "mrp/mrpvmogn_engine.h"
#include "mrp/mrpvmogn_lot.h"

namespace {

bool Ok(const MrpvmognParams& p) {
  return !fab::HasMessage(p.cod_mensagem);
}

// Step 1 of a run: both lists empty, today's date.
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
  SytodayParams::Values today;
  fab::CopyTrailingGroup(today, p);
  ws.sytoday.CallWith(today);
  // SYTODAY gives year-month-day first.
  fab::YmdToDmy(static_cast<const char*>(today.data_hora.bytes),
                static_cast<char*>(ws.data_hoje.bytes));
}

// The start date counted back from the need date; when the calendar cannot
// answer, the order starts on its need date.
void StartDate(EngineStorage& ws, MrpvmognParams& p, const char* seq_origem,
               const fab::Text<1>& tipo_proc, const fab::Digits<8>& data_nec,
               const fab::Digits<4>& prz_entrega, const fab::Digits<4>& ciclo_fab,
               fab::Digits<8>& data_ini) {
  Rtn50260Params::Values dates;
  dates.funcao.Set("2");
  std::memcpy(dates.seq_origem.bytes, seq_origem, 3);
  dates.tipo_proc = tipo_proc;
  dates.data_ini.SetZero();
  dates.data_nec = data_nec;
  dates.data_aux_1.SetZero();
  dates.data_aux_2.SetZero();
  dates.prz_entrega = prz_entrega;
  dates.ciclo_fab = ciclo_fab;
  dates.dias_antecipacao.SetZero();
  dates.cod_mensagem = p.cod_mensagem;
  fab::CopyTrailingGroup(dates, p);
  ws.rtn50260.CallWith(dates);
  if (fab::HasMessage(dates.cod_mensagem)) {
    fab::SetMessage(p.cod_mensagem, "00000");
    data_ini = data_nec;
  } else {
    p.cod_mensagem = dates.cod_mensagem;
    data_ini = dates.data_ini;
  }
}

// Steps 2 and 3 of a run.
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
  StartDate(ws, p, "001", p.tipo_proc, p.data_nec, p.prz_entrega, p.ciclo_fab, o.data_ini);
  if (Ok(p)) CreateOrder(ws, p, kNoParent);
}

void ClearWorkList(EngineStorage& ws) {
  // Entries are cleared as they are taken; only the count matters here.
  ws.work.count = 0;
  ws.loops_this_pass.clear();
}

// Pass step 1.
void ReadNewOrders(EngineStorage& ws, MrpvmognParams& p) {
  const std::size_t count = p.qtd_ordens.Scaled();
  for (std::size_t i = 0; i < count && Ok(p); ++i) {
    OrdemEntry& order = p.tab_ordens[i];
    if (!order.explodida.Equals(" ")) continue;
    ReadAllocations(ws, p, i);
    order.explodida.Set("X");
  }
}

// Pass step 3: a requirement for an item that already has an order in this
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

// Pass step 4 for one entry.
void Prepare(EngineStorage& ws, MrpvmognParams& p, WorkEntry& entry) {
  if (p.aglutina.Equals("0"))
    entry.qtd_req = ApplyLotRules(entry.qtd_req, entry.lt_economico, entry.ped_multiplo,
                                  p.aplica_lote_eco, p.aplica_multiplo);

  Rtn50280Params::Values eng;
  eng.funcao.Set("4");
  eng.cod_item = entry.cod_item;
  eng.revisao = entry.revisao;
  eng.rev_fo = entry.cod_eng_a;
  eng.codigo_fo_1 = entry.cod_eng_b;
  eng.codigo_fo_2 = entry.cod_eng_c;
  eng.data_efetiva.SetZero();
  eng.data_liberacao.SetZero();
  eng.data_alteracao.SetZero();
  eng.cod_mensagem = p.cod_mensagem;
  fab::CopyTrailingGroup(eng, p);
  ws.rtn50280.CallWith(eng);
  entry.cod_eng_a = eng.rev_fo;
  entry.cod_eng_b = eng.codigo_fo_1;
  entry.cod_eng_c = eng.codigo_fo_2;
  p.cod_mensagem = eng.cod_mensagem;
  if (fab::HasMessage(p.cod_mensagem)) {
    entry.ind_estrutura.Set("N");
    if (p.ignora_erro_eng.Equals("S")) fab::SetMessage(p.cod_mensagem, "00000");
  } else {
    entry.ind_estrutura.Set("S");
  }

  if (Ok(p))
    StartDate(ws, p, "002", entry.tipo_proc, entry.data_nec, entry.prz_entrega, entry.ciclo_fab,
              entry.data_ini);

  if (!Ok(p)) {
    entry.situacao.Set("E");
    AddMessage(ws, p, entry.cod_item, entry.revisao);
  }
}

// The reference of a new component order.
void ChooseReference(EngineStorage& ws, MrpvmognParams& p, const WorkEntry& entry) {
  OrderWork& o = ws.order;
  o.referencia.Set("");
  if (p.copia_ref.Equals("S")) {
    o.referencia = p.cod_referencia;
  } else if (p.usa_ref_item.Equals("S")) {
    Rtn50320Params::Values ref;
    ref.funcao.Set("1F");
    ref.cod_item = entry.cod_item;
    ref.aplicacao = o.referencia;
    ref.num_op.SetZero();
    ref.chave_aplicacao = p.chave_ref;
    ref.reserva_aplicacao = p.reserva_ref;
    ref.tipo_ordem.Set("F");
    ref.cod_mensagem = p.cod_mensagem;
    fab::CopyTrailingGroup(ref, p);
    ws.rtn50320.CallWith(ref);
    o.referencia = ref.aplicacao;
    p.cod_mensagem = ref.cod_mensagem;
  }
}

// Pass step 5 for an entry without an order of its own yet.
void CreateComponentOrder(EngineStorage& ws, MrpvmognParams& p, std::size_t w) {
  const WorkEntry& entry = ws.work.entries[w];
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

// Pass step 5.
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

// Step 6: merged orders take the lot rules once all requirements are in.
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
  fab::SetMessage(p.cod_mensagem, "00000");
  ClearLists(ws, p);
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
}
