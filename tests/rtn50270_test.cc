// RTN50270 on both databases: the statement of each question, the message of
// each answer, the component handed back by function "1", the effective-date
// rule of function "5", messages never cleared, and database failures.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "rtn/rtn50270.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::HiddenTable;
using test::Lit;

// Runs RTN50270 against two small tables and compares its reply with the statement it sent. SetUp
// refills ENGAESTE and ENGAIREV and starts the journal last. Request builds the parameters with
// markers in the fields that should stay as they are, and Call hands them to the routine. The
// routine answers in the same Values object, so the tests read the message and the component from
// it after the call, and the SQL text from the journal.
class Rtn50270Test : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A skip or failure inside the base SetUp returns only from that function, so without this
    // check the statements below would run with no usable database.
    if (IsSkipped() || HasFailure()) return;
    Exec("DELETE FROM ENGAESTE");
    Exec("DELETE FROM ENGAIREV");
    // PA-1000 B (effective) -> SA-2000 A, MP-3000, O'RING-50; SA-2000 A
    // (effective) -> MP-3000; PA-1000 A (no effective date) -> PE-4000;
    // ZZ-5000 A (no revision row) -> CP-6000 B.
    Structure("PA-1000", "B", "SA-2000", "A");
    Structure("PA-1000", "B", "MP-3000", "");
    Structure("PA-1000", "B", "O'RING-50", "");
    Structure("SA-2000", "A", "MP-3000", "");
    Structure("PA-1000", "A", "PE-4000", "");
    Structure("ZZ-5000", "A", "CP-6000", "B");
    Revision("PA-1000", "B", "20260115");
    // This row exists but holds the zero date, so PE-4000 drops out of function "5" on the date
    // condition. CP-6000 drops out earlier, because its product ZZ-5000 has no row to join.
    Revision("PA-1000", "A", "00000000");
    Revision("SA-2000", "A", "20251201");
    // Journaling starts after the fixture rows are in, so that the tests can count the routine's
    // statements from zero.
    JournalStatements(true);
    ClearJournal();
  }
  // GoogleTest runs TearDown after a skipped or failed SetUp too, so this may switch off a journal
  // that was never on.
  void TearDown() override { JournalStatements(false); }

  void Structure(const char* product, const char* revision, const char* component,
                 const char* component_revision) {
    Exec(
        "INSERT INTO ENGAESTE (AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, "
        "AESTE_REV_COMP) VALUES (" +
        Lit(product, 16) + ", " + Lit(revision, 2) + ", " + Lit(component, 16) + ", " +
        Lit(component_revision, 2) + ")");
  }
  void Revision(const char* item, const char* revision, const char* effective) {
    Exec("INSERT INTO ENGAIREV (AIREV_COD_ITEM, AIREV_REV_ITEM, AIREV_DATA_EFE) VALUES (" +
         Lit(item, 16) + ", " + Lit(revision, 2) + ", " + Lit(effective, 8) + ")");
  }

  // Functions 1 to 3 ask about a product revision, 4 and 5 about a component
  // revision; the other pair and the work field hold '#' to show they stay.
  Rtn50270Params::Values Request(const char* funcao, const char* item, const char* revision,
                                 const char* message = "00000") {
    // The item and revision go into one pair of fields, chosen by the first character of the
    // function code. Codes outside 1 to 5 take the product branch, which lets the test of unknown
    // codes use the same helper.
    Rtn50270Params::Values v;
    v.funcao.Set(funcao);
    v.cod_produto.Fill('#');
    v.rev_produto.Fill('#');
    v.campo_trabalho.Fill('#');
    v.cod_componente.Fill('#');
    v.rev_componente.Fill('#');
    if (funcao[0] == '4' || funcao[0] == '5') {
      v.cod_componente.Set(item);
      v.rev_componente.Set(revision);
    } else {
      v.cod_produto.Set(item);
      v.rev_produto.Set(revision);
    }
    SetMessage(v.cod_mensagem, message);
    FillTrailing(v);
    return v;
  }

  std::int16_t Call(Rtn50270Params::Values& v) {
    // The pointer array stays in a local because its size and its data must come from the same
    // object, which has to live until the routine returns.
    auto argv = v.Argv();
    return rtn50270_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  CallSite rtn50270_{"PGMS\\RTN\\RTN50270.DLL"};
};

// Takes text that is already padded and has its quotes doubled, and adds neither. The expected
// literal is therefore spelled out in the case table, not produced by a helper that could share a
// mistake with the routine.
std::string ProductStatement(const std::string& product, const std::string& revision) {
  return "SELECT AESTE_COD_COMP FROM ENGAESTE WHERE AESTE_COD_PRODUTO = '" + product +
         "' AND AESTE_REV_PRODUTO = '" + revision + "'";
}

