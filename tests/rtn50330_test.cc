// RTN50330 on both databases: the levels it reads (the level statement
// exact in both forms), the lot-size rules, the order of creation, the dates,
// the refusals it counts (inactive component, required lot, loop), a run
// that stops before creating anything, the link, allocations and lock of
// every order, the locks released level by level, and two planners
// generating at the same time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "db/demo_calendar.h"
#include "frame/base/clock.h"
#include "frame/base/numbers.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/host_api.h"
#include "frame/db/statement_cycle.h"
#include "rtn/rtn50260.h"
#include "rtn/rtn50330.h"
#include "tests/support/generation_requests.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::Lit;

// The user and program that Request passes in. The level statement looks for locks under them, so
// fixture locks meant to belong to the run must use the same two values.
constexpr const char* kUser = "PLANEJADOR1";
constexpr const char* kProgram = "RTNTEST";

// The tables a run reads or writes; each test starts from them empty.
constexpr const char* kTables[] = {"CPRAOPSF", "ADMAALOC", "CPRAOPPA", "GRLALOCK", "GRLANUOP",
                                   "ENGAITCD", "ENGAITDT", "ADMAPEST", "ENGAESTE", "ENGAIREV",
                                   "GRLASTDC", "CPRACALE", "ENGAAPLI", "CPRAOPAP"};

// An order as the database holds it after a run.
struct Order {
  // Ten digits with leading zeros, such as 0000001002, so comparing the text gives the same order
  // as comparing the numbers.
  std::string num;
  std::string item;
  std::string quantity;  // "10.000"
  std::string start;     // YYYYMMDD
  std::string need;
  std::string parent;  // "" for the requested order
};

// A blank column becomes "", which is how the requested order, having no parent row, comes out of
// the outer join in Orders.
std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// A quantity as the two databases write it ("7.5", "7.500") in one form.
std::string Quantity(const std::string& text) {
  // The parsed value carries eight decimals. "7.5" gives 750000000, which splits into 7 and
  // 50000000, and the second part divided by 100000 prints as 500, so the result is "7.500". Text
  // that is not a number comes back in angle brackets, where it cannot match an expected quantity
  // and shows up in the failure output.
  std::int64_t scaled = 0;
  if (!ParseNumberText(text, &scaled)) return "<" + text + ">";
  char out[32];
  std::snprintf(out, sizeof out, "%lld.%03lld", static_cast<long long>(scaled / 100000000),
                static_cast<long long>(scaled % 100000000 / 100000));
  return out;
}

// Builds the statement expected for one level, from the first to the last order number of the
// level before. The slice is the SQL expression that cuts the order number out of the lock key,
// and plus_form chooses between the two ways of writing the outer join.
std::string LevelStatement(const std::string& first, const std::string& last,
                           const std::string& slice, bool plus_form, const char* user = kUser) {
  // Both forms keep an item that has no ADMAPEST row. The first names the join in FROM, while the
  // second lists the table plainly and needs the marked conditions added to WHERE below.
  const std::string from =
      plus_form ? " FROM CPRAOPSF,ADMAALOC,ENGAITDT,ENGAITCD,GRLAPROC,GRLASTDC,ADMAPEST"
                : " FROM CPRAOPSF,ADMAALOC,ENGAITCD,ENGAITDT LEFT OUTER JOIN ADMAPEST ON "
                  "APEST_EMPRESA = AITDT_EMPRESA AND APEST_UNIDADE = AITDT_UNIDADE AND "
                  "APEST_COD_ITEM = AITDT_COD_ITEM,GRLAPROC,GRLASTDC";
  const std::string outer =
      plus_form ? " AND APEST_EMPRESA (+) = AITDT_EMPRESA AND APEST_UNIDADE (+) = AITDT_UNIDADE "
                  "AND APEST_COD_ITEM (+) = AITDT_COD_ITEM"
                : "";
  // Three conditions decide what a level sees: the number range, a lock held by this user and
  // program, and an origin of type 'F', which leaves bought items out. The ORDER BY matters as
  // much, since components become orders in the sequence in which they are read.
  return "SELECT AOPSF_NUM_OP,AOPSF_DATA_INI,AALOC_COD_ITEM,AALOC_REVISAO,AALOC_QTD_REQ,"
         "AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AITDT_PROCEDENCIA,APEST_PRZ_ENTREGA,APEST_CICLO_FAB,"
         "APEST_LT_ECONOMICO,AITCD_STS_DOCUM,APEST_PED_MULTIPLO,APROC_TIPO,ASTDC_INATIVO" +
         from + " WHERE AOPSF_EMPRESA = '01' AND AOPSF_UNIDADE = 'SP01    ' AND AOPSF_NUM_OP >= '" +
         first + "' AND AOPSF_NUM_OP <= '" + last +
         "' AND EXISTS (SELECT * FROM GRLALOCK WHERE ALOCK_MATRICULA = " + Lit(user, 15) +
         " AND ALOCK_PROGRAMA LIKE 'RTNTEST%' AND ALOCK_ARQUIVO = 'CPRAOPSF' AND "
         "CPRAOPSF.AOPSF_NUM_OP = " +
         slice +
         ") AND AALOC_EMPRESA = AOPSF_EMPRESA AND AALOC_UNIDADE = AOPSF_UNIDADE AND AALOC_NUM_OP "
         "= AOPSF_NUM_OP AND AALOC_QTD_REQ <> 0 AND AITDT_EMPRESA = AALOC_EMPRESA AND "
         "AITDT_UNIDADE = AALOC_UNIDADE AND AITDT_COD_ITEM = AALOC_COD_ITEM AND APROC_CODIGO = "
         "AITDT_PROCEDENCIA AND APROC_TIPO = 'F' AND AITCD_COD_ITEM = AITDT_COD_ITEM AND "
         "ASTDC_CODIGO = AITCD_STS_DOCUM" +
         outer + " ORDER BY AOPSF_NUM_OP,AALOC_LISTA,AALOC_LINHA,AALOC_COMPL";
}

// The second column is part of the prefix because the queries the tests run themselves also begin
// with AOPSF_NUM_OP, followed by another column.
bool IsLevelStatement(const std::string& text) {
  return text.rfind("SELECT AOPSF_NUM_OP,AOPSF_DATA_INI,", 0) == 0;
}

