// The outside routines of production-order generation on both databases:
// ADD61010 (numbering, order row, allocations from the structure, no commit
// of its own, two creators at once), ADD61020, CHG62010, RTN50360, RTN50260
// (working days counted back), RTN50280, RTN50110, RTN50120, RTN50350,
// RTN50210, RTN50240, RTN50320 and SYSLICE (its expression, and that the
// expression works in a query of each database).
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "add/add61010.h"
#include "add/add61020.h"
#include "chg/chg62010.h"
#include "db/demo_calendar.h"
#include "frame/base/clock.h"
#include "frame/base/numbers.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/host_api.h"
#include "frame/db/odbc.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"
#include "rtn/rtn50110.h"
#include "rtn/rtn50120.h"
#include "rtn/rtn50210.h"
#include "rtn/rtn50240.h"
#include "rtn/rtn50260.h"
#include "rtn/rtn50280.h"
#include "rtn/rtn50320.h"
#include "rtn/rtn50350.h"
#include "rtn/rtn50360.h"
#include "sys/syslice.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::Lit;

// SetUp empties these tables before a test, so counts such as "no orders" or "four allocations"
// see only that test's own rows. A table that a new test writes to belongs in this list. GRLAPROC
// is not here: the RTN50120 test reads its row for origin 'C' and expects it to be there without
// inserting it.
constexpr const char* kTables[] = {"CPRAOPSF", "ADMAALOC", "ENGAESTE", "ENGAIREV",
                                   "ENGAITCD", "ENGAITDT", "GRLALOCK", "GRLANUOP",
                                   "CPRAOPPA", "ENGAAPLI", "CPRAOPAP", "CPRACALE"};

// The company and unit condition of a table's prefix.
std::string Plant(const std::string& prefix) {
  // The text is compared letter by letter with the journal, so the unit keeps its blanks up to 8
  // characters. The leading space lets the condition follow a table name or a SET clause directly.
  return " WHERE " + prefix + "_EMPRESA = '01' AND " + prefix + "_UNIDADE = 'SP01    '";
}

// A number column as text with 3 decimals, whatever the database printed.
std::string Thousandths(const std::string& text) {
  std::int64_t scaled = 0;
  // Text that is no number comes back in angle brackets, so a failed comparison shows what the
  // database really printed instead of a made-up 0.000.
  if (!ParseNumberText(text, &scaled)) return "<" + text + ">";
  Digits<11, 3> d;
  MoveNumber(scaled, d);
  std::string text_out = DecimalText(d.View(), 3);
  // The sign is taken from `scaled` and put in front by hand, after the digits have been turned
  // into text.
  if (scaled < 0) text_out.insert(0, 1, '-');
  return text_out;
}

// Passes a routine its parameters as a count and an array, and gives back the return code. The
// values are taken by a non-const reference because the routines answer in the same fields, which
// the tests read after the call. Several routines also answer through cod_mensagem, so many tests
// ignore the code returned here.
template <class Values>
std::int16_t CallModule(CallSite& site, Values& v) {
  // The array has a name so that it lives until the call is over; data() of a temporary would
  // dangle.
  auto argv = v.Argv();
  return site.Call(static_cast<std::int32_t>(argv.size()), argv.data());
}

// The common ground of the database tests: one product structure, an order counter at 500, a fixed
// clock and a journal of the SQL text the routines send. A test calls a routine, compares the
// journal with the exact statements expected, then reads the tables back. Counter and clock are
// fixed so that those texts can be written out in full: the first new order is 0000000501. Derived
// fixtures run this SetUp first, add their rows and clear the journal again.
class GenRoutinesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // GTEST_SKIP or a fatal failure in the base SetUp returns from that function alone, so it has
    // to be asked for here. Otherwise the statements below would run without a usable database.
    if (IsSkipped() || HasFailure()) return;
    // 16 December 2026, 09:30:15. The routines that stamp rows take it from here: the lock row
    // holds '20261216' and '093015', the application row '20261216'.
    fab::SetClockForTesting("20261216093015");
    for (const char* table : kTables) Exec(std::string("DELETE FROM ") + table);
    // PRODUTO-A revision A: four components, given out of assembly order;
    // revision B has a component of its own.
    AddComponent("PRODUTO-A", "A ", "COMP-1", "A ", "2", "020", "001", "002", "000");
    AddComponent("PRODUTO-A", "A ", "COMP-2", "  ", "0.333", "010", "001", "001", "000");
    AddComponent("PRODUTO-A", "A ", "COMP-3", "B ", "1.5", "010", "002", "001", "000");
    // A quantity of NULL, to show that the component still gets an allocation, with a requirement
    // of 0.000.
    AddComponent("PRODUTO-A", "A ", "COMP-4", "  ", "NULL", "030", "001", "001", "000");
    AddComponent("PRODUTO-A", "B ", "COMP-9", "  ", "1", "010", "001", "001", "000");
    Exec(
        "INSERT INTO GRLANUOP (ANUOP_EMPRESA, ANUOP_UNIDADE, ANUOP_ULTIMO) VALUES ('01', "
        "'SP01    ', 500)");
    // Recording starts after the fixture's rows are in, and with an empty journal, so that the
    // entries a test reads by position, such as the first one, come from its own calls.
    JournalStatements(true);
    ClearJournal();
  }
  // Journal and clock are switched through free functions and do not end with the fixture object.
  // Left on, they would reach the tests that follow in the same process, the plain TEST cases
  // among them.
  void TearDown() override {
    JournalStatements(false);
    fab::SetClockForTesting("");
  }

  // Product and component go through Lit with the column width of 16; the other texts are quoted
  // as they stand, so the caller gives them at full width ("A ", not "A"). `quantity` goes into
  // the SQL unquoted, which is what lets a caller pass "NULL".
  void AddComponent(const std::string& product, const std::string& rev, const std::string& comp,
                    const std::string& comp_rev, const std::string& quantity,
                    const std::string& seq, const std::string& list, const std::string& line,
                    const std::string& compl_) {
    Exec(
        "INSERT INTO ENGAESTE (AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, "
        "AESTE_REV_COMP, AESTE_QTD_UTIL, AESTE_SEQ_MONTAGEM, AESTE_LISTA, AESTE_LINHA, "
        "AESTE_COMPL) VALUES (" +
        Lit(product, 16) + ", '" + rev + "', " + Lit(comp, 16) + ", '" + comp_rev + "', " +
        quantity + ", '" + seq + "', '" + list + "', '" + line + "', '" + compl_ + "')");
  }

  // Every row of a query, columns trimmed and joined by "|"; the columns
  // numbered in `numbers` (from 0) printed with 3 decimals.
  std::vector<std::string> Rows(const std::string& sql, const std::set<int>& numbers = {}) {
    // The query runs through the program's own session and statement cycle, not through a separate
    // test client, so each database is read the way the routines read it.
    std::vector<std::string> rows;
    Binary4 handle;
    std::int16_t status = 0;
    CallSite sysqler{"PGMS\\SYSQLER.DLL"};
    Binary4 environment = env();
    Binary4 connection = conn();
    DbSession db(kind(), environment, connection, sysqler, status);
    SqlText<4000> text;
    text.Begin() << sql;
    // The number of columns is the number of commas before the first " FROM ", plus one:
    // "AOPPA_NUM_OP,AOPPA_NUM_OP_PAI" has one comma and gives 2. A function call with a comma of
    // its own in the select list would be counted as two columns, so such queries do not fit here.
    const std::string select_list = sql.substr(0, sql.find(" FROM "));
    const auto count =
        static_cast<std::size_t>(std::count(select_list.begin(), select_list.end(), ',')) + 1;
    // Sized once and not changed afterwards: the columns are bound to its elements, and each Fetch
    // fills them in place. Growing it after the binding would move them.
    std::vector<Text<80>> fields(count);
    std::vector<Column> columns;
    columns.reserve(count);
    for (Text<80>& f : fields) columns.push_back(Col(f));
    StatementCycle cycle(db, handle);
    cycle.Open(text, std::span<const Column>(columns));
    while (cycle.Fetch()) {
      std::string row;
      for (std::size_t i = 0; i < count; ++i) {
        // Zero bytes are turned into blanks before the trimming, so that they do not end up in the
        // compared text. A blank field becomes empty: COMP-2 without a revision reads as
        // "COMP-2||0.999".
        ReplaceNuls(fields[i].bytes, sizeof fields[i].bytes);
        const std::string value(fields[i].Trimmed());
        if (i > 0) row += "|";
        row += numbers.count(static_cast<int>(i)) != 0 ? Thousandths(value) : value;
      }
      rows.push_back(row);
    }
    // Reading up to the end may leave SQL_NO_DATA, which is as good as 0 here. Any other status
    // fails the test with the query's text, so that a broken query is not taken for an empty
    // table.
    EXPECT_TRUE(status == 0 || status == SQL_NO_DATA) << sql;
    return rows;
  }

  // A new order of `item` as the engine passes it.
  Add61010Params::Values NewOrder(const char* item, const char* rev, std::uint64_t thousandths) {
    // Gives an order that ADD61010 accepts; a test then changes the one field it is about. The
    // order number goes in as zeros and comes back filled when the order was created.
    Add61010Params::Values v;
    v.num_op.SetZero();
    v.cod_item.Set(item);
    v.revisao.Set(rev);
    v.area_op_1.Set("LOTE-7");
    // The apostrophe is there on purpose: the INSERT of the order works only if the routine
    // doubles it in the literal.
    v.cod_projeto.Set("PROJETO O'BRIEN");
    v.aplicacao.Set("APLIC-X");
    v.matricula.Set("PLANEJADOR");
    // Dates are passed as day, month, year: 16122026 is written to the table as '20261216', and
    // data_ini 10122026 as '20261210'.
    v.data_emissao.SetScaled(16122026);
    v.data_efet.SetZero();
    v.data_ini.SetScaled(10122026);
    v.hora_ini.SetZero();
    v.data_nec.SetScaled(18122026);
    v.data_enc.SetZero();
    v.data_ter.SetZero();
    v.hora_efet.SetZero();
    // The quantity counts thousandths: 3000 is an order for 3.000 units.
    v.qtd_fabricar.SetScaled(thousandths);
    v.rev_fo.Set("01");
    v.codigo_fo_1.Set("FO-1");
    v.codigo_fo_2.Set("FO-2");
    v.tipo_op.Set("P");
    v.ind_estrutura.Set("S");
    // "S" asks for the allocations; with "N" the routine writes the counter and the order row
    // alone.
    v.ind_gera_alocacao.Set("S");
    v.seq_op_1.SetZero();
    v.seq_op_2.SetZero();
    // Comes after the order's own fields and fills the closing parameters, among them the
    // connection and the database kind. A test that wants another connection or another kind sets
    // it after this call, or it would be overwritten.
    FillTrailing(v);
    return v;
  }

  // The rows come in assembly order, not in the order they were inserted: COMP-2 (010, list 001),
  // COMP-3 (010, list 002), COMP-1 (020), COMP-4 (030). The quantity is the last column, so tests
  // that need nothing else cut the row after its last "|".
  std::vector<std::string> Allocations(const std::string& order) {
    return Rows(
        "SELECT AALOC_SEQ_MONTAGEM,AALOC_LISTA,AALOC_LINHA,AALOC_COMPL,AALOC_COD_ITEM,"
        "AALOC_REVISAO,AALOC_QTD_REQ FROM ADMAALOC WHERE AALOC_NUM_OP = '" +
            order + "' ORDER BY AALOC_SEQ_MONTAGEM,AALOC_LISTA,AALOC_LINHA,AALOC_COMPL",
        {6});
  }

  // Each routine has one call site for the whole test, so repeated calls within a test go through
  // the same one, as they do for a program that calls in a loop.
  CallSite add61010_{"PGMS\\ADD\\ADD61010.DLL"};
  CallSite add61020_{"PGMS\\ADD\\ADD61020.DLL"};
  CallSite chg62010_{"PGMS\\CHG\\CHG62010.DLL"};
  CallSite rtn50360_{"PGMS\\RTN\\RTN50360.DLL"};
  CallSite rtn50260_{"PGMS\\RTN\\RTN50260.DLL"};
  CallSite rtn50280_{"PGMS\\RTN\\RTN50280.DLL"};
  CallSite rtn50110_{"PGMS\\RTN\\RTN50110.DLL"};
  CallSite rtn50120_{"PGMS\\RTN\\RTN50120.DLL"};
  CallSite rtn50210_{"PGMS\\RTN\\RTN50210.DLL"};
  CallSite rtn50240_{"PGMS\\RTN\\RTN50240.DLL"};
  CallSite rtn50320_{"PGMS\\RTN\\RTN50320.DLL"};
};

