// The statement cycle on both databases: column copying (full width, short
// values, NULL), failures handed to SYSQLER with the cycle running on, quoted
// values, fetch loops and the transaction bracket.
#include <gtest/gtest.h>

#include <string>

#include <sql.h>
#include <sqlext.h>

#include "frame/base/report.h"
#include "frame/db/handles.h"
#include "frame/db/host_api.h"
#include "frame/db/odbc.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::Lit;

// Each test gets its own set of these fields, passes them to a session through Session(), and then
// judges the cycle from outside: by status_, by handle_comando_, by the columns filled and by the
// count of reports.
class StatementCycleTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // tested here before the connection is used.
    if (IsSkipped() || HasFailure()) return;
    tipo_sgbd_ = kind();
    ambiente_ = env();
    conexao_ = conn();
    // Several tests select or count without a WHERE clause, so a row left by an earlier test would
    // change their result.
    Exec("DELETE FROM ADMAPEST");
  }

  // The session reports through status_, which is why tests read that field after each call. A
  // test that alters conexao_ or tipo_sgbd_ does so before calling this.
  DbSession Session() { return DbSession(tipo_sgbd_, ambiente_, conexao_, sysqler_, status_); }

  void InsertItem(const std::string& item, const std::string& localizacao) {
    Exec(
        "INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM, APEST_LOCALIZACAO) "
        "VALUES ('01', 'SP01    ', " +
        Lit(item, 16) + ", " + Lit(localizacao, 10) + ")");
  }

  TipoSgbd tipo_sgbd_;
  Binary4 ambiente_;
  Binary4 conexao_;
  Binary4 handle_comando_;
  CallSite sysqler_{"PGMS\\SYSQLER.DLL"};
  // Holds 0 after success, 100 (SQL_NO_DATA) when a fetch runs past the last row, and another
  // non-zero code after a failed fetch.
  std::int16_t status_ = 0;
  SqlText<10000> texto_sql_;
};

TEST_P(StatementCycleTest, AQuotedValueFindsItsRowAndNeverEndsTheLiteral) {
  InsertItem("O'RING-50", "QUOTE");
  // The decoy row: a value cut at its apostrophe would compare as O and could bring back OTHER
  // instead of QUOTE.
  InsertItem("O", "OTHER");
  Text<16> item("O'RING-50");
  Text<10> localizacao;
  texto_sql_.Begin() << "SELECT APEST_LOCALIZACAO FROM ADMAPEST WHERE APEST_COD_ITEM = "
                     << Quoted(item);
  DbSession db = Session();
  StatementCycle cycle(db, handle_comando_);
  cycle.Open(texto_sql_, {Col(localizacao)});
  ASSERT_TRUE(cycle.Fetch());
  EXPECT_EQ(localizacao.View(), "QUOTE     ");
  EXPECT_FALSE(cycle.Fetch());
  // Fetch returns false both at the end of the rows and on a failure; only the status tells them
  // apart. It must be read before Drop, which sets it back to 0.
  EXPECT_EQ(status_, 100);
  cycle.Drop();
  EXPECT_EQ(handle_comando_.Get(), 0);
  EXPECT_EQ(status_, 0);
}

TEST_P(StatementCycleTest, ColumnsAreCopiedByTheCharacterBindingRule) {
  InsertItem("PA-1000", "A-01-01");
  // The fields share one struct so that ReplaceNuls can later sweep them as a single byte range.
  // Only character data belongs here, since the sweep does not know where one field ends.
  struct Row {
    Text<5> full;
    Text<5> short_value;
    Text<5> null_text;
    Digits<8> null_digits;
    Text<3> last;
  } row;
  texto_sql_.Begin() << "SELECT 'ABCDE', 'AB', CAST(NULL AS CHAR(5)), CAST(NULL AS CHAR(8)), "
                        "'XYZ' FROM ADMAPEST";
  DbSession db = Session();
  StatementCycle cycle(db, handle_comando_);
  cycle.Open(texto_sql_, {Col(row.full), Col(row.short_value), Col(row.null_text),
                          Col(row.null_digits), Col(row.last)});
  ASSERT_TRUE(cycle.Fetch());
  // Five characters leave no room in the field for the terminating NUL that ODBC writes behind
  // character data, so this proves that the last letter is not lost to it.
  EXPECT_EQ(row.full.View(), "ABCDE") << "a full-width value fills its field";
  // The explicit length 5 is needed because a plain C string would stop at the NUL. The bytes are
  // A, B, NUL and two blanks that the copy did not touch.
  EXPECT_EQ(row.short_value.View(), std::string("AB\0  ", 5)) << "NUL, then the reset content";
  EXPECT_EQ(row.null_text.View(), "     ") << "NULL keeps the reset value";
  // A digits field resets to zeros rather than blanks, so a NULL column reads as eight zeros.
  EXPECT_EQ(row.null_digits.View(), "00000000");
  EXPECT_EQ(row.last.View(), "XYZ");

  ReplaceNuls(reinterpret_cast<char*>(&row), sizeof(row));
  EXPECT_EQ(row.short_value.View(), "AB   ") << "as the list loaders deliver it";
}

