// The commands of MRPPMOGN: each field of the request is checked as the
// person leaves it, through the outside routines and the window's own
// quantity rules. A step goes on only while COD-MENSAGEM is "00000"; a
// message leaves every field the person entered as it was.
#include <cstring>

#include "app/date_services.h"
#include "app/rem63010.h"
#include "app/rtn50110.h"
#include "app/rtn50120.h"
#include "app/rtn50140.h"
#include "app/rtn50160.h"
#include "app/rtn50170.h"
#include "app/rtn50210.h"
#include "app/rtn50240.h"
#include "app/rtn50280.h"
#include "app/rtn50320.h"
#include "app/rtn50360.h"
#include "frame/checked_call.h"
#include "mrp/mrppmogn_steps.h"

namespace fab::mrppmogn {

// Each event runs at most one check, and a name that matches none of these does nothing. The
// checks take no values from here: they read and write dados_ directly and report through its
// cod_mensagem, with parametros_ deciding which rules apply.
void Steps::Command(Window& window) {
  if (window.Is("APLICACAO")) {
    CheckApplication(window);
  } else if (window.Is("CODIGO-ITEM")) {
    ReadItem(window);
  } else if (window.Is("REV-ITEM")) {
    CheckRevision(window);
  } else if (window.Is("VAL-REV-ITEM")) {
    ValidateRevision(window);
  } else if (window.Is("LOTE-ITEM")) {
    CheckReference(window);
  } else if (window.Is("DATA-NEC-OP")) {
    CheckNeedDate(window);
  } else if (window.Is("QTD-FABRICAR-OP")) {
    CheckQuantity();
  } else if (window.Is("LOTE-ECONOMICO")) {
    CheckEconomicLot();
  } else if (window.Is("PEDIDO-MULTIPLO")) {
    CheckMultiple();
  } else if (window.Is("BLOQUEIO")) {
    LockSelection(window);
  } else if (window.Is("LE-NUMERO-OP") || window.Is("LE-ERROS")) {
    CallEngine(window);
  }
}

// The routine's answers go to the scratch block w_.aplicacao. Apart from what the call leaves in
// cod_aplicacao and cod_mensagem, only ind_producao decides the outcome, and it is looked at only
// when the call itself left no message.
void Steps::CheckApplication(Window& window) {
  ContextoChamada& c = window.received();
  Rtn50130Params::Values& a = w_.aplicacao;
  w_.funcao.Set("1");
  CallChecked<FAB_PARAM_WIDTHS(RTN50130_PARAMETERS)>(
      rtn50130_, w_.funcao, dados_.cod_aplicacao, a.descricao, a.sigla, a.tipo_aplicacao,
      a.cod_cliente, a.nome_cliente, a.pedido_cliente, a.cod_projeto, a.responsavel, a.centro_custo,
      a.conta_contabil, a.data_inicio, a.data_fim, a.data_cadastro, a.qtd_prevista,
      a.valor_previsto, a.moeda, a.prioridade, a.situacao, a.ind_ativa, a.ind_vendas, a.ind_compras,
      a.ind_producao, a.ind_estoque, a.ind_custos, a.ind_faturamento, a.ind_engenharia,
      a.ind_qualidade, a.ind_manutencao, a.ind_exportacao, a.ind_garantia, a.ind_bloqueio,
      dados_.cod_mensagem, c.cod_empresa, c.cod_unidade, c.tipo_sgbd, window.environment(),
      window.connection());
  // The fourth of the thirteen flags: production orders allowed.
  if (Ok() && a.ind_producao.Equals("N")) SetMessage(dados_.cod_mensagem, kApplicationRefused);
}

// Five calls run in a fixed order, because later ones use what earlier ones handled: procedencia
// passes through RTN50120 before RTN50170 takes it, and tipo_proc, tested below, comes after that.
// The first message ends the chain, and fields already filled by then are not put back.
void Steps::ReadItem(Window& window) {
  ContextoChamada& c = window.received();
  MrppmognTela& d = dados_;
  w_.funcao.Set("1");
  CallChecked<FAB_PARAM_WIDTHS(RTN50110_PARAMETERS)>(
      rtn50110_, w_.funcao, d.cod_item, d.descricao, d.unid_medida, w_.sts_docum, d.cod_mensagem,
      c.cod_empresa, c.cod_unidade, c.tipo_sgbd, window.environment(), window.connection());
  if (!Ok()) return;
  CallChecked<FAB_PARAM_WIDTHS(RTN50120_PARAMETERS)>(
      rtn50120_, w_.funcao, d.cod_item, d.procedencia, w_.cod_desenho, w_.rev_atual,
      w_.tipo_proc_unidade, d.cod_mensagem, c.cod_empresa, c.cod_unidade, c.tipo_sgbd,
      window.environment(), window.connection());
  if (!Ok()) return;
  Rtn50150Params::Values& i = w_.item;
  // w_.funcao is one field shared by every routine call in this class, so it has to be set again
  // whenever the next routine needs another code. RTN50120 above could reuse the "1" set for
  // RTN50110.
  w_.funcao.Set("7");
  CallChecked<FAB_PARAM_WIDTHS(RTN50150_PARAMETERS)>(
      rtn50150_, w_.funcao, d.cod_item, i.classe_abc, i.freq_inv, i.perc_dif_inv, i.data_ult_inv,
      i.usa_local, i.localizacao, i.max_local, i.pallet, i.per_pedidos, d.prz_entrega, d.ciclo_fab,
      i.antecipacao, i.tempo_lt_eco, d.lt_economico, i.lote_maximo, i.estq_minimo, i.estq_maximo,
      i.ponto_ressup, d.ped_multiplo, i.ind_res_estq, i.perc_act_rec, i.planejador, i.tipo_aplc,
      d.cod_mensagem, c.cod_empresa, c.cod_unidade, c.tipo_sgbd, window.environment(),
      window.connection());
  if (!Ok()) return;
  w_.funcao.Set("1");
  CallChecked<FAB_PARAM_WIDTHS(RTN50160_PARAMETERS)>(rtn50160_, w_.funcao, w_.ind_inativo,
                                                     w_.sts_docum, d.cod_mensagem, c.tipo_sgbd,
                                                     window.environment(), window.connection());
  if (!Ok()) return;
  w_.funcao.Set("2");
  w_.reservado.Fill(' ');
  CallChecked<FAB_PARAM_WIDTHS(RTN50170_PARAMETERS)>(
      rtn50170_, w_.funcao, w_.reservado, d.procedencia, d.tipo_proc, d.cod_mensagem, c.tipo_sgbd,
      window.environment(), window.connection());
  if (!Ok()) return;
  // Bought items, tipo_proc "C", are refused only when position 85 of planej_1 is 'S'. Returning
  // here keeps the revision, reference and quantity from being replaced for a refused item.
  if (d.tipo_proc.Equals("C") && parametros_.RefusesBoughtItems()) {
    SetMessage(d.cod_mensagem, kBoughtItemRefused);
    return;
  }
  // rev_atual was kept in scratch since the RTN50120 call and reaches the screen only now, after
  // the item has passed. It replaces whatever revision was there before.
  d.revisao = w_.rev_atual;
  if (parametros_.UsesItemReference()) ReadItemReference(window);
  // A message from the reference step also holds back the default quantity.
  if (Ok()) DefaultQuantity();
}

void Steps::ReadItemReference(Window& window) {
  ContextoChamada& c = window.received();
  w_.funcao_referencia.Set("1");
  w_.num_op_zero.SetZero();
  // The routine takes the first 15 characters of planej_3 as its key. Next to it goes the single
  // character at position 39, the same one RegistersReference() compares with 'S'.
  w_.chave_referencia.Set(parametros_.planej_3.View().substr(0, 15));
  w_.reserva_referencia.bytes[0] = parametros_.Planej3(39);
  w_.tipo_ordem.Set("F");
  CallChecked<FAB_PARAM_WIDTHS(RTN50320_PARAMETERS)>(
      rtn50320_, w_.funcao_referencia, dados_.cod_item, dados_.cod_referencia, w_.num_op_zero,
      w_.chave_referencia, w_.reserva_referencia, w_.tipo_ordem, dados_.cod_mensagem, c.cod_empresa,
      c.cod_unidade, c.tipo_sgbd, window.environment(), window.connection());
}

// The item's economic lot, or else its order multiple, as the quantity.
void Steps::DefaultQuantity() {
  // The lot has priority: with a lot of 50.000 and a multiple of 20.000 the quantity becomes
  // 50.000. A value already in the field is overwritten, and it stays only when both the lot and
  // the multiple are zero.
  if (dados_.lt_economico.Scaled() != 0) {
    dados_.qtd_fabricar = dados_.lt_economico;
  } else if (dados_.ped_multiplo.Scaled() != 0) {
    dados_.qtd_fabricar = dados_.ped_multiplo;
  }
}

void Steps::CheckRevision(Window& window) {
  MrppmognTela& d = dados_;
  const bool made = d.tipo_proc.Equals("F");
  // A made item, tipo_proc "F", is checked even with a blank revision. For other items a blank
  // revision skips the call.
  if (made || !d.revisao.IsBlank()) {
    ContextoChamada& c = window.received();
    w_.funcao.Set("6");
    CallChecked<FAB_PARAM_WIDTHS(RTN50140_PARAMETERS)>(
        rtn50140_, w_.funcao, d.cod_item, d.revisao, w_.data_1, w_.data_2, w_.codigo_1, w_.codigo_2,
        w_.observacao, d.cod_mensagem, c.cod_empresa, c.cod_unidade, c.tipo_sgbd,
        window.environment(), window.connection());
  }
  // This covers only the setting 'N' at position 118 of planej_1; ValidateRevision covers 'S', so
  // the engineering data is read in one of the two events and not in both.
  if (Ok() && parametros_.IgnoresEngineeringErrors() == 'N' && made)
    d.ind_estrutura.Set(ReadEngineering(window) ? "S" : "N");
}

// With engineering errors ignored a revision without engineering data is
// still taken, marked as the user's own.
void Steps::ValidateRevision(Window& window) {
  MrppmognTela& d = dados_;
  if (parametros_.IgnoresEngineeringErrors() != 'S' || !d.tipo_proc.Equals("F")) return;
  if (ReadEngineering(window)) {
    d.ind_estrutura.Set("S");
  } else {
    d.ind_estrutura.Set("N");
    // Both fields are among the item fields the engine takes as parameters, so the user's code
    // goes on with the generation request. cod_eng_a keeps what the read left in it.
    d.cod_eng_b = window.received().cod_usuario;
    d.cod_eng_c = window.received().cod_usuario;
  }
}

// The three engineering codes are passed straight from the screen record, while the dates go to
// scratch. The result is simply whether cod_mensagem is free of a message after the call.
bool Steps::ReadEngineering(Window& window) {
  ContextoChamada& c = window.received();
  MrppmognTela& d = dados_;
  w_.funcao.Set("4");
  CallChecked<FAB_PARAM_WIDTHS(RTN50280_PARAMETERS)>(
      rtn50280_, w_.funcao, d.cod_item, d.revisao, d.cod_eng_a, d.cod_eng_b, d.cod_eng_c, w_.data_1,
      w_.data_2, w_.data_3, d.cod_mensagem, c.cod_empresa, c.cod_unidade, c.tipo_sgbd,
      window.environment(), window.connection());
  return Ok();
}

void Steps::CheckReference(Window& window) {
  MrppmognTela& d = dados_;
  if (d.cod_referencia.IsBlank()) return;
  ContextoChamada& c = window.received();
  w_.funcao.Set("1");
  CallChecked<FAB_PARAM_WIDTHS(RTN50210_PARAMETERS)>(
      rtn50210_, w_.funcao, d.cod_item, d.cod_referencia, w_.ind_padrao, d.cod_mensagem,
      c.cod_empresa, c.cod_unidade, c.tipo_sgbd, window.environment(), window.connection());
  // The blank test is repeated because RTN50210 was handed the field itself; it matters only if
  // the reference came back blank. RTN50240 is called only when references are registered, with
  // order number zero.
  if (!Ok() || d.cod_referencia.IsBlank() || !parametros_.RegistersReference()) return;
  w_.funcao.Set("2");
  w_.num_op_zero.SetZero();
  CallChecked<FAB_PARAM_WIDTHS(RTN50240_PARAMETERS)>(
      rtn50240_, w_.funcao, w_.num_op_zero, d.cod_item, d.cod_referencia, d.cod_mensagem,
      c.cod_empresa, c.cod_unidade, c.tipo_sgbd, window.environment(), window.connection());
}

void Steps::CheckNeedDate(Window& window) {
  MrppmognTela& d = dados_;
  // The conversion comes first because the two calls after it work on data_nec as SYCONVM leaves
  // it. What they return goes to scratch, so this check depends on their messages.
  CallChecked<FAB_PARAM_WIDTHS(SYCONVM_PARAMETERS)>(syconvm_, d.data_nec, d.cod_mensagem);
  if (!Ok()) return;
  ContextoChamada& c = window.received();
  w_.funcao.Set("3");
  CallChecked<FAB_PARAM_WIDTHS(SYTSTAMP_PARAMETERS)>(
      sytstamp_, w_.funcao, d.data_nec, w_.carimbo, d.cod_mensagem, c.cod_empresa, c.cod_unidade,
      c.tipo_sgbd, window.environment(), window.connection());
  if (!Ok()) return;
  w_.funcao.Set("F");
  CallChecked<FAB_PARAM_WIDTHS(RTN50190_PARAMETERS)>(
      rtn50190_, w_.funcao, d.data_nec, w_.ano_planej, w_.seq_prod, w_.seq_adm, w_.seq_ano,
      w_.data_seq, w_.periodo, w_.dia_producao, w_.dia_administrativo, w_.descricao_dia,
      d.cod_mensagem, c.cod_empresa, c.cod_unidade, c.tipo_sgbd, window.environment(),
      window.connection());
}

void Steps::CheckQuantity() {
  const std::uint64_t quantity = dados_.qtd_fabricar.Scaled();
  // Zero is tested first, since it would otherwise be reported as below the lot whenever a lot is
  // required.
  if (quantity == 0) {
    SetMessage(dados_.cod_mensagem, kNoQuantity);
  } else if (quantity < dados_.lt_economico.Scaled() && parametros_.RequiresEconomicLot()) {
    SetMessage(dados_.cod_mensagem, kBelowEconomicLot);
  }
}

// Counterpart of the lot test in CheckQuantity, with the opposite setting, so a short quantity
// gets this message from one of the two events. With a lot of 100.000 and a quantity of 60.000,
// CheckQuantity reports it if the lot is required, and this method if not. A zero lot triggers
// neither.
void Steps::CheckEconomicLot() {
  if (dados_.qtd_fabricar.Scaled() < dados_.lt_economico.Scaled() &&
      !parametros_.RequiresEconomicLot())
    SetMessage(dados_.cod_mensagem, kBelowEconomicLot);
}

// The remainder of the whole division: a quotient cut to 8 digits would
// refuse an exact multiple of a small multiple.
void Steps::CheckMultiple() {
  const std::uint64_t multiple = dados_.ped_multiplo.Scaled();
  // A zero multiple means no rule, and testing it first avoids dividing by zero. Both values carry
  // three decimals, so their scaled integers divide directly: 7.500 by 2.500 is 7500 % 2500 = 0
  // and passes, while 8.000 leaves 500 and is refused.
  if (multiple != 0 && dados_.qtd_fabricar.Scaled() % multiple != 0)
    SetMessage(dados_.cod_mensagem, kNotAMultiple);
}

// The item's reference is held for this user until "B" or the window's end.
void Steps::LockSelection(Window& window) {
  MrppmognTela& d = dados_;
  if (d.cod_referencia.IsBlank()) return;
  // The release names only the table, not a key, so it has to come before the new request rather
  // than after it.
  ReleaseLocks(window, kSelectionLockTable);
  ContextoChamada& c = window.received();
  w_.funcao.Set("1");
  w_.modo_bloqueio.Set("M");
  w_.tabela_bloqueio.Set(kSelectionLockTable);
  // The key is 80 characters, but the two copies below fill only 31: the item in positions 1-16
  // and the reference in 17-31. Without this fill, the rest would keep bytes from an earlier key,
  // and the same selection could give different keys.
  w_.chave_bloqueio.Fill(' ');
  std::memcpy(w_.chave_bloqueio.bytes, d.cod_item.bytes, sizeof d.cod_item);
  std::memcpy(w_.chave_bloqueio.bytes + sizeof d.cod_item, d.cod_referencia.bytes,
              sizeof d.cod_referencia);
  CallChecked<FAB_PARAM_WIDTHS(RTN50360_PARAMETERS)>(
      rtn50360_, w_.funcao, w_.modo_bloqueio, c.cod_usuario, window.pgm_proprio(),
      w_.tabela_bloqueio, w_.chave_bloqueio, d.cod_mensagem, c.cod_empresa, c.cod_unidade,
      c.tipo_sgbd, window.environment(), window.connection());
}

}  // namespace fab::mrppmogn