// An item of the fixture, revision "01", with its planning parameters.
struct ItemData {
  // With the defaults a code alone describes an active manufactured item without lot rules or lead
  // times, so a test spells out only what it is about.
  const char* code;
  const char* origin = "F";   // "F" manufactured, "C" bought
  const char* status = "AT";  // "AT" active, "IN" inactive
  // Lot and multiple are text because they go into the SQL as bare numbers, which allows a
  // fraction such as "2.5".
  const char* lot = "0";
  const char* multiple = "0";
  int lead_time = 0;
  int cycle = 0;
};

// A use of a component in a product: quantity per unit, list, line,
// complement and assembly sequence.
struct Use {
  const char* product;
  const char* component;
  const char* per_unit;
  // List, line and complement, in that order, sort the components of one parent. The assembly
  // sequence is stored too but does not take part in the sort.
  const char* list;
  const char* line;
  const char* complement;
  const char* sequence = "010";
};

// Each test describes a product with Items and Uses, fills in a Request, calls the routine with
// Run and then reads the outcome back from two sides. Orders and Tree show what the tables hold
// afterwards, while the journal shows the statements and their sequence, including locks that no
// longer exist when the run ends. Refusals reads the report log for components that got no order.
class Rtn50330Test : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    Reset();
    // Switched on after Reset, so the clean-up and the calendar rows stay out of the journal.
    JournalStatements(true);
    ClearJournal();
  }
  void TearDown() override { JournalStatements(false); }

  // Tests that loop over cases call this again for each one, because orders left by an earlier
  // case would change the counts and the tree.
  void Reset() {
    // The level statement also joins GRLAPROC, which is neither emptied nor filled here. Its rows
    // have to be in the test database already.
    for (const char* table : kTables) Exec(std::string("DELETE FROM ") + table);
    Exec("INSERT INTO GRLASTDC (ASTDC_CODIGO, ASTDC_INATIVO) VALUES ('AT', 'N')");
    // The 'S' marks the status as inactive, and the refusal of inactive components depends on this
    // row.
    Exec("INSERT INTO GRLASTDC (ASTDC_CODIGO, ASTDC_INATIVO) VALUES ('IN', 'S')");
    // The calendar covers the 365 days of 2027, so a need date in 2040 lies outside it.
    const Status calendar = db::InsertFactoryCalendar(conn(), 20270101, 365);
    ASSERT_TRUE(calendar.ok()) << calendar.message();
  }

  // One item takes a row in four tables: its description and status, its record in unit SP01, its
  // planning values and an effective revision "01".
  void Items(std::initializer_list<ItemData> items) {
    for (const ItemData& item : items) {
      Exec(
          "INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA, "
          "AITCD_STS_DOCUM) VALUES (" +
          Lit(item.code, 16) + ", " + Lit(std::string("Peca ") + item.code, 55) + ", 'PC  ', " +
          Lit(item.status, 2) + ")");
      // This row ties the item to the unit. One of the failure cases deletes it to get an item
      // that is registered but not held there.
      Exec(
          "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, "
          "AITDT_PROCEDENCIA, AITDT_COD_DESENHO, AITDT_REV_ATUAL) VALUES ('01', 'SP01    ', " +
          Lit(item.code, 16) + ", " + Lit(item.origin, 1) + ", " + Lit("DES-1", 15) + ", '01')");
      Exec(
          "INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM, "
          "APEST_PRZ_ENTREGA, APEST_CICLO_FAB, APEST_LT_ECONOMICO, APEST_PED_MULTIPLO) VALUES "
          "('01', 'SP01    ', " +
          Lit(item.code, 16) + ", " + std::to_string(item.lead_time) + ", " +
          std::to_string(item.cycle) + ", " + item.lot + ", " + item.multiple + ")");
      Exec(
          "INSERT INTO ENGAIREV (AIREV_COD_ITEM, AIREV_REV_ITEM, AIREV_DATA_EFE, AIREV_REV_FO, "
          "AIREV_CODIGO_FO_1, AIREV_CODIGO_FO_2, AIREV_DATA_LIB, AIREV_DATA_ALT) VALUES (" +
          Lit(item.code, 16) + ", '01', '20260101', 'A1', " + Lit("FO1", 15) + ", " +
          Lit("FO2", 15) + ", '20260101', '20260101')");
    }
  }

  // Product and component both get revision '01', the one that Items creates.
  void Uses(std::initializer_list<Use> uses) {
    for (const Use& use : uses) {
      Exec(
          "INSERT INTO ENGAESTE (AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, "
          "AESTE_REV_COMP, AESTE_QTD_UTIL, AESTE_SEQ_MONTAGEM, AESTE_LISTA, AESTE_LINHA, "
          "AESTE_COMPL) VALUES (" +
          Lit(use.product, 16) + ", '01', " + Lit(use.component, 16) + ", '01', " + use.per_unit +
          ", " + Lit(use.sequence, 3) + ", " + Lit(use.list, 3) + ", " + Lit(use.line, 3) + ", " +
          Lit(use.complement, 3) + ")");
    }
  }

  // A request for `item` rev "01" with no lot rule, need date 30 June 2027.
  Rtn50330Params::Values Request(const char* item, std::uint64_t quantity,
                                 const char* need = "30062027", const char* user = kUser) {
    Rtn50330Params::Values v;
    // Comes first because it gives the parameters their plain values, and the lines below replace
    // those that matter to the tests.
    test::PlainRoutineRequest(v);
    v.cod_item.Set(item);
    v.cod_projeto.Set("PROJ-1");
    // The date travels as a number in day, month, year order: "30062027" is 30 June 2027.
    v.data_nec.SetScaled(std::stoull(need));
    // The quantity has three implied decimals, so 2 is passed as 2000.
    v.qtd_fabricar.SetScaled(quantity * 1000);
    v.codigo_fo_1.Set("PEDIDO-FO-1");
    v.codigo_fo_2.Set("PEDIDO-FO-2");
    // Filled with nines so that a counter the routine fails to write shows up, where a zero could
    // pass for a real result.
    v.qtd_ops.Fill('9');
    v.qtd_erros.Fill('9');
    v.pgm_chamador.Set(kProgram);
    v.cod_usuario.Set(user);
    FillTrailing(v);
    return v;
  }

  std::int16_t Run(Rtn50330Params::Values& v) {
    auto argv = v.Argv();
    return rtn50330_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  // Rows of a query, every column trimmed.
  std::vector<std::vector<std::string>> Rows(const std::string& sql, std::size_t columns) {
    SqlText<2000> text;
    text.Begin() << sql;
    // The bound columns point into these buffers, so the outer and inner vectors must keep their
    // sizes until the last fetch.
    std::vector<std::vector<char>> fields(columns, std::vector<char>(64));
    std::vector<Column> bound;
    bound.reserve(columns);
    for (auto& field : fields) bound.push_back(Column{field.data(), field.size(), ' '});
    // The session gets local copies of the database kind and the two handles, which stay alive
    // together with it until the function returns.
    TipoSgbd kind_field = kind();
    Binary4 environment = env();
    Binary4 connection = conn();
    std::int16_t status = 0;
    DbSession db(kind_field, environment, connection, sysqler_, status);
    Binary4 handle(0);
    StatementCycle cycle(db, handle);
    cycle.Open(text, std::span<const Column>(bound));
    std::vector<std::vector<std::string>> rows;
    // Each fetch writes into the same buffers, so the row has to be copied out before the next
    // one.
    while (cycle.Fetch()) {
      std::vector<std::string> row;
      row.reserve(columns);
      for (auto& field : fields) row.push_back(Trim(std::string(field.data(), field.size())));
      rows.push_back(row);
    }
    // Reading to the end leaves SQL_NO_DATA, which is the normal finish. Any other non-zero status
    // fails the test and prints the query.
    EXPECT_TRUE(status == 0 || status == SQL_NO_DATA) << sql;
    return rows;
  }

  // Every order on file, by number, with its parent.
  std::vector<Order> Orders() {
    // The join is an outer one because the requested order has no CPRAOPPA row and an inner join
    // would drop it. Sorting by number gives the sequence of creation.
    std::vector<Order> orders;
    for (const auto& row :
         Rows("SELECT AOPSF_NUM_OP,AOPSF_COD_ITEM,AOPSF_QTD_FABRICAR,AOPSF_DATA_INI,"
              "AOPSF_DATA_NEC,AOPPA_NUM_OP_PAI FROM CPRAOPSF LEFT OUTER JOIN CPRAOPPA ON "
              "AOPPA_EMPRESA = AOPSF_EMPRESA AND AOPPA_UNIDADE = AOPSF_UNIDADE AND AOPPA_NUM_OP = "
              "AOPSF_NUM_OP ORDER BY AOPSF_NUM_OP",
              6))
      orders.push_back(Order{row[0], row[1], Quantity(row[2]), row[3], row[4], row[5]});
    return orders;
  }

  // The items of the orders on file, by number, each with its parent's item.
  std::vector<std::string> Tree() {
    // A parent has a lower number than its components, so its item is in the map by the time a
    // child looks it up. An entry reads "LP-A>LP-B", with the parent first.
    std::map<std::string, std::string> items;
    std::vector<std::string> tree;
    for (const Order& o : Orders()) {
      items[o.num] = o.item;
      tree.push_back(o.parent.empty() ? o.item : items[o.parent] + ">" + o.item);
    }
    return tree;
  }

  std::vector<std::string> LevelStatements() {
    std::vector<std::string> levels;
    for (const std::string& text : JournaledStatements())
      if (IsLevelStatement(text)) levels.push_back(text);
    return levels;
  }

  std::string Slice() const {
    // The lock key begins with the ten-digit order number, and the two databases cut it out with
    // different functions.
    return kind().Equals("POSTGRESQL") ? "SUBSTRING(ALOCK_CHAVE_ARQ FROM 1 FOR 10)"
                                       : "substr(ALOCK_CHAVE_ARQ,1,10)";
  }

  // The refusals this run reported, as "item code".
  static std::vector<std::string> Refusals(std::uint64_t reports_before) {
    std::vector<std::string> refusals;
    const std::vector<std::string> recent = RecentReports();
    const std::uint64_t added = ReportCount() - reports_before;
    // Looks at just the reports added since the count was taken. If the log holds fewer lines than
    // were added, it starts at the first one.
    for (std::size_t i = recent.size() > added ? recent.size() - added : 0; i < recent.size();
         ++i) {
      const std::string& line = recent[i];
      const std::string prefix = "RTN50330: no order for ";
      if (line.rfind(prefix, 0) != 0) continue;
      const std::string item =
          line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size());
      // The search begins after the prefix because the prefix contains ": " itself. A line for
      // REF-OLD with code 00063 comes back as "REF-OLD 00063".
      const std::size_t code = line.find(": ", prefix.size());
      refusals.push_back(item + " " + line.substr(code + 2, 5));
    }
    return refusals;
  }

  CallSite rtn50330_{"PGMS\\RTN\\RTN50330.DLL"};
  // Used by Rows for its own queries, apart from the routine under test.
  CallSite sysqler_{"PGMS\\SYSQLER.DLL"};
};