TEST_P(StatementCycleTest, AFetchLoopReadsEveryRowInOrder) {
  // Inserted out of order, so the expected sequence can come only from the ORDER BY and not from
  // the order of insertion.
  for (const char* item : {"C-3", "A-1", "B-2"}) InsertItem(item, item);
  Text<16> item;
  texto_sql_.Begin() << "SELECT APEST_COD_ITEM FROM ADMAPEST ORDER BY APEST_COD_ITEM";
  DbSession db = Session();
  StatementCycle cycle(db, handle_comando_);
  cycle.Open(texto_sql_, {Col(item)});
  std::string seen;
  while (cycle.Fetch()) seen += std::string(item.Trimmed()) + ";";
  EXPECT_EQ(seen, "A-1;B-2;C-3;");
}

TEST_P(StatementCycleTest, AValueLongerThanItsFieldIsAFailedFetch) {
  QuietReports quiet;
  Text<3> field;
  texto_sql_.Begin() << "SELECT 'ABCDEFG'";
  DbSession db = Session();
  StatementCycle cycle(db, handle_comando_);
  cycle.Open(texto_sql_, {Col(field)});
  // Counted after Open, so that the exact comparison below covers the fetch alone.
  const std::uint64_t reports = ReportCount();
  EXPECT_FALSE(cycle.Fetch());
  EXPECT_NE(status_, 0);
  EXPECT_EQ(ReportCount(), reports + 1);
  // SQLSTATE 01004 is truncation, which ODBC itself classes as a warning; the cycle treats it as a
  // failure. The field therefore stays blank instead of holding ABC.
  EXPECT_NE(RecentReports().back().find("SYSQLER: [01004]"), std::string::npos)
      << RecentReports().back();
  EXPECT_EQ(field.View(), "   ") << "the row is not used";
}

TEST_P(StatementCycleTest, AFailedStatementIsReportedAndTheCycleRunsOnToTheDrop) {
  QuietReports quiet;
  Text<5> field;
  field.Set("KEEP");
  texto_sql_.Begin() << "SELECT NO_SUCH_COLUMN FROM NO_SUCH_TABLE";
  // Counted before Open, because the failed execution must be included. Open gives the test no
  // result to check; the failure shows in Fetch returning false.
  const std::uint64_t reports = ReportCount();
  {
    DbSession db = Session();
    StatementCycle cycle(db, handle_comando_);
    cycle.Open(texto_sql_, {Col(field)});
    EXPECT_FALSE(cycle.Fetch()) << "the reporter's code ends the loop";
    EXPECT_NE(status_, 0);
    cycle.Drop();
  }
  EXPECT_EQ(handle_comando_.Get(), 0);
  EXPECT_GE(ReportCount(), reports + 2) << "the execution and the first fetch";
  bool named = false;
  // Both spellings are searched because a server such as PostgreSQL folds unquoted names to lower
  // case in its messages.
  for (const std::string& line : RecentReports())
    named = named || line.find("NO_SUCH") != std::string::npos ||
            line.find("no_such") != std::string::npos;
  EXPECT_TRUE(named) << "the diagnostic names the cause";
}

