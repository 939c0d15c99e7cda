// RTN50200 on both databases: the statements of functions "1" and "2", the
// phases in phase and line order, the cleared table, the stop at 999 phases
// (QTD-FASES has three digits) and database failures.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "rtn/rtn50200.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::HiddenTable;
using test::Lit;

// Ends inside an open quote: the tests append the order number, the closing quote and the
// remaining conditions. Functions "1" and "2" share everything up to this point.
constexpr const char* kSelect =
    "SELECT AOPDT_FASE,AOPDT_LINHA,AOPDT_DESCRICAO,AOPDT_DOCUMENTO FROM CPRAOPDT WHERE "
    "AOPDT_EMPRESA = '01' AND AOPDT_UNIDADE = 'SP01    ' AND AOPDT_NUM_OP = '";

// Seeds phases that match and phases that differ in just one key, and provides records with a
// marked table. Entry and FilledFrom then tell which entries the routine filled and whether the
// rest was cleared.
class Rtn50200Test : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // The base SetUp may have skipped or failed the test without ending this function.
    if (IsSkipped() || HasFailure()) return;
    Exec("DELETE FROM CPRAOPDT");
    // Order 101: operation 00010 phases 0010 and 0020 (two lines), operation
    // 00020 phases 0015 and 0030; rows inserted out of order.
    Phase("SP01", "0000000101", "00020", "01", "0030", "01", "TESTE", "IT-TESTE-01");
    Phase("SP01", "0000000101", "00010", "01", "0020", "02", "REBARBAR", "");
    Phase("SP01", "0000000101", "00010", "01", "0010", "01", "CORTAR", "IT-CORTE-01");
    Phase("SP01", "0000000101", "00020", "01", "0015", "01", "MONTAR", "IT-MONT-01");
    Phase("SP01", "0000000101", "00010", "01", "0020", "01", "FACEAR", "IT-CORTE-02");
    // Rows that never match: another priority, order and unit.
    Phase("SP01", "0000000101", "00010", "02", "0005", "01", "OUTRA PRIORIDADE", "");
    Phase("SP01", "0000000102", "00010", "01", "0001", "01", "OUTRA ORDEM", "");
    Phase("RJ01", "0000000101", "00010", "01", "0002", "01", "OUTRA UNIDADE", "");
    // Enabled only now, so that the seeding inserts do not count as statements of the routine.
    JournalStatements(true);
    ClearJournal();
  }
  // Turns journaling off again for the tests that come after.
  void TearDown() override { JournalStatements(false); }

  // Returns one row in parentheses without the INSERT, so that Phase can send a single row and the
  // 999-phase test can join a hundred into one statement.
  static std::string PhaseValues(const char* unit, const char* num_op, const char* operation,
                                 const char* priority, const std::string& phase, const char* line,
                                 const std::string& description, const char* document) {
    return "('01', " + Lit(unit, 8) + ", " + Lit(num_op, 10) + ", " + Lit(operation, 5) + ", " +
           Lit(priority, 2) + ", " + Lit(phase, 4) + ", " + Lit(line, 2) + ", " +
           Lit(description, 55) + ", " + Lit(document, 13) + ")";
  }
  // Stops after VALUES; one or more results of PhaseValues follow, separated by commas.
  static constexpr const char* kInsert =
      "INSERT INTO CPRAOPDT (AOPDT_EMPRESA, AOPDT_UNIDADE, AOPDT_NUM_OP, AOPDT_OPERACAO, "
      "AOPDT_PRIO_SCT, AOPDT_FASE, AOPDT_LINHA, AOPDT_DESCRICAO, AOPDT_DOCUMENTO) VALUES ";
  void Phase(const char* unit, const char* num_op, const char* operation, const char* priority,
             const char* phase, const char* line, const char* description, const char* document) {
    Exec(kInsert +
         PhaseValues(unit, num_op, operation, priority, phase, line, description, document));
  }

  // The table and the count filled with '#', so that clearing shows.
  std::unique_ptr<Rtn50200Params::Values> Request(const char* funcao, const char* num_op,
                                                  const char* operation, const char* priority) {
    // The record carries the whole phase table, a thousand entries, and is therefore held on the
    // heap and handed over by pointer.
    auto v = std::make_unique<Rtn50200Params::Values>();
    v->funcao.Set(funcao);
    // These copies take 10, 5 and 2 bytes without looking for a terminator, so the arguments must
    // be at least that long.
    std::memcpy(v->num_op.bytes, num_op, 10);
    std::memcpy(v->num_operacao.bytes, operation, 5);
    std::memcpy(v->prio_sct.bytes, priority, 2);
    v->qtd_fases.Fill('#');
    // Marks all entries, including those past the last phase found. An entry the routine forgot to
    // clear would keep its '#' and be counted by FilledFrom.
    for (FaseEntry& entry : v->tabela_fases.entries) {
      entry.fase.Fill('#');
      entry.descricao_fase.Fill('#');
      entry.documento_fase.Fill('#');
    }
    FillTrailing(*v);
    return v;
  }

  // The pointers lead into the caller's record, so the routine fills its table in place. The
  // return code is handed back unchanged.
  std::int16_t Call(Rtn50200Params::Values& v) {
    auto argv = v.Argv();
    return rtn50200_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  // Entry n (1-based) as phase, description and document, trailing spaces cut.
  static std::string Entry(const Rtn50200Params::Values& v, std::size_t n) {
    // The phase is kept at full width and only the two texts are trimmed, so a cleared entry reads
    // "0000||". n must lie between 1 and the number of entries.
    const FaseEntry& e = v.tabela_fases[n - 1];
    return std::string(e.fase.View()) + "|" + std::string(e.descricao_fase.Trimmed()) + "|" +
           std::string(e.documento_fase.Trimmed());
  }

  // The number of entries from `first` on that are not empty ("0000" and spaces).
  static std::size_t FilledFrom(const Rtn50200Params::Values& v, std::size_t first) {
    // Anything other than a cleared entry counts, leftover '#' marks included. A result of 0
    // therefore proves that the entries were cleared, not merely that no phase was put there.
    std::size_t filled = 0;
    for (std::size_t n = first; n <= TabelaFases::kEntries; ++n) {
      const FaseEntry& e = v.tabela_fases[n - 1];
      if (e.fase.View() != "0000" || !e.descricao_fase.IsBlank() || !e.documento_fase.IsBlank())
        ++filled;
    }
    return filled;
  }

  CallSite rtn50200_{"PGMS\\RTN\\RTN50200.DLL"};
};

