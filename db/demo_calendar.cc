#include "db/demo_calendar.h"

#include <memory>
#include <string>

#include "db/database.h"
#include "frame/base/civil_date.h"
#include "frame/base/clock.h"
#include "frame/db/sql_text.h"
#include "mrp/calendar/periods.h"

namespace fab::db {
namespace {

using fab::DataCivil;

// The plant's rules:
// - Saturdays and Sundays are off in both calendars.
// - National holidays are off in both: 1 Jan, Carnival Monday and Tuesday,
//   Good Friday, 21 Apr, 1 May, Corpus Christi, 7 Sep, 12 Oct, 2 Nov, 15 Nov,
//   20 Nov, 25 Dec (the movable ones from Easter).
// - The office also closes on 24 and 31 December.
// - Production works the first Saturday of each month, holidays excepted.
// - Production stops for collective vacation from 2 to 10 January; the
//   office stays open.
bool FeriadoNacional(const DataCivil& d) {
  static constexpr int kFixos[][2] = {{1, 1},  {4, 21},  {5, 1},   {9, 7},  {10, 12},
                                      {11, 2}, {11, 15}, {11, 20}, {12, 25}};
  for (const auto& [mes, dia] : kFixos)
    if (d.mes == mes && d.dia == dia) return true;
  const std::int64_t pascoa = fab::DiasCorridos(fab::Pascoa(d.ano));
  const std::int64_t dia = fab::DiasCorridos(d);
  return dia == pascoa - 48 || dia == pascoa - 47 || dia == pascoa - 2 || dia == pascoa + 60;
}

bool DiaDeProducao(const DataCivil& d, int semana) {
  if (FeriadoNacional(d)) return false;
  if (d.mes == 1 && d.dia >= 2 && d.dia <= 10) return false;
  if (semana == 5) return d.dia <= 7;  // the first Saturday of the month
  return semana < 5;
}

bool DiaAdministrativo(const DataCivil& d, int semana) {
  if (FeriadoNacional(d) || semana >= 5) return false;
  return !(d.mes == 12 && (d.dia == 24 || d.dia == 31));
}

constexpr int kLinhasPorInsert = 250;

}  // namespace

std::vector<mrp::DiaCal> FactoryCalendarRows(std::uint32_t first, int days) {
  std::vector<mrp::DiaCal> rows;
  const DataCivil inicio = DataCivil::DeYmd(first);
  const std::int64_t primeiro = fab::DiasCorridos(inicio);
  const std::int64_t fim = primeiro + days;
  // Working days are numbered within the year, so start counting on 1 January.
  int seq_prod = 0;
  int seq_adm = 0;
  for (std::int64_t n = fab::DiasCorridos({inicio.ano, 1, 1}); n < fim; ++n) {
    const DataCivil d = fab::DataDosDias(n);
    if (d.mes == 1 && d.dia == 1) seq_prod = seq_adm = 0;
    const int semana = fab::DiaDaSemana(d);
    const bool prod = DiaDeProducao(d, semana);
    const bool adm = DiaAdministrativo(d, semana);
    if (prod) ++seq_prod;
    if (adm) ++seq_adm;
    if (n < primeiro) continue;
    mrp::DiaCal row;
    row.acale_data.SetScaled(d.Ymd());
    row.acale_ano2.SetScaled(static_cast<std::uint64_t>(d.ano));
    row.acale_seq_prod.SetScaled(prod ? static_cast<std::uint64_t>(seq_prod) : 0);
    row.acale_seq_adm.SetScaled(adm ? static_cast<std::uint64_t>(seq_adm) : 0);
    row.acale_seq_ano.SetScaled(static_cast<std::uint64_t>(fab::DiaDoAno(d)));
    row.acale_data_seq.SetScaled(fab::NumeroDoDia(d));
    row.acale_periodo.SetScaled(
        static_cast<std::uint64_t>(mrp::PeriodoDaData(d.Ymd(), mrp::kCodigoPeriodoCalendario)));
    row.livre.SetZero();
    rows.push_back(row);
  }
  return rows;
}

Status InsertFactoryCalendar(const Binary4& connection, std::uint32_t first, int days) {
  const std::vector<mrp::DiaCal> rows = FactoryCalendarRows(first, days);
  auto texto = std::make_unique<SqlText<16000>>();
  for (std::size_t i = 0; i < rows.size(); i += kLinhasPorInsert) {
    SqlTextBuilder sql = texto->Begin();
    sql << "INSERT INTO CPRACALE (ACALE_DATA,ACALE_ANO2,ACALE_SEQ_PROD,ACALE_SEQ_ADM,"
           "ACALE_SEQ_ANO,ACALE_DATA_SEQ,ACALE_PERIODO) VALUES ";
    for (std::size_t k = i; k < rows.size() && k < i + kLinhasPorInsert; ++k) {
      const mrp::DiaCal& r = rows[k];
      sql << (k == i ? "(" : ",(") << Quoted(r.acale_data) << "," << Quoted(r.acale_ano2) << ","
          << Quoted(r.acale_seq_prod) << "," << Quoted(r.acale_seq_adm) << ","
          << Quoted(r.acale_seq_ano) << "," << Quoted(r.acale_data_seq) << ","
          << Quoted(r.acale_periodo) << ")";
    }
    if (texto->overflowed())
      return Status::InvalidInput("calendar insert does not fit its text area");
    Status status = Execute(connection, texto->View());
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

Status InsertDemoCalendar(const Binary4& connection) {
  const int ano = std::stoi(std::string(ClockNow().Date().substr(0, 4)));
  const std::int64_t primeiro = fab::DiasCorridos({ano - 2, 1, 1});
  const std::int64_t ultimo = fab::DiasCorridos({ano + 2, 12, 31});
  return InsertFactoryCalendar(connection, DataCivil{ano - 2, 1, 1}.Ymd(),
                               static_cast<int>(ultimo - primeiro + 1));
}

}  // namespace fab::db
