/*
 * Prepares a known database state for each MRPPEVDT test, calls the module through files and
 * parameters as a caller would, and reads back what it did. SetUp loads the calendar when needed,
 * empties the event tables and starts the statement journal. A test then inserts events and calls
 * Run, which writes the request and flag files and passes control to Call. Results come from two
 * sides: the tables, through Dates and Forecast, and the journal, through UpdatedEvents and
 * Passes. Call clears the journal first, so the journal helpers describe the latest call.
 */
#include "tests/mrp/evdt_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frame/base/civil_date.h"
#include "frame/base/clock.h"
#include "frame/db/statement_cycle.h"

namespace fab::test {
namespace {

// Both ends are included: 366 + 365 + 365 + 365 + 366 = 1827 days. SetUp compares the table with
// that count, so the range and the count must change together.
constexpr std::uint32_t kFirstDay = 20240101;
constexpr std::uint32_t kLastDay = 20281231;

// Pads on the left with zeros and never cuts: a value longer than the width keeps all its digits
// and would shift the fields after it.
std::string Digits(std::uint64_t value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width)
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

// Cuts before it fills, so the subtraction cannot wrap below zero and the result has exactly the
// asked width.
std::string Padded(const std::string& value, std::size_t width) {
  std::string text = value.substr(0, width);
  text.append(width - text.size(), ' ');
  return text;
}

std::string Pointer(const std::string& num) {
  return Lit(num.empty() ? "0000000000" : num, 10);
}

// The INSERT texts of the test calendar, a few hundred rows each.
std::vector<std::string> CalendarInserts() {
  using fab::DataCivil;
  std::vector<std::string> inserts;
  std::string values;
  int rows = 0;
  int seq_prod = 0;
  int seq_adm = 0;
  int year = 0;
  const std::int64_t first = fab::DiasCorridos(DataCivil::DeYmd(kFirstDay));
  const std::int64_t last = fab::DiasCorridos(DataCivil::DeYmd(kLastDay));
  // Working-day numbers restart each year, and a closed day gets 000. A working day gets seq % 999
  // + 1, so the first of a year is stored as 002 and no working day can be taken for a closed one.
  for (std::int64_t d = first; d <= last; ++d) {
    const DataCivil date = fab::DataDosDias(d);
    const std::uint32_t ymd = date.Ymd();
    if (date.ano != year) {
      year = date.ano;
      seq_prod = 0;
      seq_adm = 0;
    }
    // Weekdays count from Monday as 0. The named dates are the exceptions that make the production
    // and office calendars differ, which lets tests tell which one was used.
    const bool weekday = fab::DiaDaSemana(date) < 5;
    const bool prod = (weekday && ymd != 20261012) || ymd == 20261017;
    const bool adm = weekday && ymd != 20261012 && ymd != 20261016;
    if (prod) ++seq_prod;
    if (adm) ++seq_adm;
    const int jan1 = fab::DiaDaSemana(DataCivil{date.ano, 1, 1});
    // Shifting by the weekday of 1 January makes weeks turn on Mondays. In 2026 that day is a
    // Thursday (3): 4 January gives (4 - 1 + 3) / 7 + 1 = 1, and Monday the 5th gives 7 / 7 + 1 =
    // 2.
    const int week = (fab::DiaDoAno(date) - 1 + jan1) / 7 + 1;
    values += (values.empty() ? "" : ",");
    values += "('" + Digits(ymd, 8) + "','" + Digits(static_cast<std::uint64_t>(date.ano), 4) +
              "','" + Digits(prod ? static_cast<std::uint64_t>(seq_prod % 999 + 1) : 0, 3) + "','" +
              Digits(adm ? static_cast<std::uint64_t>(seq_adm % 999 + 1) : 0, 3) + "','" +
              Digits(static_cast<std::uint64_t>(fab::DiaDoAno(date)), 3) + "','" +
              Digits(fab::NumeroDoDia(date), 8) + "','" +
              Digits(static_cast<std::uint64_t>(week), 3) + "')";
    // The test on the last day sends the incomplete batch: 1827 rows make six inserts of 300 and
    // one of 27.
    if (++rows == 300 || d == last) {
      inserts.push_back(
          "INSERT INTO CPRACALE (ACALE_DATA,ACALE_ANO2,ACALE_SEQ_PROD,ACALE_SEQ_ADM,"
          "ACALE_SEQ_ANO,ACALE_DATA_SEQ,ACALE_PERIODO) VALUES " +
          values);
      values.clear();
      rows = 0;
    }
  }
  return inserts;
}

}  // namespace

std::uint32_t Day(std::uint32_t ymd) {
  return fab::NumeroDoDia(fab::DataCivil::DeYmd(ymd));
}

std::string DayText(std::uint32_t ymd) {
  return Digits(Day(ymd), 8);
}

// The journal is switched on last, so the loading statements stay out of what a test examines.
void EvdtTest::SetUp() {
  DbTest::SetUp();
  if (IsSkipped() || HasFailure()) return;
  fab::SetClockForTesting(kToday);
  // Each test starts from a fresh load: calendar cache, period table and the
  // origin table read again.
  UnloadModule("PGMS\\MRP\\MRPPEVDT");
  UnloadModule("PGMS\\MRP\\MRPPAUXC");
  UnloadModule("PGMS\\RTN\\RTN50170");
  // The calendar is the same for every test, so it is reloaded only when the row count differs, as
  // after a test that empties the table.
  if (QueryOne("SELECT COUNT(*) FROM CPRACALE") != "1827") {
    Exec("DELETE FROM CPRACALE");
    for (const std::string& insert : CalendarInserts()) Exec(insert);
  }
  Exec("DELETE FROM PLNAEVEN");
  Exec("DELETE FROM VNDAMSET");
  Exec("DELETE FROM ADMAPEST");
  Exec("DELETE FROM GRLAPROC");
  // Only origins F and C are on file. A test that needs an unknown origin can use another letter.
  Exec("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO) VALUES ('F', 'F')");
  Exec("INSERT INTO GRLAPROC (APROC_CODIGO, APROC_TIPO) VALUES ('C', 'C')");
  // The key values must agree with those RequestRecord writes, or the module's update finds no
  // row. The last value, 20260101, is the starting forecast: finding it after a call shows that
  // the date was not rewritten.
  Exec(
      "INSERT INTO VNDAMSET VALUES ('01', 'SP01    ', 'APL-1          ', 'PA-1000         ', "
      "'01', '20260630', '1', '20260101')");
  // mkdtemp writes the chosen name over the X characters, so it needs a writable array.
  char pattern[] = "/tmp/fevdt.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  dir_ = pattern;
  request_file_ = dir_ + "/pedido.txt";
  flag_file_ = dir_ + "/sinal.dat";
  JournalStatements(true);
  ClearJournal();
}

void EvdtTest::TearDown() {
  JournalStatements(false);
  fab::SetClockForTesting("");
  // dir_ stays empty when SetUp stops early. The files go first because rmdir removes only an
  // empty directory.
  if (!dir_.empty()) {
    std::remove(request_file_.c_str());
    std::remove(flag_file_.c_str());
    rmdir(dir_.c_str());
  }
}

// Dates are stored as eight-digit day numbers, not as YYYYMMDD; a date left at 0 becomes 00000000.
void EvdtTest::InsertEvents(const std::vector<EventRow>& rows) {
  for (const EventRow& e : rows) {
    Exec(
        "INSERT INTO PLNAEVEN (AEVEN_EMPRESA, AEVEN_UNIDADE, AEVEN_NUM_EVENTO, "
        "AEVEN_PRIORIDADE, AEVEN_COD_ITEM, AEVEN_REVISAO_ITEM, AEVEN_TIPO_ITEM, "
        "AEVEN_TIPO_EVENTO, AEVEN_PROCEDENCIA, AEVEN_DATA_INICIO, AEVEN_DATA_TERMINO, "
        "AEVEN_DATA_LIMITE, AEVEN_LEAD_TIME, AEVEN_DIAS_ANTECIP, AEVEN_DIAS_MINIMO, "
        "AEVEN_QTD_NEC, AEVEN_P_SUPERIOR, AEVEN_P_INFERIOR, AEVEN_P_DIREITA, AEVEN_FLAG_REPL) "
        "VALUES ('01', 'SP01    ', " +
        Lit(e.num, 10) + ", '1', " + Lit(e.item, 16) + ", '01', 'P', 'E', '" +
        std::string(1, e.procedencia) + "', '" + Digits(e.inicio, 8) + "', '" +
        Digits(e.termino, 8) + "', '" + Digits(e.limite, 8) + "', " + std::to_string(e.lead_time) +
        ", " + std::to_string(e.dias_antecip) + ", " + std::to_string(e.dias_minimo) + ", " +
        std::to_string(e.qtd_nec) + ", " + Pointer(e.superior) + ", " + Pointer(e.inferior) + ", " +
        Pointer(e.direita) + ", '" + std::string(1, e.flag_repl) + "')");
  }
}

void EvdtTest::ClearEvents() {
  Exec("DELETE FROM PLNAEVEN");
  Exec("DELETE FROM ADMAPEST");
}

void EvdtTest::SetOrderPeriod(const std::string& item, char code) {
  Exec(
      "INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM, APEST_PER_PEDIDOS) "
      "VALUES ('01', 'SP01    ', " +
      Lit(item, 16) + ", '" + std::string(1, code) + "')");
}

EventDates EvdtTest::Dates(const std::string& num) {
  const std::string where = " FROM PLNAEVEN WHERE AEVEN_NUM_EVENTO = " + Lit(num, 10);
  EventDates dates;
  // Base 10 is given explicitly because the stored text has leading zeros, which base 0 would read
  // as octal.
  dates.inicio = static_cast<std::uint32_t>(
      std::strtoul(QueryOne("SELECT AEVEN_DATA_INICIO" + where).c_str(), nullptr, 10));
  dates.termino = static_cast<std::uint32_t>(
      std::strtoul(QueryOne("SELECT AEVEN_DATA_TERMINO" + where).c_str(), nullptr, 10));
  dates.limite = static_cast<std::uint32_t>(
      std::strtoul(QueryOne("SELECT AEVEN_DATA_LIMITE" + where).c_str(), nullptr, 10));
  return dates;
}

// Needs no key because SetUp leaves a single schedule line.
std::string EvdtTest::Forecast() {
  return QueryOne("SELECT AMSET_ENTREG_PREV FROM VNDAMSET");
}

// Fixed columns without separators, 402 characters in all. The product starts at offset 355 and
// the top event at 392; tests that damage single bytes rely on these offsets. Dates are turned to
// day, month, year: 20260619 becomes 19062026.
std::string EvdtTest::RequestRecord(const Request& r) const {
  auto dmy = [](std::uint32_t ymd) {
    const std::string t = Digits(ymd, 8);
    return t.substr(6, 2) + t.substr(4, 2) + t.substr(0, 4);
  };
  std::string record = Padded("request of the tests", 82);
  record += Digits(static_cast<std::uint64_t>(r.slot), 2);
  record += Padded(flag_file_, 256);
  record += Padded("APL-1", 15) + Padded("PA-1000", 16) + "01" + dmy(r.contracted) + "1";
  record += std::string(1, r.antecipa) + std::string(1, r.reajuste);
  record += dmy(r.forecast);
  record += Padded(r.root, 10);
  return record;
}

std::int16_t EvdtTest::Run(const Request& request, const std::string& flag_records) {
  WriteFile(request_file_, RequestRecord(request) + "\n");
  // With empty flag_records the flag file is left as it stands, so in a test that has not written
  // one there is none.
  if (!flag_records.empty()) WriteFile(flag_file_, flag_records);
  return Call(request_file_);
}

std::int16_t EvdtTest::Call(const std::string& request_file) {
  params_ = MrppevdtParams::Values();
  params_.area_chamador_1.Set("CALLER");
  // This text and message 99999 are markers: finding them after the call shows that the module did
  // not write those fields.
  params_.texto_retorno.Set("texto do chamador");
  params_.arq_pedido.Set(request_file);
  SetMessage(params_.cod_mensagem, "99999");
  params_.cod_empresa.Set("01");
  params_.cod_unidade.Set("SP01");
  params_.tipo_sgbd = kind();
  params_.ambiente_odbc = env();
  params_.conexao_odbc = conn();
  ClearJournal();
  auto argv = params_.Argv();
  return mrppevdt_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
}

// A file that cannot be opened reads as empty text. Binary mode keeps each byte as written.
std::string EvdtTest::ReadFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void EvdtTest::WriteFile(const std::string& path, const std::string& text) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> EvdtTest::Statements() const {
  return JournaledStatements();
}

// Relies on the key being a literal of ten characters, as in 'TOP       ', whose trailing spaces
// are removed before the number is returned.
std::vector<std::string> EvdtTest::UpdatedEvents() const {
  std::vector<std::string> events;
  const std::string key = "AEVEN_NUM_EVENTO = '";
  for (const std::string& s : Statements()) {
    if (s.rfind("UPDATE PLNAEVEN", 0) != 0) continue;
    std::string num = s.substr(s.find(key) + key.size(), 10);
    num.erase(num.find_last_not_of(' ') + 1);
    events.push_back(num);
  }
  return events;
}

int EvdtTest::Passes(const std::string& root) const {
  const std::vector<std::string> updated = UpdatedEvents();
  return static_cast<int>(std::count(updated.begin(), updated.end(), root));
}

}  // namespace fab::test