TEST_P(StatementCycleTest, AChangeThatMatchesNothingIsNoFailure) {
  InsertItem("PA-1000", "OLD");
  const std::uint64_t reports = ReportCount();
  DbSession db = Session();
  StatementCycle cycle(db, handle_comando_);
  // The first case changes one row, the second none. ODBC can answer the second with SQL_NO_DATA,
  // yet Execute must return true and leave status 0 for both. One cycle object serves both texts.
  const struct { const char* item; } kCases[] = {{"PA-1000"}, {"NOT-ON-FILE"}};
  for (const auto& c : kCases) {
    texto_sql_.Begin()
        << "UPDATE ADMAPEST SET APEST_LOCALIZACAO = 'NEW       ' WHERE APEST_COD_ITEM = "
        << Quoted(Text<16>(c.item));
    EXPECT_TRUE(cycle.Execute(texto_sql_)) << c.item;
    EXPECT_EQ(status_, 0) << c.item;
    EXPECT_EQ(handle_comando_.Get(), 0) << "dropped";
  }
  EXPECT_EQ(ReportCount(), reports) << "nothing reported";
  EXPECT_EQ(QueryOne("SELECT APEST_LOCALIZACAO FROM ADMAPEST"), "NEW       ");
}

TEST_P(StatementCycleTest, AFailedChangeIsReportedAndDropped) {
  QuietReports quiet;
  const std::uint64_t reports = ReportCount();
  texto_sql_.Begin() << "DELETE FROM NO_SUCH_TABLE";
  DbSession db = Session();
  StatementCycle cycle(db, handle_comando_);
  EXPECT_FALSE(cycle.Execute(texto_sql_));
  EXPECT_EQ(handle_comando_.Get(), 0);
  EXPECT_GT(ReportCount(), reports);
}

TEST_P(StatementCycleTest, AnUnusableConnectionFieldIsReportedNeverACrash) {
  QuietReports quiet;
  // Has to come before Session(), so that the session works with the unusable value from its first
  // step.
  conexao_ = Binary4();  // spaces, as fresh storage holds
  Text<5> field;
  texto_sql_.Begin() << "SELECT 'A'";
  DbSession db = Session();
  StatementCycle cycle(db, handle_comando_);
  const std::uint64_t reports = ReportCount();
  cycle.Open(texto_sql_, {Col(field)});
  EXPECT_FALSE(cycle.Fetch());
  cycle.Drop();
  EXPECT_GE(ReportCount(), reports + 4) << "allocation, execution, binding, fetch, drop";
  EXPECT_EQ(handle_comando_.Get(), 0);
}