// --- ADD61010 -------------------------------------------------------------

const char* const kComponentColumns =
    "AESTE_LISTA,AESTE_LINHA,AESTE_COMPL,AESTE_SEQ_MONTAGEM,AESTE_COD_COMP,AESTE_REV_COMP";

// Order 501's allocations from PRODUTO-A revision A for 3 units: SQLite gets
// the requirement in integer thousandths and the decimal text of it, the
// other databases the exact decimal arithmetic.
std::string AllocationInsert(fab::test::DbKind db) {
  // The select list is the same at each level of the nested query, so it is built once. The three
  // constants in front of it fill company, unit and order number.
  const std::string components = kComponentColumns;
  const std::string head =
      "INSERT INTO ADMAALOC (AALOC_EMPRESA,AALOC_UNIDADE,AALOC_NUM_OP,AALOC_LISTA,AALOC_LINHA,"
      "AALOC_COMPL,AALOC_SEQ_MONTAGEM,AALOC_COD_ITEM,AALOC_REVISAO,AALOC_QTD_REQ) SELECT "
      "'01','SP01    ','0000000501'," +
      components + ",";
  const std::string structure =
      " FROM ENGAESTE WHERE AESTE_COD_PRODUTO = 'PRODUTO-A       ' AND AESTE_REV_PRODUTO = 'A '";
  // NULL > 0 is not true, so a missing quantity falls into ELSE just like a negative one and
  // counts as 0: the allocation is written with a requirement of zero instead of being dropped.
  const std::string per_unit = "CASE WHEN AESTE_QTD_UTIL > 0 THEN AESTE_QTD_UTIL ELSE 0 END";
  const std::string order_by =
      " ORDER BY AESTE_SEQ_MONTAGEM,AESTE_LISTA,AESTE_LINHA,AESTE_COMPL,AESTE_COD_COMP,"
      "AESTE_REV_COMP";
  // SQLite has no exact decimal type, so the product is worked out in 64-bit integers: PER_UNIT is
  // the quantity times 10^8, split into whole units and a fraction. The order's thousandths are
  // split too, into 10000s (here 0) and the rest (3000), because fraction times order could reach
  // 10^19 and overflow. For 0.333 the fraction is 33300000: times 3000 plus 50000000 is
  // 99950000000, divided by 10000 twice is 999, so 0.999. The 50000000 rounds half up.
  if (db == fab::test::DbKind::kSqlite) {
    return head + "printf('%d.%03d',REQ / 1000,REQ % 1000) FROM (SELECT " + components +
           ",PER_UNIT / 100000000 * 3000 + (PER_UNIT % 100000000 * 0 + (PER_UNIT % 100000000 * "
           "3000 + 50000000) / 10000) / 10000 AS REQ FROM (SELECT " +
           components + ",CAST(ROUND(" + per_unit + " * 100000000) AS INTEGER) AS PER_UNIT" +
           structure + ") U) R WHERE REQ < 100000000000" + order_by;
  }
  // The same limit as on SQLite in another unit: below 100000000 units here, below 100000000000
  // thousandths there. Both keep the requirement within 11 digits with 3 decimals, and a component
  // above it gets no row.
  return head + "REQ FROM (SELECT " + components + ",ROUND(" + per_unit + " * 3.000,3) AS REQ" +
         structure + ") R WHERE REQ < 100000000" + order_by;
}

// The counter is raised and read back: in one statement on PostgreSQL, in two
// where the driver hands back no rows for an UPDATE (SQLite).
std::vector<std::string> CounterStatements(fab::test::DbKind db) {
  // The raise comes before any read because the UPDATE holds the counter until the transaction
  // ends: a second creator waits there and then counts on from the new value. Reading first would
  // let two creators see the same number.
  const std::string raise = "UPDATE GRLANUOP SET ANUOP_ULTIMO = ANUOP_ULTIMO + 1" + Plant("ANUOP");
  if (db == fab::test::DbKind::kPostgres) return {raise + " RETURNING ANUOP_ULTIMO"};
  return {raise, "SELECT ANUOP_ULTIMO FROM GRLANUOP" + Plant("ANUOP")};
}

TEST_P(GenRoutinesTest, Add61010NumbersTheOrderAndWritesItsAllocationsFromTheStructure) {
  auto v = NewOrder("PRODUTO-A", "A ", 3000);
  EXPECT_EQ(CallModule(add61010_, v), 0);
  EXPECT_EQ(v.num_op.View(), "0000000501");

  // The whole journal is compared, so an additional statement fails the test as much as a wrong
  // one. The order row comes before its allocations.
  std::vector<std::string> expected = CounterStatements(GetParam());
  expected.insert(
      expected.end(),
      {"INSERT INTO CPRAOPSF (AOPSF_EMPRESA,AOPSF_UNIDADE,AOPSF_NUM_OP,AOPSF_COD_ITEM,"
       "AOPSF_TIPO_OP,AOPSF_REVISAO,AOPSF_APLICACAO,AOPSF_COD_PROJETO,AOPSF_LOTE,"
       "AOPSF_DATA_EMISSAO,AOPSF_DATA_EFET,AOPSF_HORA_EFET,AOPSF_DATA_INI,AOPSF_HORA_INI,"
       "AOPSF_DATA_ENC,AOPSF_DATA_TER,AOPSF_NUM_ULT_PARC,AOPSF_QTD_FABRICAR,AOPSF_QTD_FABRICAD,"
       "AOPSF_REV_FO,AOPSF_CODIGO_FO_1,AOPSF_CODIGO_FO_2,AOPSF_IND_ESTRUTURA,AOPSF_DATA_NEC,"
       "AOPSF_MATRICULA) VALUES ('01','SP01    ','0000000501','PRODUTO-A       ','P','A ',"
       "'APLIC-X        '," +
           Lit("PROJETO O'BRIEN", 50) +
           ",'LOTE-7         ','20261216','00000000',"
           "'0000000000','20261210','0000000000','00000000','00000000','00','3.000','0','01',"
           "'FO-1           ','FO-2           ','S','20261218','PLANEJADOR     ')",
       AllocationInsert(GetParam())});
  // Compared before the Rows calls below, so that their queries cannot be in it.
  EXPECT_EQ(JournaledStatements(), expected);

  EXPECT_EQ(Rows("SELECT AOPSF_NUM_OP,AOPSF_COD_ITEM,AOPSF_REVISAO,AOPSF_DATA_INI,AOPSF_DATA_NEC,"
                 "AOPSF_QTD_FABRICAR,AOPSF_COD_PROJETO,AOPSF_MATRICULA FROM CPRAOPSF",
                 {5}),
            std::vector<std::string>{"0000000501|PRODUTO-A|A|20261210|20261218|3.000|PROJETO "
                                     "O'BRIEN|PLANEJADOR"});
  // Three units of each: 0.333 gives 0.999, 1.5 gives 4.500, 2 gives 6.000 and the NULL quantity
  // 0.000. The component's own revision is carried along, blank where the structure has none.
  EXPECT_EQ(Allocations("0000000501"),
            (std::vector<std::string>{
                "010|001|001|000|COMP-2||0.999", "010|002|001|000|COMP-3|B|4.500",
                "020|001|002|000|COMP-1|A|6.000", "030|001|001|000|COMP-4||0.000"}));
  EXPECT_EQ(Rows("SELECT ANUOP_ULTIMO FROM GRLANUOP", {0}), std::vector<std::string>{"501.000"});
}

// One order quantity and the requirements it must give. The list follows the assembly order in
// which Allocations reads, and is shorter where a requirement does not fit and gets no row.
struct ScaleCase {
  std::uint64_t order_thousandths;
  std::vector<std::string> quantities;  // COMP-2, COMP-3, COMP-1, COMP-4
};

TEST_P(GenRoutinesTest, Add61010ScalesThePerUnitQuantitiesRoundingToThousandths) {
  const ScaleCase cases[] = {
      {1000, {"0.333", "1.500", "2.000", "0.000"}},
      {500, {"0.167", "0.750", "1.000", "0.000"}},  // 0.1665 rounds up
      {1, {"0.000", "0.002", "0.002", "0.000"}},    // 0.0015 rounds up, 0.000333 down
      // 1.5 and 2 times this do not fit 11 digits: those allocations are left out.
      {99999999999, {"33300000.000", "0.000"}},
  };
  // The orders of all cases stay in the tables, so each case must get the next number: 501 to 504.
  std::uint64_t order = 500;
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.order_thousandths);
    auto v = NewOrder("PRODUTO-A", "A ", c.order_thousandths);
    EXPECT_EQ(CallModule(add61010_, v), 0);
    ++order;
    // Fatal, since the allocations below are looked up by this number and would be another order's
    // if it were wrong.
    ASSERT_EQ(v.num_op.Scaled(), order);
    std::vector<std::string> got;
    for (const std::string& row : Allocations(std::string(v.num_op.View())))
      got.push_back(row.substr(row.rfind('|') + 1));
    EXPECT_EQ(got, c.quantities);
  }
}

