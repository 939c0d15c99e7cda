// MRPPAUXC and the demo factory calendar on both databases: the calendar
// rows the demo rules give, and the ten year blocks of planning periods
// built from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "db/database.h"
#include "db/demo_calendar.h"
#include "frame/base/clock.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "mrp/mrppauxc/mrppauxc.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using mrp::BlocoAno;
using mrp::EntradaPeriodo;
using test::DbTest;

// Office dates come first, then production dates, each as first and last. A period without working
// days shows 00000000 in both places of the calendar concerned.
std::string Dates(const EntradaPeriodo& e) {
  return std::string(e.prim_dia_adm.View()) + " " + std::string(e.ult_dia_adm.View()) + " " +
         std::string(e.prim_dia_prod.View()) + " " + std::string(e.ult_dia_prod.View());
}

// Starts each test with an empty CPRACALE, so the test decides which days exist. The clock is set
// to December 2026, for which the planning table covers 2023 to 2032: block b holds year 2022 + b,
// and block 4 is 2026.
class FactoryCalendarTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    fab::SetClockForTesting("20261216");
    Exec("DELETE FROM CPRACALE");
  }
  void TearDown() override {
    JournalStatements(false);
    fab::SetClockForTesting("");
  }

  // The count includes the first day. The assertion leaves only this helper, so the calling test
  // goes on after a failure.
  void Insert(std::uint32_t first, int days) {
    const Status status = db::InsertFactoryCalendar(conn(), first, days);
    ASSERT_TRUE(status.ok()) << status.message();
  }

  // Year and production number are joined without a space, so 2026001 means production day 001 of
  // 2026.
  std::string Day(const char* date) {
    return QueryOne(std::string("SELECT ACALE_ANO2 || ACALE_SEQ_PROD || ' ' || ACALE_SEQ_ADM || "
                                "' ' || ACALE_SEQ_ANO || ' ' || ACALE_DATA_SEQ || ' ' || "
                                "ACALE_PERIODO FROM CPRACALE WHERE ACALE_DATA = '") +
                    date + "'");
  }

  // Calls MRPPAUXC as the rescheduling program does: positions 56-80 set,
  // the year blocks zeros.
  std::unique_ptr<MrppauxcParams::Values> CallMrppauxc() {
    // The values are returned to the test because the module fills the year blocks in place, and
    // they must outlive the call.
    auto v = std::make_unique<MrppauxcParams::Values>();
    v->tab_periodos.livre.Set("");
    v->tab_periodos.cod_empresa.Set("01");
    v->tab_periodos.cod_unidade.Set("SP01");
    v->tab_periodos.tipo_sgbd = kind();
    v->tab_periodos.ZeraBlocos();
    v->ambiente_odbc = env();
    v->conexao_odbc = conn();
    auto argv = v->Argv();
    CallSite mrppauxc("PGMS\\MRP\\MRPPAUXC.DLL");
    // A non-fatal check, since the fatal assertions of the test library cannot be used in a
    // function that returns a value.
    EXPECT_EQ(mrppauxc.Call(static_cast<std::int32_t>(argv.size()), argv.data()), 0);
    return v;
  }
};

TEST_P(FactoryCalendarTest, DemoCalendarRules) {
  ASSERT_TRUE(db::InsertDemoCalendar(conn()).ok());
  // Five whole years around 2026: 2024 and 2028 are leap years.
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRACALE"), "1827");
  EXPECT_EQ(QueryOne("SELECT MIN(ACALE_DATA) FROM CPRACALE"), "20240101");
  EXPECT_EQ(QueryOne("SELECT MAX(ACALE_DATA) FROM CPRACALE"), "20281231");
  struct Case {
    const char* date;
    const char* row;  // ano2+prod, adm, day of year, day number, week
  };
  // The numbers can be checked by hand. On 12 January the office is at 007, having worked on the
  // 2nd and from the 5th to the 9th, while production is at 001. Day number 9498 for 1 January
  // 2026 is 26 * 365 days, plus 7 leap days since 2000, plus 1.
  const Case cases[] = {
      {"20260101", "2026000 000 001 00009498 001"},  // New Year
      {"20260102", "2026000 001 002 00009499 001"},  // collective vacation, office open
      {"20260110", "2026000 000 010 00009507 002"},  // Saturday in the vacation
      {"20260112", "2026001 007 012 00009509 003"},  // production starts
      {"20260207", "2026021 000 038 00009535 006"},  // first Saturday: production only
      {"20260216", "2026000 000 047 00009544 008"},  // Carnival Monday
      {"20260217", "2026000 000 048 00009545 008"},  // Carnival Tuesday
      {"20260403", "2026000 000 093 00009590 014"},  // Good Friday
      {"20260604", "2026000 000 155 00009652 023"},  // Corpus Christi
      {"20261120", "2026000 000 324 00009821 047"},  // 20 November
      {"20261224", "2026250 000 358 00009855 052"},  // office closed
      {"20261231", "2026254 000 365 00009862 053"},
  };
  for (const Case& c : cases) EXPECT_EQ(Day(c.date), c.row) << c.date;
}