TEST_P(Rtn50200Test, FunctionOneReadsThePhasesOfOneOperationInPhaseAndLineOrder) {
  auto v = Request("1", "0000000101", "00010", "01");
  EXPECT_EQ(Call(*v), 0);
  ASSERT_EQ(JournaledStatements().size(), 1u);
  EXPECT_EQ(JournaledStatements()[0],
            std::string(kSelect) +
                "0000000101' AND AOPDT_OPERACAO = '00010' AND AOPDT_PRIO_SCT = '01' ORDER BY "
                "AOPDT_FASE,AOPDT_LINHA");
  EXPECT_EQ(v->qtd_fases.View(), "003");
  EXPECT_EQ(Entry(*v, 1), "0010|CORTAR|IT-CORTE-01");
  EXPECT_EQ(Entry(*v, 2), "0020|FACEAR|IT-CORTE-02");
  EXPECT_EQ(Entry(*v, 3), "0020|REBARBAR|");
  EXPECT_EQ(FilledFrom(*v, 4), 0u) << "the rest of the table is cleared";
  // The 10, 5 and 2 bytes of the keys are compared as one string, so a change in any of them
  // shows.
  EXPECT_EQ(std::string(v->num_op.View()) + std::string(v->num_operacao.View()) +
                std::string(v->prio_sct.View()),
            "00000001010001001")
      << "the keys are only read";
}

// Without the operation in the condition, the three rows of 00010 and the two of 00020 are sorted
// together: phase 0015 of 00020 falls between 0010 and 0020 of 00010. The unknown operation
// "99999" must give the same statement and result.
TEST_P(Rtn50200Test, FunctionTwoInterleavesTheOperationsAndIgnoresTheOperationField) {
  for (const char* operation : {"00010", "99999"}) {
    SCOPED_TRACE(operation);
    ClearJournal();
    auto v = Request("2", "0000000101", operation, "01");
    EXPECT_EQ(Call(*v), 0);
    ASSERT_EQ(JournaledStatements().size(), 1u);
    EXPECT_EQ(JournaledStatements()[0],
              std::string(kSelect) +
                  "0000000101' AND AOPDT_PRIO_SCT = '01' ORDER BY AOPDT_FASE,AOPDT_LINHA");
    EXPECT_EQ(v->qtd_fases.View(), "005");
    EXPECT_EQ(Entry(*v, 1), "0010|CORTAR|IT-CORTE-01");
    EXPECT_EQ(Entry(*v, 2), "0015|MONTAR|IT-MONT-01");
    EXPECT_EQ(Entry(*v, 3), "0020|FACEAR|IT-CORTE-02");
    EXPECT_EQ(Entry(*v, 4), "0020|REBARBAR|");
    EXPECT_EQ(Entry(*v, 5), "0030|TESTE|IT-TESTE-01");
    EXPECT_EQ(FilledFrom(*v, 6), 0u);
  }
}