// Counts the allocations of an order's component that hold `quantity`,
// compared in SQL with its decimal text.
std::string AllocationsHolding(const std::string& order, const std::string& comp,
                               const std::string& quantity) {
  // Rows rewrites a number to 3 decimals before it is compared. Only the database's own comparison
  // shows that the stored value equals this text and does not merely print like it.
  return "SELECT COUNT(*) FROM ADMAALOC WHERE AALOC_NUM_OP = '" + order +
         "' AND AALOC_COD_ITEM = " + Lit(comp, 16) + " AND AALOC_QTD_REQ = '" + quantity + "'";
}

// Awkward quantities: each allocation holds what a row-by-row INSERT of the
// requirement's decimal text stored (compared in SQL with that text).
// SQLite keeps a quantity per unit of 0.0005 as it came; PostgreSQL's
// NUMERIC(11,3) holds it as 0.001.
TEST_P(GenRoutinesTest, Add61010StoresTheRequirementsARowByRowInsertStored) {
  // Clears the fixture's components so that the structure table holds just the quantities listed
  // here.
  Exec("DELETE FROM ENGAESTE");
  const char* const per_unit[] = {"0.333", "0.0005", "0.999", "1", "1.001", "12345.678"};
  int seq = 0;
  for (const char* quantity : per_unit) {
    ++seq;
    // The assembly sequence is built as "010", "020" up to "060", so that sorting by it gives Q1
    // to Q6. With one digit in the middle this works for up to nine components.
    AddComponent("PRODUTO-Q", "A ", "Q" + std::to_string(seq), "  ", quantity,
                 "0" + std::to_string(seq) + "0", "001", "001", "000");
  }
  const bool sqlite = GetParam() == fab::test::DbKind::kSqlite;
  struct Case {
    std::uint64_t order_thousandths;
    std::vector<std::string> quantities;  // Q1..Q6; "" for no allocation
  };
  // With 2.5 units, 0.333 gives 0.8325 and so 0.833, and 0.999 gives 2.4975 and so 2.498. The
  // second column parts the databases: 0.0005 times 2.5 is 0.00125, stored as 0.001, while
  // PostgreSQL starts from 0.001, gets 0.0025 and stores 0.003.
  const Case cases[] = {
      {2500, {"0.833", sqlite ? "0.001" : "0.003", "2.498", "2.500", "2.503", "30864.195"}},
      {7000, {"2.331", sqlite ? "0.004" : "0.007", "6.993", "7.000", "7.007", "86419.746"}},
      // The largest order: 0.999 times it needs the pieces; 1.001 times it does not fit.
      {99999999999,
       {"33300000.000", sqlite ? "50000.000" : "100000.000", "99899999.999", "99999999.999", "",
        ""}},
      {1, {"0.000", "0.000", "0.001", "0.001", "0.001", "12.346"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order_thousandths);
    auto v = NewOrder("PRODUTO-Q", "A ", c.order_thousandths);
    EXPECT_EQ(CallModule(add61010_, v), 0);
    const std::string order(v.num_op.View());
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.quantities.size(); ++i) {
      const std::string& quantity = c.quantities[i];
      // A component without an allocation is left out of `expected`, and the comparison of all
      // rows below then fails if the routine wrote one after all.
      if (quantity.empty()) continue;
      const std::string comp = "Q" + std::to_string(i + 1);
      expected.push_back(std::string(comp).append("|").append(quantity));
      EXPECT_EQ(QueryOne(AllocationsHolding(order, comp, quantity)), "1") << comp;
    }
    EXPECT_EQ(Rows("SELECT AALOC_COD_ITEM,AALOC_QTD_REQ FROM ADMAALOC WHERE AALOC_NUM_OP = '" +
                       order + "' ORDER BY AALOC_SEQ_MONTAGEM",
                   {1}),
              expected);
  }
}

TEST_P(GenRoutinesTest, Add61010StartsAUnitCounterAfterItsHighestOrder) {
  // Without its counter row the unit looks as if it had not created an order through the routine
  // yet, although orders exist.
  Exec("DELETE FROM GRLANUOP");
  Exec(
      "INSERT INTO CPRAOPSF (AOPSF_EMPRESA, AOPSF_UNIDADE, AOPSF_NUM_OP) VALUES ('01', "
      "'SP01    ', '0000000041')");
  // Another unit's orders do not count.
  Exec(
      "INSERT INTO CPRAOPSF (AOPSF_EMPRESA, AOPSF_UNIDADE, AOPSF_NUM_OP) VALUES ('01', "
      "'RJ01    ', '0000000900')");
  ClearJournal();
  // Revision B has a single component, which keeps the allocations out of the way: this test is
  // about the number.
  auto first = NewOrder("PRODUTO-A", "B ", 1000);
  EXPECT_EQ(CallModule(add61010_, first), 0);
  EXPECT_EQ(first.num_op.View(), "0000000042");
  const std::vector<std::string> journal = JournaledStatements();
  const std::vector<std::string> counter = CounterStatements(GetParam());
  // On PostgreSQL this text includes RETURNING, on SQLite it is the plain UPDATE. The first
  // attempt adds just this entry; the full counter sequence follows once the row has been started.
  const std::string& raise = counter.front();
  // The counter starts at the highest number in use, 41, not at the next one, because the raise
  // that follows adds the 1 and gives 42. ON CONFLICT DO NOTHING lets two creators start it at
  // once: the later one leaves the row of the first alone and raises that.
  const std::string start_counter =
      "INSERT INTO GRLANUOP (ANUOP_EMPRESA,ANUOP_UNIDADE,ANUOP_ULTIMO) VALUES "
      "('01','SP01    ','0000000041') ON CONFLICT DO NOTHING";
  // The raise that matched nothing is not followed by a read: a counter that
  // another creator commits meanwhile holds that creator's number.
  std::vector<std::string> expected = {
      raise, "SELECT MAX(AOPSF_NUM_OP) FROM CPRAOPSF" + Plant("AOPSF"), start_counter};
  expected.insert(expected.end(), counter.begin(), counter.end());
  // Fatal, because the next line takes that many entries from the front of the journal. The order
  // row and allocation statements after them are not compared here.
  ASSERT_GE(journal.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + expected.size()), expected);
  // The counter exists now, so its raise succeeds at the first attempt and gives 43.
  auto second = NewOrder("PRODUTO-A", "B ", 1000);
  EXPECT_EQ(CallModule(add61010_, second), 0);
  EXPECT_EQ(second.num_op.View(), "0000000043");

  // A unit with no order at all starts at 1.
  Exec("DELETE FROM GRLANUOP");
  // Takes the orders of both units away, so the highest number is null and the new counter has to
  // start from zero.
  Exec("DELETE FROM CPRAOPSF");
  auto fresh = NewOrder("PRODUTO-A", "B ", 1000);
  EXPECT_EQ(CallModule(add61010_, fresh), 0);
  EXPECT_EQ(fresh.num_op.View(), "0000000001");
}

TEST_P(GenRoutinesTest, Add61010RefusesAnOrderWithoutItemOrQuantityAndWritesNothing) {
  auto no_item = NewOrder("", "A ", 1000);
  auto bad_quantity = NewOrder("PRODUTO-A", "A ", 1000);
  // Blanks stand for a quantity that was not filled in; they are not digits and must not be read
  // as 0.
  bad_quantity.qtd_fabricar.Fill(' ');
  for (auto* v : {&no_item, &bad_quantity}) {
    EXPECT_NE(CallModule(add61010_, *v), 0);
    // The number stays at zeros, so a caller can tell a refused order by it as well as by the
    // return code.
    EXPECT_EQ(v->num_op.View(), "0000000000");
  }
  // Both calls are refused before the first statement, so the counter is not raised and no number
  // is lost.
  EXPECT_EQ(JournaledStatements(), std::vector<std::string>{});
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPSF"), "0");
}

TEST_P(GenRoutinesTest, Add61010WritesNoAllocationsWhenAskedNotTo) {
  auto v = NewOrder("PRODUTO-A", "A ", 1000);
  v.ind_gera_alocacao.Set("N");
  EXPECT_EQ(CallModule(add61010_, v), 0);
  EXPECT_EQ(v.num_op.View(), "0000000501");
  const std::vector<std::string> journal = JournaledStatements();
  const std::size_t counter = CounterStatements(GetParam()).size();
  // One order row after the counter statements and nothing else, so the structure is not read
  // either.
  ASSERT_EQ(journal.size(), counter + 1);
  EXPECT_EQ(journal[counter].substr(0, 22), "INSERT INTO CPRAOPSF (");
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ADMAALOC"), "0");
}

TEST_P(GenRoutinesTest, Add61010WritesNothingWhenTheStructureCannotBeRead) {
  {
    // The block limits how long the table is hidden. The counter and order row do not need
    // ENGAESTE; the failure comes with the allocations, when the order has already been numbered.
    test::HiddenTable hidden(database(), "ENGAESTE");
    auto v = NewOrder("PRODUTO-A", "A ", 1000);
    EXPECT_NE(CallModule(add61010_, v), 0);
    EXPECT_EQ(v.num_op.View(), "0000000000");
  }
  // No caller's transaction is open in this test, so nothing outside the routine could take the
  // order row back. The empty table shows that the routine leaves no half-written order itself.
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPSF"), "0");
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ADMAALOC"), "0");
}

