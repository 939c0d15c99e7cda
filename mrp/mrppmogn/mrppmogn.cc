// MRPPMOGN: the production-order generation window. The planner enters one
// manufactured item, its revision, application, need date and quantity, each
// checked as the field is left (mrppmogn_checks.cc); "P" has the engine
// MRPVMOGN generate the orders and shows them with its messages, "B" gives
// up the locks of the orders and of the selected reference.
#include <algorithm>
#include <cstring>

#include "frame/call/checked_call.h"
#include "frame/call/params.h"
#include "frame/window/context_key.h"
#include "frame/window/window.h"
#include "mrp/mrppmogn/mrppmogn_steps.h"
#include "rem/rem63010.h"
#include "rtn/planning_parameters.h"
#include "rtn/rtn50310.h"
#include "sys/window_services.h"

namespace fab::mrppmogn {
namespace {

// Each target has its own branch in PrepareRelated, which fills the context for it. The first two
// also have one in AfterRelated, because they bring a chosen code back to the screen.
constexpr RelatedWindow kRelated[] = {
    {"INQP7080", false, false}, {"INQP7220", false, false}, {"INQP7040", false, false},
    {"INQP7010", false, false}, {"INQP7150", false, false},
};
constexpr WindowSetting kSettings[] = {
    {"IND-SALDO", "S"},
    {"APLICA-LOTE-ECO", "0"},
    {"APLICA-MULTIPLO", "0"},
    {"AGLUTINA", "0"},
};

}  // namespace

constexpr WindowDefinition kDefinition{"MRPPMOGN",
                                       "01.00",
                                       "16/12/26",
                                       "PGMS\\MRP\\MRPPMOGN",
                                       "RPBTD",
                                       kSettings,
                                       kRelated,
                                       /*unloads_after_use=*/false,
                                       /*busy_with_number=*/false};

// The event is set to "PRINCIPAL" before Reload because Reload chooses its work by the event name;
// under another name the settings and the permission would not be read.
void Steps::Open(Window& window) {
  ContextoChamada& context = window.received();
  CallChecked<FAB_PARAM_WIDTHS(SYTODAY_PARAMETERS)>(sytoday_, data_hoje_, context.cod_empresa,
                                                    context.cod_unidade, context.tipo_sgbd,
                                                    window.environment(), window.connection());
  dados_.evento_tela.Set("PRINCIPAL");
  Reload(window);
}

// The merge option is put right before the settings are saved, so that a value other than "1" or
// "0" is not stored for the next opening.
void Steps::Close(Window& window) {
  UnloadModule(mrpvmogn_.path());
  TakeMergeOption();
  window.SaveSettings();
}

// A letter acts only together with its event, and other pairs do nothing. "P" repeats the whole
// request check, since fields may have changed after they were left, and the engine runs only if
// it passes. "B" releases the two lock tables one after the other.
void Steps::Action(Window& window, char action) {
  if (action == 'R') {
    Reload(window);
  } else if (action == 'P' && window.Is(kGenerationEvent)) {
    if (VerifyRequest(window)) Generate(window);
  } else if (action == 'B' && window.Is(kOrderLockTable)) {
    ReleaseLocks(window, kOrderLockTable);
    ReleaseLocks(window, kSelectionLockTable);
  }
}

void Steps::Reload(Window& window) {
  window.ShowBusy();
  if (window.Is("PRINCIPAL")) {
    window.LoadSettings();
    // Follows the loading, which may bring in a merge option the engine does not know.
    TakeMergeOption();
    ReadPermission(window);
    // A refused permission stops here, so its message is not replaced by one from the parameter
    // routines.
    if (Ok()) ReadPlanningParameters(window);
  } else if (window.Is(kGenerationEvent)) {
    ReadPlanningParameters(window);
  }
  window.HideBusy();
}

// A merge option saved as anything but "1" or "0" would reach the engine
// as neither: it is taken as "0".
void Steps::TakeMergeOption() {
  if (!dados_.aglutina.Equals("1") && !dados_.aglutina.Equals("0")) dados_.aglutina.Set("0");
}

// Blanks the eleven flags first so that no answer of an earlier call is left in them. Of the
// eleven, the sixth, flag[5], decides here, and it is looked at only when the routine itself gave
// no message.
void Steps::ReadPermission(Window& window) {
  ContextoChamada& context = window.received();
  Table<Text<1>, 11>& flag = w_.permissoes;
  for (std::size_t i = 0; i < 11; ++i) flag[i].Fill(' ');
  w_.funcao.Set("2");
  CallChecked<FAB_PARAM_WIDTHS(RTN50310_PARAMETERS)>(
      rtn50310_, w_.funcao, context.cod_usuario, flag[0], flag[1], flag[2], flag[3], flag[4],
      flag[5], flag[6], flag[7], flag[8], flag[9], flag[10], dados_.cod_mensagem,
      context.cod_empresa, context.cod_unidade, context.tipo_sgbd, window.environment(),
      window.connection());
  if (Ok() && flag[5].Equals("N")) SetMessage(dados_.cod_mensagem, kNoPermission);
}

// Reads the parameters in three blocks and stops at the first message, which leaves the later
// blocks as they were. The function code "1" is set once for the first and the third call; the
// second call takes none.
void Steps::ReadPlanningParameters(Window& window) {
  ContextoChamada& context = window.received();
  PlanningParameters& p = parametros_;
  w_.funcao.Set("1");
  CallChecked<FAB_PARAM_WIDTHS(RTN50250_PARAMETERS)>(
      rtn50250_, w_.funcao, p.planej_1, dados_.cod_mensagem, context.cod_empresa,
      context.cod_unidade, context.tipo_sgbd, window.environment(), window.connection());
  if (!Ok()) return;
  CallChecked<FAB_PARAM_WIDTHS(RTN50230_PARAMETERS)>(
      rtn50230_, p.planej_2a, p.planej_2b, dados_.cod_mensagem, context.cod_empresa,
      context.cod_unidade, context.tipo_sgbd, window.environment(), window.connection());
  if (!Ok()) return;
  CallChecked<FAB_PARAM_WIDTHS(RTN50220_PARAMETERS)>(
      rtn50220_, w_.funcao, p.planej_3, dados_.cod_mensagem, context.cod_empresa,
      context.cod_unidade, context.tipo_sgbd, window.environment(), window.connection());
}

// Hands the screen's values to the called window at fixed positions. For INQP7040 they leave 16
// characters for the item (218 to 233), 55 for the description (234 to 288) and 4 for the unit
// (289 to 292), so a wider field would run into the next one. An unlisted target gets no option
// and no field.
bool Steps::PrepareRelated(Window& /*window*/, std::string_view target, ContextoChamada& destino) {
  ContextKey to(destino);
  if (target == "INQP7080") {
    to.Option("1");
    to.Field(218, dados_.cod_item);
  } else if (target == "INQP7220") {
    to.Option("1");
    to.Field(217, dados_.cod_aplicacao);
  } else if (target == "INQP7040") {
    to.Option("1");
    to.Field(218, dados_.cod_item);
    to.Field(234, dados_.descricao);
    to.Field(289, dados_.unid_medida);
    to.Field(293, dados_.procedencia);
  } else if (target == "INQP7010") {
    to.Option("3");
    to.Field(218, dados_.item_selec);
  } else if (target == "INQP7150") {
    to.Option("1");
    to.Field(218, dados_.num_op_selec);
  }
  return true;
}

void Steps::AfterRelated(Window& /*window*/, std::string_view target,
                         const ContextoChamada& destino) {
  // CHAVE-CHAMADA starts at position 217.
  const char* key = destino.chave_chamada.bytes;
  if (target == "INQP7080") {
    // Offset 1 is position 218, where PrepareRelated also puts the item; the application below
    // sits at 217, offset 0.
    std::memcpy(dados_.cod_item.bytes, key + 1, sizeof dados_.cod_item);
  } else if (target == "INQP7220") {
    std::memcpy(dados_.cod_aplicacao.bytes, key, sizeof dados_.cod_aplicacao);
  }
}

void Steps::Generate(Window& window) {
  // The marks belong to the rows of the previous result and would otherwise point at unrelated
  // orders of the new one.
  for (std::size_t i = 0; i < dados_.marcas_resultado.kEntries; ++i)
    dados_.marcas_resultado[i].Fill(' ');
  window.ShowBusy();
  motor_.ind_geracao.Set("T");
  // An engine that cannot be loaded leaves them: nothing is then listed.
  motor_.qtd_ordens.SetZero();
  motor_.qtd_mensagens.SetZero();
  CallEngine(window);
  ShowResults(window);
  window.HideBusy();
}

// EVENTO-TELA goes to the engine as it stands: only a generation makes it
// work, the list events "LE-NUMERO-OP" and "LE-ERROS" leave everything.
void Steps::CallEngine(Window& window) {
  const PlanningParameters& p = parametros_;
  EngineFields& m = motor_;
  // The indicators are copied afresh from the parameters at each call, so the engine works with
  // what the last ReadPlanningParameters left.
  m.ignora_erro_eng.bytes[0] = p.Planej1(118);
  m.ind_planej_86.bytes[0] = p.Planej1(86);
  m.ind_planej_89.bytes[0] = p.Planej1(89);
  m.ind_planej_90.bytes[0] = p.Planej1(90);
  m.ind_planej_123.bytes[0] = p.Planej1(123);
  m.exige_lote_econ.bytes[0] = p.Planej1(84);
  // ReadItemReference passes the same first 15 characters and the same flag 39; change both places
  // together, or the proposed reference and the engine would follow different parameters.
  m.chave_ref.Set(p.planej_3.View().substr(0, 15));
  m.usa_ref_item.bytes[0] = p.Planej3(31);
  m.ind_ref_35.bytes[0] = p.Planej3(35);
  m.copia_ref.bytes[0] = p.Planej3(38);
  m.reserva_ref.bytes[0] = p.Planej3(39);
  ContextoChamada& context = window.received();
  MrppmognTela& d = dados_;
  CallChecked<FAB_PARAM_WIDTHS(MRPVMOGN_PARAMETERS)>(
      mrpvmogn_, d.evento_tela, d.num_op_selec, d.cod_item, d.revisao, d.descricao, d.unid_medida,
      d.procedencia, d.prz_entrega, d.ciclo_fab, d.lt_economico, d.ped_multiplo, d.qtd_fabricar,
      d.cod_aplicacao, d.cod_projeto, d.cod_referencia, d.data_nec, d.cod_eng_a, d.cod_eng_b,
      d.cod_eng_c, m.ignora_erro_eng, d.ind_estrutura, m.ind_planej_86, d.ind_saldo,
      m.ind_planej_89, m.ind_planej_90, m.ind_geracao, m.usa_ref_item, m.reserva_ref, m.chave_ref,
      m.copia_ref, m.ind_ref_35, m.exige_lote_econ, d.tipo_proc, m.ind_planej_123,
      d.aplica_lote_eco, d.aplica_multiplo, d.aglutina, m.qtd_ordens, m.tab_ordens, m.qtd_mensagens,
      m.tab_mensagens, window.pgm_proprio(), context.cod_usuario, d.cod_mensagem,
      context.cod_empresa, context.cod_unidade, context.tipo_sgbd, window.environment(),
      window.connection());
}

// The first rows of each engine list, with the engine's full counts.
void Steps::ShowResults(Window& window) {
  MrppmognTela& d = dados_;
  const EngineFields& m = motor_;
  for (std::size_t i = 0; i < kShownRows; ++i) d.lista_mensagens[i].Fill(' ');
  // The engine's count may exceed the rows of the screen, so the copy stops at kShownRows while
  // the count field still gets the full number.
  const std::size_t mensagens = std::min<std::size_t>(m.qtd_mensagens.Scaled(), kShownRows);
  // Copies as many bytes as the screen row holds, so an engine entry must be at least that long.
  for (std::size_t i = 0; i < mensagens; ++i)
    std::memcpy(d.lista_mensagens[i].bytes, &m.tab_mensagens[i], sizeof d.lista_mensagens[i]);
  d.qtd_lista_mensagens = m.qtd_mensagens;

  // Rows beyond the new count would otherwise keep orders of the previous run.
  for (std::size_t i = 0; i < kShownRows; ++i) d.lista_ordens[i].Fill(' ');
  const std::size_t ordens = std::min<std::size_t>(m.qtd_ordens.Scaled(), kShownRows);
  for (std::size_t i = 0; i < ordens; ++i) {
    const OrdemEntry& from = m.tab_ordens[i];
    char* to = d.lista_ordens[i].bytes;
    // The parts are laid end to end at full width, without separators, so that the columns stay
    // fixed. Together they must fill the 113 characters before the start date that
    // ReadListedOrders writes at offset 113; a change of width here moves the offsets there.
    for (std::string_view part :
         {from.num_op.View(), from.cod_item.View(), from.revisao.View(), from.descricao.View(),
          from.unid_medida.View(), from.qtd_fabricar.View(), from.referencia.View()}) {
      std::memcpy(to, part.data(), part.size());
      to += part.size();
    }
  }
  d.qtd_lista_ordens = m.qtd_ordens;
  // Comes after the rows are filled, as the blanking above would wipe the dates and parents it
  // adds. It gets the capped count because it writes into the screen rows.
  ReadListedOrders(window, ordens);
}

void Steps::ReleaseLocks(Window& window, const char* table) {
  ContextoChamada& context = window.received();
  w_.funcao.Set("2");
  w_.tabela_bloqueio.Set(table);
  // The blank key names no single lock: the call goes by user, program and table. These work
  // fields are shared with LockSelection, which has to set its own values after calling this.
  w_.chave_bloqueio.Fill(' ');
  CallChecked<FAB_PARAM_WIDTHS(REM63010_PARAMETERS)>(
      rem63010_, w_.funcao, context.cod_usuario, window.pgm_proprio(), w_.tabela_bloqueio,
      w_.chave_bloqueio, context.tipo_sgbd, window.environment(), window.connection());
  // With the remembered key gone, HoldsSelectionLock refuses a request that has a reference until
  // LockSelection succeeds again.
  if (std::strcmp(table, kSelectionLockTable) == 0) chave_bloqueada_.Fill(' ');
}

}  // namespace fab::mrppmogn

FAB_WINDOW_PROGRAM(MRPPMOGN, MrppmognTela, fab::mrppmogn::Steps, fab::mrppmogn::kDefinition)
