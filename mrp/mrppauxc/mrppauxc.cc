// MRPPAUXC: reads the calendar days of the ten years once, in date order, and
// widens each period's first and last working days as the days go by.
#include "mrp/mrppauxc/mrppauxc.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "frame/base/civil_date.h"
#include "frame/base/clock.h"
#include "frame/base/report.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

using fab::mrp::BlocoAno;
using fab::mrp::EntradaPeriodo;

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<1000> texto_sql;
  fab::mrp::DiaCal row;  // date and the two sequences only
  fab::Digits<8> data_inicial;
  fab::Digits<8> data_final;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

// Kept for the life of the module; the date limits and the statement are set anew by each Run.
ProgramStorage ws;

// The first and last days of one period, kept as numbers while the rows go by.
struct Limites {
  // Zero stands for "no such day yet". Grava writes it out unchanged, which gives the "00000000"
  // of a period without days.
  std::uint32_t prim_adm = 0, ult_adm = 0, prim_prod = 0, ult_prod = 0;

  // Relies on dates arriving in ascending order: the first one stays, the last one is overwritten
  // each time. Without the ORDER BY in Run both limits would be wrong.
  void Inclui(std::uint32_t data, bool adm, bool prod) {
    if (adm) {
      if (prim_adm == 0) prim_adm = data;
      ult_adm = data;
    }
    if (prod) {
      if (prim_prod == 0) prim_prod = data;
      ult_prod = data;
    }
  }
  // A template because the year block and the period entry are different types with the same four
  // fields.
  template <class Destino>
  void Grava(Destino& d) const {
    d.prim_dia_adm.SetScaled(prim_adm);
    d.ult_dia_adm.SetScaled(ult_adm);
    d.prim_dia_prod.SetScaled(prim_prod);
    d.ult_dia_prod.SetScaled(ult_prod);
  }
};

constexpr char kCodigosComTabela[] = {'2', '3', '4', '5', '6', '7', '8'};
// Must equal the sum of QuantidadeDoCodigo over the codes above, since Deslocamento places the
// tables one after another in an array of this size.
constexpr int kEntradasPorBloco = 2 + 3 + 4 + 6 + 12 + 25 + 53;

struct AnoEmMontagem {
  Limites ano;
  Limites periodos[kEntradasPorBloco];
  std::uint32_t dias_prod = 0;
};

// Where the table of code `codigo` starts among a year's 105 periods.
int Deslocamento(char codigo) {
  // The table of code '2' starts at 0; each later one starts after the entries of all codes before
  // it.
  int inicio = 0;
  for (char anterior = '2'; anterior < codigo; ++anterior)
    inicio += fab::mrp::QuantidadeDoCodigo(anterior);
  return inicio;
}

// The date is turned into a day count and back. 20230230 has a valid month and day above zero, but
// no day count gives it back, so it is refused.
bool EDataValida(std::uint32_t data) {
  const fab::DataCivil civil = fab::DataCivil::DeYmd(data);
  return civil.mes >= 1 && civil.mes <= 12 && civil.dia >= 1 &&
         fab::DataDosDias(fab::DiasCorridos(civil)).Ymd() == data;
}

std::int16_t Run(MrppauxcParams& p) {
  fab::mrp::TabPeriodos& tab = p.tab_periodos;
  const std::uint32_t ano_atual =
      static_cast<std::uint32_t>(std::stoul(std::string(fab::ClockNow().Date().substr(0, 4))));
  // With a current year of 2025 the ten years are 2022 to 2031.
  const std::uint32_t primeiro_ano = ano_atual - 3;

  // The array form of make_unique sets every element to its initial zeros, so a year without rows
  // needs no special case.
  auto anos = std::make_unique<AnoEmMontagem[]>(fab::mrp::kAnosPeriodo);

  // For a first year of 2022 this gives 20220101, and the line below 20311231.
  ws.data_inicial.SetScaled(primeiro_ano * 10000 + 101);
  ws.data_final.SetScaled((primeiro_ano + fab::mrp::kAnosPeriodo - 1) * 10000 + 1231);
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "SELECT ACALE_DATA,ACALE_SEQ_PROD,ACALE_SEQ_ADM FROM CPRACALE WHERE ACALE_DATA >= "
      << fab::Quoted(ws.data_inicial) << " AND ACALE_DATA <= " << fab::Quoted(ws.data_final)
      << " ORDER BY ACALE_DATA";

  fab::DbSession db(tab.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc, ws.sysqler, ws.status);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.row.acale_data), fab::Col(ws.row.acale_seq_prod),
                            fab::Col(ws.row.acale_seq_adm)});
  while (cycle.Fetch()) {
    const auto data = static_cast<std::uint32_t>(ws.row.acale_data.Scaled());
    const std::uint32_t ano = data / 10000;
    // Protects the index into the years below; an earlier year would wrap around in the unsigned
    // subtraction.
    if (ano < primeiro_ano || ano >= primeiro_ano + fab::mrp::kAnosPeriodo) continue;
    // Tested before PeriodoDaData, so that only real dates are placed in a period.
    if (!EDataValida(data)) {
      fab::Report("MRPPAUXC", "CPRACALE day " + std::string(ws.row.acale_data.View()) +
                                  " is not a calendar date; left out of the periods");
      continue;
    }
    AnoEmMontagem& montagem = anos[ano - primeiro_ano];
    const bool prod = ws.row.DiaProducao();
    const bool adm = ws.row.DiaAdministrativo();
    montagem.ano.Inclui(data, adm, prod);
    // Counts rows, not distinct dates: a production day listed twice counts twice.
    if (prod) ++montagem.dias_prod;
    for (char codigo : kCodigosComTabela) {
      const int k = fab::mrp::PeriodoDaData(data, codigo);
      // Periods count from 1, hence the minus 1. With two entries for code '2', period 2 of code
      // '3' goes to 2 + 2 - 1 = 3.
      montagem.periodos[Deslocamento(codigo) + k - 1].Inclui(data, adm, prod);
    }
  }
  cycle.Drop();

  // Every block is written whole, years without calendar days included.
  tab.ZeraBlocos();
  for (int b = 0; b < fab::mrp::kAnosPeriodo; ++b) {
    BlocoAno& bloco = tab.blocos[b];
    const AnoEmMontagem& montagem = anos[static_cast<std::size_t>(b)];
    bloco.ano.SetScaled(primeiro_ano + static_cast<std::uint32_t>(b));
    // The count is held at 999 at most, so that it stays within three digits.
    bloco.dias_prod.SetScaled(std::min<std::uint32_t>(montagem.dias_prod, 999));
    montagem.ano.Grava(bloco);
    for (char codigo : kCodigosComTabela) {
      EntradaPeriodo* entradas = fab::mrp::EntradasDoCodigo(bloco, codigo);
      const int inicio = Deslocamento(codigo);
      for (int k = 0; k < fab::mrp::QuantidadeDoCodigo(codigo); ++k) {
        EntradaPeriodo& entrada = entradas[k];
        // The number is written even when the period has no days, and counts from 1 as
        // PeriodoDaData does.
        entrada.num_periodo.SetScaled(static_cast<std::uint64_t>(k) + 1);
        montagem.periodos[inicio + k].Grava(entrada);
      }
    }
  }
  // The blocks are written whatever the status holds, so the caller has to look at it before
  // relying on them.
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(MRPPAUXC, MrppauxcParams, Run)