TEST_P(Rtn50330Test, AnItemWithoutManufacturedComponentsGetsOneOrderAndOneEmptyLevel) {
  Items({{"PLAIN-TOP"}, {"PLAIN-BUY", "C"}});
  Uses({{"PLAIN-TOP", "PLAIN-BUY", "3", "001", "001", "001"}});
  auto v = Request("PLAIN-TOP", 2);
  Run(v);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.qtd_ops.View(), "000000001");
  EXPECT_EQ(v.qtd_erros.View(), "000000000");
  const std::vector<Order> orders = Orders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].item, "PLAIN-TOP");
  EXPECT_EQ(orders[0].quantity, "2.000");
  EXPECT_EQ(orders[0].parent, "");
  // The bought component is part of the structure, but the statement filters it out. The level is
  // still read once, with the same order as first and last number, and its empty result ends the
  // run.
  EXPECT_EQ(LevelStatements(),
            std::vector<std::string>{LevelStatement(orders[0].num, orders[0].num, Slice(), false)});
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLALOCK"), "0");
}

TEST_P(Rtn50330Test, TheOtherDatabaseKindsGetTheSecondFormOfTheLevelStatement) {
  Items({{"FORM-TOP"}, {"FORM-SUB"}});
  Uses({{"FORM-TOP", "FORM-SUB", "1", "001", "001", "001"}});
  auto v = Request("FORM-TOP", 1);
  // Only the kind named in the request changes; the connection still leads to the database under
  // test. That is enough to choose the form of the statement.
  v.tipo_sgbd.Set("INFORMIX");
  QuietReports quiet;
  const std::uint64_t reports = ReportCount();
  Run(v);
  // Neither database takes "(+)": the failure is reported and ends the levels;
  // the order already made stays, its lock released.
  const std::vector<Order> orders = Orders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(LevelStatements(),
            std::vector<std::string>{LevelStatement(orders[0].num, orders[0].num,
                                                    "substr(ALOCK_CHAVE_ARQ,1,10)", true)});
  EXPECT_GT(ReportCount(), reports) << "the failed statement is reported";
  // The count includes the order made before the failure, so it agrees with what is in the table.
  EXPECT_EQ(v.qtd_ops.View(), "000000001");
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLALOCK"), "0");
}