// Inside the caller's transaction, as the generation brackets each order: the
// failure is reported once, and the caller's commit leaves no order behind.
TEST_P(GenRoutinesTest, Add61010InsideATransactionLeavesNoOrderWhenTheStructureCannotBeRead) {
  test::HiddenTable hidden(database(), "ENGAESTE");
  std::int16_t status = 0;
  CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  Binary4 environment = env();
  Binary4 connection = conn();
  DbSession db(kind(), environment, connection, sysqler, status);
  // From here the routine's statements belong to a transaction of the caller, which decides when
  // it ends.
  db.AutocommitOff();
  const std::uint64_t failures = FailureCount();
  auto v = NewOrder("PRODUTO-A", "A ", 1000);
  EXPECT_NE(CallModule(add61010_, v), 0);
  EXPECT_EQ(v.num_op.View(), "0000000000");
  // The count is taken before the call and compared as a difference, so earlier failures in the
  // process do not matter. Exactly one more means that the undoing of the order is not reported as
  // a second failure.
  EXPECT_EQ(FailureCount(), failures + 1);
  // A commit, not a rollback, on purpose: a rollback would remove the order in any case and prove
  // nothing about the routine.
  odbc::Transact(environment, connection, SQL_COMMIT);
  // Back to autocommit before the checks, so that their queries do not run in a transaction left
  // open.
  odbc::SetConnectOption(connection, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPSF"), "0");
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ADMAALOC"), "0");
}

TEST_P(GenRoutinesTest, Add61010LeavesTheCommitToItsCaller) {
  std::int16_t status = 0;
  CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  Binary4 environment = env();
  Binary4 connection = conn();
  DbSession db(kind(), environment, connection, sysqler, status);
  db.AutocommitOff();
  auto v = NewOrder("PRODUTO-A", "A ", 1000);
  EXPECT_EQ(CallModule(add61010_, v), 0);
  EXPECT_EQ(v.num_op.View(), "0000000501");
  // Had the routine committed, the rollback would leave its rows.
  odbc::Transact(environment, connection, SQL_ROLLBACK);
  odbc::SetConnectOption(connection, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPSF"), "0");
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ADMAALOC"), "0");
  // The counter goes back to 500 with the order: raise and order row are in one transaction, so a
  // rolled-back order leaves no gap and its number is given out again.
  EXPECT_EQ(Rows("SELECT ANUOP_ULTIMO FROM GRLANUOP", {0}), std::vector<std::string>{"500.000"});
}

// Two planners create orders at the same moment, each process on its own
// connection, one transaction per order as the engine brackets it.
class ConcurrencyTest : public GenRoutinesTest {
 protected:
  // Forks two processes that wait on a pipe, lets them go together, and has each create 25 orders
  // with a commit after each one. The parent then checks counts and numbers in the tables. The
  // figures expect an empty order table or one that ends at 500, and a counter that is at 500 or
  // missing.
  void CreateAtTheSameMoment() {
    constexpr int kCreators = 2;
    constexpr int kOrdersEach = 25;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int creator = 0; creator < kCreators; ++creator) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      // The child opens its own connection. The one inherited from the parent shares a single
      // socket or file handle with it, and two processes must not talk over that.
      if (pid == 0) {
        // The child gives up its copy of the writing end. If the parent ended early, read would
        // then return 0 and the child would leave with 11 instead of waiting forever.
        close(go[1]);
        std::int32_t env32 = 0;
        std::int32_t conn32 = 0;
        if (fab_connect(database().connection_string.c_str(), &env32, &conn32) != 0) _exit(10);
        char byte = 0;
        if (read(go[0], &byte, 1) != 1) _exit(11);  // all start together
        CallSite add61010{"PGMS\\ADD\\ADD61010.DLL"};
        CallSite sysqler{"PGMS\\SYSQLER.DLL"};
        std::int16_t status = 0;
        Binary4 environment(env32);
        Binary4 connection(conn32);
        DbSession db(kind(), environment, connection, sysqler, status);
        int failures = 0;
        for (int n = 0; n < kOrdersEach; ++n) {
          auto v = NewOrder("PRODUTO-A", "A ", 1000);
          // NewOrder filled in the parent's handles; both are replaced, or the child would write
          // through the inherited connection.
          v.ambiente_odbc = environment;
          v.conexao_odbc = connection;
          // A different user for each creator, so that the parent can see in the rows that both of
          // them got their orders through.
          v.matricula.Set(creator == 0 ? "PLANEJADOR-A" : "PLANEJADOR-B");
          db.AutocommitOff();
          // A return code of 0 with a number still at zeros counts as a failure too. Failures are
          // counted, not asserted, because a failed check in the child does not reach the parent's
          // test result; the exit code carries it.
          if (CallModule(add61010, v) != 0 || v.num_op.Scaled() == 0) ++failures;
          db.CommitAndAutocommitOn();
        }
        fab_disconnect(env32, conn32);
        _exit(failures == 0 ? 0 : 1);  // no destructors: the parent owns the database
      }
      children.push_back(pid);
    }
    close(go[0]);
    const char start[kCreators] = {'g', 'g'};
    // One byte for each child: each reads exactly one, so neither can take the other's start
    // signal.
    ASSERT_EQ(write(go[1], start, kCreators), kCreators);
    close(go[1]);
    for (pid_t pid : children) {
      int wstatus = 0;
      ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
      // An exit code of 10 means no connection, 11 no start signal, 1 at least one failed order. A
      // child ended by a signal fails through WIFEXITED.
      EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << "creator status " << wstatus;
    }
    constexpr int kAll = kCreators * kOrdersEach;
    // Leaves out the order 500 that one of the tests puts in beforehand. The numbers are ten
    // digits with leading zeros, so comparing them as text is comparing them as numbers.
    const std::string new_orders = " WHERE AOPSF_NUM_OP > '0000000500'";
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPSF" + new_orders), std::to_string(kAll));
    // Fifty rows, fifty different numbers, the lowest 501 and the highest 550: together these
    // leave room for neither a duplicate nor a gap.
    EXPECT_EQ(QueryOne("SELECT COUNT(DISTINCT AOPSF_NUM_OP) FROM CPRAOPSF" + new_orders),
              std::to_string(kAll));
    EXPECT_EQ(QueryOne("SELECT MIN(AOPSF_NUM_OP) FROM CPRAOPSF" + new_orders), "0000000501");
    EXPECT_EQ(QueryOne("SELECT MAX(AOPSF_NUM_OP) FROM CPRAOPSF"), "0000000550");
    // Revision A has four components, so 50 orders give 200 allocations. Fewer would mean that an
    // order was committed without its structure.
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ADMAALOC"), std::to_string(kAll * 4));
    EXPECT_EQ(QueryOne("SELECT COUNT(DISTINCT AOPSF_MATRICULA) FROM CPRAOPSF" + new_orders), "2");
  }
};

TEST_P(ConcurrencyTest, Add61010GivesTwoCreatorsDistinctNumbers) {
  CreateAtTheSameMoment();
}

// Both creators find no counter for the unit and start it at once.
TEST_P(ConcurrencyTest, Add61010GivesDistinctNumbersAlsoForTheUnitsFirstOrders) {
  // The order 500 inserted below makes the missing counter start at 500, so the numbers checked by
  // the shared method hold here as well.
  Exec("DELETE FROM GRLANUOP");
  Exec(
      "INSERT INTO CPRAOPSF (AOPSF_EMPRESA, AOPSF_UNIDADE, AOPSF_NUM_OP, AOPSF_MATRICULA) VALUES "
      "('01', 'SP01    ', '0000000500', 'PLANEJADOR-A   ')");
  CreateAtTheSameMoment();
}

// Creator B finds no counter; creator A commits the unit's first counter
// and order before B reads the counter. B must not take A's number.
TEST_P(ConcurrencyTest, Add61010NeverTakesTheNumberOfACounterCommittedMeanwhile) {
  if (GetParam() == fab::test::DbKind::kSqlite)
    GTEST_SKIP() << "SQLite's write lock keeps creators apart";
  Exec("DELETE FROM GRLANUOP");
  // Creator A works on a connection of its own and creator B on the fixture's, so one process can
  // hold both transactions open side by side.
  std::int32_t env32 = 0;
  std::int32_t conn32 = 0;
  ASSERT_EQ(fab_connect(database().connection_string.c_str(), &env32, &conn32), 0);
  CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  std::int16_t status_a = 0;
  Binary4 environment_a(env32);
  Binary4 connection_a(conn32);
  DbSession creator_a(kind(), environment_a, connection_a, sysqler, status_a);
  creator_a.AutocommitOff();
  auto a = NewOrder("PRODUTO-A", "A ", 1000);
  a.ambiente_odbc = environment_a;
  a.conexao_odbc = connection_a;
  // A now holds the counter and order 1 uncommitted. B cannot see them yet, so B's first raise
  // will match no row.
  ASSERT_EQ(CallModule(add61010_, a), 0);

  // A commits just before B's second statement, right after B's first raise.
  struct Interleave {
    DbSession* creator_a;
    int statements = 0;
  } interleave{&creator_a};
  // Called as each statement is about to run, which allows an exact interleaving without threads
  // or waiting. The lambda captures nothing, because it is handed over as a plain function with a
  // separate context pointer.
  ObserveStatements(
      [](const char*, void* context) {
        auto* i = static_cast<Interleave*>(context);
        // Comparing with exactly 2 makes A commit once. B then finds A's order 1, its insert of
        // the counter meets A's row and does nothing, and its second raise gives 2. Had B read the
        // counter after the raise that matched nothing, it would have taken 1.
        if (++i->statements == 2) i->creator_a->CommitAndAutocommitOn();
      },
      &interleave);
  std::int16_t status_b = 0;
  Binary4 environment_b = env();
  Binary4 connection_b = conn();
  DbSession creator_b(kind(), environment_b, connection_b, sysqler, status_b);
  creator_b.AutocommitOff();
  auto b = NewOrder("PRODUTO-A", "A ", 1000);
  const std::int16_t rc = CallModule(add61010_, b);
  // The observer points at local variables and at A's session, so it is taken away before that
  // connection is closed.
  ObserveStatements(nullptr, nullptr);
  creator_b.CommitAndAutocommitOn();
  fab_disconnect(env32, conn32);

  // The return code was kept until here so that both sessions are finished before any check can
  // end the test.
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(a.num_op.View(), "0000000001");
  // A had the first number of a unit without orders, so B must have the second.
  EXPECT_EQ(b.num_op.View(), "0000000002");
  EXPECT_EQ(QueryOne("SELECT COUNT(DISTINCT AOPSF_NUM_OP) FROM CPRAOPSF"), "2");
}

// --- ADD61020 -------------------------------------------------------------

