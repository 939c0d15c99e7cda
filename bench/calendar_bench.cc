// The cost of one calendar operation of each kind on a full five-year cache:
// the indexed form the rescheduling program uses against the plain scan over
// the entries (tests/mrp/calendar_reference), with the same arguments.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/support/ratio.h"
#include "db/demo_calendar.h"
#include "mrp/calendar/calendar.h"
#include "tests/mrp/calendar_reference.h"

namespace {

using fab::mrp::Calendario;
using fab::mrp::TabCalendario;
namespace ref = fab::mrp::reference;

// Allocated in Prepara and kept until the process ends, because the registered lambdas still read
// it while the benchmarks run.
TabCalendario* tab = nullptr;

// Arguments drawn once: dates and day numbers of the cache (and a few
// outside it), counts of working days as events use them.
struct Argumento {
  // data_a comes from the lower of two drawn entries and data_b from the higher, except when
  // data_a is the date outside the cache. dia_seq belongs to entry ind, so the two agree.
  std::uint32_t data_a, data_b, dia_seq;
  // From 1 to 41. Its parity also supplies the yes/no argument of DeslocaEntrega and
  // ContaDiasUteis: 4 passes true, 7 passes false.
  std::uint32_t n;
  int ind;
  Calendario cal;
};
std::vector<Argumento> argumentos;

void Prepara() {
  tab = new TabCalendario;
  const auto rows = fab::db::FactoryCalendarRows(20240101, fab::mrp::kDiasCal);
  // Entries count from 1 and rows from 0: rows[0] becomes Dia(1).
  for (std::size_t i = 0; i < rows.size(); ++i) tab->Dia(static_cast<int>(i) + 1) = rows[i];
  // Comes after the last entry is written and before anything is read from the table.
  tab->Seal();
  std::mt19937 rng(42);
  // Both ends are included: ate(31) has 32 outcomes, so about 128 of the 4096 draws get the
  // outside date.
  auto ate = [&](std::uint32_t n) {
    return std::uniform_int_distribution<std::uint32_t>(0, n)(rng);
  };
  // The count must stay a power of two, since Mede wraps its index with a mask.
  for (int k = 0; k < 4096; ++k) {
    const int i = 1 + static_cast<int>(ate(fab::mrp::kDiasCal - 1));
    const int j = 1 + static_cast<int>(ate(fab::mrp::kDiasCal - 1));
    const bool fora = ate(31) == 0;
    // Braces evaluate their initializers left to right, which keeps the order of the random draws
    // fixed.
    argumentos.push_back({fora ? 20990101 : tab->Dia(std::min(i, j)).Data(),
                          tab->Dia(std::max(i, j)).Data(), tab->Dia(i).DiaSeq(), 1 + ate(40), i,
                          ate(1) == 0 ? Calendario::kProducao : Calendario::kAdministrativo});
  }
}

std::vector<fab::bench::RatioPair> ratios;
// Once false it stays false. The remaining operations are still compared, so one run names every
// one that disagrees.
bool de_acordo = true;

template <class F>
void Mede(benchmark::State& state, F operacao) {
  std::size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(operacao(argumentos[k]));
    // With 4096 arguments the mask is 4095, so index 4095 is followed by 0, without the cost of a
    // division in the timed loop.
    k = (k + 1) & (argumentos.size() - 1);
  }
}

// Registers both forms of one operation, once they agree on every argument.
template <class F, class G>
void Registra(const std::string& nome, F indexada, G varredura) {
  for (const Argumento& a : argumentos) {
    // The first mismatch leaves the operation with neither benchmark nor ratio.
    if (static_cast<std::uint32_t>(indexada(a)) != static_cast<std::uint32_t>(varredura(a))) {
      std::fprintf(stderr, "%s: the indexed and the scanned form disagree\n", nome.c_str());
      de_acordo = false;
      return;
    }
  }
  const std::string rapida = "BM_" + nome + "/indexed";
  const std::string lenta = "BM_" + nome + "/scan";
  // Captures by copy, since the benchmark runs after Registra has returned.
  benchmark::RegisterBenchmark(rapida.c_str(), [=](benchmark::State& s) { Mede(s, indexada); });
  benchmark::RegisterBenchmark(lenta.c_str(), [=](benchmark::State& s) { Mede(s, varredura); });
  // The scan is the numerator: a ratio above 1 means the indexed form is faster. Both names must
  // match the registered ones.
  ratios.push_back({nome + " scan / indexed", lenta, rapida, 0});
}

void RegistraTodas() {
  // Capturing t by reference binds to the table itself, so the lambdas remain valid after this
  // function returns.
  const TabCalendario& t = *tab;
  Registra(
      "LocalizaData", [&t](const Argumento& a) { return t.LocalizaData(a.data_a, a.cal); },
      [&t](const Argumento& a) { return ref::LocalizaData(t, a.data_a, a.cal); });
  Registra(
      "EntradaDoDia", [&t](const Argumento& a) { return t.EntradaDoDia(a.dia_seq); },
      [&t](const Argumento& a) { return ref::EntradaDoDia(t, a.dia_seq); });
  Registra(
      "PrimeiraNaoAnterior", [&t](const Argumento& a) { return t.PrimeiraNaoAnterior(a.dia_seq); },
      [&t](const Argumento& a) { return ref::PrimeiraNaoAnterior(t, a.dia_seq); });
  Registra(
      "DeslocaEntrega",
      [&t](const Argumento& a) { return t.DeslocaEntrega(a.data_b, a.n, a.n % 2 == 0); },
      [&t](const Argumento& a) { return ref::DeslocaEntrega(t, a.data_b, a.n, a.n % 2 == 0); });
  Registra(
      "ContaDiasUteis",
      [&t](const Argumento& a) {
        return t.ContaDiasUteis(a.data_a, a.data_b, a.cal, a.n % 2 == 0);
      },
      [&t](const Argumento& a) {
        return ref::ContaDiasUteis(t, a.data_a, a.data_b, a.cal, a.n % 2 == 0);
      });
  Registra(
      "RecuaDiasUteis",
      [&t](const Argumento& a) { return t.RecuaDiasUteis(a.ind, a.n, a.dia_seq, a.cal); },
      [&t](const Argumento& a) { return ref::RecuaDiasUteis(t, a.ind, a.n, a.dia_seq, a.cal); });
  Registra(
      "AvancaDiasUteis",
      [&t](const Argumento& a) { return t.AvancaDiasUteis(a.dia_seq, a.n, a.cal); },
      [&t](const Argumento& a) { return ref::AvancaDiasUteis(t, a.dia_seq, a.n, a.cal); });
  Registra(
      "UltimoDiaUtil", [&t](const Argumento& a) { return t.UltimoDiaUtil(a.dia_seq, a.cal); },
      [&t](const Argumento& a) { return ref::UltimoDiaUtil(t, a.dia_seq, a.cal); });
  Registra(
      "PrimeiroUtilDepois",
      [&t](const Argumento& a) { return t.PrimeiroUtilDepois(a.data_a, a.cal); },
      [&t](const Argumento& a) { return ref::PrimeiroUtilDepois(t, a.data_a, a.cal); });
}

}  // namespace

int main(int argc, char** argv) {
  if (!fab::bench::InitializeBenchmarks(&argc, argv)) return 1;
  Prepara();
  RegistraTodas();
  // Tested only after all operations are compared, and before any timing starts.
  if (!de_acordo) return 1;
  return fab::bench::RunAndReportRatios(ratios);
}
