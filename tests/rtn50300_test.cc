// RTN50300 on both databases: the statement, the latest confirmed line with
// substitution and its conversions, the lines never returned, the result
// fields kept when there is none, the percentage that loses its high digit,
// and database failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "rtn/rtn50300.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::HiddenTable;
using test::Lit;

// Checks which ADMANRMI line RTN50300 picks for an item and how its amounts are turned into
// fixed-width digits. SetUp loads lines that differ in one condition at a time, Request marks the
// five result fields, and Call runs the routine on that same object. Results then joins the fields
// into one string, so a single comparison shows both the values returned and the fields left
// untouched.
class Rtn50300Test : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    Exec("DELETE FROM ADMANRMI");
    // O'RING-50: three confirmed lines with substitution; the latest is
    // 20261110. Later lines that never count: nothing accepted, no
    // substitution value, another unit. And one not confirmed.
    Line("SP01", "O'RING-50", "20260915", "1000", "1000", "1450.00", "180.00", "81.00", "40.00");
    Line("SP01", "O'RING-50", "20261110", "2500", "2400", "3912.50", "450.00", "254.25", "45.50");
    // Inserted after the latest line but dated before it, so a routine that took the last row
    // inserted would return 500 instead of 2500.
    Line("SP01", "O'RING-50", "20261020", "500", "500", "730.00", "90.00", "41.40", "40.00");
    // This and the next two lines are dated after 20261110. Each would win the descending sort if
    // its condition (accepted quantity, substitution value, unit) were missing.
    Line("SP01", "O'RING-50", "20261201", "300", "0", "450.00", "54.00", "22.50", "40.00");
    Line("SP01", "O'RING-50", "20261205", "300", "300", "0", "54.00", "0", "0");
    Line("RJ01", "O'RING-50", "20261231", "1", "1", "1.00", "1.00", "1.00", "1.00");
    // The zero date sorts below every real one, so here this line could not win even without the
    // date condition. The same kind of line under MP-3000 is what tests that condition.
    Line("SP01", "O'RING-50", "00000000", "800", "800", "1200.00", "144.00", "60.00", "40.00");
    // MP-3000: only lines that never count.
    Line("SP01", "MP-3000", "00000000", "800", "800", "1200.00", "144.00", "60.00", "40.00");
    Line("SP01", "MP-3000", "20261115", "2000", "0", "10.00", "2160.00", "5.00", "18.00");
    Line("SP01", "MP-3000", "20261116", "2000", "2000", "0", "2160.00", "0", "0");
    // Percentages of 100 or more, and the widest values.
    Line("SP01", "PCT-100", "20261101", "1", "1", "10.00", "1.00", "10.00", "100.00");
    Line("SP01", "PCT-112", "20261101", "1", "1", "10.00", "1.00", "11.25", "112.50");
    // These values fill their fields to the last digit: 12345678.999 becomes the eleven digits
    // 12345678999, and 9876543210.98 becomes twelve.
    Line("SP01", "LARGO", "20261101", "12345678.999", "1", "1234567890.12", "9876543210.98",
         "1111111111.11", "99.99");
    JournalStatements(true);
    ClearJournal();
  }
  void TearDown() override { JournalStatements(false); }

  // Unit, item and date are quoted, while the amounts go into the SQL as bare numbers. All lines
  // share one ANRMI_NUM_NRM and ANRMI_LINHA_NRM, so a test tells them apart by their amounts.
  void Line(const char* unit, const char* item, const char* confirmed, const char* received,
            const char* accepted, const char* base, const char* icms, const char* substitution,
            const char* percentage) {
    Exec(
        "INSERT INTO ADMANRMI (ANRMI_EMPRESA, ANRMI_UNIDADE, ANRMI_NUM_NRM, ANRMI_LINHA_NRM, "
        "ANRMI_COD_ITEM, ANRMI_DATA_CONF, ANRMI_QTD_RECEBIDA, ANRMI_QTD_ACEITA, ANRMI_BASE_SUBT, "
        "ANRMI_VALOR_ICM, ANRMI_VALOR_SUBT, ANRMI_PERC_SUBT) VALUES ('01', " +
        Lit(unit, 8) + ", '0000005001', '001', " + Lit(item, 16) + ", " + Lit(confirmed, 8) + ", " +
        received + ", " + accepted + ", " + base + ", " + icms + ", " + substitution + ", " +
        percentage + ")");
  }

  // The five result fields hold '#', so that what stays shows.
  Rtn50300Params::Values Request(const char* funcao, const char* item) {
    Rtn50300Params::Values v;
    v.funcao.Set(funcao);
    v.cod_item.Set(item);
    v.qtd_recebida.Fill('#');
    v.base_subt.Fill('#');
    v.perc_subt.Fill('#');
    v.valor_subt.Fill('#');
    v.valor_icm.Fill('#');
    // Starts away from "00000" so that the reset done by the routine can be seen.
    SetMessage(v.cod_mensagem, "12345");
    FillTrailing(v);
    return v;
  }

  std::int16_t Call(Rtn50300Params::Values& v) {
    auto argv = v.Argv();
    return rtn50300_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  // Quantity, base, percentage, substitution and ICMS, in parameter order.
  static std::string Results(const Rtn50300Params::Values& v) {
    // This order differs from the SELECT list, which reads ICMS and substitution before the
    // percentage. A mix-up of columns would therefore show in the string.
    return std::string(v.qtd_recebida.View()) + " " + std::string(v.base_subt.View()) + " " +
           std::string(v.perc_subt.View()) + " " + std::string(v.valor_subt.View()) + " " +
           std::string(v.valor_icm.View());
  }

  CallSite rtn50300_{"PGMS\\RTN\\RTN50300.DLL"};
};