TEST_P(GenRoutinesTest, Add61020LinksAnOrderToOneParent) {
  // Returns the code of one call. Both numbers must be given with ten digits, since exactly ten
  // bytes are copied over the zeros.
  auto link = [&](const char* parent, const char* order, const char* kind = nullptr) {
    Add61020Params::Values v;
    v.num_op_pai.Fill('0');
    v.num_op.Fill('0');
    std::memcpy(v.num_op_pai.bytes, parent, 10);
    std::memcpy(v.num_op.bytes, order, 10);
    FillTrailing(v);
    // Set after FillTrailing, which puts in the real kind. A foreign kind changes the statements
    // the routine chooses; they still run on the database under test.
    if (kind != nullptr) v.tipo_sgbd.Set(kind);
    return CallModule(add61020_, v);
  };
  auto read = [](const std::string& order) {
    return "SELECT AOPPA_NUM_OP_PAI FROM CPRAOPPA WHERE AOPPA_EMPRESA = '01' AND AOPPA_UNIDADE = "
           "'SP01    ' AND AOPPA_NUM_OP = '" +
           order + "'";
  };
  auto insert = [](const std::string& parent, const std::string& order) {
    return "INSERT INTO CPRAOPPA (AOPPA_EMPRESA,AOPPA_UNIDADE,AOPPA_NUM_OP,AOPPA_NUM_OP_PAI) "
           "VALUES ('01','SP01    ','" +
           order + "','" + parent + "')";
  };
  // PostgreSQL's driver answers an INSERT of no row as a success: the row
  // handed back says whether the link was written.
  const std::string do_nothing =
      std::string(" ON CONFLICT DO NOTHING") +
      (GetParam() == fab::test::DbKind::kPostgres ? " RETURNING AOPPA_NUM_OP_PAI" : "");
  // A new link is written at once; the existing one is read only when the
  // INSERT did nothing.
  EXPECT_EQ(link("0000000501", "0000000502"), 0);
  EXPECT_EQ(JournaledStatements(),
            std::vector<std::string>{insert("0000000501", "0000000502") + do_nothing});
  ClearJournal();
  // The same link again is kept as it is; another parent is refused.
  EXPECT_EQ(link("0000000501", "0000000502"), 0);
  EXPECT_NE(link("0000000503", "0000000502"), 0);
  // An INSERT that wrote nothing does not tell which parent the order has, so each time the stored
  // one is read: 501 is the parent asked for and is accepted, 503 is not and is refused.
  EXPECT_EQ(JournaledStatements(),
            (std::vector<std::string>{
                insert("0000000501", "0000000502") + do_nothing, read("0000000502"),
                insert("0000000503", "0000000502") + do_nothing, read("0000000502")}));
  // A database kind without ON CONFLICT reads first, and the same holds.
  ClearJournal();
  EXPECT_EQ(link("0000000501", "0000000505", "ORACLE"), 0);
  EXPECT_EQ(link("0000000501", "0000000505", "ORACLE"), 0);
  EXPECT_NE(link("0000000503", "0000000505", "ORACLE"), 0);
  // Reading first costs a new link two statements, but a repeated or refused link needs the read
  // alone.
  EXPECT_EQ(JournaledStatements(),
            (std::vector<std::string>{read("0000000505"), insert("0000000501", "0000000505"),
                                      read("0000000505"), read("0000000505")}));
  // Zeros, or an order its own parent, are not links.
  ClearJournal();
  EXPECT_NE(link("0000000000", "0000000504"), 0);
  EXPECT_NE(link("0000000504", "0000000000"), 0);
  EXPECT_NE(link("0000000504", "0000000504"), 0);
  // These calls are turned down on their numbers alone, before any statement.
  EXPECT_EQ(JournaledStatements(), std::vector<std::string>{});
  // One row for each child order, with the parent that came first. The refused calls with parent
  // 503 changed nothing.
  EXPECT_EQ(Rows("SELECT AOPPA_NUM_OP,AOPPA_NUM_OP_PAI FROM CPRAOPPA ORDER BY AOPPA_NUM_OP"),
            (std::vector<std::string>{"0000000502|0000000501", "0000000505|0000000501"}));
}

// --- CHG62010 -------------------------------------------------------------

TEST_P(GenRoutinesTest, Chg62010ChangesTheQuantityAndScalesTheAllocations) {
  auto v = NewOrder("PRODUTO-A", "A ", 3000);
  ASSERT_EQ(CallModule(add61010_, v), 0);
  ClearJournal();
  Chg62010Params::Values c;
  // Takes over the number just given out, so the change meets an order with real allocations.
  c.num_op = v.num_op;
  c.qtd_fabricar.SetScaled(7000);
  FillTrailing(c);
  EXPECT_EQ(CallModule(chg62010_, c), 0);
  auto keyed = [](const std::string& prefix) {
    return Plant(prefix) + " AND " + prefix + "_NUM_OP = '0000000501'";
  };
  // The old quantity has to be read before the UPDATE replaces it, since it is the divisor for the
  // allocations. They are scaled from what they hold, not worked out again from the structure.
  EXPECT_EQ(JournaledStatements(),
            (std::vector<std::string>{
                "SELECT AOPSF_QTD_FABRICAR FROM CPRAOPSF" + keyed("AOPSF"),
                "UPDATE CPRAOPSF SET AOPSF_QTD_FABRICAR = '7.000'" + keyed("AOPSF"),
                "UPDATE ADMAALOC SET AALOC_QTD_REQ = ROUND(AALOC_QTD_REQ * '7.000' / '3.000', 3)" +
                    keyed("AALOC")}));
  EXPECT_EQ(Rows("SELECT AOPSF_QTD_FABRICAR FROM CPRAOPSF", {0}),
            std::vector<std::string>{"7.000"});
  // 0.999 * 7 / 3 = 2.331; 4.5 -> 10.5; 6 -> 14; 0 stays 0.
  std::vector<std::string> got;
  for (const std::string& row : Allocations("0000000501"))
    got.push_back(row.substr(row.rfind('|') + 1));
  EXPECT_EQ(got, (std::vector<std::string>{"2.331", "10.500", "14.000", "0.000"}));
}

TEST_P(GenRoutinesTest, Chg62010LeavesEverythingWhenItCannotScale) {
  auto v = NewOrder("PRODUTO-A", "A ", 3000);
  ASSERT_EQ(CallModule(add61010_, v), 0);
  Chg62010Params::Values c;
  // The quantity is good here and the number is not; the second call turns this round, so each
  // refusal has a single cause.
  c.num_op.SetScaled(999);  // no such order
  c.qtd_fabricar.SetScaled(7000);
  FillTrailing(c);
  EXPECT_NE(CallModule(chg62010_, c), 0);
  c.num_op = v.num_op;
  c.qtd_fabricar.Fill('X');
  EXPECT_NE(CallModule(chg62010_, c), 0);
  // Read after both refused calls: the order still has the quantity it was created with.
  EXPECT_EQ(Rows("SELECT AOPSF_QTD_FABRICAR FROM CPRAOPSF", {0}),
            std::vector<std::string>{"3.000"});

  // An order of quantity zero gets its quantity; its allocations have
  // nothing to scale from and stay.
  Exec("UPDATE CPRAOPSF SET AOPSF_QTD_FABRICAR = 0");
  c.qtd_fabricar.SetScaled(5000);
  // With an old quantity of 0 the factor would be a division by zero. The change is still
  // accepted, and only the order row takes the new quantity.
  EXPECT_EQ(CallModule(chg62010_, c), 0);
  EXPECT_EQ(Rows("SELECT AOPSF_QTD_FABRICAR FROM CPRAOPSF", {0}),
            std::vector<std::string>{"5.000"});
  std::vector<std::string> got;
  for (const std::string& row : Allocations("0000000501"))
    got.push_back(row.substr(row.rfind('|') + 1));
  // The requirements still belong to the 3 units of the creation and were not scaled to 5.
  EXPECT_EQ(got, (std::vector<std::string>{"0.999", "4.500", "6.000", "0.000"}));
}

// --- RTN50360 -------------------------------------------------------------

TEST_P(GenRoutinesTest, Rtn50360LocksARecordOnce) {
  // Makes one call and gives back its message code. The return code is ignored, because the
  // message tells a held lock, an unknown function and an incomplete call apart.
  auto lock = [&](const char* funcao, const char* user, const char* program, const char* key) {
    Rtn50360Params::Values v;
    v.funcao.Set(funcao);
    v.modo.Set("M");
    v.matricula.Set(user);
    v.programa.Set(program);
    v.nome_arquivo.Set("CPRAOPSF");
    v.chave_registro.Set(key);
    // A code that no case expects, so a routine that wrote no message at all could not pass for
    // success.
    SetMessage(v.cod_mensagem, "99999");
    FillTrailing(v);
    CallModule(rtn50360_, v);
    return std::string(v.cod_mensagem.View());
  };
  EXPECT_EQ(lock("1", "ANA", "RTN50330", "0000000501"), "00000");
  // The lock key column is 80 characters wide, so the ten digits of the order are compared with
  // their blanks.
  const std::string key = Lit("0000000501", 80);
  const std::string record = "WHERE ALOCK_ARQUIVO = 'CPRAOPSF' AND ALOCK_CHAVE_ARQ = " + key;
  const std::string columns =
      "INSERT INTO GRLALOCK (ALOCK_MATRICULA,ALOCK_PROGRAMA,ALOCK_ARQUIVO,ALOCK_CHAVE_ARQ,"
      "ALOCK_MODO,ALOCK_DATA,ALOCK_HORA) ";
  const std::string values =
      "'ANA            ','RTN50330','CPRAOPSF'," + key + ",'M','20261216','093015'";
  // PostgreSQL writes only where nobody holds the record, in one statement;
  // elsewhere the holder is read first.
  if (GetParam() == fab::test::DbKind::kPostgres) {
    // Check and insert are one statement, so there is no separate read after which another user
    // could slip in. A row handed back means the lock was taken; none means somebody holds it.
    EXPECT_EQ(JournaledStatements(),
              std::vector<std::string>{columns + "SELECT " + values +
                                       " WHERE NOT EXISTS (SELECT 1 FROM GRLALOCK " + record +
                                       ") RETURNING ALOCK_MATRICULA"});
  } else {
    EXPECT_EQ(JournaledStatements(),
              (std::vector<std::string>{"SELECT ALOCK_MATRICULA FROM GRLALOCK " + record,
                                        columns + "VALUES (" + values + ")"}));
  }
  struct Case {
    const char* funcao;
    const char* user;
    const char* program;
    const char* key;
    const char* message;
  };
  // The lock does not ask who holds it: the same user and program are refused a second time just
  // like a stranger. The key decides, so BETO gets 0000000502 while 0000000501 is held.
  const Case cases[] = {
      {"1", "ANA", "RTN50330", "0000000501", kLockHeld},   // the same lock again
      {"1", "BETO", "MRPPMOGN", "0000000501", kLockHeld},  // someone else's
      {"1", "BETO", "MRPPMOGN", "0000000502", "00000"},    // another record
      {"2", "ANA", "RTN50330", "0000000503", kUnknownFunction},
      {"1", "ANA", "RTN50330", "", kIncompleteCall},
      {"1", "", "RTN50330", "0000000503", kIncompleteCall},
  };
  for (const Case& c : cases)
    EXPECT_EQ(lock(c.funcao, c.user, c.program, c.key), c.message) << c.key;
  // The refused calls left no rows, and the first holder is still the one who came first.
  EXPECT_EQ(Rows("SELECT ALOCK_MATRICULA,ALOCK_PROGRAMA,ALOCK_CHAVE_ARQ FROM GRLALOCK ORDER BY "
                 "ALOCK_CHAVE_ARQ"),
            (std::vector<std::string>{"ANA|RTN50330|0000000501", "BETO|MRPPMOGN|0000000502"}));
}