struct LotCase {
  const char* name;
  const char* raise_to_lot;  // parameter 28
  const char* round_up;      // parameter 29
  const char* require_lot;   // parameter 25
  // The need for the component. The structure uses one per unit, so it equals the quantity
  // requested for LOT-TOP.
  std::uint64_t required;
  const char* lot;
  const char* multiple;
  const char* ordered;  // "" when refused
};

const LotCase kLotCases[] = {
    {"below the lot, raised to it", "1", "0", "N", 7, "10", "4", "10.000"},
    {"rounded up to the multiple", "0", "1", "N", 7, "10", "4", "8.000"},
    {"the lot wins over the multiple", "1", "1", "N", 7, "10", "4", "10.000"},
    {"above the lot, the multiple applies", "1", "1", "N", 11, "10", "4", "12.000"},
    {"an exact multiple stays", "0", "1", "N", 8, "0", "4", "8.000"},
    {"no rule, lot required: refused", "0", "0", "S", 7, "10", "4", ""},
    {"multiple zero, lot required: refused", "0", "1", "S", 7, "10", "0", ""},
    {"no rule, lot not required: as needed", "0", "0", "N", 7, "10", "4", "7.000"},
    {"a fraction rounded up", "0", "1", "N", 7, "0", "2.5", "7.500"},
    {"an exact multiple stays past a quotient of 10^8", "0", "1", "N", 99999999, "0", "0.001",
     "99999999.000"},
};

TEST_P(Rtn50330Test, LotSizeRulesAdjustOrRefuseTheComponentQuantity) {
  for (const LotCase& c : kLotCases) {
    SCOPED_TRACE(c.name);
    Reset();
    // LOT-TOP has no lot or multiple, so the three rule parameters can change nothing but the
    // component.
    Items({{"LOT-TOP"}, {"LOT-COMP", "F", "AT", c.lot, c.multiple}});
    Uses({{"LOT-TOP", "LOT-COMP", "1", "001", "001", "001"}});
    auto v = Request("LOT-TOP", c.required);
    v.arredonda_lote.Set(c.raise_to_lot);
    v.arredonda_mult.Set(c.round_up);
    v.exige_lote_econ.Set(c.require_lot);
    QuietReports quiet;
    const std::uint64_t reports = ReportCount();
    Run(v);
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    const std::vector<Order> orders = Orders();
    // A refusal leaves the message at "00000" and shows only in the error count and the report.
    // The requested order stays.
    if (*c.ordered == '\0') {
      ASSERT_EQ(orders.size(), 1u);
      EXPECT_EQ(v.qtd_erros.View(), "000000001");
      EXPECT_EQ(Refusals(reports), std::vector<std::string>{"LOT-COMP 00240"});
    } else {
      ASSERT_EQ(orders.size(), 2u);
      EXPECT_EQ(orders[1].item, "LOT-COMP");
      EXPECT_EQ(orders[1].quantity, c.ordered);
      EXPECT_EQ(v.qtd_erros.View(), "000000000");
    }
  }
}

TEST_P(Rtn50330Test, OrdersAreCreatedByParentOrderThenListLineAndComplement) {
  Items({{"ORD-TOP"}, {"ORD-A"}, {"ORD-B"}, {"ORD-C"}, {"ORD-D"}, {"ORD-E1"}, {"ORD-E2"}});
  // Inserted out of order, and the assembly sequence against the list order.
  Uses({{"ORD-TOP", "ORD-D", "1", "002", "001", "001", "010"},
        {"ORD-TOP", "ORD-C", "1", "001", "002", "002", "020"},
        {"ORD-TOP", "ORD-A", "1", "001", "001", "003", "040"},
        {"ORD-TOP", "ORD-B", "1", "001", "002", "001", "030"},
        {"ORD-C", "ORD-E1", "1", "001", "001", "001"},
        {"ORD-A", "ORD-E2", "1", "009", "009", "009"}});
  auto v = Request("ORD-TOP", 1);
  Run(v);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.qtd_ops.View(), "000000007");
  // Sorted by list, line and complement the first level reads A (001, 001, 003), B (001, 002,
  // 001), C (001, 002, 002), D (002, 001, 001). On the next level the parent's number counts
  // first, so E2 precedes E1 although its list is 009.
  EXPECT_EQ(Tree(),
            (std::vector<std::string>{"ORD-TOP", "ORD-TOP>ORD-A", "ORD-TOP>ORD-B", "ORD-TOP>ORD-C",
                                      "ORD-TOP>ORD-D", "ORD-A>ORD-E2", "ORD-C>ORD-E1"}));
  // Each level reads the range of the orders made in the level before.
  const std::vector<Order> o = Orders();
  ASSERT_EQ(o.size(), 7u);
  // Seven orders give the ranges 1 to 1, 2 to 5 and 6 to 7. The third read finds no components,
  // and that ends the run.
  EXPECT_EQ(LevelStatements(), (std::vector<std::string>{
                                   LevelStatement(o[0].num, o[0].num, Slice(), false),
                                   LevelStatement(o[1].num, o[4].num, Slice(), false),
                                   LevelStatement(o[5].num, o[6].num, Slice(), false),
                               }));
}

TEST_P(Rtn50330Test, LocksAreReleasedAfterEachLevelAndNoneOutliveTheRun) {
  Items({{"LCK-TOP"}, {"LCK-A"}, {"LCK-B"}});
  // A chain with one component per level, so each level adds exactly one lock and the expected
  // sequence stays simple.
  Uses({{"LCK-TOP", "LCK-A", "1", "001", "001", "001"},
        {"LCK-A", "LCK-B", "1", "001", "001", "001"}});
  auto v = Request("LCK-TOP", 1);
  Run(v);
  // Every lock registered before a level statement is released before the
  // next one: the journal shows the release between them.
  std::vector<std::string> sequence;
  for (const std::string& text : JournaledStatements()) {
    if (IsLevelStatement(text)) sequence.push_back("level");
    if (text.rfind("INSERT INTO GRLALOCK ", 0) == 0) sequence.push_back("lock");
    // The trailing space in the prefix ends the table name, so a table whose name merely begins
    // the same way would not match.
    if (text.rfind("DELETE FROM GRLALOCK ", 0) == 0) sequence.push_back("release");
  }
  // The last level finds nothing to make, yet the lock of LCK-B is still released after it.
  EXPECT_EQ(sequence, (std::vector<std::string>{"lock", "level", "release", "lock", "level",
                                                "release", "lock", "level", "release"}));
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLALOCK"), "0");
}

