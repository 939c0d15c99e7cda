// MRPPEVDT: one rescheduling job per call. Reads the request file, loads the
// calendar cache on the first call of a load, runs the passes over the event
// tree, rewrites the schedule line's forecast delivery date and writes the
// completion flag.
//
// A file error ends the call at once, reported through SYENVR when its status
// begins with "3" or "9" (not "9D"), without COD-MENSAGEM, TEXTO-RETORNO or
// the flag being written. Every statement still open is dropped whichever
// way the call ends.
#include "mrp/mrppevdt/mrppevdt.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "frame/base/clock.h"
#include "frame/base/dates.h"
#include "frame/base/file_handler.h"
#include "frame/base/report.h"
#include "mrp/mrppevdt/calendar_load.h"
#include "mrp/mrppevdt/evdt_storage.h"
#include "mrp/mrppevdt/request_record.h"
#include "mrp/mrppevdt/reschedule_passes.h"

namespace {

using fab::mrp::EvdtStorage;

EvdtStorage ws;

void StartCall(MrppevdtParams& p) {
  ws.status = 0;
  ws.tipo_sgbd = p.tipo_sgbd;
  ws.ambiente_odbc = p.ambiente_odbc;
  ws.conexao_odbc = p.conexao_odbc;
  ws.nome_arq_erro.Set(fab::mrp::kNomeArqPedido);
  fab::SetMessage(ws.cod_mensagem, "00000");
  ws.reg_pedido = fab::mrp::RegPedido();
  ws.chave = fab::mrp::ChaveProgramacao();
  ws.data_entreg_prev = 0;
  ws.menor_inicio = 0;
  ws.proc_menor_inicio = ' ';
  ws.desloc = 0;
  ws.sentido = ' ';
  ws.ind_reajuste = ' ';
  ws.passada = 0;
  ws.cont_adiamentos = 0;
  ws.tab_niveis.fill(fab::mrp::Nivel{});
  ws.nivel = 0;
  ws.ind_cal = 1;
  ws.ind_ano = 0;
  ws.origem = ' ';
  ws.tipo_periodo = ' ';
  ws.inicio_real = 0;
  ws.inicio_raiz_ant = 0;
  ws.db.StartCall(p.cod_empresa, p.cod_unidade);
}

// Reports a failed file operation where the status asks for it.
void FileError(fab::FileStatus status) {
  const char first = status.code[0];
  if ((first == '3' || first == '9') && status.View() != "9D") {
    fab::Text<2> status_arq(status.View());
    fab::Binary4 reservado(0);
    ws.status = ws.syenvr(ws.nome_arq_erro, status_arq, ws.ambiente_odbc, reservado);
  }
}

bool ReadRequest(const MrppevdtParams& p) {
  std::string record;
  const fab::FileStatus status =
      fab::ReadFirstRecord(p.arq_pedido.View(), sizeof(fab::mrp::RegPedido), &record);
  if (!status.ok()) {
    FileError(status);
    return false;
  }
  std::memcpy(&ws.reg_pedido, record.data(), sizeof(fab::mrp::RegPedido));
  return true;
}

// Every date the passes compute counts from today and the forecast delivery
// date; a calendar without them would turn every event's dates into zeros.
bool CalendarHoldsTheJobsDates() {
  const fab::mrp::TabCalendario& cal = ws.tab_calendario;
  fab::Digits<8> entrega;
  fab::DmyToYmd(ws.reg_pedido.data_entreg_prev, entrega);
  const int none = fab::mrp::kDiasCal;
  return cal.Dia(1).Data() != 0 && cal.EntradaDaData(ws.data_hoje) != none &&
         cal.EntradaDaData(static_cast<std::uint32_t>(entrega.Scaled())) != none;
}

// Ends the job before anything is written, with a message and a report.
void Refuse(const char* code, const std::string& why) {
  fab::Report("MRPPEVDT", why + "; nothing changed, message " + code);
  fab::SetMessage(ws.cod_mensagem, code);
}

bool WriteCompletionFlag() {
  ws.nome_arq_erro.Set(fab::mrp::kNomeArqSinal);
  const fab::FileStatus status =
      fab::RewriteOneCharRecord(ws.reg_pedido.arq_sinal.View(),
                                static_cast<std::uint32_t>(ws.reg_pedido.num_slot.Scaled()), '1');
  if (!status.ok()) {
    FileError(status);
    return false;
  }
  return true;
}

std::int16_t Run(MrppevdtParams& p) {
  StartCall(p);
  if (!ReadRequest(p)) {
    ws.db.DropAll();
    return ws.status;
  }
  const fab::Now now = fab::ClockNow();
  ws.data_hoje = static_cast<std::uint32_t>(std::stoul(std::string(now.Date())));
  if (fab::mrp::KeyHoldsNul(ws.reg_pedido)) {
    Refuse(kEvdtKeyHoldsNul, "the request's schedule line or top event holds a NUL byte");
  } else {
    fab::mrp::LoadCalendarOnce(ws, p.cod_empresa, p.cod_unidade);
    fab::mrp::LocateToday(ws);
    if (!CalendarHoldsTheJobsDates())
      Refuse(kEvdtCalendarShort, "CPRACALE does not hold today or the forecast delivery date");
  }
  if (!fab::HasMessage(ws.cod_mensagem)) fab::mrp::RunPasses(ws);
  if (!WriteCompletionFlag()) {
    ws.db.DropAll();
    return ws.status;
  }
  p.texto_retorno.Set("");
  p.cod_mensagem = ws.cod_mensagem;
  ws.db.DropAll();
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(MRPPEVDT, MrppevdtParams, Run)