// --- RTN50260 -------------------------------------------------------------

class Rtn50260Test : public GenRoutinesTest {
 protected:
  // Adds the working calendar to the common rows. The dates in the tests below are worked out from
  // this calendar, so a change to its start or length moves their edges.
  void SetUp() override {
    GenRoutinesTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    // The plant's calendar from 1 December 2026 to 14 January 2027: weekends
    // off except the first Saturday of the month, 25 December and 1 January
    // holidays, production vacation 2-10 January.
    ASSERT_TRUE(db::InsertFactoryCalendar(conn(), 20261201, 45).ok());
    // The calendar's own INSERTs are not part of what the tests compare.
    ClearJournal();
  }

  // Lead time, manufacturing cycle and anticipation are separate fields but are added up to one
  // number of working days, counted back from the need date. The need date itself is not counted.
  std::string StartDate(std::uint64_t need_dmy, std::uint64_t lead, std::uint64_t cycle,
                        std::uint64_t anticipation, std::string* message) {
    Rtn50260Params::Values v;
    v.funcao.Set("2");
    v.seq_origem.SetScaled(2);
    v.tipo_proc.Set("F");
    // Filled with '#', so that a refused call can be seen to have left the field alone.
    v.data_ini.Fill('#');
    v.data_nec.SetScaled(need_dmy);
    v.data_aux_1.SetZero();
    v.data_aux_2.SetZero();
    v.prz_entrega.SetScaled(lead);
    v.ciclo_fab.SetScaled(cycle);
    v.dias_antecipacao.SetScaled(anticipation);
    SetMessage(v.cod_mensagem, "99999");
    FillTrailing(v);
    CallModule(rtn50260_, v);
    *message = std::string(v.cod_mensagem.View());
    return std::string(v.data_ini.View());
  }
};

TEST_P(Rtn50260Test, CountsBackInProductionWorkingDays) {
  struct Case {
    std::uint64_t need;
    std::uint64_t lead, cycle, anticipation;
    const char* start;
  };
  // 16 December 2026 is a Wednesday. With 1 + 1 days the count takes Tuesday and Monday and ends
  // on the 14th; one more skips Sunday and the second Saturday and ends on Friday the 11th. From
  // Monday the 28th, one day passes over the weekend and Christmas to the 24th.
  const Case cases[] = {
      {16122026, 0, 0, 0, "16122026"},  // nothing to count: the need date
      {16122026, 1, 1, 0, "14122026"},  // Tuesday, Monday
      {16122026, 1, 1, 1, "11122026"},  // over the weekend
      {14122026, 0, 1, 0, "11122026"},  // Monday back to Friday
      {7122026, 1, 0, 0, "05122026"},   // the first Saturday is worked
      {28122026, 1, 0, 0, "24122026"},  // over Christmas and the weekend
      {11012027, 0, 1, 0, "31122026"},  // over the vacation and New Year
      {13122026, 0, 0, 0, "13122026"},  // a Sunday need date, nothing counted
      {13122026, 1, 0, 0, "11122026"},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_EQ(StartDate(c.need, c.lead, c.cycle, c.anticipation, &message), c.start) << c.need;
    EXPECT_EQ(message, "00000") << c.need;
  }
  // The need date and the start day in one read; nothing to count, the need
  // date's row alone.
  ClearJournal();
  std::string message;
  StartDate(16122026, 1, 1, 0, &message);
  StartDate(16122026, 0, 0, 0, &message);
  // The offset is the number of days less one: for 1 + 1 days, OFFSET 1 skips the 15th and takes
  // the 14th. The two failures stay apart in one answer: no row when the need date is not in the
  // calendar, a null when there are too few working days before it.
  EXPECT_EQ(JournaledStatements(),
            (std::vector<std::string>{
                "SELECT (SELECT ACALE_DATA FROM CPRACALE WHERE ACALE_DATA < '20261216' AND "
                "ACALE_SEQ_PROD <> '000' ORDER BY ACALE_DATA DESC LIMIT 1 OFFSET 1) FROM CPRACALE "
                "WHERE ACALE_DATA = '20261216'",
                "SELECT ACALE_SEQ_PROD FROM CPRACALE WHERE ACALE_DATA = '20261216'"}));
}

// A database kind that cannot skip rows reads the need date, then walks the
// working days before it; the dates are the same.
TEST_P(Rtn50260Test, WalksTheWorkingDaysWhereRowsCannotBeSkipped) {
  struct Case {
    std::uint64_t need;
    std::uint64_t lead;
    const char* start;
    const char* message;
  };
  // The last case needs two working days before 2 December, but the calendar holds one, the 1st.
  // The walk runs out, and the start date keeps its '#'.
  const Case cases[] = {
      {28122026, 1, "24122026", "00000"},
      {11012027, 1, "31122026", "00000"},
      {2122026, 2, "########", kCalendarCannotAnswer},
  };
  for (const Case& c : cases) {
    Rtn50260Params::Values v;
    v.funcao.Set("2");
    v.data_ini.Fill('#');
    v.data_nec.SetScaled(c.need);
    v.prz_entrega.SetScaled(c.lead);
    v.ciclo_fab.SetZero();
    v.dias_antecipacao.SetZero();
    FillTrailing(v);
    // After FillTrailing, which would put the real kind back.
    v.tipo_sgbd.Set("ORACLE");
    // Clearing before each call leaves the statements of the last case alone in the journal; those
    // are compared after the loop.
    ClearJournal();
    CallModule(rtn50260_, v);
    EXPECT_EQ(v.data_ini.View(), c.start) << c.need;
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.need;
  }
  EXPECT_EQ(JournaledStatements(),
            (std::vector<std::string>{
                "SELECT ACALE_SEQ_PROD FROM CPRACALE WHERE ACALE_DATA = '20261202'",
                "SELECT ACALE_DATA FROM CPRACALE WHERE ACALE_DATA < '20261202' AND ACALE_SEQ_PROD "
                "<> '000' ORDER BY ACALE_DATA DESC"}));
}

TEST_P(Rtn50260Test, RefusesWhatTheCalendarCannotAnswerAndLeavesTheStartDate) {
  struct Case {
    std::uint64_t need;
    std::uint64_t lead;
    const char* message;
  };
  // The edges of the calendar: a need date has to be in it even when there is nothing to count,
  // and the count may go back to its first day, 1 December, but not beyond.
  const Case cases[] = {
      {1012030, 0, kCalendarCannotAnswer},   // need date past the calendar
      {30112026, 0, kCalendarCannotAnswer},  // before it
      {2122026, 1, "00000"},                 // 1 December is there
      {2122026, 2, kCalendarCannotAnswer},   // the calendar ends before the count
      {31022026, 0, kCalendarCannotAnswer},  // no such day
  };
  for (const Case& c : cases) {
    std::string message;
    const std::string start = StartDate(c.need, c.lead, 0, 0, &message);
    EXPECT_EQ(message, c.message) << c.need;
    // On success the start date is given; for each refusal it must still be the '#' it came in
    // with.
    if (std::string(c.message) != "00000") {
      EXPECT_EQ(start, "########") << c.need;
    }
  }
  Rtn50260Params::Values v;
  v.funcao.Set("1");
  FillTrailing(v);
  CallModule(rtn50260_, v);
  EXPECT_EQ(v.cod_mensagem.View(), kUnknownFunction);
  // The same parameters with a known function now, so the answer comes from the blank need date
  // and no longer from the function.
  v.funcao.Set("2");
  v.data_nec.Fill(' ');
  CallModule(rtn50260_, v);
  EXPECT_EQ(v.cod_mensagem.View(), kIncompleteCall);
}

// --- RTN50280, RTN50110, RTN50120 ------------------------------------------

TEST_P(GenRoutinesTest, Rtn50280GivesTheEngineeringDataOfARevision) {
  Exec(
      "INSERT INTO ENGAIREV (AIREV_COD_ITEM, AIREV_REV_ITEM, AIREV_DATA_EFE, AIREV_REV_FO, "
      "AIREV_CODIGO_FO_1, AIREV_CODIGO_FO_2, AIREV_DATA_LIB, AIREV_DATA_ALT) VALUES ('COMP-1      "
      "    ', 'A ', '20260105', '03', 'FO-C1          ', 'RT-C1          ', '20260110', NULL)");
  // This row exists but holds nothing except its effective date. The routine must treat it like a
  // missing revision and not hand out blanks as data.
  Exec(
      "INSERT INTO ENGAIREV (AIREV_COD_ITEM, AIREV_REV_ITEM, AIREV_DATA_EFE) VALUES ('COMP-1    "
      "      ', 'B ', '20260105')");
  struct Case {
    const char* funcao;
    const char* rev;
    const char* message;
    const char* fields;  // REV-FO..DATA-ALTERACAO as they are after the call
  };
  // As long as the six answer fields together, 56 characters. It also outlives the cases, which
  // keep pointers into it.
  const std::string untouched(2 + 15 + 15 + 8 + 8 + 8, '#');
  // Dates are stored year first and given day first: '20260105' comes back as 05012026 and
  // '20260110' as 10012026. The missing change date becomes eight zeros and is no error.
  const Case cases[] = {
      {"4", "A ", "00000", "03FO-C1          RT-C1          050120261001202600000000"},
      {"4", "B ", kNoEngineeringData, untouched.c_str()},  // a revision without data
      {"4", "C ", kNoEngineeringData, untouched.c_str()},  // no such revision
      {"5", "A ", kUnknownFunction, untouched.c_str()},
  };
  for (const Case& c : cases) {
    Rtn50280Params::Values v;
    v.funcao.Set(c.funcao);
    v.cod_item.Set("COMP-1");
    v.revisao.Set(c.rev);
    v.rev_fo.Fill('#');
    v.codigo_fo_1.Fill('#');
    v.codigo_fo_2.Fill('#');
    v.data_efetiva.Fill('#');
    v.data_liberacao.Fill('#');
    v.data_alteracao.Fill('#');
    FillTrailing(v);
    CallModule(rtn50280_, v);
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.rev;
    const std::string fields =
        std::string(v.rev_fo.View()) + std::string(v.codigo_fo_1.View()) +
        std::string(v.codigo_fo_2.View()) + std::string(v.data_efetiva.View()) +
        std::string(v.data_liberacao.View()) + std::string(v.data_alteracao.View());
    EXPECT_EQ(fields, c.fields) << c.rev;
  }
  // The first entry belongs to the first case, the one with revision A.
  EXPECT_EQ(JournaledStatements()[0],
            "SELECT AIREV_REV_FO,AIREV_CODIGO_FO_1,AIREV_CODIGO_FO_2,AIREV_DATA_EFE,AIREV_DATA_LIB,"
            "AIREV_DATA_ALT FROM ENGAIREV WHERE AIREV_COD_ITEM = 'COMP-1          ' AND "
            "AIREV_REV_ITEM = 'A '");
}