TEST_P(Rtn50330Test, EveryOrderHasItsAllocationsItsLinkAndItsOwnLockKey) {
  Items({{"LNK-TOP"}, {"LNK-A"}, {"LNK-B"}, {"LNK-BUY", "C"}});
  Uses({{"LNK-TOP", "LNK-A", "2", "001", "001", "001"},
        {"LNK-TOP", "LNK-B", "1", "001", "002", "001"},
        {"LNK-A", "LNK-BUY", "3", "001", "001", "001"},
        {"LNK-B", "LNK-BUY", "1", "001", "001", "001"}});
  auto v = Request("LNK-TOP", 5);
  // Set right before the run and cleared right after it, so that the issue date can be compared
  // with a known day.
  fab::SetClockForTesting("20270115");
  Run(v);
  fab::SetClockForTesting("");
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPSF WHERE AOPSF_DATA_EMISSAO = '20270115'"), "3")
      << "issued today";
  const std::vector<Order> orders = Orders();
  ASSERT_EQ(orders.size(), 3u);
  // Five of LNK-TOP with two of LNK-A in each make ten.
  EXPECT_EQ(orders[1].quantity, "10.000");
  std::set<std::string> locked;
  // The locks are gone by the end of the run, so the journal is the place left to see which keys
  // they had.
  for (const std::string& text : JournaledStatements()) {
    if (text.rfind("INSERT INTO GRLALOCK ", 0) != 0) continue;
    for (const Order& o : orders) {
      // The key is 80 characters wide, and the surrounding commas make the comparison cover the
      // whole value with its padding, not just the number.
      if (text.find(",'CPRAOPSF'," + Lit(o.num, 80) + ",") != std::string::npos) {
        locked.insert(o.num);
      }
    }
  }
  for (const Order& o : orders) {
    SCOPED_TRACE(o.item);
    // Bought components are allocated although they get no order: LNK-A and LNK-B have one
    // allocation each, for LNK-BUY.
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ADMAALOC WHERE AALOC_NUM_OP = '" + o.num + "'"),
              o.item == "LNK-TOP" ? "2" : "1");
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPPA WHERE AOPPA_NUM_OP = '" + o.num + "'"),
              o.item == "LNK-TOP" ? "0" : "1");
    EXPECT_EQ(locked.count(o.num), 1u) << "locked under its number and 70 spaces";
  }
}

TEST_P(Rtn50330Test, AComponentIsNeededAtItsParentsStartAndStartsByTheCalendar) {
  struct Case {
    const char* name;
    const char* need;  // DDMMYYYY
    bool calendar_answers;
  };
  const Case cases[] = {{"inside the calendar", "30062027", true},
                        {"outside it: the start is the need date", "30062040", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    // Different lead times and cycles (1 and 2 for the top, 3 and 4 for the component) expose
    // values swapped between the two orders.
    Items({{"DT-TOP", "F", "AT", "0", "0", 1, 2}, {"DT-SUB", "F", "AT", "0", "0", 3, 4}});
    Uses({{"DT-TOP", "DT-SUB", "1", "001", "001", "001"}});
    auto v = Request("DT-TOP", 1, c.need);
    Run(v);
    const std::vector<Order> orders = Orders();
    ASSERT_EQ(orders.size(), 2u);
    // Turns day, month, year into the stored form: "30062027" is taken apart into 2027, 06 and 30.
    const std::string need_ymd =
        std::string(c.need + 4, 4) + std::string(c.need + 2, 2) + std::string(c.need, 2);
    EXPECT_EQ(orders[0].need, need_ymd);
    EXPECT_EQ(orders[1].need, orders[0].start) << "needed when its parent starts";
    // The start date of each order is the calendar's answer for its need
    // date and lead times, or the need date when it has none.
    for (const Order& o : orders) {
      Rtn50260Params::Values d;
      d.funcao.Set("2");
      // The requested order asks with 1 and a component with 2, so the answer belongs to the right
      // kind of order.
      d.seq_origem.SetScaled(o.parent.empty() ? 1 : 2);
      d.tipo_proc.Set("F");
      d.data_ini.SetZero();
      // The stored date is turned back into day, month, year before the call, and the answer is
      // reversed again below for the comparison.
      d.data_nec.SetScaled(
          std::stoull(o.need.substr(6, 2) + o.need.substr(4, 2) + o.need.substr(0, 4)));
      d.data_aux_1.SetZero();
      d.data_aux_2.SetZero();
      d.prz_entrega.SetScaled(o.parent.empty() ? 1 : 3);
      d.ciclo_fab.SetScaled(o.parent.empty() ? 2 : 4);
      d.dias_antecipacao.SetZero();
      SetMessage(d.cod_mensagem, "00000");
      FillTrailing(d);
      CallSite rtn50260("PGMS\\RTN\\RTN50260.DLL");
      auto argv = d.Argv();
      rtn50260.Call(static_cast<std::int32_t>(argv.size()), argv.data());
      // Confirms the assumption of the case first. If the calendar answered for 2040, the
      // comparison that follows would be testing the wrong rule.
      EXPECT_EQ(d.cod_mensagem.View() == "00000", c.calendar_answers);
      const std::string expected = c.calendar_answers
                                       ? std::string(d.data_ini.View().substr(4, 4)) +
                                             std::string(d.data_ini.View().substr(2, 2)) +
                                             std::string(d.data_ini.View().substr(0, 2))
                                       : o.need;
      EXPECT_EQ(o.start, expected) << o.item;
      if (c.calendar_answers) {
        // Text comparison works here because both dates have the year first.
        EXPECT_LT(o.start, o.need) << o.item;
      }
    }
  }
}

// REF-OLD is used by REF-TOP and by REF-M2, so it is refused on two levels and counted twice.
// REF-OLDBUY is inactive too, but as a bought item it is not read, and so not counted.
TEST_P(Rtn50330Test, RefusedComponentsAreCountedAndTheRestIsCreated) {
  Items({{"REF-TOP"},
         {"REF-OLD", "F", "IN"},
         {"REF-BUY", "C"},
         {"REF-OLDBUY", "C", "IN"},
         {"REF-M1"},
         {"REF-M2"}});
  Uses({{"REF-TOP", "REF-M1", "1", "001", "001", "001"},
        {"REF-TOP", "REF-OLD", "1", "001", "002", "001"},
        {"REF-TOP", "REF-BUY", "1", "001", "003", "001"},
        {"REF-TOP", "REF-OLDBUY", "1", "001", "004", "001"},
        {"REF-TOP", "REF-M2", "1", "001", "005", "001"},
        {"REF-M2", "REF-OLD", "2", "001", "001", "001"}});
  auto v = Request("REF-TOP", 1);
  QuietReports quiet;
  const std::uint64_t reports = ReportCount();
  Run(v);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.qtd_ops.View(), "000000003");
  EXPECT_EQ(v.qtd_erros.View(), "000000002");
  EXPECT_EQ(Tree(), (std::vector<std::string>{"REF-TOP", "REF-TOP>REF-M1", "REF-TOP>REF-M2"}));
  // Bought items are not read at all, so they are no refusals.
  EXPECT_EQ(Refusals(reports), (std::vector<std::string>{"REF-OLD 00063", "REF-OLD 00063"}));
  bool with_text = false;
  // Searches the log for the message text next to the code, since Refusals keeps only the five
  // digits of the code.
  for (const std::string& line : RecentReports())
    with_text =
        with_text || line.find(": 00063 Componente com documento inativo") != std::string::npos;
  EXPECT_TRUE(with_text) << "the refusal names the message text";
}

