/*
 * Answers calendar questions by walking the table one entry at a time, with no index or shortcut.
 * Entries count from 1, and the functions return an entry number, a count of days or, in Posicao,
 * a small summary. An upward search bounded by kUltimaBusca that finds nothing returns
 * kUltimaBusca + 1, so callers must expect that entry. The searches with < or > rely on dates and
 * day numbers rising through the table.
 */
#include "tests/mrp/calendar_reference.h"

namespace fab::mrp::reference {
namespace {

std::uint32_t Data(const TabCalendario& tab, int ind) {
  return tab.Dia(ind).Data();
}
std::uint32_t Seq(const TabCalendario& tab, int ind) {
  return tab.Dia(ind).DiaSeq();
}
bool Producao(const TabCalendario& tab, int ind) {
  // A day that does not count in this calendar has the text "000" as its sequence.
  return tab.Dia(ind).acale_seq_prod.View() != "000";
}
bool Util(const TabCalendario& tab, int ind, Calendario cal) {
  if (cal == Calendario::kProducao) return Producao(tab, ind);
  if (cal == Calendario::kAdministrativo) return tab.Dia(ind).acale_seq_adm.View() != "000";
  // With kNenhum no day is a working day, so searches that accept that value test for it before
  // calling this.
  return false;
}

}  // namespace

int LocalizaData(const TabCalendario& tab, std::uint32_t data, Calendario cal) {
  int ind = 1;
  // Finds the first entry on or after the date, and with a calendar given, the first working one.
  // A Saturday that is not worked thus leads to the next working day.
  while (ind <= kUltimaBusca &&
         (Data(tab, ind) < data || (cal != Calendario::kNenhum && !Util(tab, ind, cal))))
    ++ind;
  return ind;
}

int EntradaDaData(const TabCalendario& tab, std::uint32_t data) {
  // Wants the exact date, unlike LocalizaData, which settles for a later one.
  int ind = 1;
  while (ind <= kUltimaBusca && Data(tab, ind) != data) ++ind;
  return ind;
}

int EntradaDoDia(const TabCalendario& tab, std::uint32_t dia_seq) {
  int ind = 1;
  while (ind <= kUltimaBusca && Seq(tab, ind) != dia_seq) ++ind;
  return ind;
}

int PrimeiraNaoAnterior(const TabCalendario& tab, std::uint32_t dia_seq) {
  int ind = 1;
  while (ind <= kUltimaBusca && Seq(tab, ind) < dia_seq) ++ind;
  return ind;
}

int PrimeiroUtilDepois(const TabCalendario& tab, std::uint32_t data, Calendario cal) {
  int ind = 1;
  // The <= passes over the given date itself, even when it is a working day.
  while (ind <= kUltimaBusca &&
         (Data(tab, ind) <= data || (cal != Calendario::kNenhum && !Util(tab, ind, cal))))
    ++ind;
  return ind;
}

// The shifting scans step one entry past the day they stop on and then step
// back; a scan that never moved (n = 0, or a later shift from entry 1,826)
// stays where it began.
int DeslocaEntrega(const TabCalendario& tab, std::uint32_t d, std::uint32_t n, bool posterior) {
  const int inicio = EntradaDaData(tab, d);
  int ind = inicio;
  std::uint32_t cont_dias = 0;
  if (posterior) {
    while (ind <= kUltimaBusca && cont_dias != n) {
      // The starting day is not counted. From entry 10 with n = 2 and entries 11 and 12 worked,
      // the scan stops at 13 and returns 12.
      if (Producao(tab, ind) && Data(tab, ind) > d) ++cont_dias;
      ++ind;
    }
    return ind == inicio ? ind : ind - 1;
  }
  while (ind != 0 && cont_dias != n) {
    if (Producao(tab, ind) && Data(tab, ind) < d) ++cont_dias;
    --ind;
  }
  // If the table runs out on the way back, ind is 0 and the result is entry 1.
  return ind == inicio ? ind : ind + 1;
}

std::uint32_t ContaDiasUteis(const TabCalendario& tab, std::uint32_t a, std::uint32_t b,
                             Calendario cal, bool posterior) {
  std::uint32_t cont_dias = 0;
  if (posterior) {
    // Forward counts a and leaves out b; backward counts b and leaves out a. With a at entry 5, b
    // at 8 and only 8 not worked, forward gives 3 and backward 2. The count has four digits and
    // goes from 9999 to 0.
    for (int ind = EntradaDaData(tab, a); ind <= kUltimaBusca && Data(tab, ind) < b; ++ind)
      if (Util(tab, ind, cal)) cont_dias = (cont_dias + 1) % 10000;
  } else {
    for (int ind = EntradaDaData(tab, b); ind != 1 && a < Data(tab, ind); --ind)
      if (Util(tab, ind, cal)) cont_dias = (cont_dias + 1) % 10000;
  }
  return cont_dias;
}

int RecuaDiasUteis(const TabCalendario& tab, int ind, std::uint32_t n, std::uint32_t fim,
                   Calendario cal) {
  // The start is brought into 1 to kDiasCal before the first table read.
  if (ind < 1) ind = 1;
  if (ind > kDiasCal) ind = kDiasCal;
  const int inicio = ind;
  std::uint32_t cont_dias = 0;
  while (ind != 0 && cont_dias != n) {
    // Days after fim are stepped over without being counted, so the start may lie beyond it.
    if (Seq(tab, ind) <= fim && Util(tab, ind, cal)) ++cont_dias;
    --ind;
  }
  return ind == inicio ? ind : ind + 1;
}

int AvancaDiasUteis(const TabCalendario& tab, std::uint32_t inicio, std::uint32_t n,
                    Calendario cal) {
  int ind = 1;
  std::uint32_t cont_dias = 0;
  while (ind <= kDiasCal && cont_dias != n) {
    // The day inicio counts if it is worked: with n = 1 its own entry is returned. With n = 0
    // nothing moves and the result is 1.
    if (Seq(tab, ind) >= inicio && Util(tab, ind, cal)) ++cont_dias;
    ++ind;
  }
  return ind == 1 ? ind : ind - 1;
}

int UltimoDiaUtil(const TabCalendario& tab, std::uint32_t dia_seq, Calendario cal) {
  // Searches down from the end. Entry 1 is the fallback and is returned without being tested.
  int ind = kUltimaBusca;
  while (ind != 1 && (Seq(tab, ind) > dia_seq || !Util(tab, ind, cal))) --ind;
  return ind;
}

PosicaoHoje Posicao(const TabCalendario& tab, std::uint32_t hoje) {
  PosicaoHoje posicao;
  posicao.ind_hoje = LocalizaData(tab, hoje, Calendario::kNenhum);
  posicao.periodo_hoje =
      static_cast<std::uint32_t>(tab.Dia(posicao.ind_hoje).acale_periodo.Scaled());
  for (Calendario cal : {Calendario::kAdministrativo, Calendario::kProducao}) {
    int ind = 1;
    // Skips past days, the rest of today's period and days not worked, which leaves the first
    // working day of a later period. It runs once for each calendar, as their working days can
    // differ.
    while (ind <= kUltimaBusca &&
           (Data(tab, ind) < hoje || tab.Dia(ind).acale_periodo.Scaled() == posicao.periodo_hoje ||
            !Util(tab, ind, cal)))
      ++ind;
    const DataDia proximo{Data(tab, ind), Seq(tab, ind)};
    (cal == Calendario::kProducao ? posicao.prox_periodo_prod : posicao.prox_periodo_adm) = proximo;
  }
  return posicao;
}

}  // namespace fab::mrp::reference