// Finds the ends of the loaded range by trying to add days. The two accepted days just outside
// show that the refusals come from the key and not from the columns left out of the insert.
TEST_P(FactoryCalendarTest, InitializeWithDemoLoadsTheCalendar) {
  std::string why;
  const auto demo = test::ScratchDatabase::Create(GetParam(), "demo", /*demo=*/true, &why);
  ASSERT_NE(demo, nullptr) << why;
  // The key is the date: a day the demo calendar holds cannot be added again.
  const auto add = [&](const char* date) {
    return db::Execute(demo->connection,
                       std::string("INSERT INTO CPRACALE (ACALE_DATA) VALUES ('") + date + "')")
        .ok();
  };
  EXPECT_FALSE(add("20240101"));
  EXPECT_FALSE(add("20281231"));
  EXPECT_TRUE(add("20231231"));
  EXPECT_TRUE(add("20290101"));
}

// The inserted count is 31 December 2022, nine years of 365 days and the leap days of 2024 and
// 2028: 3288 days, ending on 31 December 2031.
TEST_P(FactoryCalendarTest, StatementAndYearBlocks) {
  // Ten years from 2023, the last one (2032) left without calendar days; a
  // day of 2022 that must not count.
  Insert(20221231, 1 + 365 * 9 + 2);
  // Journaling starts after the load, so the single statement expected below is the module's own:
  // one ordered read serves all ten blocks.
  JournalStatements(true);
  ClearJournal();
  const auto v = CallMrppauxc();
  const auto statements = JournaledStatements();
  ASSERT_EQ(statements.size(), 1u);
  EXPECT_EQ(statements[0],
            "SELECT ACALE_DATA,ACALE_SEQ_PROD,ACALE_SEQ_ADM FROM CPRACALE WHERE ACALE_DATA >= "
            "'20230101' AND ACALE_DATA <= '20321231' ORDER BY ACALE_DATA");
  const mrp::TabPeriodos& tab = v->tab_periodos;
  EXPECT_EQ(tab.cod_empresa.View(), "01");
  EXPECT_EQ(tab.cod_unidade.View(), "SP01    ");
  EXPECT_EQ(tab.tipo_sgbd.View(), kind().View());
  for (int b = 1; b <= 10; ++b)
    EXPECT_EQ(tab.Bloco(b).ano.View(), std::to_string(2022 + b)) << "block " << b;

  const BlocoAno& ano2026 = tab.Bloco(4);
  struct Case {
    const char* what;
    const EntradaPeriodo& entry;
    const char* num;
    const char* dates;  // first and last office day, first and last production day
  };
  // Each case has a boundary where the calendars or the period rules differ. Production begins the
  // second four months on Saturday 2 May, but the office on Monday the 4th. The 25th fifteen days
  // begin after 24 * 15 = 360 days, on Sunday 27 December, so their first working day is the 28th.
  // The entries are references into v, which must stay alive through the loop.
  const Case cases[] = {
      {"1st semester", ano2026.semestres[0], "001", "20260102 20260630 20260112 20260630"},
      {"2nd semester", ano2026.semestres[1], "002", "20260701 20261230 20260701 20261231"},
      {"2nd four months", ano2026.quadrimestres[1], "002", "20260504 20260831 20260502 20260831"},
      {"4th quarter", ano2026.trimestres[3], "004", "20261001 20261230 20261001 20261231"},
      {"2nd two months", ano2026.bimestres[1], "002", "20260302 20260430 20260302 20260430"},
      {"February", ano2026.meses[1], "002", "20260202 20260227 20260202 20260227"},
      {"1st fifteen days", ano2026.quinzenas[0], "001", "20260102 20260115 20260112 20260115"},
      {"25th fifteen days", ano2026.quinzenas[24], "025", "20261228 20261230 20261228 20261231"},
      // Collective vacation: week 2 has no production day.
      {"week 2", ano2026.semanas[1], "002", "20260105 20260109 00000000 00000000"},
      {"week 53", ano2026.semanas[52], "053", "20261228 20261230 20261228 20261231"},
      {"2032 January", tab.Bloco(10).meses[0], "001", "00000000 00000000 00000000 00000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.entry.num_periodo.View(), c.num) << c.what;
    EXPECT_EQ(Dates(c.entry), c.dates) << c.what;
  }
  EXPECT_EQ(std::string(ano2026.prim_dia_adm.View()), "20260102");
  EXPECT_EQ(std::string(ano2026.ult_dia_adm.View()), "20261230");
  EXPECT_EQ(std::string(ano2026.prim_dia_prod.View()), "20260112");
  EXPECT_EQ(std::string(ano2026.ult_dia_prod.View()), "20261231");
  EXPECT_EQ(std::string(tab.Bloco(10).prim_dia_prod.View()), "00000000");
  // Equals the production number of the year's last working day, 254 on 31 December in the demo
  // rules.
  EXPECT_EQ(std::string(ano2026.dias_prod.View()), "254");
  EXPECT_EQ(std::string(tab.Bloco(10).dias_prod.View()), "000");
  // 2023 starts on the 1st of January: the day of 2022 is not part of it.
  EXPECT_EQ(std::string(tab.Bloco(1).prim_dia_adm.View()), "20230102");
}

// Years and period numbers must not depend on calendar rows: they are filled even when the read
// returns nothing, and only the dates stay zero. The 53rd week is checked as the highest week
// number.
TEST_P(FactoryCalendarTest, EmptyCalendarGivesYearsWithoutDays) {
  const auto v = CallMrppauxc();
  const mrp::TabPeriodos& tab = v->tab_periodos;
  for (int b = 1; b <= 10; ++b) {
    const BlocoAno& bloco = tab.Bloco(b);
    EXPECT_EQ(bloco.ano.View(), std::to_string(2022 + b));
    EXPECT_EQ(std::string(bloco.prim_dia_prod.View()), "00000000");
    EXPECT_EQ(bloco.semanas[52].num_periodo.View(), "053");
    EXPECT_EQ(Dates(bloco.semanas[52]), "00000000 00000000 00000000 00000000");
  }
}

// Covers rows that are not dates and a read that fails. In both cases the caller still gets blocks
// with their years filled.
TEST_P(FactoryCalendarTest, BadDaysAndFailuresLeaveTheBlocksWhole) {
  Insert(20261201, 31);
  // Both texts lie between the limits of the query, so the module does receive them. They sort
  // after 20261231 and, if accepted, would replace it as the last production day of December.
  Exec(
      "INSERT INTO CPRACALE (ACALE_DATA, ACALE_SEQ_PROD, ACALE_SEQ_ADM) VALUES "
      "('20261232', '001', '001'), ('20261300', '001', '001')");
  {
    QuietReports quiet;
    const auto v = CallMrppauxc();
    const BlocoAno& ano2026 = v->tab_periodos.Bloco(4);
    EXPECT_EQ(Dates(ano2026.meses[11]), "20261201 20261230 20261201 20261231");
    const auto reports = RecentReports();
    // Guards the index below. The rows are read in date order, so the report on 20261232 comes
    // before the one on 20261300.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_NE(reports[reports.size() - 2].find("CPRACALE day 20261232 is not a calendar date"),
              std::string::npos);
    EXPECT_NE(reports.back().find("CPRACALE day 20261300"), std::string::npos);
  }
  // Without the table the statement fails: SYSQLER reports it, and every
  // block still holds its year and no days.
  Exec("ALTER TABLE CPRACALE RENAME TO CPRACALE_AUSENTE");
  const std::uint64_t before = ReportCount();
  // Declared outside the block because the year blocks are examined after the table has its name
  // back. The call is written out here because CallMrppauxc expects a return value of 0.
  std::unique_ptr<MrppauxcParams::Values> v;
  {
    QuietReports quiet;
    v = std::make_unique<MrppauxcParams::Values>();
    v->tab_periodos.tipo_sgbd = kind();
    v->tab_periodos.ZeraBlocos();
    v->ambiente_odbc = env();
    v->conexao_odbc = conn();
    auto argv = v->Argv();
    CallSite mrppauxc("PGMS\\MRP\\MRPPAUXC.DLL");
    mrppauxc.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }
  // Must be fatal: with no new report the index below would equal the size and fall outside the
  // list.
  ASSERT_GT(ReportCount(), before);
  // Picks the first report made since the count was taken. With 10 reports held and 3 of them new,
  // the index is 10 - 3 = 7.
  EXPECT_EQ(RecentReports()[RecentReports().size() - (ReportCount() - before)].rfind("SYSQLER", 0),
            0u);
  // SetUp deletes rows but does not create the table, so the tests that follow need the name
  // restored.
  Exec("ALTER TABLE CPRACALE_AUSENTE RENAME TO CPRACALE");
  for (int b = 1; b <= 10; ++b) {
    EXPECT_EQ(v->tab_periodos.Bloco(b).ano.View(), std::to_string(2022 + b));
    EXPECT_EQ(Dates(v->tab_periodos.Bloco(b).meses[11]), "00000000 00000000 00000000 00000000");
  }
}

FAB_INSTANTIATE_DB_TEST(FactoryCalendarTest);

}  // namespace
}  // namespace fab