TEST_P(StatementCycleTest, ATooLongTextIsNeverSent) {
  QuietReports quiet;
  SqlText<32> small;
  small.Begin() << "SELECT APEST_COD_ITEM FROM ADMAPEST WHERE APEST_COD_ITEM = "
                << Quoted(Text<16>("X"));
  // The text passes 32 characters inside the table name, so a cut copy would end in FROM ADMAP,
  // with the WHERE clause gone. The overflow is remembered in the text and refused when the cycle
  // opens it.
  ASSERT_TRUE(small.overflowed());
  Text<16> item;
  DbSession db = Session();
  StatementCycle cycle(db, handle_comando_);
  cycle.Open(small, {Col(item)});
  EXPECT_FALSE(cycle.Fetch());
  bool reported = false;
  for (const std::string& line : RecentReports())
    reported = reported || line.find("longer than its 32-character area") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST_P(StatementCycleTest, TheJournalKeepsTheTextsSent) {
  JournalStatements(true);
  // Clearing first keeps texts journaled earlier out of the count of one expected below.
  ClearJournal();
  texto_sql_.Begin() << "SELECT APEST_COD_ITEM FROM ADMAPEST WHERE APEST_EMPRESA = "
                     << Quoted(Text<2>("01"));
  Text<16> item;
  {
    DbSession db = Session();
    StatementCycle cycle(db, handle_comando_);
    cycle.Open(texto_sql_, {Col(item)});
    while (cycle.Fetch()) {
    }
  }
  // Switched off before the assertions, because a failing ASSERT returns from the test at once and
  // would leave journaling on. The recorded texts stay readable afterwards.
  JournalStatements(false);
  ASSERT_EQ(JournaledStatements().size(), 1u);
  EXPECT_EQ(JournaledStatements()[0],
            "SELECT APEST_COD_ITEM FROM ADMAPEST WHERE APEST_EMPRESA = '01'");
}

TEST_P(StatementCycleTest, TheTransactionBracketCommitsAndTurnsAutocommitBackOn) {
  // A second connection sees only what is committed.
  std::int32_t other_env = 0;
  std::int32_t other_conn = 0;
  ASSERT_EQ(fab_connect(database().connection_string.c_str(), &other_env, &other_conn), 0);

  DbSession db = Session();
  db.AutocommitOff();
  EXPECT_EQ(status_, 0);
  InsertItem("IN-BRACKET", "");
  db.CommitAndAutocommitOn();
  EXPECT_EQ(status_, 0);
  InsertItem("AFTER", "");  // autocommit again: visible at once

  Binary4 other;
  other.Set(other_conn);
  TipoSgbd other_kind = kind();
  Binary4 other_environment;
  other_environment.Set(other_env);
  Binary4 handle;
  // This session shares status_ and the call site with the first but has its own connection and
  // statement handle.
  DbSession second(other_kind, other_environment, other, sysqler_, status_);
  texto_sql_.Begin() << "SELECT COUNT(*) FROM ADMAPEST";
  Text<5> count;
  {
    // The inner block ends the cycle's life before the connection beneath it is disconnected.
    StatementCycle cycle(second, handle);
    cycle.Open(texto_sql_, {Col(count)});
    ASSERT_TRUE(cycle.Fetch());
  }
  // The count arrives as characters: 2, a NUL, then blanks. Trimming blanks can leave the NUL
  // behind, so only the first character is compared. The 2 needs both the committed row and the
  // one inserted after the bracket.
  EXPECT_EQ(count.Trimmed().substr(0, 1), "2");
  fab_disconnect(other_env, other_conn);
}

TEST_P(StatementCycleTest, OnlySqlServerOnItsFifteenCharactersGetsTheStaticCursor) {
  InsertItem("PA-1000", "A-01-01");
  // What the driver gives a statement by itself (SQLite's is static already).
  Binary4 plain;
  ASSERT_EQ(odbc::AllocStmt(conexao_, plain), SQL_SUCCESS);
  SQLULEN driver_default = 0;
  // The field holds a number, not the driver's pointer, so LookupHandle must translate it before
  // ODBC is called directly.
  SQLGetStmtAttr(LookupHandle(HandleKind::kStatement, plain.Get()), SQL_ATTR_CURSOR_TYPE,
                 &driver_default, 0, nullptr);
  odbc::FreeStmt(plain, SQL_DROP);

  struct KindCase {
    const char* kind;
    SQLULEN cursor;
  };
  // The first name is nine letters and six blanks, fifteen in all. The lower-case one checks that
  // case counts, and SQLSERVER2 that a matching beginning is not enough.
  for (const KindCase& c :
       {KindCase{"SQLSERVER      ", SQL_CURSOR_STATIC}, KindCase{"sqlserver", driver_default},
        KindCase{"SQLSERVER2", driver_default}, KindCase{"SYBASESRV", driver_default},
        KindCase{"POSTGRESQL", driver_default}}) {
    SCOPED_TRACE(c.kind);
    tipo_sgbd_.Set(c.kind);
    Text<16> item;
    texto_sql_.Begin() << "SELECT APEST_COD_ITEM FROM ADMAPEST";
    DbSession db = Session();
    StatementCycle cycle(db, handle_comando_);
    cycle.Open(texto_sql_, {Col(item)});
    SQLULEN cursor = 0;
    // Read while the statement is still open, since its attributes are gone once the handle is
    // dropped.
    ASSERT_EQ(SQLGetStmtAttr(LookupHandle(HandleKind::kStatement, handle_comando_.Get()),
                             SQL_ATTR_CURSOR_TYPE, &cursor, 0, nullptr),
              SQL_SUCCESS);
    EXPECT_EQ(cursor, c.cursor);
    ASSERT_TRUE(cycle.Fetch());
    EXPECT_EQ(item.Trimmed(), "PA-1000");
  }
}

// TEST_P only defines patterns; without this instantiation none of the tests above would run.
FAB_INSTANTIATE_DB_TEST(StatementCycleTest);

}  // namespace
}  // namespace fab
