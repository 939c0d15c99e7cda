// The factory calendar cache of the planning modules: five years of CPRACALE
// held in program storage, and the working-day arithmetic done on it.
//
// Every operation returns the entry (1 to 1,826) that the plain scan over the
// table would end on, found through indexes built once after the load: the
// dates and day numbers of the entries in order, and running counts of the
// working days of each calendar. Each answer costs O(1) or O(log n).
#ifndef FABRICA_MRP_CALENDAR_CALENDAR_H_
#define FABRICA_MRP_CALENDAR_CALENDAR_H_

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "frame/base/fields.h"

namespace fab::mrp {

// Entries of the cache; the scans look for dates in entries 1 to 1,825 and
// end on 1,826 when they find nothing.
constexpr int kDiasCal = 1826;
constexpr int kUltimaBusca = kDiasCal - 1;

// The calendar whose working days an operation counts. Outside LocalizaData,
// kNenhum has no working day at all.
enum class Calendario { kNenhum, kProducao, kAdministrativo };

// One cached day: the calendar row as it is fetched, columns back to back.
struct DiaCal {
  Digits<8> acale_data;      // YYYYMMDD
  Digits<4> acale_ano2;      // planning year
  Digits<3> acale_seq_prod;  // "000": no production
  Digits<3> acale_seq_adm;   // "000": office closed
  Digits<3> acale_seq_ano;
  Digits<8> acale_data_seq;  // day number
  Digits<3> acale_periodo;
  Digits<2> livre;  // not loaded

  std::uint32_t Data() const { return static_cast<std::uint32_t>(acale_data.Scaled()); }
  std::uint32_t DiaSeq() const { return static_cast<std::uint32_t>(acale_data_seq.Scaled()); }
  bool DiaProducao() const { return acale_seq_prod.View() != "000"; }
  bool DiaAdministrativo() const { return acale_seq_adm.View() != "000"; }
  // A working day of `cal`; kNenhum has none.
  bool Util(Calendario cal) const {
    return cal == Calendario::kProducao         ? DiaProducao()
           : cal == Calendario::kAdministrativo ? DiaAdministrativo()
                                                : false;
  }
};
static_assert(sizeof(DiaCal) == 34);

// A date and its day number, as the next-period fields hold them.
struct DataDia {
  std::uint32_t data = 0;
  std::uint32_t dia_seq = 0;
};

// Today's position: the period of today and the first working day of the
// next period in each calendar.
struct PosicaoHoje {
  int ind_hoje = kDiasCal;  // entry of today (LocalizaData, no calendar)
  std::uint32_t periodo_hoje = 0;
  DataDia prox_periodo_prod;
  DataDia prox_periodo_adm;
};

class TabCalendario {
 public:
  TabCalendario();

  // Every entry back to zeros; the indexes describe the empty table.
  void Reset();
  // Entry `ind` (1 to 1,826) for the loader; call Seal() when the rows are in.
  DiaCal& Dia(int ind) { return dias_[static_cast<std::size_t>(ind - 1)]; }
  const DiaCal& Dia(int ind) const { return dias_[static_cast<std::size_t>(ind - 1)]; }
  // Builds the indexes over the entries as they now stand.
  void Seal();

  // LOCALIZA-DATA: first of 1..1,825 whose date is not earlier than `data`
  // and, unless `cal` is kNenhum, that is a working day of `cal`.
  int LocalizaData(std::uint32_t data, Calendario cal) const;
  // First of 1..1,825 whose date is `data`, else 1,826.
  int EntradaDaData(std::uint32_t data) const;
  // First of 1..1,825 whose day number is `dia_seq`, else 1,826.
  int EntradaDoDia(std::uint32_t dia_seq) const;
  // First of 1..1,825 whose day number is not lower than `dia_seq`, else 1,826.
  int PrimeiraNaoAnterior(std::uint32_t dia_seq) const;
  // First working day of `cal` in 1..1,825 later than `data`, else 1,826.
  int PrimeiroUtilDepois(std::uint32_t data, Calendario cal) const;

  // DESLOCA-ENTREGA: the n-th production day after (`posterior`) or before
  // the entry of date `d`. n = 0, or a date not cached shifted later, stays
  // on the entry the date search ended on.
  int DeslocaEntrega(std::uint32_t d, std::uint32_t n, bool posterior) const;
  // CONTA-DIAS-UTEIS: working days of [a, b) counted up from the entry of a
  // (`posterior`), or of (a, b] counted down from the entry of b, entry 1
  // never counted. Held in 4 digits, as the count field.
  std::uint32_t ContaDiasUteis(std::uint32_t a, std::uint32_t b, Calendario cal,
                               bool posterior) const;
  // RECUA-DIAS-UTEIS: from entry `ind` down, the n-th working day whose day
  // number is not greater than `fim`, `ind` itself included; entry 1 when
  // the table start comes first; `ind` when n = 0.
  int RecuaDiasUteis(int ind, std::uint32_t n, std::uint32_t fim, Calendario cal) const;
  // AVANCA-DIAS-UTEIS: the n-th working day of 1..1,826 whose day number is
  // not lower than `inicio`; 1,826 when there are fewer; entry 1 when n = 0.
  int AvancaDiasUteis(std::uint32_t inicio, std::uint32_t n, Calendario cal) const;
  // ULTIMO-DIA-UTIL: the last working day of 2..1,825 whose day number is not
  // greater than `dia_seq`, else entry 1.
  int UltimoDiaUtil(std::uint32_t dia_seq, Calendario cal) const;

  // The period of `hoje` (YYYYMMDD) and the start of the next one.
  PosicaoHoje Posicao(std::uint32_t hoje) const;

  // True when the loaded entries ascend in date and in day number, the shape
  // the running counts rely on; other tables are answered by scanning.
  bool Ordenada() const { return ordenada_; }

 private:
  int DeslocaPorVarredura(int inicio, std::uint32_t d, std::uint32_t n, bool posterior) const;
  std::uint32_t ContaPorVarredura(int inicio, std::uint32_t a, std::uint32_t b, Calendario cal,
                                  bool posterior) const;
  int RecuaPorVarredura(int ind, std::uint32_t n, std::uint32_t fim, Calendario cal) const;
  int AvancaPorVarredura(std::uint32_t inicio, std::uint32_t n, Calendario cal) const;

  std::array<DiaCal, kDiasCal> dias_;
  bool ordenada_ = true;
  int carregados_ = 0;                // entries up to the last one that is not all zeros
  std::vector<std::uint32_t> datas_;  // dates of 1..carregados_ (ascending when ordenada_)
  std::vector<std::uint32_t> dias_seq_;
  // Prefix maxima of the date (per calendar, kNenhum = every entry) and of
  // the day number over 1..1,825; -1 where no entry counts yet.
  std::array<std::vector<std::int64_t>, 3> max_data_;
  std::vector<std::int64_t> max_dia_seq_;
  // Per working calendar: suffix minima of the day number over 2..1,825
  // (working days only), the running count of working days over 1..1,826
  // and the entry of the k-th working day.
  std::array<std::vector<std::int64_t>, 3> min_dia_seq_;
  std::array<std::vector<int>, 3> conta_;
  std::array<std::vector<int>, 3> posicao_;
  // (value, entry) of 1..1,825, sorted: the first entry of each date/day number.
  std::vector<std::pair<std::uint32_t, int>> por_data_;
  std::vector<std::pair<std::uint32_t, int>> por_dia_seq_;
};

}  // namespace fab::mrp

#endif  // FABRICA_MRP_CALENDAR_CALENDAR_H_