// Finding nothing and an unknown function code look alike to the caller: return code 0, count
// "000" and a cleared table. Only the number of statements differs, one against none.
TEST_P(Rtn50200Test, NoMatchingPhaseOrAnotherFunctionLeavesTheTableEmpty) {
  const struct {
    const char* funcao;
    const char* num_op;
    const char* operation;
    const char* priority;
    std::size_t statements;
  } cases[] = {{"1", "0000000101", "00030", "01", 1},
               {"2", "0000000101", "00010", "03", 1},
               {"2", "0000000999", "00010", "01", 1},
               {"3", "0000000101", "00010", "01", 0},
               {" ", "0000000101", "00010", "01", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("function '") + c.funcao + "' " + c.num_op + " " + c.operation + " " +
                 c.priority);
    // Needed for each case, as the expected count is for a single call.
    ClearJournal();
    auto v = Request(c.funcao, c.num_op, c.operation, c.priority);
    EXPECT_EQ(Call(*v), 0);
    EXPECT_EQ(JournaledStatements().size(), c.statements);
    EXPECT_EQ(v->qtd_fases.View(), "000");
    EXPECT_EQ(FilledFrom(*v, 1), 0u);
    // The last entry is read on its own to show that clearing reaches the end of the table.
    EXPECT_EQ(Entry(*v, 1000), "0000||");
  }
}

// 201 phases more than the three-digit count can hold. Both functions must stop at 999 without
// touching entry 1000 and without an error.
TEST_P(Rtn50200Test, FetchingStopsAtTheNineHundredNinetyNinthPhase) {
  // 1,200 phases of one operation, 0001 to 1200, inserted in groups.
  constexpr int kPhases = 1200;
  // Twelve statements of a hundred rows each: first takes the values 1, 101 and so on up to 1101,
  // whose group ends at 1200.
  for (int first = 1; first <= kPhases; first += 100) {
    std::string sql = kInsert;
    for (int phase = first; phase < first + 100; ++phase) {
      std::string number = std::to_string(phase);
      // Pads to four digits, 7 becoming "0007", so that the text order of the phases is their
      // numeric order. A number of more than four digits would make the subtraction wrap around.
      number.insert(0, 4 - number.size(), '0');
      if (phase != first) sql += ", ";
      sql +=
          PhaseValues("SP01", "0000000500", "00010", "01", number, "01", "FASE " + number, "DOC");
    }
    Exec(sql);
  }
  // Taken after the inserts, so the comparison at the end covers the two calls alone.
  const std::uint64_t reports = ReportCount();
  for (const char* funcao : {"1", "2"}) {
    SCOPED_TRACE(funcao);
    auto v = Request(funcao, "0000000500", "00010", "01");
    EXPECT_EQ(Call(*v), 0);
    EXPECT_EQ(v->qtd_fases.View(), "999");
    EXPECT_EQ(Entry(*v, 1), "0001|FASE 0001|DOC");
    // Phase numbers run without gaps, so entry n must hold phase n; a skipped or doubled row would
    // show here or at entry 999.
    EXPECT_EQ(Entry(*v, 500), "0500|FASE 0500|DOC");
    EXPECT_EQ(Entry(*v, 999), "0999|FASE 0999|DOC");
    EXPECT_EQ(Entry(*v, 1000), "0000||") << "the last entry is never filled";
  }
  EXPECT_EQ(ReportCount(), reports) << "stopping is no error";
}

// The table is cleared even though nothing can be read, so the caller finds no stale phases. A
// failed read has the same count "000" as an order without phases.
TEST_P(Rtn50200Test, DatabaseFailuresAreReportedAndLeaveTheTableCleared) {
  QuietReports quiet;
  {
    const std::uint64_t reports = ReportCount();
    auto v = Request("2", "0000000101", "00010", "01");
    // Replaced after Request, so the rest of the record stays as in a normal call.
    v->conexao_odbc = Binary4();  // a connection field holding spaces
    EXPECT_NE(Call(*v), 0);
    EXPECT_GT(ReportCount(), reports);
    EXPECT_NE(RecentReports().back().find("SYSQLER"), std::string::npos);
    EXPECT_EQ(v->qtd_fases.View(), "000");
    EXPECT_EQ(FilledFrom(*v, 1), 0u);
  }
  // Declared after the first block, so the table is still there during the connection failure and
  // out of reach only for the call below.
  HiddenTable hidden(database(), "CPRAOPDT");
  const std::uint64_t reports = ReportCount();
  auto v = Request("1", "0000000101", "00010", "01");
  Call(*v);  // the drop succeeds: its 0 is the return code
  // With a usable connection the report is the only sign of the failed select that this test
  // checks for.
  EXPECT_GT(ReportCount(), reports);
  EXPECT_EQ(v->qtd_fases.View(), "000");
  EXPECT_EQ(FilledFrom(*v, 1), 0u);
}

// Runs the tests of this fixture on each database.
FAB_INSTANTIATE_DB_TEST(Rtn50200Test);

}  // namespace
}  // namespace fab