// The marker groups give the field widths: 11, 12, 4, 12 and 12 characters.
constexpr const char* kUntouched = "########### ############ #### ############ ############";

// The item must arrive padded to 16 and with its quotes doubled. The date, accepted quantity and
// substitution conditions remove lines before the sort, so the first row is already the answer.
std::string Statement(const std::string& item) {
  return "SELECT ANRMI_COD_ITEM,ANRMI_QTD_RECEBIDA,ANRMI_BASE_SUBT,ANRMI_VALOR_ICM,"
         "ANRMI_VALOR_SUBT,ANRMI_PERC_SUBT FROM ADMANRMI WHERE ANRMI_EMPRESA = '01' AND "
         "ANRMI_UNIDADE = 'SP01    ' AND ANRMI_COD_ITEM = '" +
         item +
         "' AND ANRMI_DATA_CONF <> '00000000' AND ANRMI_QTD_ACEITA <> 0 AND ANRMI_VALOR_SUBT <> 0 "
         "ORDER BY ANRMI_DATA_CONF DESC";
}

struct LineCase {
  const char* item;
  std::string statement;
  const char* results;
};

TEST_P(Rtn50300Test, ReturnsTheLatestConfirmedLineWithSubstitution) {
  // Quantities keep three decimals and amounts two, without a point: 2500 becomes 00002500000 and
  // 3912.50 becomes 000000391250. The percentage has four digits, so 45.50 gives 4550, while
  // 112.50 scales to 11250 and keeps 1250.
  const LineCase cases[] = {
      {"O'RING-50", Statement("O''RING-50       "),
       "00002500000 000000391250 4550 000000025425 000000045000"},
      {"MP-3000", Statement("MP-3000         "), kUntouched},
      {"NOPE", Statement("NOPE            "), kUntouched},
      // 100.00 and 112.50 keep two integer digits: the high one is lost.
      {"PCT-100", Statement("PCT-100         "),
       "00000001000 000000001000 0000 000000001000 000000000100"},
      {"PCT-112", Statement("PCT-112         "),
       "00000001000 000000001000 1250 000000001125 000000000100"},
      {"LARGO", Statement("LARGO           "),
       "12345678999 123456789012 9999 111111111111 987654321098"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.item);
    ClearJournal();
    auto v = Request("1", c.item);
    // The return code is 0 and the message "00000" for MP-3000 and NOPE as well. A caller can tell
    // that no line was found only by the result fields keeping their contents.
    EXPECT_EQ(Call(v), 0);
    ASSERT_EQ(JournaledStatements().size(), 1u);
    EXPECT_EQ(JournaledStatements()[0], c.statement);
    EXPECT_EQ(Results(v), c.results);
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    EXPECT_EQ(v.cod_item.View(), Text<16>(c.item).View()) << "only read";
  }
}

TEST_P(Rtn50300Test, OtherFunctionCodesOnlyResetTheMessage) {
  for (const char* funcao : {"2", " ", "0"}) {
    auto v = Request(funcao, "O'RING-50");
    EXPECT_EQ(Call(v), 0);
    EXPECT_EQ(v.cod_mensagem.View(), "00000") << "'" << funcao << "'";
    EXPECT_EQ(Results(v), kUntouched) << "'" << funcao << "'";
  }
  // One check after the loop is enough, as nothing clears the journal between the three calls.
  EXPECT_TRUE(JournaledStatements().empty());
}

TEST_P(Rtn50300Test, DatabaseFailuresAreReportedAndBehaveAsNoLine) {
  QuietReports quiet;
  {
    const std::uint64_t reports = ReportCount();
    auto v = Request("1", "O'RING-50");
    v.conexao_odbc = Binary4();  // a connection field holding spaces
    // The return code and the report are what set a failure apart from an item without lines,
    // because the message and the fields come out the same.
    EXPECT_NE(Call(v), 0);
    EXPECT_GT(ReportCount(), reports);
    EXPECT_NE(RecentReports().back().find("SYSQLER"), std::string::npos);
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    EXPECT_EQ(Results(v), kUntouched);
  }
  // Here the connection works and the table is missing, so the failure comes from the statement
  // itself. O'RING-50 would otherwise have a line to return.
  HiddenTable hidden(database(), "ADMANRMI");
  const std::uint64_t reports = ReportCount();
  auto v = Request("1", "O'RING-50");
  Call(v);  // the drop succeeds: its 0 is the return code
  EXPECT_GT(ReportCount(), reports);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(Results(v), kUntouched);
}

// Without this instantiation GoogleTest would not run the TEST_P bodies of this suite.
FAB_INSTANTIATE_DB_TEST(Rtn50300Test);

}  // namespace
}  // namespace fab
