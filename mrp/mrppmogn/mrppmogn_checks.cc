// The commands of MRPPMOGN: each field of the request is checked as the
// person leaves it, through the outside routines and the window's own
// quantity rules. A step goes on only while COD-MENSAGEM is "00000"; a
// message leaves every field the person entered as it was.
#include <cstring>

#include "frame/call/checked_call.h"
#include "mrp/generation/generation_messages.h"
#include "mrp/mrppmogn/mrppmogn_steps.h"
#include "rem/rem63010.h"
#include "rtn/rtn50110.h"
#include "rtn/rtn50120.h"
#include "rtn/rtn50140.h"
#include "rtn/rtn50160.h"
#include "rtn/rtn50170.h"
#include "rtn/rtn50210.h"
#include "rtn/rtn50240.h"
#include "rtn/rtn50280.h"
#include "rtn/rtn50320.h"
#include "rtn/rtn50360.h"
#include "sys/date_services.h"

namespace fab::mrppmogn {

// Runs the one step that belongs to the event. For most fields a refusal adds the refused value as
// message detail; ReadItem and LockSelection add their own, and the quantity checks give none.
void Steps::Command(Window& window) {
  MrppmognTela& d = dados_;
  if (window.Is("APLICACAO")) {
    CheckApplication(window);
    if (!Ok()) window.SetMessageDetail(d.cod_aplicacao.Trimmed());
  } else if (window.Is("CODIGO-ITEM")) {
    ReadItem(window);
  } else if (window.Is("REV-ITEM")) {
    CheckRevision(window);
    if (!Ok()) window.SetMessageDetail(d.revisao.Trimmed());
  } else if (window.Is("VAL-REV-ITEM")) {
    ValidateRevision(window);
  } else if (window.Is("LOTE-ITEM")) {
    CheckReference(window, /*registers=*/true);
    if (!Ok()) window.SetMessageDetail(d.cod_referencia.Trimmed());
  } else if (window.Is("DATA-NEC-OP")) {
    CheckNeedDate(window);
    if (!Ok()) window.SetMessageDetail(ShownDate(d.data_nec));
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

// Every check of the request on the values the window holds, as the person
// would have left each field, writing nothing: no default fills a field, no
// reference is registered, no lock is taken.
bool Steps::VerifyRequest(Window& window) {
  MrppmognTela& d = dados_;
  // A blank application is accepted here, whereas leaving the field sends even a blank one to the
  // routine.
  if (!d.cod_aplicacao.IsBlank()) {
    CheckApplication(window);
    if (!Ok()) {
      window.SetMessageDetail(d.cod_aplicacao.Trimmed());
      return false;
    }
  }
  // CheckItem comes before the revision and quantity checks because it brings in the process type,
  // the economic lot and the multiple they test. ReadItem would not do here: it would put the
  // current revision and the default quantity over what was entered.
  CheckItem(window);
  if (!Ok()) {
    window.SetMessageDetail(d.cod_item.Trimmed());
    return false;
  }
  CheckRevision(window);
  if (!Ok()) {
    window.SetMessageDetail(d.revisao.Trimmed());
    return false;
  }
  // With the ignore parameter at "S" this step reads the engineering data that CheckRevision left
  // alone. A message it gives then means missing engineering data and is set back to "00000",
  // since the later checks go on only from there.
  ValidateRevision(window);
  // With engineering errors ignored a revision without its data is taken.
  if (!Ok() && parametros_.IgnoresEngineeringErrors() == 'S') SetMessage(d.cod_mensagem, "00000");
  if (!Ok()) return false;
  CheckReference(window, /*registers=*/false);
  if (!Ok()) {
    window.SetMessageDetail(d.cod_referencia.Trimmed());
    return false;
  }
  CheckNeedDate(window);
  if (!Ok()) {
    window.SetMessageDetail(ShownDate(d.data_nec));
    return false;
  }
  CheckQuantity();
  if (Ok()) CheckEconomicLot();
  if (Ok()) CheckMultiple();
  // The lock is tested last, so that a wrong field is reported before a missing lock.
  return Ok() && HoldsSelectionLock(window);
}

void Steps::CheckApplication(Window& window) {
  ContextoChamada& c = window.received();
  // Receives the whole answer of the routine; ind_producao is the one value tested here.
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

// Leaving the item: its data comes in, the revision, the reference and the
// quantity take their defaults. A refused item leaves none of the previous
// item's data on the screen.
void Steps::ReadItem(Window& window) {
  MrppmognTela& d = dados_;
  CheckItem(window);
  if (!Ok()) {
    // The routines write straight into the screen fields, so an item refused halfway may already
    // have left its description or unit there.
    ClearItemData();
    window.SetMessageDetail(d.cod_item.Trimmed());
    return;
  }
  // CheckItem leaves the current revision in the work area and not in the field, which lets
  // VerifyRequest use it without touching the entered revision.
  d.revisao = w_.rev_atual;
  if (parametros_.UsesItemReference()) ReadItemReference(window);
  // A message from the reference step leaves the entered quantity alone.
  if (Ok()) DefaultQuantity();
}

// Clears what depends on the item. The item code itself, the reference and the quantity stay, so
// that the person can correct the entry.
void Steps::ClearItemData() {
  MrppmognTela& d = dados_;
  for (Text<1>* one : {&d.procedencia, &d.tipo_proc}) one->Fill(' ');
  d.descricao.Fill(' ');
  d.unid_medida.Fill(' ');
  d.revisao.Fill(' ');
  d.prz_entrega.SetZero();
  d.ciclo_fab.SetZero();
  d.lt_economico.SetZero();
  d.ped_multiplo.SetZero();
  ClearEngineering();
}

// A blank ind_estrutura means that no engineering result applies, unlike "N", which records a
// search that found nothing.
void Steps::ClearEngineering() {
  MrppmognTela& d = dados_;
  d.ind_estrutura.Fill(' ');
  d.cod_eng_a.Fill(' ');
  d.cod_eng_b.Fill(' ');
  d.cod_eng_c.Fill(' ');
}

// The item's checks through the routines, which fill its data.
void Steps::CheckItem(Window& window) {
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
  w_.funcao.Set("7");
  // The delivery time, cycle, economic lot and order multiple go directly to the screen fields,
  // where the quantity checks read them; the other values stay in the work area.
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
  // Stands last because the process type is known only after the call above.
  if (d.tipo_proc.Equals("C") && parametros_.RefusesBoughtItems())
    SetMessage(d.cod_mensagem, kBoughtItemRefused);
}

void Steps::ReadItemReference(Window& window) {
  ContextoChamada& c = window.received();
  w_.funcao_referencia.Set("1");
  // No production order exists yet at this point, so the order number is passed as zero.
  w_.num_op_zero.SetZero();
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
  // The lot goes before the multiple: with no lot and a multiple of 12 the quantity becomes 12.
  // With both at zero the entered quantity stays.
  if (dados_.lt_economico.Scaled() != 0) {
    dados_.qtd_fabricar = dados_.lt_economico;
  } else if (dados_.ped_multiplo.Scaled() != 0) {
    dados_.qtd_fabricar = dados_.ped_multiplo;
  }
}

// A made item, type "F", has its revision checked even when it is blank; for other items a blank
// revision passes without a call. The process type must already be there from CheckItem.
void Steps::CheckRevision(Window& window) {
  MrppmognTela& d = dados_;
  const bool made = d.tipo_proc.Equals("F");
  if (made || !d.revisao.IsBlank()) {
    ContextoChamada& c = window.received();
    w_.funcao.Set("6");
    CallChecked<FAB_PARAM_WIDTHS(RTN50140_PARAMETERS)>(
        rtn50140_, w_.funcao, d.cod_item, d.revisao, w_.data_1, w_.data_2, w_.codigo_1, w_.codigo_2,
        w_.observacao, d.cod_mensagem, c.cod_empresa, c.cod_unidade, c.tipo_sgbd,
        window.environment(), window.connection());
  }
  if (!Ok()) {
    ClearEngineering();
    return;
  }
  // This branch serves the parameter value "N" and ValidateRevision serves "S", so one request
  // does not read the engineering data twice.
  if (parametros_.IgnoresEngineeringErrors() == 'N' && made) {
    const bool found = ReadEngineering(window);
    // Must come before the next line, because ClearEngineering also blanks ind_estrutura and would
    // wipe the "N".
    if (!found) ClearEngineering();
    d.ind_estrutura.Set(found ? "S" : "N");
  }
}

// With engineering errors ignored a revision without engineering data is
// still taken, marked as the user's own.
void Steps::ValidateRevision(Window& window) {
  MrppmognTela& d = dados_;
  // For items that are not made, or when errors are not ignored, nothing is read and the message
  // stays as it was.
  if (parametros_.IgnoresEngineeringErrors() != 'S' || !d.tipo_proc.Equals("F")) return;
  if (ReadEngineering(window)) {
    d.ind_estrutura.Set("S");
  } else {
    d.ind_estrutura.Set("N");
    // The message of the failed read is not reset here: after leaving the field it remains for the
    // person to see, while VerifyRequest clears it and goes on.
    d.cod_eng_b = window.received().cod_usuario;
    d.cod_eng_c = window.received().cod_usuario;
  }
}

// Writes the three engineering codes straight into the screen fields and returns whether the
// message is still "00000". What happens to the fields after a failure is left to the callers,
// which treat it differently.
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

// `registers`: a valid reference is registered when the parameters ask.
void Steps::CheckReference(Window& window, bool registers) {
  MrppmognTela& d = dados_;
  if (d.cod_referencia.IsBlank()) return;
  ContextoChamada& c = window.received();
  w_.funcao.Set("1");
  CallChecked<FAB_PARAM_WIDTHS(RTN50210_PARAMETERS)>(
      rtn50210_, w_.funcao, d.cod_item, d.cod_referencia, w_.ind_padrao, d.cod_mensagem,
      c.cod_empresa, c.cod_unidade, c.tipo_sgbd, window.environment(), window.connection());
  // Registration needs an accepted reference, a caller that wants it and the parameter.
  // VerifyRequest passes false, so pressing "P" does not register the reference again.
  if (!Ok() || !registers || d.cod_referencia.IsBlank() || !parametros_.RegistersReference())
    return;
  w_.funcao.Set("2");
  w_.num_op_zero.SetZero();
  CallChecked<FAB_PARAM_WIDTHS(RTN50240_PARAMETERS)>(
      rtn50240_, w_.funcao, w_.num_op_zero, d.cod_item, d.cod_referencia, d.cod_mensagem,
      c.cod_empresa, c.cod_unidade, c.tipo_sgbd, window.environment(), window.connection());
}

// Passes the date through three routines, each called only if the one before gave no message. The
// calendar values of the last call stay in the work area; for this check the message alone counts.
void Steps::CheckNeedDate(Window& window) {
  MrppmognTela& d = dados_;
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
  // Zero is tested first because the other rules would miss its cause: it lies below any economic
  // lot, and it divides evenly by any multiple.
  if (quantity == 0) {
    SetMessage(dados_.cod_mensagem, kNoQuantity);
  } else if (quantity < dados_.lt_economico.Scaled() && parametros_.RequiresEconomicLot()) {
    SetMessage(dados_.cod_mensagem, kBelowEconomicLot);
  }
}

// Completes CheckQuantity, which reports the same message when the lot is required. For a lot of
// 100 and a quantity of 80, a required lot is reported there and one that is not required here, so
// VerifyRequest, which runs both, stops in either case.
void Steps::CheckEconomicLot() {
  if (dados_.qtd_fabricar.Scaled() < dados_.lt_economico.Scaled() &&
      !parametros_.RequiresEconomicLot())
    SetMessage(dados_.cod_mensagem, kBelowEconomicLot);
}

// The remainder of the whole division: a quotient cut to 8 digits would
// refuse an exact multiple of a small multiple.
void Steps::CheckMultiple() {
  const std::uint64_t multiple = dados_.ped_multiplo.Scaled();
  // A multiple of zero means no rule, and testing it first also avoids a division by zero. With a
  // multiple of 12, 36 leaves 0 and passes; 30 leaves 6 and is refused.
  if (multiple != 0 && dados_.qtd_fabricar.Scaled() % multiple != 0)
    SetMessage(dados_.cod_mensagem, kNotAMultiple);
}

// The item's reference is held for this user until "B" or the window's end.
// Someone else holding it is named.
void Steps::LockSelection(Window& window) {
  MrppmognTela& d = dados_;
  if (d.cod_referencia.IsBlank()) return;
  // Gives up the previous selection first, so the window holds one at a time, and a failed attempt
  // leaves no remembered key. It overwrites the shared lock fields, hence they are set after it.
  ReleaseLocks(window, kSelectionLockTable);
  ContextoChamada& c = window.received();
  w_.funcao.Set("1");
  w_.modo_bloqueio.Set("M");
  w_.tabela_bloqueio.Set(kSelectionLockTable);
  w_.chave_bloqueio.Fill(' ');
  // The key is the item followed directly by the reference, padded with blanks to full width.
  // HoldsSelectionLock builds it the same way and compares all of it, so both layouts must change
  // together.
  std::memcpy(w_.chave_bloqueio.bytes, d.cod_item.bytes, sizeof d.cod_item);
  std::memcpy(w_.chave_bloqueio.bytes + sizeof d.cod_item, d.cod_referencia.bytes,
              sizeof d.cod_referencia);
  CallChecked<FAB_PARAM_WIDTHS(RTN50360_PARAMETERS)>(
      rtn50360_, w_.funcao, w_.modo_bloqueio, c.cod_usuario, window.pgm_proprio(),
      w_.tabela_bloqueio, w_.chave_bloqueio, d.cod_mensagem, c.cod_empresa, c.cod_unidade,
      c.tipo_sgbd, window.environment(), window.connection());
  // The key is remembered only once the lock is granted. A lock held elsewhere gets this window's
  // own message with the holder as detail; other failures keep the message of the routine.
  if (Ok()) {
    chave_bloqueada_ = w_.chave_bloqueio;
  } else if (d.cod_mensagem.View() == kLockHeld) {
    SetMessage(d.cod_mensagem, kSelectionHeld);
    window.SetMessageDetail(LockHolder(window, kSelectionLockTable, w_.chave_bloqueio));
  }
}

// A reference given, the lock this window took on item and reference must
// be the one for the values now in the fields.
bool Steps::HoldsSelectionLock(Window& window) {
  MrppmognTela& d = dados_;
  if (d.cod_referencia.IsBlank()) return true;
  Text<80> key;
  key.Fill(' ');
  std::memcpy(key.bytes, d.cod_item.bytes, sizeof d.cod_item);
  std::memcpy(key.bytes + sizeof d.cod_item, d.cod_referencia.bytes, sizeof d.cod_referencia);
  // Compares with the key remembered by LockSelection and does not ask the database. If the item
  // is changed after the lock was taken, the keys differ and the generation is refused until the
  // new pair is locked.
  if (key.View() == chave_bloqueada_.View()) return true;
  const std::string holder = LockHolder(window, kSelectionLockTable, key);
  // The holder is looked up only to choose the message: a name found means the selection is held,
  // an empty answer that no lock was taken, and then the reference is shown as detail.
  SetMessage(d.cod_mensagem, holder.empty() ? kSelectionNotLocked : kSelectionHeld);
  window.SetMessageDetail(holder.empty() ? std::string(d.cod_referencia.Trimmed()) : holder);
  return false;
}

}  // namespace fab::mrppmogn
