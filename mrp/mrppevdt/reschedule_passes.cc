/*
 * Shifts a forecast delivery date until the earliest start found in the event tree is no longer
 * before today, then writes it to the schedule line. RunPasses fills the shared storage from the
 * request and loops over Pass, which applies the shift held in desloc and sentido, walks the tree
 * and lets Decide set the next shift. menor_inicio carries the result back to the loop, where a
 * value below today asks for another pass. The caller must have set today's date and a first
 * menor_inicio, since the loop tests both before any pass.
 */
#include "mrp/mrppevdt/reschedule_passes.h"

#include <string>

#include "frame/base/dates.h"
#include "frame/base/report.h"
#include "mrp/mrppevdt/event_walk.h"
#include "mrp/mrppevdt/mrppevdt.h"

namespace fab::mrp {
namespace {

// Higher than any YYYYMMDD date, so a pass that leaves it in menor_inicio ends the loop and brings
// nothing forward.
constexpr std::uint32_t kNenhumInicio = 99999999;

std::uint32_t YmdOf(const Digits<8>& dmy) {
  Digits<8> ymd;
  DmyToYmd(dmy, ymd);
  return static_cast<std::uint32_t>(ymd.Scaled());
}

// The readjustment decision after a pass.
void Decide(EvdtStorage& ws) {
  // Today is not below today, so the loop stops after this pass.
  if (ws.ind_reajuste == 'N') {
    ws.menor_inicio = ws.data_hoje;
    return;
  }
  const bool fabricado = ws.proc_menor_inicio == 'F';
  const DataDia& limiar = fabricado ? ws.posicao.prox_periodo_prod : ws.posicao.prox_periodo_adm;
  const Calendario cal = fabricado ? Calendario::kProducao : Calendario::kAdministrativo;
  if (ws.menor_inicio < limiar.data) {
    // Later by the working days the earliest start lacks: [start, limiar).
    ++ws.cont_adiamentos;
    ws.sentido = 'V';
    // With Monday to Friday worked, a start on Thursday against a limit on the next Monday counts
    // Thursday and Friday, a shift of 2.
    ws.desloc = ws.tab_calendario.ContaDiasUteis(ws.menor_inicio, limiar.data, cal, true);
  } else if (ws.reg_pedido.ind_antecipa.Equals("S") && ws.cont_adiamentos == 0 &&
             ws.menor_inicio > limiar.data && ws.menor_inicio != kNenhumInicio) {
    // Earlier by the working days of (limiar, start]; one more pass.
    ws.sentido = 'A';
    ws.desloc = ws.tab_calendario.ContaDiasUteis(limiar.data, ws.menor_inicio, cal, false);
    // Zero is below today, so RunPasses goes round again, while passes remain, and the shift gets
    // applied.
    ws.menor_inicio = 0;
  }
}

// One pass; "" or the message code of a fault.
const char* Pass(EvdtStorage& ws) {
  ++ws.passada;
  ws.menor_inicio = kNenhumInicio;
  if (!ws.db.ReadEvent(ws.reg_pedido.num_evento_raiz).Equals("00")) {
    Report("MRPPEVDT", "top event \"" + std::string(ws.reg_pedido.num_evento_raiz.View()) +
                           "\" is not on file; nothing changed, message " + kEvdtTopEventNotOnFile);
    return kEvdtTopEventNotOnFile;
  }
  const TabCalendario& cal = ws.tab_calendario;
  if (ws.desloc != 0) {
    const int ind = cal.DeslocaEntrega(ws.data_entreg_prev, ws.desloc, ws.sentido == 'V');
    ws.data_entreg_prev = cal.Dia(ind).Data();
    // The top event holds its end as a day sequence number, not a date; RunPasses turns it back
    // into a date after the loop.
    ws.db.event().aeven_data_termino.SetScaled(cal.Dia(ind).DiaSeq());
  } else {
    ws.tab_niveis.fill(Nivel{});
  }
  ws.ind_cal = cal.LocalizaData(ws.data_entreg_prev, Calendario::kProducao);
  const char* fault = WalkTree(ws);
  if (*fault != '\0') return fault;
  Decide(ws);
  return "";
}

}  // namespace

void RunPasses(EvdtStorage& ws) {
  const RegPedido& r = ws.reg_pedido;
  ws.passada = 0;
  ws.cont_adiamentos = 0;
  ws.sentido = ' ';
  ws.chave.aplicacao = r.aplicacao;
  ws.chave.produto = r.produto;
  ws.chave.revisao = r.revisao;
  DmyToYmd(r.data_entre_cont, ws.chave.data_entre_cont);
  ws.chave.prioridade = r.prioridade;
  ws.data_entreg_prev = YmdOf(r.data_entreg_prev);
  ws.ind_reajuste = r.ind_reajuste.bytes[0];

  // The count is tested before Pass raises it, so the values 0 to 5 allow six passes. Running out
  // of passes is no fault: the update below still follows.
  while (ws.menor_inicio < ws.data_hoje && ws.passada <= 5) {
    const char* fault = Pass(ws);
    if (*fault != '\0') {
      SetMessage(ws.cod_mensagem, fault);
      return;
    }
  }

  // The forecast delivery date from the end of the top event.
  if (!ws.db.ReadEvent(r.num_evento_raiz).Equals("00")) {
    Report("MRPPEVDT", "top event \"" + std::string(r.num_evento_raiz.View()) +
                           "\" vanished before the schedule line was updated; message " +
                           kEvdtTopEventNotOnFile);
    SetMessage(ws.cod_mensagem, kEvdtTopEventNotOnFile);
    return;
  }
  const TabCalendario& cal = ws.tab_calendario;
  const int ind = cal.PrimeiraNaoAnterior(
      static_cast<std::uint32_t>(ws.db.event().aeven_data_termino.Scaled()));
  ws.data_entreg_prev = cal.Dia(ind).Data();
  Digits<8> entreg_prev;
  entreg_prev.SetScaled(ws.data_entreg_prev);
  ws.db.UpdateForecastDelivery(ws.chave, entreg_prev);
}

}  // namespace fab::mrp