std::string ComponentStatement(const std::string& component, const std::string& revision) {
  return "SELECT AESTE_COD_COMP FROM ENGAESTE WHERE AESTE_COD_COMP = '" + component +
         "' AND AESTE_REV_COMP = '" + revision + "'";
}

// The join goes to the revision row of the product that uses the component, not to the component's
// own. MP-3000 counts as used because PA-1000 B and SA-2000 A have dates, although MP-3000 has no
// revision row itself.
std::string EffectiveStatement(const std::string& component, const std::string& revision) {
  return "SELECT AESTE_COD_COMP FROM ENGAESTE,ENGAIREV WHERE AESTE_COD_COMP = '" + component +
         "' AND AESTE_REV_COMP = '" + revision +
         "' AND AIREV_COD_ITEM = AESTE_COD_PRODUTO AND AIREV_REV_ITEM = AESTE_REV_PRODUTO AND "
         "AIREV_DATA_EFE <> '00000000'";
}

struct AnswerCase {
  const char* name;
  const char* funcao;
  const char* item;
  const char* revision;
  std::string statement;
  const char* message;  // from "00000"
};

// Functions 1, 2, 4 and 5 change the message when no row is found, function 3 when one is. SA-2000
// B has no rows and gives 02088 under function 2, while PA-1000 A has one and gives 02122 under
// function 3. In the quote cases the nine characters of O'RING-50 get seven spaces to reach 16,
// and the doubled quote comes on top of that width.
const AnswerCase kAnswers[] = {
    {"HasComponents", "1", "PA-1000", "B", ProductStatement("PA-1000         ", "B "), "00000"},
    {"NoComponents", "1", "MP-3000", "", ProductStatement("MP-3000         ", "  "), "00931"},
    {"MustHaveAndHas", "2", "SA-2000", "A", ProductStatement("SA-2000         ", "A "), "00000"},
    {"MustHaveAndHasNot", "2", "SA-2000", "B", ProductStatement("SA-2000         ", "B "), "02088"},
    {"MustNotHaveAndHas", "3", "PA-1000", "A", ProductStatement("PA-1000         ", "A "), "02122"},
    {"MustNotHaveAndHasNot", "3", "PE-4000", "", ProductStatement("PE-4000         ", "  "),
     "00000"},
    {"ComponentUsed", "4", "PE-4000", "", ComponentStatement("PE-4000         ", "  "), "00000"},
    {"ComponentWithAQuoteUsed", "4", "O'RING-50", "", ComponentStatement("O''RING-50       ", "  "),
     "00000"},
    {"ComponentRevisionUnused", "4", "SA-2000", "B", ComponentStatement("SA-2000         ", "B "),
     "02124"},
    {"UsedInAnEffectiveRevision", "5", "MP-3000", "", EffectiveStatement("MP-3000         ", "  "),
     "00000"},
    {"UsedInEffectiveRevisionWithAQuote", "5", "O'RING-50", "",
     EffectiveStatement("O''RING-50       ", "  "), "00000"},
    {"UsedOnlyWhereNoEffectiveDate", "5", "PE-4000", "",
     EffectiveStatement("PE-4000         ", "  "), "02089"},
    {"UsedOnlyWhereNoRevisionRow", "5", "CP-6000", "B",
     EffectiveStatement("CP-6000         ", "B "), "02089"},
    {"UnusedAtAll", "5", "XX-0000", "", EffectiveStatement("XX-0000         ", "  "), "02089"},
};

TEST_P(Rtn50270Test, EachQuestionSendsItsStatementAndAnswersThroughTheMessage) {
  for (const AnswerCase& c : kAnswers) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, otherwise the count of one statement would hold for the first case
    // alone.
    ClearJournal();
    auto v = Request(c.funcao, c.item, c.revision);
    // An answer of "not found" still returns 0; it shows in the message and not in the return
    // code.
    EXPECT_EQ(Call(v), 0);
    // A fatal check, because the next line reads element 0 and an empty journal has none.
    ASSERT_EQ(JournaledStatements().size(), 1u);
    EXPECT_EQ(JournaledStatements()[0], c.statement);
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
    EXPECT_EQ(v.campo_trabalho.View(), "###");
    if (c.funcao[0] == '4' || c.funcao[0] == '5') {
      EXPECT_EQ(v.cod_componente.View(), Text<16>(c.item).View()) << "only read";
      EXPECT_EQ(v.cod_produto.View(), "################");
    } else {
      EXPECT_EQ(v.cod_produto.View(), Text<16>(c.item).View()) << "only read";
      // Function 1 is left out because it may write the component field. Its results have a test
      // of their own.
      if (c.funcao[0] != '1') {
        EXPECT_EQ(v.cod_componente.View(), "################");
      }
    }
  }
}

