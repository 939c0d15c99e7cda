// RTN50330: one allocation row of a level. A manufactured component
// gets its quantity by the lot-size rules, its engineering data and its
// dates, and waits in TAB-COMPONENTES for its order; a component that cannot
// have one is refused, counted and handed to the engine.
#include <string>

#include "frame/base/dates.h"
#include "frame/base/report.h"
#include "frame/call/checked_call.h"
#include "mrp/generation/lot_rules.h"
#include "mrp/generation/order_creation.h"
#include "rtn/rtn50280.h"
#include "rtn/rtn50330_steps.h"
#include "rtn/rtn50330_storage.h"
#include "sys/window_services.h"

namespace fab::rtn50330 {

namespace {

void AdjustQuantity(Rtn50330Params& p) {
  const LotRule applied = ApplyLotRule(p.arredonda_lote.Equals("1"), p.arredonda_mult.Equals("1"),
                                       ws.lt_economico, ws.ped_multiplo, ws.quantidade);
  if (RefusedBelowRequiredLot(applied, p.exige_lote_econ.Equals("S"), ws.lt_economico,
                              ws.quantidade))
    SetMessage(p.cod_mensagem, kRtn50330BelowEconomicLot);
}

// Engineering data of the component's revision, into the structure fields.
void LookUpEngineering(Rtn50330Params& p) {
  // A failed look-up leaves the fields alone: they start from the caller's
  // values, never from the previous component's.
  ws.rev_fo = p.rev_fo;
  ws.codigo_fo_1 = p.codigo_fo_1;
  ws.codigo_fo_2 = p.codigo_fo_2;
  CallChecked<FAB_PARAM_WIDTHS(RTN50280_PARAMETERS)>(
      ws.rtn50280, ws.k.funcao_4, ws.cod_item, ws.revisao, ws.rev_fo, ws.codigo_fo_1,
      ws.codigo_fo_2, ws.data_efetiva, ws.data_liberacao, ws.data_alteracao, p.cod_mensagem,
      p.cod_empresa, p.cod_unidade, p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
  if (!HasMessage(p.cod_mensagem)) {
    ws.ind_estrutura.Set("S");
    return;
  }
  ws.ind_estrutura.Set("N");
  if (p.ignora_estrutura.Equals("S")) SetMessage(p.cod_mensagem, "00000");
}

void KeepComponent(Rtn50330Params& p) {
  const std::size_t filled = static_cast<std::size_t>(ws.qtd_componentes.Scaled());
  if (filled >= kMaxComponents) {
    SetMessage(p.cod_mensagem, kRtn50330LimitReached);
    return;
  }
  ComponentEntry& entry = ws.tab_componentes[filled];
  entry.cod_item = ws.cod_item;
  entry.revisao = ws.revisao;
  entry.descricao = ws.descricao;
  entry.data_ini = ws.data_ini_op;
  entry.data_nec = ws.data_nec_op;
  entry.quantidade = ws.quantidade;
  entry.rev_fo = ws.rev_fo;
  entry.codigo_fo_1 = ws.codigo_fo_1;
  entry.codigo_fo_2 = ws.codigo_fo_2;
  entry.aplic_op = ws.aplic_op;
  entry.num_op_pai = ws.row.aopsf_num_op;
  entry.ind_estrutura = ws.ind_estrutura;
  ws.qtd_componentes.SetScaled(filled + 1);
}

// A counted refusal, or the end of reading once 9,999 exist.
void ReportRefusal(Rtn50330Params& p) {
  // A refusal because the connection is gone is no component's fault: the
  // run stops instead of counting every row that follows.
  if (StopIfConnectionLost("RTN50330", p)) {
    ws.connection_lost = true;
    ws.primeira_op.SetZero();
    ws.para_geracao.Set("1");
    return;
  }
  if (p.qtd_erros.Scaled() >= kMaxRefusals) {
    ws.primeira_op.SetZero();
    SetMessage(p.cod_mensagem, kRtn50330LimitReached);
    ws.para_geracao.Set("1");
    return;
  }
  p.qtd_erros.SetScaled(p.qtd_erros.Scaled() + 1);
  ws.texto_mensagem.Set("");
  CallChecked<FAB_PARAM_WIDTHS(SYNOTE_PARAMETERS)>(ws.synote, p.cod_mensagem, ws.texto_mensagem);
  // The engine keeps nothing of these calls: the report is what tells the
  // person running the routine which component got no order.
  Report("RTN50330", std::string("no order for ") + std::string(ws.cod_item.Trimmed()) + " rev " +
                         std::string(ws.revisao.Trimmed()) + " needed by order " +
                         std::string(ws.row.aopsf_num_op.View()) + ": " +
                         std::string(p.cod_mensagem.View()) + " " +
                         std::string(ws.texto_mensagem.Trimmed()));
  CallEngine(p, ws.k.funcao_erros);
  SetMessage(p.cod_mensagem, "00000");
}

}  // namespace

void ProcessAllocationRow(Rtn50330Params& p) {
  const AllocationRow& row = ws.row;
  ws.cod_item = row.aaloc_cod_item;
  ws.revisao = row.aaloc_revisao;
  ws.descricao = row.aitcd_descricao;
  ws.unid_medida = row.aitcd_unid_medida;

  if (row.astdc_inativo.Equals("S")) SetMessage(p.cod_mensagem, kRtn50330InactiveComponent);
  if (!HasMessage(p.cod_mensagem) &&
      ws.ancestry.IsInLine(row.aopsf_num_op, ws.cod_item, ws.revisao)) {
    SetMessage(p.cod_mensagem, kRtn50330Loop);
  }
  if (!HasMessage(p.cod_mensagem)) AdjustQuantity(p);
  if (!HasMessage(p.cod_mensagem)) LookUpEngineering(p);
  if (!HasMessage(p.cod_mensagem)) {
    ws.seq_origem = ws.k.seq_componente;
    YmdToDmy(row.aopsf_data_ini, ws.data_nec_op);
    ComputeStartDate(ws.sites.rtn50260, p, ws.seq_origem, ws.tipo_proc, ws.data_nec_op,
                     ws.prz_entrega, ws.ciclo_fab, ws.data_ini_op);
    KeepComponent(p);
  }
  if (HasMessage(p.cod_mensagem)) ReportRefusal(p);
}

}  // namespace fab::rtn50330
