#include "mrp/mrppevdt/calendar_load.h"

#include <string>

#include "frame/base/report.h"

namespace fab::mrp {

void LoadCalendarOnce(EvdtStorage& ws, const Text<2>& cod_empresa, const Text<8>& cod_unidade) {
  if (ws.cal_carregado.Equals("S")) return;
  ws.tab_calendario.Reset();
  ws.tab_periodos.ZeraBlocos();
  ws.cal_carregado.Set("S");

  // The first day of the year two years back, as 8 digits.
  Digits<8> limite;
  limite.SetScaled((ws.data_hoje / 10000) * 10000 - 20000);
  const SituacaoLeitura* situacao = &ws.db.ReadCalendar(ModoLeitura::kPorChave, limite);
  for (int ind = 1; ind <= kDiasCal && situacao->Equals("00"); ++ind) {
    ws.tab_calendario.Dia(ind) = ws.db.calendar_row();
    // Rows past the last entry are not read.
    if (ind < kDiasCal) situacao = &ws.db.ReadCalendar(ModoLeitura::kProxima, limite);
  }
  ws.tab_calendario.Seal();
  // The operations stay exact either way; a planner should still know.
  if (ws.tab_calendario.Dia(1).Data() == 0) {
    Report("MRPPEVDT", "CPRACALE holds no day from " + std::string(limite.View()) +
                           " on: every date falls outside the calendar");
  } else if (!ws.tab_calendario.Ordenada()) {
    Report("MRPPEVDT", "CPRACALE does not ascend in date and day number (ACALE_DATA_SEQ)");
  }

  ws.tab_periodos.livre.Set("");
  ws.tab_periodos.cod_empresa = cod_empresa;
  ws.tab_periodos.cod_unidade = cod_unidade;
  ws.tab_periodos.tipo_sgbd = ws.tipo_sgbd;
  ws.mrppauxc(ws.tab_periodos, ws.ambiente_odbc, ws.conexao_odbc);
}

void LocateToday(EvdtStorage& ws) {
  ws.posicao = ws.tab_calendario.Posicao(ws.data_hoje);
}

}  // namespace fab::mrp