TEST_P(GenRoutinesTest, Rtn50110AndRtn50120ReadTheItem) {
  // This item is in both tables, and its apostrophe has to be doubled in each statement that looks
  // it up. EIXO, below, is in the second table alone.
  Exec(
      "INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA, AITCD_STS_DOCUM) "
      "VALUES (" +
      Lit("O'RING", 16) + ", " + Lit("ANEL O'RING", 55) + ", 'PC  ', '01')");
  Exec(
      "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, AITDT_PROCEDENCIA, "
      "AITDT_COD_DESENHO, AITDT_REV_ATUAL) VALUES ('01', 'SP01    ', " +
      Lit("O'RING", 16) + ", 'C', 'DES-77         ', 'B ')");
  // An origin code GRLAPROC does not hold.
  Exec(
      "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, AITDT_PROCEDENCIA, "
      "AITDT_COD_DESENHO, AITDT_REV_ATUAL) VALUES ('01', 'SP01    ', 'EIXO            ', 'Z', "
      "'DES-78         ', 'A ')");
  ClearJournal();
  // What the answer fields look like when a routine did not touch them: '#' over the full width of
  // each one.
  const std::string untouched110 = std::string(55, '#') + "|####|##";
  const std::string untouched120 = std::string("#|") + std::string(15, '#') + "|##|#";
  struct Case {
    const char* item;
    const char* message110;
    std::string fields110;  // description, unit, status
    const char* message120;
    std::string fields120;  // origin, drawing, current revision, origin kind
  };
  // The two routines read different tables, so for EIXO one answers "not found" while the other
  // answers in full. Its origin 'Z' has no kind, which gives a blank and still counts as success.
  const Case cases[] = {
      {"O'RING", "00000", "ANEL O'RING" + std::string(44, ' ') + "|PC  |01", "00000",
       "C|DES-77         |B |C"},
      {"EIXO", kItemNotFound, untouched110, "00000", "Z|DES-78         |A | "},
      {"NADA", kItemNotFound, untouched110, kItemNotFound, untouched120},
  };
  for (const Case& c : cases) {
    Rtn50110Params::Values a;
    a.funcao.Set("1");
    a.cod_item.Set(c.item);
    a.descricao.Fill('#');
    a.unid_medida.Fill('#');
    a.sts_docum.Fill('#');
    FillTrailing(a);
    CallModule(rtn50110_, a);
    EXPECT_EQ(a.cod_mensagem.View(), c.message110) << c.item;
    EXPECT_EQ(std::string(a.descricao.View()) + "|" + std::string(a.unid_medida.View()) + "|" +
                  std::string(a.sts_docum.View()),
              c.fields110);

    Rtn50120Params::Values b;
    b.funcao.Set("1");
    b.cod_item.Set(c.item);
    b.procedencia.Fill('#');
    b.cod_desenho.Fill('#');
    b.rev_atual.Fill('#');
    b.tipo_proc.Fill('#');
    FillTrailing(b);
    CallModule(rtn50120_, b);
    EXPECT_EQ(b.cod_mensagem.View(), c.message120) << c.item;
    EXPECT_EQ(std::string(b.procedencia.View()) + "|" + std::string(b.cod_desenho.View()) + "|" +
                  std::string(b.rev_atual.View()) + "|" + std::string(b.tipo_proc.View()),
              c.fields120);
  }
  const std::vector<std::string> journal = JournaledStatements();
  // Fatal, since three entries are read by position. They come from the first case: one read for
  // RTN50110, then item and origin for RTN50120.
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(journal[0],
            "SELECT AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AITCD_STS_DOCUM FROM ENGAITCD WHERE "
            "AITCD_COD_ITEM = 'O''RING          '");
  EXPECT_EQ(journal[1],
            "SELECT AITDT_PROCEDENCIA,AITDT_COD_DESENHO,AITDT_REV_ATUAL FROM ENGAITDT WHERE "
            "AITDT_EMPRESA = '01' AND AITDT_UNIDADE = 'SP01    ' AND AITDT_COD_ITEM = "
            "'O''RING          '");
  EXPECT_EQ(journal[2], "SELECT APROC_TIPO FROM GRLAPROC WHERE APROC_CODIGO = 'C'");
}

TEST_P(GenRoutinesTest, AFailedReadIsTheDatabaseFailureCode) {
  // Hides the table for the whole test, so the read itself fails instead of finding no row.
  test::HiddenTable hidden(database(), "ENGAITCD");
  Rtn50110Params::Values a;
  a.funcao.Set("1");
  a.cod_item.Set("COMP-1");
  FillTrailing(a);
  EXPECT_NE(CallModule(rtn50110_, a), 0);
  // A database failure has a message of its own, apart from kItemNotFound, so a caller does not
  // take a broken read for an unknown item.
  EXPECT_EQ(a.cod_mensagem.View(), kRoutineDatabaseFailure);
}

// --- Applications: RTN50210, RTN50240, RTN50320 ------------------------------

class ApplicationsTest : public GenRoutinesTest {
 protected:
  // Each row is item, application, default flag and active flag. They cover an active default
  // (AGRO), a NULL flag (INDUSTRIA), an inactive application (ANTIGA), two active ones without a
  // default (EIXO) and a default that is inactive (VELHA).
  void SetUp() override {
    GenRoutinesTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    for (const char* row : {"'BOMBA           ', 'AGRO           ', 'S', 'S'",
                            "'BOMBA           ', 'INDUSTRIA      ', NULL, 'S'",
                            "'BOMBA           ', 'ANTIGA         ', 'N', 'N'",
                            "'EIXO            ', 'ZETA           ', 'N', 'S'",
                            "'EIXO            ', 'ALFA           ', 'N', 'S'",
                            "'TAMPA           ', 'VELHA          ', 'S', 'N'"}) {
      Exec(std::string("INSERT INTO ENGAAPLI (AAPLI_COD_ITEM, AAPLI_APLICACAO, AAPLI_PADRAO, "
                       "AAPLI_ATIVA) VALUES (") +
           row + ")");
    }
    ClearJournal();
  }
};

TEST_P(ApplicationsTest, Rtn50210AcceptsOnlyAnActiveApplicationOfTheItem) {
  struct Case {
    const char* item;
    const char* application;
    const char* message;
    const char* padrao;
  };
  // A NULL default flag is answered as "N", as INDUSTRIA shows. A refused application leaves the
  // field at the "#" it came in with.
  const Case cases[] = {
      {"BOMBA", "AGRO", "00000", "S"},
      {"BOMBA", "INDUSTRIA", "00000", "N"},
      {"BOMBA", "ANTIGA", kInvalidApplication, "#"},  // inactive
      {"EIXO", "AGRO", kInvalidApplication, "#"},     // another item's
      {"BOMBA", "", kInvalidApplication, "#"},
  };
  for (const Case& c : cases) {
    Rtn50210Params::Values v;
    v.funcao.Set("1");
    v.cod_item.Set(c.item);
    v.aplicacao.Set(c.application);
    v.ind_padrao.Set("#");
    FillTrailing(v);
    CallModule(rtn50210_, v);
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.application;
    EXPECT_EQ(v.ind_padrao.View(), c.padrao) << c.application;
    // The application is input alone: it must come back as it was given, also when it is refused.
    EXPECT_EQ(v.aplicacao.Trimmed(), c.application);
  }
  // The active flag is part of the condition, so an inactive application looks just like a missing
  // one and gets the same message.
  EXPECT_EQ(JournaledStatements()[0],
            "SELECT AAPLI_PADRAO FROM ENGAAPLI WHERE AAPLI_COD_ITEM = 'BOMBA           ' AND "
            "AAPLI_APLICACAO = 'AGRO           ' AND AAPLI_ATIVA = 'S'");
}

TEST_P(ApplicationsTest, Rtn50240RegistersAnOrderOnceAgainstAValidApplication) {
  struct Case {
    const char* order;
    const char* application;
    const char* message;
  };
  // Order number zero is accepted here, unlike in ADD61020, while a number with a letter in it is
  // refused as incomplete. The same application may be registered for several orders.
  const Case cases[] = {
      {"0000000000", "AGRO", "00000"},  // a reservation before the order exists
      {"0000000000", "AGRO", "00000"},  // kept, not written twice
      {"0000000501", "AGRO", "00000"},         {"0000000502", "ANTIGA", kInvalidApplication},
      {"00000005X2", "AGRO", kIncompleteCall},
  };
  for (const Case& c : cases) {
    Rtn50240Params::Values v;
    v.funcao.Set("2");
    // The bytes are copied as they are, because one case needs a letter inside a number field.
    std::memcpy(v.num_op.bytes, c.order, 10);
    v.cod_item.Set("BOMBA");
    v.aplicacao.Set(c.application);
    FillTrailing(v);
    CallModule(rtn50240_, v);
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.order;
  }
  // Five calls, two rows: the repeated one added nothing and the two refused ones wrote nothing.
  // The date is the one of the fixed clock.
  EXPECT_EQ(Rows("SELECT AOPAP_NUM_OP,AOPAP_APLICACAO,AOPAP_COD_ITEM,AOPAP_DATA FROM CPRAOPAP "
                 "ORDER BY AOPAP_NUM_OP"),
            (std::vector<std::string>{"0000000000|AGRO|BOMBA|20261216",
                                      "0000000501|AGRO|BOMBA|20261216"}));
  const std::vector<std::string> journal = JournaledStatements();
  ASSERT_GE(journal.size(), 3u);
  // The row is looked up before it is written; that lookup is what keeps the second, equal call
  // from inserting again.
  EXPECT_EQ(journal[1],
            "SELECT AOPAP_DATA FROM CPRAOPAP WHERE AOPAP_EMPRESA = '01' AND AOPAP_UNIDADE = "
            "'SP01    ' AND AOPAP_APLICACAO = 'AGRO           ' AND AOPAP_COD_ITEM = "
            "'BOMBA           ' AND AOPAP_NUM_OP = '0000000000'");
  EXPECT_EQ(journal[2],
            "INSERT INTO CPRAOPAP (AOPAP_EMPRESA,AOPAP_UNIDADE,AOPAP_APLICACAO,AOPAP_COD_ITEM,"
            "AOPAP_NUM_OP,AOPAP_DATA) VALUES ('01','SP01    ','AGRO           ',"
            "'BOMBA           ','0000000000','20261216')");
}

