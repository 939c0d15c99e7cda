// RTN50180 on both databases: the statement of each function code, the
// fields each one writes (and the ones it leaves), the closed-order message,
// the remaining quantity of function "3", orders not found, orders whose item
// has no item data, and database failures.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "rtn/rtn50180.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::HiddenTable;
using test::Lit;

// Parameter numbers (1-based) of the fields a function may write.
constexpr int kFirstOutput = 3;
// The message and the trailing fields lie outside this range, so Changed does not report them and
// the tests check the message separately.
constexpr int kLastOutput = 23;

// Appended to the key condition of the functions that read item data. It is an inner join: an
// order whose item lacks a row in either item table gives no row at all.
constexpr const char* kItemJoin =
    " AND AITDT_EMPRESA = AOPSF_EMPRESA AND AITDT_UNIDADE = AOPSF_UNIDADE AND AITDT_COD_ITEM = "
    "AOPSF_COD_ITEM AND AITCD_COD_ITEM = AITDT_COD_ITEM";

// Seeds five orders, each for one situation, with their item data, and gives the tests marked
// records, the call and access to a field by its number.
class Rtn50180Test : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A skip or failure in the base SetUp does not end this one, so it is checked before the
    // tables are touched.
    if (IsSkipped() || HasFailure()) return;
    for (const char* table : {"CPRAOPSF", "ENGAITCD", "ENGAITDT"})
      Exec(std::string("DELETE FROM ") + table);
    // Open and started.
    Order("0000000101", "PA-1000", "N", "B", "ESTOQUE", "PROJETO BOMBAS", "L-1201", "20261201",
          "20261202", "0800000000", "20261203", "0730000000", "00000000", "00000000", "02", "120",
          "45.5", "01");
    // Finished: closing and end dates set.
    Order("0000000102", "SA-2000", "N", "A", "ESTOQUE", "", "L-1105", "20261105", "20261106",
          "0900000000", "20261106", "1000000000", "20261120", "20261121", "03", "200", "200", "02");
    // Closed but not finished, more made than ordered.
    Order("0000000103", "PE-4000", "R", "", "RETRABALHO", "", "", "20261010", "20261011",
          "1400000000", "20261012", "0800000000", "20261030", "00000000", "01", "100", "120", "");
    // An item with no ENGAITDT row.
    Order("0000000104", "SEM-DADOS", "N", "", "", "", "", "20261010", "20261011", "1400000000",
          "20261012", "0800000000", "00000000", "00000000", "01", "10", "0", "");
    // The widest quantities: every digit counts.
    Order("0000000105", "PA-1000", "N", "B", "", "", "", "20261010", "20261011", "1400000000",
          "20261012", "0800000000", "00000000", "00000000", "01", "12345678.999", "0.001", "");
    // The item master gets all four items, SEM-DADOS too. What that item lacks is only the
    // ENGAITDT row of unit SP01, so a not-found result for its order comes from that table.
    for (const char* item : {"PA-1000", "SA-2000", "PE-4000", "SEM-DADOS"}) {
      Exec("INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA) VALUES (" +
           Lit(item, 16) + ", " + Lit(std::string("DESCRICAO DE ") + item, 55) + ", 'PC  ')");
    }
    for (const char* item : {"PA-1000", "SA-2000", "PE-4000"}) {
      Exec(
          "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, AITDT_PROCEDENCIA) "
          "VALUES ('01', 'SP01    ', " +
          Lit(item, 16) + ", 'F')");
    }
    // The same item in another unit, which the join must not pick up.
    Exec(
        "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, AITDT_PROCEDENCIA) "
        "VALUES ('01', 'RJ01    ', 'SEM-DADOS       ', 'C')");
    // Switched on and emptied after the inserts, so that the journal holds only what the routine
    // sends.
    JournalStatements(true);
    ClearJournal();
  }
  // Journaling is switched off again so that it does not carry over into other tests.
  void TearDown() override { JournalStatements(false); }

  // Inserts one order for company 01 and unit SP01. Dates are given as year, month, day, with
  // "00000000" for a date not set. The arguments follow neither the parameter numbers nor the
  // column order of the selects.
  void Order(const char* num_op, const char* item, const char* tipo, const char* revisao,
             const char* aplicacao, const char* projeto, const char* lote, const char* emissao,
             const char* efet, const char* hora_efet, const char* ini, const char* hora_ini,
             const char* enc, const char* ter, const char* parcela, const char* fabricar,
             const char* fabricada, const char* rev_fo) {
    // The texts go through Lit with their column width, while the two quantities are pasted in as
    // bare number literals. They must therefore be valid SQL numbers, such as "45.5".
    Exec(
        "INSERT INTO CPRAOPSF (AOPSF_EMPRESA, AOPSF_UNIDADE, AOPSF_NUM_OP, AOPSF_COD_ITEM, "
        "AOPSF_TIPO_OP, AOPSF_REVISAO, AOPSF_APLICACAO, AOPSF_COD_PROJETO, AOPSF_LOTE, "
        "AOPSF_DATA_EMISSAO, AOPSF_DATA_EFET, AOPSF_HORA_EFET, AOPSF_DATA_INI, AOPSF_HORA_INI, "
        "AOPSF_DATA_ENC, AOPSF_DATA_TER, AOPSF_NUM_ULT_PARC, AOPSF_QTD_FABRICAR, "
        "AOPSF_QTD_FABRICAD, AOPSF_REV_FO) VALUES ('01', 'SP01    ', " +
        Lit(num_op, 10) + ", " + Lit(item, 16) + ", " + Lit(tipo, 1) + ", " + Lit(revisao, 2) +
        ", " + Lit(aplicacao, 15) + ", " + Lit(projeto, 50) + ", " + Lit(lote, 15) + ", " +
        Lit(emissao, 8) + ", " + Lit(efet, 8) + ", " + Lit(hora_efet, 10) + ", " + Lit(ini, 8) +
        ", " + Lit(hora_ini, 10) + ", " + Lit(enc, 8) + ", " + Lit(ter, 8) + ", " +
        Lit(parcela, 2) + ", " + fabricar + ", " + fabricada + ", " + Lit(rev_fo, 2) + ")");
  }

  // A parameter record with every field 3 to 23 holding '#', so that what the
  // routine leaves untouched shows.
  Rtn50180Params::Values Request(const char* funcao, const char* num_op,
                                 const char* message = "00000") {
    // The message defaults to "00000". Tests that must show whether the routine touches it pass
    // "12345", which no function sets.
    Rtn50180Params::Values v;
    auto argv = v.Argv();
    for (int n = kFirstOutput; n <= kLastOutput; ++n)
      std::memset(argv[n - 1], '#', Rtn50180Params::kInfos[n - 1].width);
    v.funcao.Set(funcao);
    // Copies exactly ten bytes without a terminator, so num_op must be a string of at least ten
    // characters.
    std::memcpy(v.num_op.bytes, num_op, 10);
    SetMessage(v.cod_mensagem, message);
    FillTrailing(v);
    return v;
  }

  // Takes the pointers from the caller's record, so the routine writes straight into it. The
  // return code is passed on; it is 0 for an order that is not found and nonzero for an unusable
  // connection.
  std::int16_t Call(Rtn50180Params::Values& v) {
    auto argv = v.Argv();
    return rtn50180_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  // Reads a field by its number over its full width, padding included. Expected values must
  // therefore carry their trailing spaces, as those of kOrder101 do.
  static std::string Field(Rtn50180Params::Values& v, int n) {
    return std::string(static_cast<const char*>(v.Argv()[n - 1]),
                       Rtn50180Params::kInfos[n - 1].width);
  }

  // The numbers of the fields 3 to 23 the call changed.
  static std::set<int> Changed(Rtn50180Params::Values& v) {
    // Untouched means that all bytes are still '#'. One differing byte is enough to count the
    // field as written.
    std::set<int> changed;
    for (int n = kFirstOutput; n <= kLastOutput; ++n) {
      const std::string bytes = Field(v, n);
      if (bytes != std::string(bytes.size(), '#')) changed.insert(n);
    }
    return changed;
  }

  CallSite rtn50180_{"PGMS\\RTN\\RTN50180.DLL"};
};