TEST_P(Rtn50330Test, AFailureBeforeTheFirstOrderCreatesNothing) {
  struct Case {
    const char* name;
    const char* item;
    const char* hidden;  // a table every statement on which fails
    const char* message;
  };
  const Case cases[] = {
      {"an item not registered", "NO-SUCH-ITEM", "", "09034"},
      {"an item the unit does not hold", "OTHER-UNIT", "", "09034"},
      {"an order that cannot be numbered", "GOOD-ITEM", "GRLANUOP", "09037"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Items({{"OTHER-UNIT"}, {"GOOD-ITEM"}});
    // The item keeps its description and revision rows, so this case differs from an unregistered
    // item although both give 09034.
    Exec("DELETE FROM ENGAITDT WHERE AITDT_COD_ITEM = " + Lit("OTHER-UNIT", 16));
    // Every case expects no level statement, so nothing recorded earlier may remain in the
    // journal.
    ClearJournal();
    auto v = Request(c.item, 1);
    QuietReports quiet;
    {
      // The inner block brings the table back before the checks and before a later Reset, which
      // deletes from GRLANUOP. An empty name hides nothing.
      std::optional<test::HiddenTable> hidden;
      if (*c.hidden != '\0') hidden.emplace(database(), c.hidden);
      Run(v);
    }
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
    EXPECT_EQ(v.qtd_ops.View(), "000000000");
    EXPECT_EQ(v.qtd_erros.View(), "000000000");
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPSF"), "0");
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLALOCK"), "0");
    EXPECT_TRUE(LevelStatements().empty());
  }
}

// A component is refused when its item already stands among the parents above it. LP-D under both
// LP-B and LP-C is no loop and gets two orders, so having been made earlier in the run is not the
// test. After a refusal the other components of the same parent go on, as LP-D does beside LP-A.
TEST_P(Rtn50330Test, AComponentThatNeedsItselfIsRefusedWithTheLoopMessage) {
  struct Case {
    const char* name;
    std::vector<Use> uses;
    std::vector<std::string> tree;
    std::vector<std::string> refusals;
  };
  const Case cases[] = {
      {"itself directly",
       {{"LP-A", "LP-A", "1", "001", "001", "001"}, {"LP-A", "LP-B", "1", "001", "002", "001"}},
       {"LP-A", "LP-A>LP-B"},
       {"LP-A 09030"}},
      {"through a child",
       {{"LP-A", "LP-B", "1", "001", "001", "001"}, {"LP-B", "LP-A", "1", "001", "001", "001"}},
       {"LP-A", "LP-A>LP-B"},
       {"LP-A 09030"}},
      {"through a grandchild, beside a sound branch",
       {{"LP-A", "LP-B", "1", "001", "001", "001"},
        {"LP-B", "LP-C", "1", "001", "001", "001"},
        {"LP-C", "LP-A", "1", "001", "001", "001"},
        {"LP-C", "LP-D", "1", "001", "002", "001"}},
       {"LP-A", "LP-A>LP-B", "LP-B>LP-C", "LP-C>LP-D"},
       {"LP-A 09030"}},
      {"a shared component is no loop",
       {{"LP-A", "LP-B", "1", "001", "001", "001"},
        {"LP-A", "LP-C", "1", "001", "002", "001"},
        {"LP-B", "LP-D", "1", "001", "001", "001"},
        {"LP-C", "LP-D", "1", "001", "001", "001"}},
       {"LP-A", "LP-A>LP-B", "LP-A>LP-C", "LP-B>LP-D", "LP-C>LP-D"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Items({{"LP-A"}, {"LP-B"}, {"LP-C"}, {"LP-D"}});
    for (const Use& use : c.uses) Uses({use});
    auto v = Request("LP-A", 1);
    QuietReports quiet;
    const std::uint64_t reports = ReportCount();
    Run(v);
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    EXPECT_EQ(Tree(), c.tree);
    EXPECT_EQ(Refusals(reports), c.refusals);
    // The counter is compared with the number of refusals listed, so a component refused without
    // being counted would fail here.
    EXPECT_EQ(v.qtd_erros.Scaled(), c.refusals.size());
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLALOCK"), "0");
  }
}

TEST_P(Rtn50330Test, ANextLevelReadsOnlyTheOrdersOfThisRunThatItLocked) {
  struct Case {
    const char* name;
    const char* user;  // of a lock taken on the first component order beforehand
    const char* program;
    bool read;
  };
  // A lock on RG-A held by someone else keeps the run from reading its components, so RG-A1 gets
  // no order. "RTNTEST2" does let it through, because the statement compares the program with LIKE
  // 'RTNTEST%'.
  const Case cases[] = {
      {"another user", "OUTRO", kProgram, false},
      {"another program", kUser, "OUTROPGM", false},
      {"a program our id begins", kUser, "RTNTEST2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Items({{"RG-TOP"}, {"RG-A"}, {"RG-B"}, {"RG-A1"}, {"RG-B1"}, {"RG-OLD"}});
    Uses({{"RG-TOP", "RG-A", "1", "001", "001", "001"},
          {"RG-TOP", "RG-B", "1", "001", "002", "001"},
          {"RG-A", "RG-A1", "1", "001", "001", "001"},
          {"RG-B", "RG-B1", "1", "001", "001", "001"},
          {"RG-OLD", "RG-A", "1", "001", "001", "001"}});
    // An older order of this user and program, locked and allocating a
    // manufactured item: it lies below every range of the run.
    Exec(
        "INSERT INTO CPRAOPSF (AOPSF_EMPRESA, AOPSF_UNIDADE, AOPSF_NUM_OP, AOPSF_COD_ITEM, "
        "AOPSF_REVISAO, AOPSF_DATA_INI, AOPSF_QTD_FABRICAR) VALUES ('01', 'SP01    ', "
        "'0000000500', " +
        Lit("RG-OLD", 16) + ", '01', '20270101', 1)");
    Exec(
        "INSERT INTO ADMAALOC (AALOC_EMPRESA, AALOC_UNIDADE, AALOC_NUM_OP, AALOC_LISTA, "
        "AALOC_LINHA, AALOC_COMPL, AALOC_COD_ITEM, AALOC_REVISAO, AALOC_QTD_REQ) VALUES ('01', "
        "'SP01    ', '0000000500', '001', '001', '001', " +
        Lit("RG-A", 16) + ", '01', 1)");
    // This lock belongs to the run's own user and program, so the lock condition alone would let
    // order 500 in. The number range is what keeps it out.
    Exec(
        "INSERT INTO GRLALOCK (ALOCK_MATRICULA, ALOCK_PROGRAMA, ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ) "
        "VALUES (" +
        Lit(kUser, 15) + ", " + Lit(kProgram, 8) + ", 'CPRAOPSF', " + Lit("0000000500", 80) + ")");
    // The numbers of the run follow 1000: RG-TOP 1001, RG-A 1002, RG-B 1003.
    Exec(
        "INSERT INTO GRLANUOP (ANUOP_EMPRESA, ANUOP_UNIDADE, ANUOP_ULTIMO) VALUES ('01', "
        "'SP01    ', 1000)");
    // Taken before the run on a number that does not exist yet. It meets RG-A because the counter
    // was set to 1000 above.
    Exec(
        "INSERT INTO GRLALOCK (ALOCK_MATRICULA, ALOCK_PROGRAMA, ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ) "
        "VALUES (" +
        Lit(c.user, 15) + ", " + Lit(c.program, 8) + ", 'CPRAOPSF', " + Lit("0000001002", 80) +
        ")");
    auto v = Request("RG-TOP", 1);
    QuietReports quiet;
    Run(v);
    // RG-OLD comes first in the tree since 0000000500 is the lowest number. It has no CPRAOPPA row
    // and so shows without a parent.
    std::vector<std::string> expected = {"RG-OLD", "RG-TOP", "RG-TOP>RG-A", "RG-TOP>RG-B"};
    if (c.read) expected.push_back("RG-A>RG-A1");
    expected.push_back("RG-B>RG-B1");
    EXPECT_EQ(Tree(), expected);
    // Checks that the number locked beforehand really went to RG-A. Otherwise the case would prove
    // nothing.
    EXPECT_EQ(Orders()[2].num, "0000001002");
    // Only the foreign lock is left.
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLALOCK"), "1");
  }
}

struct ApplicationCase {
  const char* name;
  const char* requested;  // parameter 5
  const char* key;        // parameter 22
  const char* use;        // parameter 18
  const char* look_up;    // parameter 20
  const char* reserve;    // parameter 21
  const char* repeat;     // parameter 23
  const char* top;        // the applications the two orders get
  const char* sub;
  const char* reserved;  // CPRAOPAP rows, "item application order" joined by "|"
};

// Without the use flag the application is taken unchecked and the component gets none. With it, a
// component either repeats the requested one or has it looked up, where AP-SUB gets the key if it
// has that row and its default ESTOQUE if not. LINHA-XYZ has no row for either item, so both
// orders are left blank.
const ApplicationCase kApplicationCases[] = {
    {"not used: taken as given, none for a component", "LINHA-AGRO", "", "N", "N", "N", "N",
     "LINHA-AGRO", "", ""},
    {"repeated for the component and checked for it", "LINHA-AGRO", "", "S", "N", "N", "S",
     "LINHA-AGRO", "LINHA-AGRO", ""},
    {"looked up: the component's default", "LINHA-AGRO", "", "S", "S", "N", "N", "LINHA-AGRO",
     "ESTOQUE", ""},
    {"looked up: the key when the component has it", "LINHA-AGRO", "LINHA-AGRO", "S", "S", "N", "N",
     "LINHA-AGRO", "LINHA-AGRO", ""},
    {"not valid for the item: dropped, the orders still made", "LINHA-XYZ", "", "S", "N", "N", "S",
     "", "", ""},
    {"reserved before the order exists", "LINHA-AGRO", "", "N", "N", "S", "N", "LINHA-AGRO", "",
     "AP-TOP LINHA-AGRO 0000000000"},
};

TEST_P(Rtn50330Test, TheApplicationOfEachOrderIsChosenAndChecked) {
  for (const ApplicationCase& c : kApplicationCases) {
    SCOPED_TRACE(c.name);
    Reset();
    Items({{"AP-TOP"}, {"AP-SUB"}});
    Uses({{"AP-TOP", "AP-SUB", "1", "001", "001", "001"}});
    // AP-TOP has LINHA-AGRO alone. AP-SUB has two active rows with ESTOQUE as default, so a
    // repeated application and a looked-up one give different results.
    for (const char* row : {"'AP-TOP          ', 'LINHA-AGRO     ', 'S', 'S'",
                            "'AP-SUB          ', 'ESTOQUE        ', 'S', 'S'",
                            "'AP-SUB          ', 'LINHA-AGRO     ', 'N', 'S'"}) {
      Exec(std::string("INSERT INTO ENGAAPLI (AAPLI_COD_ITEM, AAPLI_APLICACAO, AAPLI_PADRAO, "
                       "AAPLI_ATIVA) VALUES (") +
           row + ")");
    }
    auto v = Request("AP-TOP", 1);
    v.aplicacao.Set(c.requested);
    v.chave_aplicacao.Set(c.key);
    v.usa_aplicacao.Set(c.use);
    v.busca_aplicacao.Set(c.look_up);
    v.reserva_aplicacao.Set(c.reserve);
    v.repete_aplicacao.Set(c.repeat);
    QuietReports quiet;
    Run(v);
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    const auto rows = Rows(
        "SELECT AOPSF_COD_ITEM,AOPSF_APLICACAO FROM CPRAOPSF ORDER BY "
        "AOPSF_NUM_OP",
        2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"AP-TOP", c.top}));
    EXPECT_EQ(rows[1], (std::vector<std::string>{"AP-SUB", c.sub}));
    // Joined into one string so that an empty result stands for no reservation and an extra row
    // would also show.
    std::string reserved;
    for (const auto& row : Rows("SELECT AOPAP_COD_ITEM,AOPAP_APLICACAO,AOPAP_NUM_OP FROM "
                                "CPRAOPAP ORDER BY AOPAP_COD_ITEM",
                                3))
      reserved += (reserved.empty() ? "" : "|") + row[0] + " " + row[1] + " " + row[2];
    EXPECT_EQ(reserved, c.reserved);
  }
}

TEST_P(Rtn50330Test, AfterTheLastCountedRefusalTheLevelStopsAndItsComponentsAreMade) {
  Items({{"LIM-TOP"}, {"LIM-SUB"}, {"LIM-OLD", "F", "IN"}});
  // List "000" puts LIM-SUB before the inactive uses in list "001", so it has been accepted by the
  // time the refusals begin.
  Uses({{"LIM-TOP", "LIM-SUB", "1", "000", "001", "001"}});
  // Ten thousand uses of an inactive component after it.
  Exec(
      "INSERT INTO ENGAESTE (AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, "
      "AESTE_REV_COMP, AESTE_QTD_UTIL, AESTE_SEQ_MONTAGEM, AESTE_LISTA, AESTE_LINHA, "
      "AESTE_COMPL) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
      "10000) SELECT 'LIM-TOP         ', '01', 'LIM-OLD         ', '01', 1, '010', '001', "
      "'002', '001' FROM n");
  auto v = Request("LIM-TOP", 1);
  QuietReports quiet;
  Run(v);
  EXPECT_EQ(v.cod_mensagem.View(), "00597");
  // There are 10000 components to refuse, so 9999 shows that the level stopped at the limit and
  // did not simply run out of rows.
  EXPECT_EQ(v.qtd_erros.View(), "000009999");
  // The order for LIM-SUB is made although the level was cut short, and the error message comes
  // back together with two finished orders.
  EXPECT_EQ(v.qtd_ops.View(), "000000002");
  EXPECT_EQ(Tree(), (std::vector<std::string>{"LIM-TOP", "LIM-TOP>LIM-SUB"}));
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLALOCK"), "0");
}

TEST_P(Rtn50330Test, TwoPlannersGeneratingAtTheSameTimeLoseNothing) {
  Items({{"CC-TOP"}, {"CC-A"}, {"CC-B"}, {"CC-C"}, {"CC-BUY", "C"}});
  Uses({{"CC-TOP", "CC-A", "2", "001", "001", "001"},
        {"CC-TOP", "CC-B", "1", "001", "002", "001"},
        {"CC-TOP", "CC-BUY", "1", "001", "003", "001"},
        {"CC-A", "CC-C", "1", "001", "001", "001"},
        {"CC-B", "CC-C", "1", "001", "001", "001"}});
  constexpr int kRuns = 4;  // per planner
  const char* users[] = {"PLANEJADOR1", "PLANEJADOR2"};
  std::vector<pid_t> children;
  for (const char* user : users) {
    // Built before the fork, so each child starts with its own copy and then replaces the handles
    // with those of its new connection.
    auto v = Request("CC-TOP", 1, "30062027", user);
    const std::string connection_string = database().connection_string;
    // Both children are started before the parent waits for either, which is what lets their runs
    // overlap.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Its own connection; _exit keeps the parent's database in place.
      std::int32_t env = 0;
      std::int32_t conn = 0;
      // Exit code 2 means no connection and 1 means a wrong result, so the status printed by the
      // parent tells the two apart.
      if (fab_connect(connection_string.c_str(), &env, &conn) != 0) _exit(2);
      v.ambiente_odbc.Set(env);
      v.conexao_odbc.Set(conn);
      int failed = 0;
      for (int run = 0; run < kRuns; ++run) {
        // The same parameters serve all four runs, so each run also starts from the counters and
        // message that the previous one left.
        auto argv = v.Argv();
        fab_call("PGMS\\RTN\\RTN50330.DLL", static_cast<std::int32_t>(argv.size()), argv.data());
        // One run makes five orders: CC-TOP, CC-A, CC-B and two for CC-C, one under each of its
        // parents.
        if (v.cod_mensagem.View() != "00000" || v.qtd_ops.View() != "000000005") ++failed;
      }
      _exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    // Waits for each child before the tables are read, so the checks below see finished work.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  const std::vector<Order> orders = Orders();
  // Two planners with four runs of five orders make 40.
  EXPECT_EQ(orders.size(), 2u * kRuns * 5);
  std::map<std::string, std::string> user_of;
  for (const auto& row : Rows("SELECT AOPSF_NUM_OP,AOPSF_MATRICULA FROM CPRAOPSF", 2))
    user_of[row[0]] = row[1];
  // A number given twice would fall on one map entry and make the map smaller than the list of
  // orders.
  EXPECT_EQ(user_of.size(), orders.size()) << "every number given once";
  std::map<std::string, int> children_of;
  for (const Order& o : orders) {
    SCOPED_TRACE(o.num + " " + o.item);
    // CC-TOP has three allocations because the bought CC-BUY is allocated too, while CC-C has no
    // components at all.
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ADMAALOC WHERE AALOC_NUM_OP = '" + o.num + "'"),
              o.item == "CC-TOP" ? "3"
              : o.item == "CC-C" ? "0"
                                 : "1");
    if (o.item == "CC-TOP") {
      EXPECT_EQ(o.parent, "");
      continue;
    }
    // Fatal, because the checks after it look up the parent and would mean nothing without one.
    ASSERT_NE(o.parent, "");
    // Each planner's levels read only its own orders.
    EXPECT_EQ(user_of[o.parent], user_of[o.num]);
    ++children_of[o.parent];
  }
  for (const Order& o : orders) {
    if (o.item != "CC-C") {
      // Counts child orders and not allocations, so CC-TOP has two here against its three
      // allocations above.
      EXPECT_EQ(children_of[o.num], o.item == "CC-TOP" ? 2 : 1) << o.num;
    }
  }
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLALOCK"), "0");
}

// Instantiates the suite, without which GoogleTest would leave these TEST_P bodies unrun.
FAB_INSTANTIATE_DB_TEST(Rtn50330Test);

}  // namespace
}  // namespace fab