TEST_P(ApplicationsTest, Rtn50320ChoosesTheProposedOrTheDefaultApplication) {
  struct Case {
    const char* funcao;
    const char* item;
    const char* proposed;
    const char* reserve;
    const char* message;
    const char* application;  // after the call; it came in as "#"
  };
  // For BOMBA, INDUSTRIA is taken although AGRO is the default, since it is active. ANTIGA is not,
  // and the choice falls back to AGRO without an error. TAMPA has a default, but an inactive one,
  // so nothing is left to choose and the field keeps its "#".
  const Case cases[] = {
      {"1", "BOMBA", "", "N", "00000", "AGRO"},                 // the default
      {"1F", "BOMBA", "INDUSTRIA", "N", "00000", "INDUSTRIA"},  // the proposed one
      {"1", "BOMBA", "ANTIGA", "N", "00000", "AGRO"},           // inactive: the default
      {"1", "EIXO", "", "N", "00000", "ALFA"},                  // no default: the first by code
      {"1", "TAMPA", "", "N", kNoApplication, "#"},             // only an inactive one
      {"1", "NADA", "", "N", kNoApplication, "#"},
      {"2", "BOMBA", "", "N", kUnknownFunction, "#"},
      {"1F", "EIXO", "ZETA", "S", "00000", "ZETA"},  // and registered
  };
  for (const Case& c : cases) {
    Rtn50320Params::Values v;
    v.funcao.Set(c.funcao);
    v.cod_item.Set(c.item);
    v.aplicacao.Set("#");
    // All cases carry order 777; it matters only where the reservation is asked for with "S".
    v.num_op.SetScaled(777);
    v.chave_aplicacao.Set(c.proposed);
    v.reserva_aplicacao.Set(c.reserve);
    v.tipo_ordem.Set("F");
    FillTrailing(v);
    CallModule(rtn50320_, v);
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.item << " " << c.proposed;
    EXPECT_EQ(v.aplicacao.Trimmed(), c.application) << c.item << " " << c.proposed;
  }
  // One ordered query covers both rules: the default sorts first with 0, the rest follow by code.
  // A NULL flag falls into ELSE and counts as no default.
  EXPECT_EQ(JournaledStatements()[0],
            "SELECT AAPLI_APLICACAO FROM ENGAAPLI WHERE AAPLI_COD_ITEM = 'BOMBA           ' AND "
            "AAPLI_ATIVA = 'S' ORDER BY CASE WHEN AAPLI_PADRAO = 'S' THEN 0 ELSE 1 "
            "END,AAPLI_APLICACAO");
  // One row: the cases with "N" chose an application without registering it.
  EXPECT_EQ(Rows("SELECT AOPAP_NUM_OP,AOPAP_APLICACAO,AOPAP_COD_ITEM FROM CPRAOPAP"),
            std::vector<std::string>{"0000000777|ZETA|EIXO"});
}

// --- RTN50350 -------------------------------------------------------------

TEST(Rtn50350, GivesTheCallersUserOrTheOperatingSystemUser) {
  // Needs no database, so this is a plain TEST and makes its own call site.
  CallSite rtn50350{"PGMS\\RTN\\RTN50350.DLL"};
  Rtn50350Params::Values v;
  v.funcao.Set("C");
  v.cod_usuario.Set("PLANEJADOR");
  v.usuario_sessao.Set("#");
  EXPECT_EQ(CallModule(rtn50350, v), 0);
  EXPECT_EQ(v.usuario_sessao.Trimmed(), "PLANEJADOR");

  // A blank user makes the routine ask the operating system. The name depends on the machine, so
  // the test checks just that there is one and that it holds no small letters.
  v.cod_usuario.Set("");
  EXPECT_EQ(CallModule(rtn50350, v), 0);
  const std::string user(v.usuario_sessao.Trimmed());
  EXPECT_FALSE(user.empty());
  for (char c : user) EXPECT_FALSE(c >= 'a' && c <= 'z') << user;

  v.funcao.Set("X");
  v.usuario_sessao.Set("#");
  EXPECT_NE(CallModule(rtn50350, v), 0);
  // An unknown function must not overwrite the user already in the field.
  EXPECT_EQ(v.usuario_sessao.Trimmed(), "#");
}

// --- SYSLICE --------------------------------------------------------------

std::string Slice(const char* kind, const char* column, const char* start, const char* length,
                  std::int16_t* rc = nullptr) {
  // Calls SYSLICE once and returns the expression it wrote. `rc` may be left out where the text
  // alone matters.
  CallSite syslice{"PGMS\\SYSLICE.DLL"};
  SysliceParams::Values v;
  v.tipo_sgbd.Set(kind);
  // A mark the routine has to replace. On a refusal the result is empty and not "#", so the
  // expression is cleared, unlike the answer fields of the RTN routines above, which stay as they
  // were.
  v.expressao.Set("#");
  v.nome_coluna.Set(column);
  // Exactly four bytes are copied, so that letters and blanks can be passed in the number fields
  // too.
  std::memcpy(v.inicio.bytes, start, 4);
  std::memcpy(v.tamanho.bytes, length, 4);
  const std::int16_t result = CallModule(syslice, v);
  if (rc != nullptr) *rc = result;
  return std::string(v.expressao.Trimmed());
}

TEST(Syslice, WritesTheSliceInEachDatabasesWords) {
  struct Case {
    const char* kind;
    const char* expression;
  };
  // The kind is compared with its capitals: "sqlserver" is not SQLSERVER and gets the general
  // substr form. Start and length lose their leading zeros, "0001" and "0010" becoming 1 and 10.
  const Case cases[] = {
      {"SQLSERVER", "SUBSTRING(ALOCK_CHAVE_ARQ,1,10)"},
      {"SYBASESRV", "SUBSTRING(ALOCK_CHAVE_ARQ,1,10)"},
      {"SYBASEANY", "SUBSTRING(ALOCK_CHAVE_ARQ,1,10)"},
      {"POSTGRESQL", "SUBSTRING(ALOCK_CHAVE_ARQ FROM 1 FOR 10)"},
      {"SQLITE", "substr(ALOCK_CHAVE_ARQ,1,10)"},
      {"ORACLE", "substr(ALOCK_CHAVE_ARQ,1,10)"},
      {"sqlserver", "substr(ALOCK_CHAVE_ARQ,1,10)"},
  };
  for (const Case& c : cases) {
    std::int16_t rc = -1;
    EXPECT_EQ(Slice(c.kind, "ALOCK_CHAVE_ARQ", "0001", "0010", &rc), c.expression) << c.kind;
    EXPECT_EQ(rc, 0);
  }
  // A column with a table name in front is accepted, so the dot is among the characters allowed in
  // a name.
  EXPECT_EQ(Slice("POSTGRESQL", "T.COL_1", "0011", "0070"), "SUBSTRING(T.COL_1 FROM 11 FOR 70)");
}

TEST(Syslice, RefusesWhatIsNoSlice) {
  struct Case {
    const char* column;
    const char* start;
    const char* length;
  };
  // Start and length must both be at least 1 and all digits. The column name goes into the SQL
  // unquoted, so a name with characters that do not belong in one is refused.
  const Case cases[] = {
      {"ALOCK_CHAVE_ARQ", "0000", "0010"},
      {"ALOCK_CHAVE_ARQ", "0001", "0000"},
      {"ALOCK_CHAVE_ARQ", "00A1", "0010"},
      {"ALOCK_CHAVE_ARQ", "    ", "0010"},
      {"", "0001", "0010"},
      {"X);DROP TABLE T", "0001", "0010"},
      {"A_VERY_LONG_COLUMN_NAME_OF_30C", "0001", "0010"},  // 58 characters of expression
  };
  for (const Case& c : cases) {
    std::int16_t rc = 0;
    // An empty expression goes together with a code other than 0, so a caller can check either
    // one.
    EXPECT_EQ(Slice("POSTGRESQL", c.column, c.start, c.length, &rc), "") << c.column;
    EXPECT_NE(rc, 0) << c.column;
  }
}

// The expression as the level statement of RTN50330 uses it: an order is
// found through the first 10 characters of its lock key.
TEST_P(GenRoutinesTest, SysliceExpressionWorksInAQuery) {
  Exec(
      "INSERT INTO CPRAOPSF (AOPSF_EMPRESA, AOPSF_UNIDADE, AOPSF_NUM_OP) VALUES ('01', "
      "'SP01    ', '0000000501')");
  Exec(
      "INSERT INTO CPRAOPSF (AOPSF_EMPRESA, AOPSF_UNIDADE, AOPSF_NUM_OP) VALUES ('01', "
      "'SP01    ', '0000000502')");
  Exec(
      "INSERT INTO GRLALOCK (ALOCK_MATRICULA, ALOCK_PROGRAMA, ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ) "
      "VALUES ('ANA            ', 'RTN50330', 'CPRAOPSF', " +
      Lit("0000000502", 80) + ")");
  // Uses the kind of the database under test, so that the words SYSLICE chooses are tried on a
  // database that has to understand them.
  const std::string expression =
      Slice(std::string(kind().Trimmed()).c_str(), "ALOCK_CHAVE_ARQ", "0001", "0010");
  // Fatal, since an empty expression would leave the query below incomplete, and its failure would
  // hide the real cause.
  ASSERT_FALSE(expression.empty());
  // The key is stored 80 characters wide and the order number 10, which is why the slice is
  // compared. Order 501 has no lock and must not come back.
  EXPECT_EQ(Rows("SELECT AOPSF_NUM_OP FROM CPRAOPSF WHERE EXISTS (SELECT * FROM GRLALOCK WHERE "
                 "ALOCK_ARQUIVO = 'CPRAOPSF' AND CPRAOPSF.AOPSF_NUM_OP = " +
                 expression + ")"),
            std::vector<std::string>{"0000000502"});
}

// TEST_P cases run only for a fixture that is instantiated, and a derived fixture does not take
// this over from its base. A new fixture with TEST_P cases therefore needs a line of its own here.
FAB_INSTANTIATE_DB_TEST(GenRoutinesTest);
FAB_INSTANTIATE_DB_TEST(ConcurrencyTest);
FAB_INSTANTIATE_DB_TEST(Rtn50260Test);
FAB_INSTANTIATE_DB_TEST(ApplicationsTest);

}  // namespace
}  // namespace fab