// Builds the expected statement for one function. The flag adds both item tables and the join
// together; the columns must already match that choice, since AITCD and AITDT names are valid only
// with the join.
std::string Statement(const std::string& columns, bool item_data, const std::string& num_op) {
  return "SELECT " + columns + " FROM CPRAOPSF" + (item_data ? ",ENGAITDT,ENGAITCD" : "") +
         " WHERE AOPSF_EMPRESA = '01' AND AOPSF_UNIDADE = 'SP01    ' AND AOPSF_NUM_OP = '" +
         num_op + "'" + (item_data ? kItemJoin : "");
}

// What one function code must send and write. item_data also tells the tests which functions
// depend on the item tables and so fail to find order 0000000104.
struct FunctionCase {
  const char* funcao;
  const char* columns;
  bool item_data;
  std::set<int> fields;  // parameter numbers written
};

// Functions "4" and "6" have the same columns and fields and differ only in the closed-order
// message. "3" reads two quantities and nothing else, which is why several tests treat it apart.
const FunctionCase kFunctions[] = {
    {"1",
     "AOPSF_COD_ITEM,AOPSF_TIPO_OP,AOPSF_REVISAO,AOPSF_APLICACAO,AOPSF_COD_PROJETO,AOPSF_LOTE,"
     "AOPSF_DATA_EFET,AOPSF_HORA_EFET,AOPSF_DATA_ENC,AOPSF_DATA_TER,AOPSF_NUM_ULT_PARC,"
     "AOPSF_QTD_FABRICAR,AOPSF_QTD_FABRICAD,AOPSF_REV_FO",
     false,
     {3, 4, 5, 6, 7, 8, 9, 11, 12, 15, 16, 17, 18, 19, 20}},
    {"2",
     "AOPSF_COD_ITEM,AOPSF_REVISAO,AOPSF_APLICACAO,AOPSF_LOTE,AOPSF_DATA_EMISSAO,AOPSF_DATA_EFET,"
     "AOPSF_DATA_TER,AOPSF_QTD_FABRICAR,AOPSF_QTD_FABRICAD,AITCD_DESCRICAO,AITCD_UNID_MEDIDA,"
     "AITDT_PROCEDENCIA",
     true,
     {3, 5, 6, 9, 10, 11, 16, 18, 19, 21, 22, 23}},
    {"3", "AOPSF_QTD_FABRICAR,AOPSF_QTD_FABRICAD", false, {18, 19}},
    {"4",
     "AOPSF_COD_ITEM,AOPSF_TIPO_OP,AOPSF_DATA_INI,AOPSF_HORA_INI,AOPSF_DATA_ENC,AOPSF_DATA_TER,"
     "AOPSF_QTD_FABRICAR,AOPSF_QTD_FABRICAD,AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AITDT_PROCEDENCIA",
     true,
     {3, 4, 13, 14, 15, 16, 18, 19, 21, 22, 23}},
    {"5",
     "AOPSF_COD_ITEM,AOPSF_TIPO_OP,AOPSF_REVISAO,AOPSF_APLICACAO,AOPSF_LOTE,AOPSF_DATA_EMISSAO,"
     "AOPSF_DATA_EFET,AOPSF_DATA_INI,AOPSF_HORA_INI,AOPSF_DATA_TER,AOPSF_QTD_FABRICAR,"
     "AOPSF_QTD_FABRICAD,AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AITDT_PROCEDENCIA",
     true,
     {3, 4, 5, 6, 9, 10, 11, 13, 14, 16, 18, 19, 21, 22, 23}},
    {"6",
     "AOPSF_COD_ITEM,AOPSF_TIPO_OP,AOPSF_DATA_INI,AOPSF_HORA_INI,AOPSF_DATA_ENC,AOPSF_DATA_TER,"
     "AOPSF_QTD_FABRICAR,AOPSF_QTD_FABRICAD,AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AITDT_PROCEDENCIA",
     true,
     {3, 4, 13, 14, 15, 16, 18, 19, 21, 22, 23}},
    {"7",
     "AOPSF_COD_ITEM,AOPSF_APLICACAO,AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AITDT_PROCEDENCIA",
     true,
     {3, 6, 21, 22, 23}},
};

