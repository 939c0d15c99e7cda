// The factory calendar cache: the working-day operations on small hand-made
// calendars, the planning periods and their rules, and the indexed operations
// against the plain scans on many generated calendars.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "frame/base/civil_date.h"
#include "mrp/calendar/calendar.h"
#include "mrp/calendar/periods.h"
#include "tests/mrp/calendar_reference.h"

namespace fab::mrp {
namespace {

namespace ref = reference;
constexpr Calendario kProd = Calendario::kProducao;
constexpr Calendario kAdm = Calendario::kAdministrativo;
constexpr Calendario kNenhum = Calendario::kNenhum;

void SetDigits(auto& field, std::uint64_t value) {
  field.SetScaled(value);
}

// Stores one day in entry `ind`: working in production and/or office, day
// number `seq`, period = week of the year.
void PutDay(TabCalendario& tab, int ind, std::uint32_t data, std::uint32_t seq, bool prod, bool adm,
            std::uint32_t periodo) {
  DiaCal& dia = tab.Dia(ind);
  SetDigits(dia.acale_data, data);
  SetDigits(dia.acale_ano2, data / 10000);
  SetDigits(dia.acale_seq_prod, prod ? 1 + static_cast<std::uint32_t>(ind) % 998 : 0);
  SetDigits(dia.acale_seq_adm, adm ? 1 + static_cast<std::uint32_t>(ind) % 998 : 0);
  SetDigits(dia.acale_seq_ano, static_cast<std::uint32_t>(ind) % 366);
  SetDigits(dia.acale_data_seq, seq);
  SetDigits(dia.acale_periodo, periodo);
}

// A calendar of consecutive days from `primeira` (YYYYMMDD), one character
// per day: 'T' both calendars work, 'P' production only, 'A' office only,
// '.' neither. Day numbers run from `primeiro_seq`.
std::unique_ptr<TabCalendario> Tabela(std::uint32_t primeira, std::string_view dias,
                                      std::uint32_t primeiro_seq = 9000) {
  auto tab = std::make_unique<TabCalendario>();
  const std::int64_t base = DiasCorridos(DataCivil::DeYmd(primeira));
  for (std::size_t i = 0; i < dias.size(); ++i) {
    const std::uint32_t data = DataDosDias(base + static_cast<std::int64_t>(i)).Ymd();
    const char c = dias[i];
    PutDay(*tab, static_cast<int>(i) + 1, data, primeiro_seq + static_cast<std::uint32_t>(i),
           c == 'T' || c == 'P', c == 'T' || c == 'A',
           static_cast<std::uint32_t>(PeriodoDaData(data, '8')));
  }
  tab->Seal();
  return tab;
}

// Two weeks from Monday 5 January 2026; production works Saturday 10th, the
// office does not work Friday 16th.
//                          5   10    15
constexpr std::string_view kDuasSemanas = "TTTTTP.TTTTP..";

std::uint32_t DataDe(const TabCalendario& tab, int ind) {
  return tab.Dia(ind).Data();
}

TEST(CalendarTest, DeslocaEntregaCountsProductionDaysAfterTheDate) {
  // Mon 5 .. Fri 9, Sat 10 production only, Sun 11 off, Mon 12 ..
  const auto tab = Tabela(20260105, "TTTT.P.TTTTT..TTTTT");
  // From Thursday 8: Sat 10, Mon 12, Tue 13 (Friday 9 is off).
  EXPECT_EQ(DataDe(*tab, tab->DeslocaEntrega(20260108, 3, true)), 20260113u);
  // From Friday 16 over a weekend with no production: Mon 19, Tue 20, Wed 21.
  EXPECT_EQ(DataDe(*tab, tab->DeslocaEntrega(20260116, 3, true)), 20260121u);
  EXPECT_EQ(DataDe(*tab, tab->DeslocaEntrega(20260113, 1, false)), 20260112u);
  EXPECT_EQ(DataDe(*tab, tab->DeslocaEntrega(20260113, 2, false)), 20260110u);
  // Running out of days: the last searched entry later, entry 1 earlier.
  EXPECT_EQ(tab->DeslocaEntrega(20260113, 500, true), kUltimaBusca);
  EXPECT_EQ(tab->DeslocaEntrega(20260113, 500, false), 1);
  // A date not in the cache: the search ends on entry 1,826 and stays there
  // when shifting later.
  EXPECT_EQ(tab->DeslocaEntrega(20260111 + 100, 3, true), kDiasCal);
  EXPECT_EQ(tab->DeslocaEntrega(20260109, 0, true), 5);
}

TEST(CalendarTest, ContaDiasUteisCountsHalfOpenRanges) {
  const auto tab = Tabela(20260105, std::string(kDuasSemanas));
  struct Case {
    std::uint32_t a, b;
    Calendario cal;
    bool posterior;
    std::uint32_t contagem;
  };
  const Case cases[] = {
      // [a, b): Mon 5 .. Fri 9 production, Sat 10 production only.
      {20260105, 20260112, kProd, true, 6},
      {20260105, 20260112, kAdm, true, 5},
      {20260105, 20260105, kProd, true, 0},
      {20260110, 20260113, kAdm, true, 1},  // Mon 12 only
      // (a, b]: from b down while later than a; entry 1 is never counted.
      {20260105, 20260112, kProd, false, 6},
      {20260104, 20260109, kAdm, false, 4},  // Tue 6 .. Fri 9, not Mon 5 (entry 1)
      {20260109, 20260116, kAdm, false, 4},  // Mon 12 .. Thu 15
      // A date not in the cache starts the search on entry 1,826: nothing.
      {20260101, 20260116, kProd, true, 0},
      {20260105, 20260301, kProd, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    EXPECT_EQ(tab->ContaDiasUteis(c.a, c.b, c.cal, c.posterior), c.contagem);
  }
}

TEST(CalendarTest, RecuaDiasUteisCountsTheStartItself) {
  const auto tab = Tabela(20260105, std::string(kDuasSemanas));
  const int seg12 = tab->EntradaDaData(20260112);
  const std::uint32_t fim = tab->Dia(seg12).DiaSeq();
  EXPECT_EQ(tab->RecuaDiasUteis(seg12, 1, fim, kProd), seg12);
  EXPECT_EQ(DataDe(*tab, tab->RecuaDiasUteis(seg12, 2, fim, kProd)), 20260110u);
  EXPECT_EQ(DataDe(*tab, tab->RecuaDiasUteis(seg12, 2, fim, kAdm)), 20260109u);
  // Days later than the end day number are passed over.
  EXPECT_EQ(DataDe(*tab, tab->RecuaDiasUteis(seg12, 1, fim - 1, kAdm)), 20260109u);
  // From a day off: the first working day before it.
  EXPECT_EQ(DataDe(*tab, tab->RecuaDiasUteis(seg12 - 1, 1, fim, kProd)), 20260110u);
  // The calendar start reached first: entry 1.
  EXPECT_EQ(tab->RecuaDiasUteis(seg12, 50, fim, kProd), 1);
}

TEST(CalendarTest, AvancaDiasUteisCountsTheStartDay) {
  const auto tab = Tabela(20260105, std::string(kDuasSemanas));
  const std::uint32_t sab10 = tab->Dia(tab->EntradaDaData(20260110)).DiaSeq();
  EXPECT_EQ(DataDe(*tab, tab->AvancaDiasUteis(sab10, 1, kProd)), 20260110u);
  EXPECT_EQ(DataDe(*tab, tab->AvancaDiasUteis(sab10, 1, kAdm)), 20260112u);
  EXPECT_EQ(DataDe(*tab, tab->AvancaDiasUteis(sab10, 4, kAdm)), 20260115u);
  // Fewer working days than n: entry 1,826.
  EXPECT_EQ(tab->AvancaDiasUteis(sab10, 5, kAdm), kDiasCal);
}

TEST(CalendarTest, UltimoDiaUtilIsTheLastWorkingDayNotAfter) {
  const auto tab = Tabela(20260105, std::string(kDuasSemanas));
  const std::uint32_t dom11 = tab->Dia(tab->EntradaDaData(20260111)).DiaSeq();
  EXPECT_EQ(DataDe(*tab, tab->UltimoDiaUtil(dom11, kProd)), 20260110u);
  EXPECT_EQ(DataDe(*tab, tab->UltimoDiaUtil(dom11, kAdm)), 20260109u);
  EXPECT_EQ(DataDe(*tab, tab->UltimoDiaUtil(dom11 + 1000, kAdm)), 20260115u);
  EXPECT_EQ(tab->UltimoDiaUtil(1, kAdm), 1);
}

TEST(CalendarTest, DateSearches) {
  const auto tab = Tabela(20260105, std::string(kDuasSemanas));
  EXPECT_EQ(DataDe(*tab, tab->LocalizaData(20260110, kNenhum)), 20260110u);
  EXPECT_EQ(DataDe(*tab, tab->LocalizaData(20260110, kAdm)), 20260112u);
  EXPECT_EQ(DataDe(*tab, tab->LocalizaData(20260111, kProd)), 20260112u);
  EXPECT_EQ(tab->LocalizaData(20260119, kNenhum), kDiasCal);
  EXPECT_EQ(DataDe(*tab, tab->PrimeiroUtilDepois(20260109, kProd)), 20260110u);
  EXPECT_EQ(DataDe(*tab, tab->PrimeiroUtilDepois(20260109, kAdm)), 20260112u);
  EXPECT_EQ(tab->PrimeiroUtilDepois(20260115, kAdm), kDiasCal);
  EXPECT_EQ(tab->EntradaDaData(20260107), 3);
  EXPECT_EQ(tab->EntradaDoDia(9002), 3);
  EXPECT_EQ(tab->EntradaDoDia(8999), kDiasCal);
  EXPECT_EQ(tab->PrimeiraNaoAnterior(8000), 1);
  EXPECT_EQ(tab->PrimeiraNaoAnterior(9013), 14);
  EXPECT_EQ(tab->PrimeiraNaoAnterior(9014), kDiasCal);
}

TEST(CalendarTest, ShortCalendarEndsOnZeroEntries) {
  const auto tab = Tabela(20260105, std::string(kDuasSemanas));
  // Past the loaded days the entries hold zeros: never a working day.
  EXPECT_EQ(tab->Dia(kDiasCal).Data(), 0u);
  EXPECT_EQ(tab->AvancaDiasUteis(0, 100, kProd), kDiasCal);
  EXPECT_EQ(tab->DeslocaEntrega(20260115, 10, true), kUltimaBusca);
  EXPECT_EQ(tab->Dia(kUltimaBusca).Data(), 0u);
  // The empty table.
  TabCalendario vazia;
  EXPECT_EQ(vazia.LocalizaData(20260101, kProd), kDiasCal);
  EXPECT_EQ(vazia.LocalizaData(0, kNenhum), 1);
  EXPECT_EQ(vazia.UltimoDiaUtil(99999999, kProd), 1);
  EXPECT_EQ(vazia.ContaDiasUteis(0, 20260101, kProd, true), 0u);
}

TEST(CalendarTest, TodayAndTheNextPeriod) {
  // Week 2 of 2026 runs Mon 5 to Sun 11, week 3 from Mon 12; nobody works
  // from Sun 11 to Wed 14.
  const auto tab = Tabela(20260105, "TTTTTP....TTT");
  const PosicaoHoje hoje = tab->Posicao(20260107);
  EXPECT_EQ(hoje.ind_hoje, 3);
  EXPECT_EQ(hoje.periodo_hoje, 2u);
  EXPECT_EQ(hoje.prox_periodo_prod.data, 20260115u);
  EXPECT_EQ(hoje.prox_periodo_adm.data, 20260115u);
  EXPECT_EQ(hoje.prox_periodo_adm.dia_seq, 9010u);
  const auto tab2 = Tabela(20260105, "TTTTTP.PATTT");
  const PosicaoHoje hoje2 = tab2->Posicao(20260107);
  EXPECT_EQ(hoje2.prox_periodo_prod.data, 20260112u);
  EXPECT_EQ(hoje2.prox_periodo_adm.data, 20260113u);
  // Nothing after today's period: entry 1,826 (zeros in a short calendar).
  const PosicaoHoje fim = tab->Posicao(20260118);
  EXPECT_EQ(fim.ind_hoje, kDiasCal);
  EXPECT_EQ(fim.prox_periodo_prod.data, 0u);
}

// --- Periods ---------------------------------------------------------------

void SetPeriodo(EntradaPeriodo& entrada, std::uint32_t adm, std::uint32_t prod) {
  entrada.prim_dia_adm.SetScaled(adm);
  entrada.prim_dia_prod.SetScaled(prod);
}

std::unique_ptr<TabPeriodos> Periodos() {
  auto tab = std::make_unique<TabPeriodos>();
  tab->ZeraBlocos();
  BlocoAno& bloco = tab->Bloco(4);
  bloco.ano.SetScaled(2026);
  bloco.prim_dia_adm.SetScaled(20260102);
  bloco.prim_dia_prod.SetScaled(20260112);
  // Months: the first working days; March has no production day, December
  // no office day.
  const std::uint32_t adm[12] = {20260102, 20260202, 20260302, 20260401, 20260504, 20260601,
                                 20260701, 20260803, 20260901, 20261001, 20261103, 0};
  const std::uint32_t prod[12] = {20260112, 20260202, 0,        20260401, 20260502, 20260601,
                                  20260701, 20260801, 20260901, 20261001, 20261103, 20261201};
  for (int k = 0; k < 12; ++k) SetPeriodo(bloco.meses[k], adm[k], prod[k]);
  return tab;
}

TEST(PeriodsTest, ArredondaPeriodoTakesTheStartOfThePeriod) {
  const auto tab = Periodos();
  const BlocoAno& bloco = tab->Bloco(4);
  struct Case {
    std::uint32_t data;
    char codigo;
    Calendario cal;
    std::uint32_t resultado;
  };
  const Case cases[] = {
      {20260415, '6', kAdm, 20260401},
      {20260401, '6', kAdm, 20260401},
      {20260331, '6', kAdm, 20260302},
      {20260315, '6', kProd, 20260202},  // March has no production start
      {20261215, '6', kAdm, 20261103},   // December has no office start
      {20260105, '6', kProd, 20260105},  // before every start: unchanged
      {20260101, '6', kAdm, 20260101},
      {20260415, '9', kAdm, 20260415},
      {20260415, ' ', kAdm, 20260415},
      {20260415, '2', kAdm, 20260415},   // the semester table is all zeros
      {20260415, '1', kProd, 20260112},  // the year
      {20260105, '1', kProd, 20260105},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.data) + " code " + c.codigo);
    EXPECT_EQ(ArredondaPeriodo(c.data, c.codigo, c.cal, bloco), c.resultado);
  }
}

TEST(PeriodsTest, ProximoPeriodoTakesTheNextStart) {
  const auto tab = Periodos();
  const BlocoAno& bloco = tab->Bloco(4);
  EXPECT_EQ(ProximoPeriodo(20260415, '6', kAdm, bloco), 20260504u);
  EXPECT_EQ(ProximoPeriodo(20260401, '6', kAdm, bloco), 20260504u);
  EXPECT_EQ(ProximoPeriodo(20260215, '6', kProd, bloco), 20260401u);  // March skipped
  EXPECT_EQ(ProximoPeriodo(20261215, '6', kProd, bloco), 20261201u);  // none later: the last
  // December's office start is "00000000": the last start there is stays.
  EXPECT_EQ(ProximoPeriodo(20261115, '6', kAdm, bloco), 20261103u);
  EXPECT_EQ(ProximoPeriodo(20260415, '2', kAdm, bloco), 20260415u);  // no starts at all
  EXPECT_EQ(ProximoPeriodo(20260415, '1', kAdm, bloco), 20260102u);
  EXPECT_EQ(ProximoPeriodo(20260415, '9', kAdm, bloco), std::nullopt);
  EXPECT_EQ(ProximoPeriodo(20260415, 'X', kAdm, bloco), std::nullopt);
}

TEST(PeriodsTest, LocalizaAnoFromTheCurrentYear) {
  const std::pair<std::uint32_t, int> cases[] = {{2023, 1},  {2024, 2}, {2025, 3},  {2026, 4},
                                                 {2027, 5},  {2031, 9}, {2032, 10}, {2034, 10},
                                                 {2022, 10}, {0, 10},   {9999, 10}};
  for (const auto& [ano, indice] : cases) EXPECT_EQ(LocalizaAno(ano, 2026), indice) << ano;
}

TEST(PeriodsTest, PeriodNumbers) {
  struct Case {
    std::uint32_t data;
    char codigo;
    int periodo;
  };
  const Case cases[] = {{20260630, '2', 1},
                        {20260701, '2', 2},
                        {20260430, '3', 1},
                        {20260501, '3', 2},
                        {20260930, '4', 3},
                        {20261001, '4', 4},
                        {20260228, '5', 1},
                        {20260301, '5', 2},
                        {20261231, '6', 12},
                        {20260115, '7', 1},
                        {20260116, '7', 2},
                        {20261226, '7', 24},
                        {20261227, '7', 25},
                        {20261231, '7', 25},
                        // 1 January 2026 is a Thursday: week 1 ends on Sunday 4.
                        {20260101, '8', 1},
                        {20260104, '8', 1},
                        {20260105, '8', 2},
                        {20261231, '8', 53},
                        // 2023 starts on a Sunday: week 1 is one day long.
                        {20230101, '8', 1},
                        {20230102, '8', 2},
                        // 2012 is a leap year starting on a Sunday: 31 December joins week 53.
                        {20121230, '8', 53},
                        {20121231, '8', 53},
                        {20260101, '9', 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(PeriodoDaData(c.data, c.codigo), c.periodo) << c.data << " " << c.codigo;
  }
}

TEST(CivilDateTest, DayNumbersWeekdaysAndEaster) {
  EXPECT_EQ(NumeroDoDia({2000, 1, 1}), 1u);
  EXPECT_EQ(NumeroDoDia({2026, 1, 1}), 9498u);
  EXPECT_EQ(DiaDaSemana({2026, 12, 16}), 2);  // a Wednesday
  EXPECT_EQ(DiaDoAno({2024, 12, 31}), 366);
  EXPECT_EQ(DataDosDias(DiasCorridos({2024, 2, 29}) + 1).Ymd(), 20240301u);
  EXPECT_EQ(Pascoa(2024).Ymd(), 20240331u);
  EXPECT_EQ(Pascoa(2025).Ymd(), 20250420u);
  EXPECT_EQ(Pascoa(2026).Ymd(), 20260405u);
  EXPECT_EQ(Pascoa(2038).Ymd(), 20380425u);
}

// --- The indexed operations against the scans -----------------------------

struct Gerador {
  std::mt19937 rng;
  explicit Gerador(std::uint32_t seed) : rng(seed) {}
  std::uint32_t Ate(std::uint32_t n) {  // 0..n
    return std::uniform_int_distribution<std::uint32_t>(0, n)(rng);
  }
  bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
};

// A calendar of `dias` loaded entries: dates and day numbers ascending with
// random gaps, working days at random densities; with `desordenar`, some day
// numbers out of order and some dates repeated.
std::unique_ptr<TabCalendario> Gera(Gerador& g, int dias, bool desordenar) {
  auto tab = std::make_unique<TabCalendario>();
  const double p_prod = std::vector<double>{0.0, 0.05, 0.5, 0.7, 1.0}[g.Ate(4)];
  const double p_adm = std::vector<double>{0.0, 0.05, 0.5, 0.7, 1.0}[g.Ate(4)];
  const double p_lacuna = std::vector<double>{0.0, 0.01, 0.2}[g.Ate(2)];
  std::int64_t dia = DiasCorridos({2022 + static_cast<int>(g.Ate(6)), 1, 1}) + g.Ate(300);
  std::uint32_t seq = g.Ate(1) == 0 ? 0 : 1 + g.Ate(20000);
  for (int i = 1; i <= dias; ++i) {
    const std::uint32_t data = DataDosDias(dia).Ymd();
    PutDay(*tab, i, data, seq, g.Chance(p_prod), g.Chance(p_adm), 1 + (i / 7) % 53);
    dia += g.Chance(p_lacuna) ? 1 + g.Ate(9) : 1;
    seq += g.Chance(p_lacuna) ? 1 + g.Ate(9) : 1;
  }
  if (desordenar && dias > 2) {
    for (int k = 0; k < 1 + static_cast<int>(g.Ate(5)); ++k) {
      const int i = 1 + static_cast<int>(g.Ate(static_cast<std::uint32_t>(dias - 2)));
      DiaCal& a = tab->Dia(i);
      DiaCal& b = tab->Dia(i + 1);
      if (g.Chance(0.5)) {
        std::swap(a.acale_data_seq, b.acale_data_seq);
      } else {
        b.acale_data = a.acale_data;
      }
    }
  }
  tab->Seal();
  return tab;
}

// Dates to ask about: loaded ones, their neighbours, the ends and beyond.
std::uint32_t UmaData(Gerador& g, const TabCalendario& tab, int dias) {
  switch (g.Ate(5)) {
    case 0:
      return 0;
    case 1:
      return g.Chance(0.5) ? 99999999 : 19991231;
    case 2:
      return 20200101 + g.Ate(150000);
    default: {
      const int i =
          dias == 0 ? kDiasCal : 1 + static_cast<int>(g.Ate(static_cast<std::uint32_t>(dias - 1)));
      const std::int64_t d =
          DiasCorridos(DataCivil::DeYmd(tab.Dia(i).Data() == 0 ? 20260101 : tab.Dia(i).Data()));
      return DataDosDias(d + static_cast<int>(g.Ate(2)) - 1).Ymd();
    }
  }
}

std::uint32_t UmDia(Gerador& g, const TabCalendario& tab, int dias) {
  switch (g.Ate(5)) {
    case 0:
      return 0;
    case 1:
      return g.Chance(0.5) ? 99999999 : 1;
    case 2:
      return g.Ate(40000);
    default: {
      const int i =
          dias == 0 ? kDiasCal : 1 + static_cast<int>(g.Ate(static_cast<std::uint32_t>(dias - 1)));
      return tab.Dia(i).DiaSeq() + g.Ate(2) - (tab.Dia(i).DiaSeq() > 0 ? 1 : 0);
    }
  }
}

std::uint32_t UmN(Gerador& g) {
  switch (g.Ate(4)) {
    case 0:
      return g.Ate(2);
    case 1:
      return 1 + g.Ate(10);
    case 2:
      return g.Ate(2000);
    case 3:
      return 9999;
    default:
      return g.Chance(0.5) ? 4000000000u : 1 + g.Ate(400);
  }
}

Calendario UmCal(Gerador& g) {
  return static_cast<Calendario>(g.Ate(2));
}

TEST(CalendarPropertyTest, IndexedOperationsMatchTheScans) {
  int desordenadas = 0;
  for (std::uint32_t seed = 1; seed <= 160; ++seed) {
    Gerador g(seed);
    const int tamanhos[] = {0,
                            1,
                            2,
                            7,
                            300,
                            1000,
                            kUltimaBusca - 1,
                            kUltimaBusca,
                            kDiasCal,
                            kDiasCal,
                            kDiasCal,
                            static_cast<int>(g.Ate(kDiasCal))};
    const int dias = tamanhos[seed % std::size(tamanhos)];
    const auto tab = Gera(g, dias, seed % 5 == 0);
    if (!tab->Ordenada()) ++desordenadas;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(dias) + " days");
    for (int q = 0; q < 60; ++q) {
      const std::uint32_t d1 = UmaData(g, *tab, dias);
      const std::uint32_t d2 = UmaData(g, *tab, dias);
      const std::uint32_t s1 = UmDia(g, *tab, dias);
      const std::uint32_t n = UmN(g);
      const Calendario cal = UmCal(g);
      const int ind = static_cast<int>(g.Ate(kDiasCal + 1));
      const bool posterior = g.Chance(0.5);
      const std::string args =
          "d1=" + std::to_string(d1) + " d2=" + std::to_string(d2) + " s=" + std::to_string(s1) +
          " n=" + std::to_string(n) + " cal=" + std::to_string(static_cast<int>(cal)) +
          " ind=" + std::to_string(ind) + " later=" + std::to_string(posterior);
      SCOPED_TRACE(args);
      ASSERT_EQ(tab->LocalizaData(d1, cal), ref::LocalizaData(*tab, d1, cal));
      ASSERT_EQ(tab->EntradaDaData(d1), ref::EntradaDaData(*tab, d1));
      ASSERT_EQ(tab->EntradaDoDia(s1), ref::EntradaDoDia(*tab, s1));
      ASSERT_EQ(tab->PrimeiraNaoAnterior(s1), ref::PrimeiraNaoAnterior(*tab, s1));
      ASSERT_EQ(tab->PrimeiroUtilDepois(d1, cal), ref::PrimeiroUtilDepois(*tab, d1, cal));
      ASSERT_EQ(tab->DeslocaEntrega(d1, n, posterior), ref::DeslocaEntrega(*tab, d1, n, posterior));
      ASSERT_EQ(tab->ContaDiasUteis(d1, d2, cal, posterior),
                ref::ContaDiasUteis(*tab, d1, d2, cal, posterior));
      ASSERT_EQ(tab->RecuaDiasUteis(ind, n, s1, cal), ref::RecuaDiasUteis(*tab, ind, n, s1, cal));
      ASSERT_EQ(tab->AvancaDiasUteis(s1, n, cal), ref::AvancaDiasUteis(*tab, s1, n, cal));
      ASSERT_EQ(tab->UltimoDiaUtil(s1, cal), ref::UltimoDiaUtil(*tab, s1, cal));
      const PosicaoHoje rapida = tab->Posicao(d1);
      const PosicaoHoje lenta = ref::Posicao(*tab, d1);
      ASSERT_EQ(rapida.ind_hoje, lenta.ind_hoje);
      ASSERT_EQ(rapida.periodo_hoje, lenta.periodo_hoje);
      ASSERT_EQ(rapida.prox_periodo_prod.data, lenta.prox_periodo_prod.data);
      ASSERT_EQ(rapida.prox_periodo_prod.dia_seq, lenta.prox_periodo_prod.dia_seq);
      ASSERT_EQ(rapida.prox_periodo_adm.data, lenta.prox_periodo_adm.data);
      ASSERT_EQ(rapida.prox_periodo_adm.dia_seq, lenta.prox_periodo_adm.dia_seq);
    }
  }
  // The generator made both shapes of table.
  EXPECT_GT(desordenadas, 0);
}

}  // namespace
}  // namespace fab::mrp
