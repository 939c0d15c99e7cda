// Our versions of the system routines the statement cycle calls, called by
// path as the modules call them: SYSQLER and the number converters.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>

#include <string>
#include <vector>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/handles.h"
#include "sys/number_converter.h"
#include "sys/sysqler.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

// Checks the modules from outside: a CallSite reaches them by path, arguments go in as fields, and
// the outcome is read from the return code, the output field and the report log. The counters are
// not assumed to start at zero, so a test reads one before the call and compares the difference
// afterwards. SYSQLER is tried with no usable handle and then with a live connection; the
// converters run over tables of texts.
TEST(SysqlerTest, AcceptsAZeroStatementHandleReportsOneLineAndReturnsNonZero) {
  QuietReports quiet;
  CallSite sysqler("PGMS\\SYSQLER.DLL");
  SysqlerParams::Values v;
  v.handle_comando.Set(0);
  v.ambiente_odbc.Set(0);
  v.conexao_odbc = Binary4();  // spaces: no handle behind it
  const std::uint64_t reports = ReportCount();
  EXPECT_NE(sysqler(v.handle_comando, v.ambiente_odbc, v.conexao_odbc), 0);
  EXPECT_EQ(ReportCount(), reports + 1);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(RecentReports().back().rfind("SYSQLER: ", 0), 0u) << RecentReports().back();
}

class SysqlerDbTest : public test::DbTest {};

TEST_P(SysqlerDbTest, ReportsTheDriversDiagnosticOfTheConnection) {
  QuietReports quiet;
  Binary4 connection = conn();
  Binary4 environment = env();
  // An isolation level no driver knows leaves a diagnostic on the connection.
  ASSERT_NE(SQLSetConnectAttr(LookupHandle(HandleKind::kConnection, connection.Get()),
                              SQL_ATTR_TXN_ISOLATION, reinterpret_cast<SQLPOINTER>(12345), 0),
            SQL_SUCCESS);
  CallSite sysqler("PGMS\\SYSQLER.DLL");
  // With no statement handle, the diagnostic has to come from the connection, where the refused
  // attribute left it.
  Binary4 no_statement(0);
  EXPECT_NE(sysqler(no_statement, environment, connection), 0);
  // The bracket right after the prefix tells a driver's diagnostic from SYSQLER's own fallback
  // text, which begins with "database call failed".
  EXPECT_NE(RecentReports().back().find("SYSQLER: ["), std::string::npos) << RecentReports().back();
}

FAB_INSTANTIATE_DB_TEST(SysqlerDbTest);

struct ConverterCase {
  std::string text;
  // The point is implied before the last eight digits: 12.5 is 0000000012 and 50000000, so
  // "+000000001250000000".
  std::string value;      // sign and 18 digits
  // Set only for well-formed numbers too large for the field, such as "1e10"; malformed text such
  // as "1e10x" gives zero with no failure counted.
  bool reported = false;  // a failure line names the text
};

class NumberConverterTest : public ::testing::TestWithParam<ConverterCase> {};

TEST_P(NumberConverterTest, BothConvertersGiveTheSignedValueWithEightDecimals) {
  const ConverterCase& c = GetParam();
  // One path carries the extension and the other does not, so both spellings have to resolve.
  for (const char* path : {"PGMS\\SYAUXD01.DLL", "PGMS\\SYAUXD02"}) {
    QuietReports quiet;
    CallSite converter(path);
    NumberConverterParams::Values v;
    v.texto_numero.Set(c.text);
    const std::uint64_t failures = FailureCount();
    EXPECT_EQ(converter(v.texto_numero, v.valor_numero), 0);
    EXPECT_EQ(std::string(v.valor_numero.View()), c.value) << path << " \"" << c.text << "\"";
    // An exact difference also proves that the unreported cases add no failure.
    EXPECT_EQ(FailureCount(), failures + (c.reported ? 1 : 0)) << path << " \"" << c.text << "\"";
    if (c.reported) {
      const std::vector<std::string> reports = RecentReports();
      ASSERT_FALSE(reports.empty());
      const std::string& line = reports.back();
      // The text is cut at its first space; without one, find gives npos and substr keeps it
      // whole. The quotes stop a match inside a longer number.
      EXPECT_NE(line.find("\"" + c.text.substr(0, c.text.find(' ')) + "\""), std::string::npos)
          << line;
    }
  }
}

// The explicit length 12 keeps the NUL and "garbage" in the string, so the expected 7.25 shows
// that conversion stops at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberConverterTest,
    ::testing::Values(ConverterCase{"12.5", "+000000001250000000"},
                      ConverterCase{"12.500", "+000000001250000000"},
                      ConverterCase{std::string("7.25\0garbage", 12), "+000000000725000000"},
                      ConverterCase{"-0.001", "-000000000000100000"},
                      ConverterCase{"999999999.99999999", "+099999999999999999"},
                      ConverterCase{"12,5", "+000000000000000000"},
                      ConverterCase{"", "+000000000000000000"},
                      ConverterCase{"--1", "+000000000000000000"}));

// A number that does not fit 10 integer digits is never cut to its low-order
// digits: it gives zero, as malformed text does, and is reported.
INSTANTIATE_TEST_SUITE_P(
    Limits, NumberConverterTest,
    ::testing::Values(ConverterCase{"9999999999.9999999", "+999999999999999990"},
                      ConverterCase{"-9999999999", "-999999999900000000"},
                      ConverterCase{"9.999e9", "+999900000000000000"},
                      ConverterCase{"1e-9", "+000000000000000000"},  // ninth decimal dropped
                      ConverterCase{"0000000000012", "+000000001200000000"},
                      ConverterCase{"12345678901", "+000000000000000000", true},
                      ConverterCase{"10000000000", "+000000000000000000", true},
                      ConverterCase{"-12345678901", "+000000000000000000", true},
                      ConverterCase{"1e10", "+000000000000000000", true},
                      ConverterCase{"1.5E+17", "+000000000000000000", true},
                      ConverterCase{"1e99999", "+000000000000000000", true},
                      ConverterCase{"0e99999", "+000000000000000000"},
                      ConverterCase{"1e10x", "+000000000000000000"}));

}  // namespace
}  // namespace fab