// Order 0000000101 as every function returns it: dates day, month, year.
const std::map<int, std::string> kOrder101 = {
    {3, "PA-1000         "},
    {4, "N"},
    {5, "B "},
    {6, "ESTOQUE        "},
    {7, "PROJETO BOMBAS                                    "},
    {8, "          "},
    {9, "L-1201         "},
    {10, "01122026"},
    {11, "02122026"},
    {12, "0800000000"},
    {13, "03122026"},
    {14, "0730000000"},
    {15, "00000000"},
    {16, "00000000"},
    {17, "02"},
    {18, "00000120000"},
    {19, "00000045500"},
    {20, "01"},
    {21, "DESCRICAO DE PA-1000                                   "},
    {22, "PC  "},
    {23, "F"},
};

// Order 0000000101 is open and complete, so each function finds it and gives no message of its
// own. Statement, set of written fields and values are checked in one pass.
TEST_P(Rtn50180Test, EachFunctionSendsItsStatementAndWritesOnlyItsFields) {
  for (const FunctionCase& c : kFunctions) {
    SCOPED_TRACE(std::string("function ") + c.funcao);
    ClearJournal();
    // The odd message shows afterwards that a successful read neither sets nor clears it.
    auto v = Request(c.funcao, "0000000101", "12345");
    EXPECT_EQ(Call(v), 0);
    // Stops the test when the count is wrong, because the next line reads the first entry.
    ASSERT_EQ(JournaledStatements().size(), 1u);
    EXPECT_EQ(JournaledStatements()[0], Statement(c.columns, c.item_data, "0000000101"));
    EXPECT_EQ(Changed(v), c.fields);
    for (int n : c.fields) {
      // Function "3" returns 120 - 45.5 = 74.5 in field 19, whereas the map holds the 45.5 already
      // made. The quantity has its own test below.
      if (std::string(c.funcao) == "3" && n == 19) continue;  // the remaining quantity
      EXPECT_EQ(Field(v, n), kOrder101.at(n)) << Rtn50180Params::kInfos[n - 1].name;
    }
    EXPECT_EQ(v.cod_mensagem.View(), "12345") << "the routine never clears the message";
    EXPECT_EQ(std::string(v.funcao.View()) + std::string(v.num_op.View()),
              std::string(c.funcao) + "0000000101");
  }
}