TEST_P(Rtn50270Test, FunctionOneHandsBackAComponentOfTheRevisionOrNothing) {
  auto v = Request("1", "PA-1000", "B");
  Call(v);
  // The statement has no ORDER BY, so the database may deliver any of the three components first.
  // The test accepts each of them instead of fixing one.
  const std::set<std::string> components = {"SA-2000         ", "MP-3000         ",
                                            "O'RING-50       "};
  EXPECT_EQ(components.count(std::string(v.cod_componente.View())), 1u) << v.cod_componente.View();
  // The statement selects the component code and no revision, so the revision markers must survive
  // even when a component is found.
  EXPECT_EQ(v.rev_componente.View(), "##");

  // SA-2000 A has a single component, which makes the exact value predictable here.
  auto single = Request("1", "SA-2000", "A");
  Call(single);
  EXPECT_EQ(single.cod_componente.View(), "MP-3000         ");

  auto none = Request("1", "MP-3000", "");
  Call(none);
  EXPECT_EQ(none.cod_mensagem.View(), "00931");
  EXPECT_EQ(none.cod_componente.View(), "################");
}

TEST_P(Rtn50270Test, APositiveAnswerLeavesTheCallersMessage) {
  // Function "3" without components, and the positive answers of the others.
  const struct {
    const char* funcao;
    const char* item;
    const char* revision;
  } positives[] = {{"1", "PA-1000", "B"},
                   {"2", "PA-1000", "B"},
                   {"3", "MP-3000", ""},
                   {"4", "MP-3000", ""},
                   {"5", "MP-3000", ""}};
  for (const auto& c : positives) {
    // Starting from "01234" separates a message left alone from one reset to "00000". The answer
    // table cannot show that difference, since it starts from "00000".
    auto v = Request(c.funcao, c.item, c.revision, "01234");
    Call(v);
    EXPECT_EQ(v.cod_mensagem.View(), "01234") << "function " << c.funcao;
  }
}

TEST_P(Rtn50270Test, OtherFunctionCodesDoNothing) {
  for (const char* funcao : {"0", "6", " ", "A"}) {
    auto v = Request(funcao, "PA-1000", "B", "01234");
    Call(v);
    EXPECT_EQ(v.cod_mensagem.View(), "01234") << "'" << funcao << "'";
    EXPECT_EQ(v.cod_componente.View(), "################") << "'" << funcao << "'";
  }
  // The journal has not been cleared since SetUp, so this one check covers all four calls.
  EXPECT_TRUE(JournaledStatements().empty());
}

TEST_P(Rtn50270Test, DatabaseFailuresAreReportedAndAnsweredAsNotFound) {
  QuietReports quiet;
  // The items are ones that would be found on a working connection. A failure counts as no rows,
  // so function 3 answers "00000" although PA-1000 B has components.
  const struct {
    const char* funcao;
    const char* item;
    const char* revision;
    const char* message;
  } cases[] = {{"1", "PA-1000", "B", "00931"},
               {"2", "PA-1000", "B", "02088"},
               {"3", "PA-1000", "B", "00000"},
               {"4", "MP-3000", "", "02124"},
               {"5", "MP-3000", "", "02089"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("function ") + c.funcao);
    const std::uint64_t reports = ReportCount();
    auto v = Request(c.funcao, c.item, c.revision);
    // Replaced after Request has built the other parameters, so that the connection is the one
    // thing wrong with the call.
    v.conexao_odbc = Binary4();  // a connection field holding spaces
    EXPECT_NE(Call(v), 0);
    EXPECT_GT(ReportCount(), reports);
    EXPECT_NE(RecentReports().back().find("SYSQLER"), std::string::npos);
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
  }
  // The table stays hidden to the end of the test, so the call of function 4 below also runs
  // without it and still succeeds.
  HiddenTable hidden(database(), "ENGAIREV");
  const std::uint64_t reports = ReportCount();
  auto v = Request("5", "MP-3000", "");
  Call(v);  // the drop succeeds: its 0 is the return code
  EXPECT_GT(ReportCount(), reports);
  EXPECT_EQ(v.cod_mensagem.View(), "02089");
  auto four = Request("4", "MP-3000", "");
  EXPECT_EQ(Call(four), 0) << "function 4 does not read the revisions";
  EXPECT_EQ(four.cod_mensagem.View(), "00000");
}

// GoogleTest runs TEST_P bodies only for a suite that is instantiated, so this line is what makes
// the tests above run.
FAB_INSTANTIATE_DB_TEST(Rtn50270Test);

}  // namespace
}  // namespace fab
