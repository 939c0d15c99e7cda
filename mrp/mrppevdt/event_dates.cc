#include "mrp/mrppevdt/event_dates.h"

#include <cstdint>

namespace fab::mrp {
namespace {

constexpr std::uint32_t kDigits8 = 100000000;

// The working-day calendar of the event's origin.
Calendario CalendarOf(const EvdtStorage& ws) {
  return ws.origem == 'C' ? Calendario::kAdministrativo : Calendario::kProducao;
}

void Classify(EvdtStorage& ws) {
  Evento& e = ws.db.event();
  Text<1> funcao("1");
  Text<1> reservado;
  Text<1> tipo_origem;
  ws.rtn50170(funcao, reservado, e.aeven_procedencia, tipo_origem, ws.cod_mensagem, ws.tipo_sgbd,
              ws.ambiente_odbc, ws.conexao_odbc);
  ws.origem = tipo_origem.bytes[0] == 'C' ? 'C' : 'F';
}

std::uint32_t Value(const Digits<8>& field) {
  return static_cast<std::uint32_t>(field.Scaled());
}

void Set(Digits<8>& field, std::uint32_t value) {
  field.SetScaled(value);
}

// The limit: the start plus the minimum days, never later than the end.
void SetLimit(EvdtStorage& ws) {
  Evento& e = ws.db.event();
  std::uint32_t limite = static_cast<std::uint32_t>(
      (Value(e.aeven_data_inicio) + e.aeven_dias_minimo.Scaled()) % kDigits8);
  if (limite > Value(e.aeven_data_termino)) limite = Value(e.aeven_data_termino);
  Set(e.aeven_data_limite, limite);
  ws.tab_niveis[static_cast<std::size_t>(ws.nivel - 1)].limite_seq = limite;
}

void Write(EvdtStorage& ws) {
  Evento& e = ws.db.event();
  ws.db.UpdateEvent(e.aeven_num_evento, e.aeven_data_inicio, e.aeven_data_termino,
                    e.aeven_data_limite);
}

void KeepFixed(EvdtStorage& ws) {
  Evento& e = ws.db.event();
  const TabCalendario& cal = ws.tab_calendario;
  Nivel& nivel = ws.tab_niveis[static_cast<std::size_t>(ws.nivel - 1)];
  ws.ind_cal = cal.EntradaDoDia(Value(e.aeven_data_termino));
  Classify(ws);
  nivel.termino_ano = static_cast<std::uint32_t>(cal.Dia(ws.ind_cal).acale_ano2.Scaled());
  nivel.termino_seq = cal.Dia(ws.ind_cal).DiaSeq();
  ws.ind_cal = cal.EntradaDoDia(Value(e.aeven_data_inicio));
  nivel.inicio_ano = static_cast<std::uint32_t>(cal.Dia(ws.ind_cal).acale_ano2.Scaled());
  nivel.inicio_seq = cal.Dia(ws.ind_cal).DiaSeq();
  SetLimit(ws);
  Write(ws);
  ws.ind_reajuste = 'N';
}

void Regenerate(EvdtStorage& ws) {
  Evento& e = ws.db.event();
  const TabCalendario& cal = ws.tab_calendario;
  const auto depth = static_cast<std::size_t>(ws.nivel - 1);
  Nivel& nivel = ws.tab_niveis[depth];

  // The calendar of the origin.
  Classify(ws);
  const Calendario calendario = CalendarOf(ws);

  // End day: the last working day before the parent reaches its limit.
  if (ws.nivel > 1) {
    const std::uint32_t limite_pai = ws.tab_niveis[depth - 1].limite_seq;
    // An 8-digit unsigned field keeps no sign: 0 - 1 holds 1.
    const std::uint32_t vespera = limite_pai == 0 ? 1 : limite_pai - 1;
    ws.ind_cal = cal.UltimoDiaUtil(vespera, calendario);
  }
  nivel.termino_ano = static_cast<std::uint32_t>(cal.Dia(ws.ind_cal).acale_ano2.Scaled());
  nivel.termino_seq = cal.Dia(ws.ind_cal).DiaSeq();

  // Start by lead time, the end day counting when it is a working day.
  const auto lead_time = static_cast<std::uint32_t>(e.aeven_lead_time.Scaled());
  if (lead_time > 1)
    ws.ind_cal = cal.RecuaDiasUteis(ws.ind_cal, lead_time, nivel.termino_seq, calendario);

  // Anticipation: n moves the start n - 1 working days earlier.
  const auto antecip = static_cast<std::uint32_t>(e.aeven_dias_antecip.Scaled());
  if (antecip != 0) {
    if (antecip >= static_cast<std::uint32_t>(ws.ind_cal))
      ws.ind_cal = 1;
    else
      ws.ind_cal = cal.RecuaDiasUteis(ws.ind_cal, antecip, nivel.termino_seq, calendario);
  }
  nivel.inicio_ano = static_cast<std::uint32_t>(cal.Dia(ws.ind_cal).acale_ano2.Scaled());
  nivel.inicio_seq = cal.Dia(ws.ind_cal).DiaSeq();

  // The start as its day number.
  Set(e.aeven_data_inicio, cal.Dia(ws.ind_cal).DiaSeq());
  ws.inicio_real = cal.Dia(ws.ind_cal).Data();

  // The year block of the start.
  const std::uint32_t ano_atual = ws.data_hoje / 10000;
  if (ws.ind_ano == 0 || ws.tab_periodos.Bloco(ws.ind_ano).ano.Scaled() != nivel.inicio_ano)
    ws.ind_ano = LocalizaAno(nivel.inicio_ano, ano_atual);
  const BlocoAno& bloco = ws.tab_periodos.Bloco(ws.ind_ano);

  // Back to the start of the item's order period.
  ws.tipo_periodo = ws.db.ReadOrderPeriod(e.aeven_cod_item).bytes[0];
  if (ws.tipo_periodo != '9')
    ws.inicio_real = ArredondaPeriodo(ws.inicio_real, ws.tipo_periodo, calendario, bloco);

  // A shifted top event that would start where it started in the pass
  // before moves on to the next period (or the next working day).
  if (ws.nivel == 1 && ws.desloc != 0 && ws.inicio_real == ws.inicio_raiz_ant) {
    if (ws.tipo_periodo != '9') {
      // A code without period rules leaves the start where it is.
      if (auto proximo = ProximoPeriodo(ws.inicio_real, ws.tipo_periodo, calendario, bloco))
        ws.inicio_real = *proximo;
    } else {
      ws.inicio_real = cal.Dia(cal.PrimeiroUtilDepois(ws.inicio_real, calendario)).Data();
    }
  }

  // The top event's start, for the next pass to compare.
  if (ws.nivel == 1) ws.inicio_raiz_ant = ws.inicio_real;

  // The entry of the start, rounded to its period.
  ws.ind_cal = cal.EntradaDaData(ws.inicio_real);
  const DiaCal& inicio = cal.Dia(ws.ind_cal);
  Set(e.aeven_data_inicio, inicio.DiaSeq());
  nivel.inicio_ano = static_cast<std::uint32_t>(inicio.acale_ano2.Scaled());
  nivel.inicio_seq = inicio.DiaSeq();

  // The earliest start of the events that are needed.
  if (e.aeven_qtd_nec.Scaled() != 0 && inicio.Data() < ws.menor_inicio) {
    ws.menor_inicio = inicio.Data();
    ws.proc_menor_inicio = e.aeven_procedencia.bytes[0];
  }

  // End by lead time, counted forward from the start.
  if (lead_time <= 1) {
    nivel.termino_ano = nivel.inicio_ano;
    nivel.termino_seq = nivel.inicio_seq;
  } else {
    ws.ind_cal = cal.AvancaDiasUteis(nivel.inicio_seq, lead_time, calendario);
    nivel.termino_ano = static_cast<std::uint32_t>(cal.Dia(ws.ind_cal).acale_ano2.Scaled());
    nivel.termino_seq = cal.Dia(ws.ind_cal).DiaSeq();
  }
  Set(e.aeven_data_termino, nivel.termino_seq);

  // The limit date, then the event written.
  SetLimit(ws);
  Write(ws);
}

}  // namespace

void ComputeEvent(EvdtStorage& ws) {
  if (ws.db.event().aeven_flag_repl.Equals("N"))
    KeepFixed(ws);
  else
    Regenerate(ws);
}

}  // namespace fab::mrp