// A function and order pair with the message expected when the record comes in with "00000".
struct MessageCase {
  const char* funcao;
  const char* num_op;
  const char* message;
};

// Function "2" looks at the end date alone, while "4" reacts to the closing date as well. Order
// 0000000103 separates them: it is closed on 20261030 but has no end date, so "2" stays silent and
// "4" gives "00231".
TEST_P(Rtn50180Test, ClosedOrFinishedOrdersGetTheirMessageWithTheirFields) {
  const MessageCase cases[] = {
      {"2", "0000000102", "00231"},  // end date set
      {"2", "0000000103", "00000"},  // closing date alone does not count for "2"
      {"4", "0000000102", "00231"}, {"4", "0000000103", "00231"},  // closing date alone
      {"6", "0000000102", "00000"},  // same statement as "4", no message
      {"6", "0000000103", "00000"}, {"1", "0000000102", "00000"},
      {"5", "0000000102", "00000"}, {"7", "0000000102", "00000"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(std::string("function ") + c.funcao + " order " + c.num_op);
    auto v = Request(c.funcao, c.num_op);
    Call(v);
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
    // Sixteen '#' is the marked item field. The check suits the codes listed here because each of
    // them reads the item; "3" does not and is absent.
    EXPECT_NE(v.cod_item.View(), "################") << "the fields come back as well";
  }
  // Message "00231" does not suppress the data: the fields of the finished order hold its own
  // values, with 20261121 returned as "21112026".
  auto finished = Request("2", "0000000102");
  Call(finished);
  EXPECT_EQ(finished.cod_item.View(), "SA-2000         ");
  EXPECT_EQ(finished.data_ter.View(), "21112026");
  EXPECT_EQ(finished.qtd_fabricada.View(), "00000200000");
  // The closing date comes back set and the end date as zeros, so the closing date alone must have
  // caused the message.
  auto closed = Request("4", "0000000103");
  Call(closed);
  EXPECT_EQ(closed.data_enc.View(), "30102026");
  EXPECT_EQ(closed.data_ter.View(), "00000000");
}

// The quantities as returned, eleven digits with three implied decimals: "00000074500" is 74.5.
struct RemainingCase {
  const char* num_op;
  const char* ordered;
  const char* remaining;
};

// Field 18 returns the ordered quantity and field 19 the ordered quantity less what was made: 120
// - 45.5 = 74.5. When more was made, as with 100 - 120 = -20, the result is held at zero.
TEST_P(Rtn50180Test, FunctionThreeGivesWhatIsLeftToMakeAndZeroWhenMoreWasMade) {
  const RemainingCase cases[] = {
      {"0000000101", "00000120000", "00000074500"},
      {"0000000102", "00000200000", "00000000000"},  // all made
      {"0000000103", "00000100000", "00000000000"},  // 120 made of 100
      {"0000000105", "12345678999", "12345678998"},
  };
  for (const RemainingCase& c : cases) {
    SCOPED_TRACE(c.num_op);
    // The incoming "12345" must survive even for orders 0000000102 and 0000000103, which are
    // closed or finished: "3" never reports that state.
    auto v = Request("3", c.num_op, "12345");
    Call(v);
    EXPECT_EQ(v.qtd_fabricar.View(), c.ordered);
    EXPECT_EQ(v.qtd_fabricada.View(), c.remaining);
    EXPECT_EQ(Changed(v), (std::set<int>{18, 19}));
    EXPECT_EQ(v.cod_mensagem.View(), "12345");
  }
}

// A missing order is no failure, so the return code is 0. The caller learns of it from message
// "00195", except with "3", where nothing in the record changes.
TEST_P(Rtn50180Test, AMissingOrderWritesNothingAndFunctionThreeNotEvenTheMessage) {
  for (const FunctionCase& c : kFunctions) {
    SCOPED_TRACE(std::string("function ") + c.funcao);
    auto v = Request(c.funcao, "0000009999", "12345");
    EXPECT_EQ(Call(v), 0);
    EXPECT_TRUE(Changed(v).empty());
    EXPECT_EQ(v.cod_mensagem.View(), std::string(c.funcao) == "3" ? "12345" : "00195");
  }
}

// The order exists, but its item has ENGAITDT data only in unit RJ01. Functions with the join find
// no row and give "00195"; those that read the order alone work as usual.
TEST_P(Rtn50180Test, AnOrderWhoseItemHasNoItemDataIsNotFoundWhereItemDataIsRead) {
  for (const FunctionCase& c : kFunctions) {
    SCOPED_TRACE(std::string("function ") + c.funcao);
    auto v = Request(c.funcao, "0000000104");
    Call(v);
    if (c.item_data) {
      EXPECT_EQ(v.cod_mensagem.View(), "00195");
      EXPECT_TRUE(Changed(v).empty());
    } else {
      EXPECT_EQ(v.cod_mensagem.View(), "00000");
      // For function "3" this holds with 0 made of 10: the remaining quantity is still written, so
      // field 19 counts as changed.
      EXPECT_EQ(Changed(v), c.fields);
    }
  }
}

// An unknown code leaves the message alone as well, so the caller gets no sign that nothing was
// done.
TEST_P(Rtn50180Test, OtherFunctionCodesTouchNothing) {
  for (const char* funcao : {"8", " ", "0", "A"}) {
    auto v = Request(funcao, "0000000101", "12345");
    Call(v);
    EXPECT_TRUE(Changed(v).empty()) << "'" << funcao << "'";
    EXPECT_EQ(v.cod_mensagem.View(), "12345") << "'" << funcao << "'";
  }
  // Checked once after the loop: the journal still holds whatever any of the four calls might have
  // sent.
  EXPECT_TRUE(JournaledStatements().empty());
}

// Two kinds of failure: a connection that cannot be used, and a working connection on which the
// select fails. Both end as an order not found.
TEST_P(Rtn50180Test, DatabaseFailuresAreReportedAndCountAsNotFound) {
  QuietReports quiet;
  {
    const std::uint64_t reports = ReportCount();
    auto v = Request("1", "0000000101");
    v.conexao_odbc = Binary4();  // a connection field holding spaces
    // The nonzero return code separates this case from an order that is really missing, which also
    // gives "00195" but returns 0.
    EXPECT_NE(Call(v), 0);
    EXPECT_GT(ReportCount(), reports);
    EXPECT_NE(RecentReports().back().find("SYSQLER"), std::string::npos);
    EXPECT_EQ(v.cod_mensagem.View(), "00195");
    EXPECT_TRUE(Changed(v).empty());

    // Function "3" leaves both message and quantities as they were, just as for a missing order,
    // so the record itself shows nothing of the failure.
    auto three = Request("3", "0000000101", "12345");
    three.conexao_odbc = Binary4();
    Call(three);
    EXPECT_EQ(three.cod_mensagem.View(), "12345");
    EXPECT_TRUE(Changed(three).empty());
  }
  {
    // The object lives until the end of this block, so both calls below run while ENGAITCD is out
    // of reach.
    HiddenTable hidden(database(), "ENGAITCD");
    const std::uint64_t reports = ReportCount();
    auto v = Request("2", "0000000101");
    // The return code says nothing about the failed select here, so the test relies on the report
    // count and the message.
    Call(v);  // the drop succeeds: its 0 is the return code
    EXPECT_GT(ReportCount(), reports);
    EXPECT_EQ(v.cod_mensagem.View(), "00195");
    EXPECT_TRUE(Changed(v).empty());

    // The same connection still serves a function without the join, so the failure above belongs
    // to the statement and not to the connection.
    auto one = Request("1", "0000000101");
    EXPECT_EQ(Call(one), 0) << "function 1 does not read the item master";
    EXPECT_EQ(one.cod_item.View(), "PA-1000         ");
  }
}

// Creates the runs of all tests above for each database; without it the TEST_P bodies would not be
// executed.
FAB_INSTANTIATE_DB_TEST(Rtn50180Test);

}  // namespace
}  // namespace fab
