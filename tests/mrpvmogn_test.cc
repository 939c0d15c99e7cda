// MRPVMOGN on both databases, with the real generation routines: the tree of
// orders pass by pass, what gets no order, lot rules, merging and the final
// rounding, engineering refusals, dates, links, locks and commits, the loop
// refusal, the allocation statement in both forms, the two list limits and
// the short calls that must change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/host_api.h"
#include "frame/db/service_connection.h"
#include "frame/db/statement_cycle.h"
#include "mrp/mrpvmogn/mrpvmogn.h"
#include "mrp/mrpvmogn/mrpvmogn_engine.h"
#include "mrp/mrpvmogn/mrpvmogn_lot.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::Lit;
using Values = MrpvmognParams::Values;

// Both the database fixture and the short-call test reach the engine by this path through a
// CallSite, so those tests go through the engine's outer parameter list and not its inner
// functions.
constexpr const char* kEnginePath = "PGMS\\MRP\\MRPVMOGN.DLL";

// On an all-blank value find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole
// string is erased and the result is empty.
std::string Trimmed(std::string value) {
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

std::string Joined(std::string_view a, std::string_view b) {
  std::string joined(a);
  joined.append(b);
  return joined;
}

// A value longer than the width is cut, since resize works both ways. Fixed-width fields are
// compared through View(), blanks included, so expected texts need exactly the field's width.
std::string Padded(std::string_view value, std::size_t width) {
  std::string padded(value);
  padded.resize(width, ' ');
  return padded;
}

// The expected text is compared whole, so blanks and table order count. ENGAITDT stands directly
// before LEFT OUTER JOIN because the ON clause names its columns, and ON sees only the tables of
// its own join, not those before the comma. The outer join keeps an item that has no ADMAPEST row.
std::string JoinedStatement(const std::string& num_op) {
  return "SELECT AOPSF_NUM_OP,AOPSF_DATA_INI,AALOC_COD_ITEM,AALOC_REVISAO,AALOC_QTD_REQ,"
         "AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AITDT_PROCEDENCIA,APEST_PRZ_ENTREGA,APEST_CICLO_FAB,"
         "APEST_LT_ECONOMICO,AITCD_STS_DOCUM,APEST_PED_MULTIPLO,APROC_TIPO,ASTDC_INATIVO FROM "
         "CPRAOPSF,ADMAALOC,ENGAITCD,ENGAITDT LEFT OUTER JOIN ADMAPEST ON APEST_EMPRESA = "
         "AITDT_EMPRESA AND APEST_UNIDADE = AITDT_UNIDADE AND APEST_COD_ITEM = AITDT_COD_ITEM,"
         "GRLAPROC,GRLASTDC WHERE AOPSF_EMPRESA = '01' AND AOPSF_UNIDADE = 'SP01    ' AND "
         "AOPSF_NUM_OP = '" +
         num_op +
         "' AND AALOC_EMPRESA = AOPSF_EMPRESA AND AALOC_UNIDADE = AOPSF_UNIDADE AND AALOC_NUM_OP "
         "= AOPSF_NUM_OP AND AALOC_QTD_REQ <> 0 AND AITDT_EMPRESA = AALOC_EMPRESA AND "
         "AITDT_UNIDADE = AALOC_UNIDADE AND AITDT_COD_ITEM = AALOC_COD_ITEM AND APROC_CODIGO = "
         "AITDT_PROCEDENCIA AND APROC_TIPO = 'F' AND AITCD_COD_ITEM = AITDT_COD_ITEM AND "
         "ASTDC_CODIGO = AITCD_STS_DOCUM ORDER BY AOPSF_NUM_OP,AALOC_SEQ_MONTAGEM,AALOC_COD_ITEM,"
         "AALOC_REVISAO";
}

// Here the optional table is marked by (+) on each ADMAPEST column in the WHERE clause. One
// unmarked column would turn it back into an inner join and drop the items without a planning row.
// The columns and the sort order equal those of the joined form, so both can be fetched alike.
std::string OlderStatement(const std::string& num_op) {
  return "SELECT AOPSF_NUM_OP,AOPSF_DATA_INI,AALOC_COD_ITEM,AALOC_REVISAO,AALOC_QTD_REQ,"
         "AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AITDT_PROCEDENCIA,APEST_PRZ_ENTREGA,APEST_CICLO_FAB,"
         "APEST_LT_ECONOMICO,AITCD_STS_DOCUM,APEST_PED_MULTIPLO,APROC_TIPO,ASTDC_INATIVO FROM "
         "CPRAOPSF,ADMAALOC,ENGAITDT,ENGAITCD,GRLAPROC,GRLASTDC,ADMAPEST WHERE AOPSF_EMPRESA = "
         "'01' AND AOPSF_UNIDADE = 'SP01    ' AND AOPSF_NUM_OP = '" +
         num_op +
         "' AND AALOC_EMPRESA = AOPSF_EMPRESA AND AALOC_UNIDADE = AOPSF_UNIDADE AND AALOC_NUM_OP "
         "= AOPSF_NUM_OP AND AALOC_QTD_REQ <> 0 AND AITDT_EMPRESA = AALOC_EMPRESA AND "
         "AITDT_UNIDADE = AALOC_UNIDADE AND AITDT_COD_ITEM = AALOC_COD_ITEM AND APROC_CODIGO = "
         "AITDT_PROCEDENCIA AND APROC_TIPO = 'F' AND AITCD_COD_ITEM = AITDT_COD_ITEM AND "
         "ASTDC_CODIGO = AITCD_STS_DOCUM AND APEST_EMPRESA (+) = AITDT_EMPRESA AND APEST_UNIDADE "
         "(+) = AITDT_UNIDADE AND APEST_COD_ITEM (+) = AITDT_COD_ITEM ORDER BY "
         "AOPSF_NUM_OP,AALOC_SEQ_MONTAGEM,AALOC_COD_ITEM,AALOC_REVISAO";
}

// What one order of the run looks like, in the list and in the database.
struct Order {
  std::string item;
  // For example, "00000012000" is 12 and "00000010750" is 10.75.
  std::string quantity;  // 11 digits with 3 decimals
  // Stored fills this from the link table; Listed leaves it empty, because it does not look up the
  // parent. Expected lists for the two therefore differ in this field.
  std::string parent;    // item of the order it is linked to; "" for none
};

class MrpvmognTest : public DbTest {
 protected:
  // Tests that loop over cases call this again to start each case from the same rows, so it has to
  // work on tables that already hold data.
  void SetUp() override {
    DbTest::SetUp();
    // A skip or a fatal failure in the base only leaves the base's own SetUp, so it must be
    // checked here before statements are sent.
    if (IsSkipped() || HasFailure()) return;
    // GRLAPROC and GRLANOTE are not in the list: the tests read them but do not fill them.
    // CPRACALE is emptied, so there are no working days until a test calls Calendar().
    for (const char* table :
         {"CPRAOPSF", "ADMAALOC", "ENGAITCD", "ENGAITDT", "ADMAPEST", "GRLASTDC", "ENGAESTE",
          "ENGAIREV", "GRLALOCK", "CPRAOPPA", "GRLANUOP", "CPRACALE"})
      Exec(std::string("DELETE FROM ") + table);
    // The second value is the inactive mark: items with status AT can be ordered, while B, with
    // status IN, gets no order.
    Exec("INSERT INTO GRLASTDC VALUES ('AT', 'N')");
    Exec("INSERT INTO GRLASTDC VALUES ('IN', 'S')");
    // Top T needs A (2 each), an inactive B, C at quantity zero and a bought
    // D; A needs A1 (3 each). A is ordered in multiples of 4.
    Item("T");
    // The multiple of 4 has an effect only in tests that set aplica_multiplo to "1"; Request
    // leaves it off.
    Item("A", "F", "AT", 0, 4);
    Item("A1");
    Item("B", "F", "IN");
    Item("C");
    // Its origin is C, and the allocation statement accepts only rows whose APROC_TIPO is F.
    Item("D", "C");
    Uses("T", "A", "2");
    Uses("T", "B", "1");
    // The row exists in the structure, but the statement's AALOC_QTD_REQ <> 0 leaves it out of the
    // requirements.
    Uses("T", "C", "0");
    Uses("T", "D", "1");
    Uses("A", "A1", "3");
    JournalStatements(true);
    // Emptied last because on a repeated SetUp the journal is already on; AllocationReads must
    // find only what the test itself has caused.
    ClearJournal();
  }
  // The switch is not held by the fixture object, so it would stay on for the tests that follow.
  void TearDown() override { JournalStatements(false); }

  // An item of revision "01" with engineering data, unless told otherwise.
  void Item(const std::string& code, const char* procedencia = "F", const char* status = "AT",
            int lt_economico = 0, int ped_multiplo = 0, bool engineering = true) {
    Exec("INSERT INTO ENGAITCD VALUES (" + Lit(code, 16) + ", " + Lit("Item " + code, 55) +
         ", 'PC  ', '" + status + "')");
    Exec("INSERT INTO ENGAITDT VALUES ('01', 'SP01    ', " + Lit(code, 16) + ", '" + procedencia +
         "', " + Lit("", 15) + ", '01')");
    // Delivery time 1 and cycle 2 are the same values that Request passes for the top item, so all
    // levels use the same times.
    Exec(
        "INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM, "
        "APEST_PRZ_ENTREGA, APEST_CICLO_FAB, APEST_LT_ECONOMICO, APEST_PED_MULTIPLO) VALUES "
        "('01', 'SP01    ', " +
        Lit(code, 16) + ", 1, 2, " + std::to_string(lt_economico) + ", " +
        std::to_string(ped_multiplo) + ")");
    // Without this row the item has no engineering data, which is what leads to message 09033. The
    // codes are built from the item code just as Request builds them for the top item.
    if (engineering)
      Exec("INSERT INTO ENGAIREV VALUES (" + Lit(code, 16) + ", '01', '20260101', 'R1', " +
           Lit("FO-" + code, 15) + ", " + Lit("FO2-" + code, 15) + ", '20260101', '20260101')");
  }

  void Uses(const std::string& parent, const std::string& component, const char* quantity) {
    // Static, so the numbers run on across calls and tests. The remainder keeps them at three
    // digits, from 100 to 899, and the rows of one test get different numbers.
    static int seq = 0;
    const std::string s = std::to_string(100 + (++seq % 800));
    Exec("INSERT INTO ENGAESTE VALUES (" + Lit(parent, 16) + ", '01', " + Lit(component, 16) +
         ", '01', " + quantity + ", '" + s + "', '001', '" + s + "', '000')");
  }

  // Working days of the production calendar around the need dates used.
  void Calendar() {
    // Each day of June 2026 is a working day with its own number, so the 20th is row ('20260620',
    // '020'). That leaves 19 days before the need date for a chain of three orders to be counted
    // back.
    for (int day = 1; day <= 30; ++day) {
      char row[80];
      std::snprintf(row, sizeof row, "('202606%02d', '%03d')", day, day);
      Exec(std::string("INSERT INTO CPRACALE (ACALE_DATA, ACALE_SEQ_PROD) VALUES ") + row);
    }
  }

  // Returns a request that is valid for an item made by Item(), with every optional rule switched
  // off. Tests change single fields, so a different result comes from the field they changed.
  std::unique_ptr<Values> Request(const char* item, const char* quantity) {
    // The structure holds both lists at full length, so it lives on the heap; its address also
    // stays the same when the pointer is returned, and Argv() hands out addresses inside it.
    auto v = std::make_unique<Values>();
    v->origem_chamada.Set(kMrpvmognWindowName);
    v->cod_item.Set(item);
    v->revisao.Set("01");
    v->descricao.Set(Joined("Item ", item));
    v->unid_medida.Set("PC");
    v->procedencia.Set("F");
    v->prz_entrega.SetScaled(1);
    v->ciclo_fab.SetScaled(2);
    v->lt_economico.SetZero();
    v->ped_multiplo.SetZero();
    // Exactly 11 digit characters are copied, without the terminator. A shorter literal would be
    // read past its end.
    std::memcpy(v->qtd_fabricar.bytes, quantity, 11);
    // Dates are passed as day, month, year: this is 20/06/2026. The database holds the same day as
    // 20260620.
    v->data_nec.SetScaled(20062026);
    // These three codes equal the ENGAIREV row that Item() writes for the same code.
    v->cod_eng_a.Set("R1");
    v->cod_eng_b.Set(Joined("FO-", item));
    v->cod_eng_c.Set(Joined("FO2-", item));
    v->ignora_erro_eng.Set("N");
    v->ind_estrutura.Set("S");
    v->usa_ref_item.Set("N");
    v->copia_ref.Set("N");
    v->tipo_proc.Set("F");
    v->aplica_lote_eco.Set("0");
    v->aplica_multiplo.Set("0");
    v->aglutina.Set("0");
    v->programa.Set("MRPPMOGN");
    v->matricula.Set("PLANEJADOR");
    SetMessage(v->cod_mensagem, "00000");
    FillTrailing(*v);
    return v;
  }

  // The returned status and cod_mensagem are separate results. A request refused for its contents
  // still returns 0 and carries a message code, while a call with too few parameters returns -1.
  std::int16_t Run(Values& v) {
    auto argv = v.Argv();
    return engine_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  static std::vector<Order> Listed(const Values& v) {
    std::vector<Order> orders;
    // Only the entries counted by qtd_ordens are read; what lies beyond them in the table is not
    // part of the result.
    for (std::uint64_t i = 0; i < v.qtd_ordens.Scaled(); ++i) {
      const OrdemEntry& e = v.tab_ordens[i];
      orders.push_back({std::string(e.cod_item.Trimmed()), std::string(e.qtd_fabricar.View()), ""});
    }
    return orders;
  }

  // The orders in the database in number order, with the item of the order
  // each is linked to.
  std::vector<Order> Stored(const Values& v) {
    std::vector<Order> orders;
    for (std::uint64_t i = 0; i < v.qtd_ordens.Scaled(); ++i) {
      const std::string num(v.tab_ordens[i].num_op.View());
      const std::string item = QueryOne(
          "SELECT AOPSF_COD_ITEM FROM CPRAOPSF WHERE AOPSF_EMPRESA = '01' AND AOPSF_NUM_OP = '" +
          num + "'");
      // The two databases may write a decimal differently, so the text is turned into thousandths
      // and then into 11 digits: "12", "12.0" and "12.000" all become "00000012000". Rounding is
      // needed because a product such as 10.6 * 1000 need not be exact in a double.
      Digits<11, 3> quantity;
      quantity.SetScaled(static_cast<std::uint64_t>(std::llround(
          std::stod(QueryOne("SELECT AOPSF_QTD_FABRICAR FROM CPRAOPSF WHERE AOPSF_NUM_OP = '" +
                             num + "'")) *
          1000)));
      // Goes from the order's link to the parent order and takes its item. An order without a link
      // gives no row, which is turned into an empty parent below.
      const std::string parent =
          QueryOne("SELECT AOPSF_COD_ITEM FROM CPRAOPPA, CPRAOPSF WHERE AOPPA_NUM_OP = '" + num +
                   "' AND AOPSF_NUM_OP = AOPPA_NUM_OP_PAI");
      orders.push_back({Trimmed(item), std::string(quantity.View()),
                        parent == "<no row>" ? "" : Trimmed(parent)});
    }
    return orders;
  }

  // For statements that return one number; any other text makes std::stoi throw and fails the
  // test.
  int Count(const std::string& sql) { return std::stoi(QueryOne(sql)); }

  // The expected wording is read from the message table instead of being repeated here, then
  // filled with blanks to the width of the list's text field.
  std::string NoteText(const char* code) {
    return Padded(QueryOne(std::string("SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = '") +
                           code + "'"),
                  62);
  }

  // The allocation statements sent, by order number.
  static std::vector<std::string> AllocationReads() {
    std::vector<std::string> reads;
    // The searched text is 16 characters long and the order number is the 10 digits after it. The
    // quote matters: the join condition also names AOPSF_NUM_OP, but without a literal.
    for (const std::string& text : JournaledStatements())
      if (text.starts_with("SELECT AOPSF_NUM_OP,AOPSF_DATA_INI"))
        reads.push_back(text.substr(text.find("AOPSF_NUM_OP = '") + 16, 10));
    return reads;
  }

  CallSite engine_{kEnginePath};
};

// Lets EXPECT_EQ compare whole vectors of orders, so order, quantity and parent are all checked at
// once.
bool operator==(const Order& a, const Order& b) {
  return a.item == b.item && a.quantity == b.quantity && a.parent == b.parent;
}
// Googletest finds this by argument lookup, so it must stay in the namespace of Order; a failure
// then shows, for example, "A 00000012000 <- T".
void PrintTo(const Order& o, std::ostream* os) {
  *os << o.item << " " << o.quantity << " <- " << o.parent;
}

// The lot rule comes first: a quantity below the lot becomes the lot and is not rounded further.
// Otherwise the multiple rounds up, and a rule that is off or has a zero value leaves the quantity
// alone.
TEST(MrpvmognLotRules, FirstRuleThatAppliesWins) {
  struct Case {
    const char* quantity;
    const char* lot;
    const char* multiple;
    const char* apply_lot;
    const char* apply_multiple;
    const char* expected;
  };
  // With 10, lot 50 and multiple 4 the result is 50, although 50 is no multiple of 4. With 61 the
  // lot is already exceeded, so 61 / 4 = 15.25 goes up to 16 and gives 64. In the fraction case
  // 10.6 / 0.25 = 42.4 goes up to 43 and gives 10.75. The last case divides by 0.001, so the
  // quotient needs 11 digits.
  const Case cases[] = {
      {"00000010000", "00000000000", "00000004000", "0", "1", "00000012000"},  // 10, x4 -> 12
      {"00000012000", "00000000000", "00000004000", "0", "1", "00000012000"},  // a multiple stays
      {"00000010000", "00000050000", "00000004000", "1", "1", "00000050000"},  // lot, no multiple
      {"00000061000", "00000050000", "00000004000", "1", "1", "00000064000"},  // above the lot
      {"00000010000", "00000050000", "00000004000", "0", "1", "00000012000"},  // lot rule off
      {"00000010000", "00000050000", "00000004000", "1", "0", "00000050000"},
      {"00000060000", "00000050000", "00000004000", "1", "0", "00000060000"},
      {"00000010000", "00000000000", "00000000000", "0", "1", "00000010000"},  // no multiple
      {"00000010600", "00000000000", "00000000250", "0", "1", "00000010750"},  // fractions
      {"00000000001", "00000000000", "00000004000", "0", "1", "00000004000"},
      {"00000010000", "00000050000", "00000004000", "0", "0", "00000010000"},  // both off
      {"99999999000", "00000000000", "00000000001", "0", "1", "99999999000"},  // quotient >= 10^8
  };
  for (const Case& c : cases) {
    Digits<11, 3> q, lot, multiple;
    std::memcpy(q.bytes, c.quantity, 11);
    std::memcpy(lot.bytes, c.lot, 11);
    std::memcpy(multiple.bytes, c.multiple, 11);
    EXPECT_EQ(
        ApplyLotRules(q, lot, multiple, Text<1>(c.apply_lot), Text<1>(c.apply_multiple)).View(),
        c.expected)
        << c.quantity << " lot " << c.lot << " multiple " << c.multiple;
  }
}

TEST(MrpvmognStatement, TheDialectChoosesTheOuterJoinForm) {
  struct Case {
    const char* kind;
    bool joined;
  };
  // Only ORACLE and INFORMIX get the (+) form; the other five kinds get the LEFT OUTER JOIN form.
  const Case cases[] = {{"SYBASESRV", true}, {"SYBASEANY", true},  {"SQLSERVER", true},
                        {"SQLITE", true},    {"POSTGRESQL", true}, {"ORACLE", false},
                        {"INFORMIX", false}};
  auto ws = std::make_unique<EngineStorage>();
  auto v = std::make_unique<Values>();
  // Set without padding, while the expected statement holds the unit as 'SP01    ', filled to
  // eight characters.
  v->cod_empresa.Set("01");
  v->cod_unidade.Set("SP01");
  Digits<10> num;
  num.SetScaled(42);
  for (const Case& c : cases) {
    v->tipo_sgbd.Set(c.kind);
    MrpvmognParams p = v->Refs();
    BuildAllocationStatement(*ws, p, num);
    // The same storage is used for every kind, so text left over from the statement before would
    // also fail this comparison.
    EXPECT_EQ(ws->texto_sql.View(),
              c.joined ? JoinedStatement("0000000042") : OlderStatement("0000000042"))
        << c.kind;
  }
}

// Fields of a short call, each holding '#', and the address list of exactly
// the parameters passed, on the heap so that a read beyond it is caught.
TEST(MrpvmognShortCalls, ChangeNothingTheyDidNotPass) {
  // The last two cases are refused with a report on purpose, so the reports are kept quiet; they
  // are still counted below.
  QuietReports quiet;
  CallSite engine(kEnginePath);
  struct Case {
    const char* first;
    std::size_t count;
    std::int16_t result;
    // The two LE- calls pass enough parameters to include cod_mensagem, and setting it to "00000"
    // is the one change allowed to them.
    bool message_reset;
  };
  const Case cases[] = {
      {"NUMERO-OP", 20, 0, false},    {"ERROS", 20, 0, false},   {"INICIALIZA", 1, 0, false},
      {"LE-NUMERO-OP", 44, 0, true},  {"LE-ERROS", 49, 0, true}, {"WIN-MRPPMOGN", 20, -1, false},
      {"WIN-MRPPMOGN", 1, -1, false},
  };
  for (const Case& c : cases) {
    auto v = std::make_unique<Values>();
    auto all = v->Argv();
    // Each parameter is filled to its declared width, so even a field that is merely cleared or
    // blanked shows up as a difference.
    for (std::size_t i = 0; i < all.size(); ++i)
      std::memset(all[i], '#', MrpvmognParams::kInfos[i].width);
    v->origem_chamada.Set(c.first);
    // The copy covers the whole structure, including the parameters that are not passed, so a
    // write to one of those is found too.
    const std::vector<char> before(reinterpret_cast<const char*>(v.get()),
                                   reinterpret_cast<const char*>(v.get()) + sizeof(Values));
    auto passed = std::make_unique<void*[]>(c.count);
    std::copy_n(all.begin(), c.count, passed.get());
    const std::uint64_t reports = ReportCount();
    EXPECT_EQ(engine.Call(static_cast<std::int32_t>(c.count), passed.get()), c.result) << c.first;
    EXPECT_EQ(ReportCount() > reports, c.result != 0) << c.first << ": refused with a report";
    std::vector<char> after(reinterpret_cast<const char*>(v.get()),
                            reinterpret_cast<const char*>(v.get()) + sizeof(Values));
    // Once the reset is checked, the field is put back to '#' and the copy taken again. The
    // comparison below can then demand that every other byte is unchanged.
    if (c.message_reset) {
      EXPECT_EQ(v->cod_mensagem.View(), "00000") << c.first;
      v->cod_mensagem.Fill('#');
      after.assign(reinterpret_cast<const char*>(v.get()),
                   reinterpret_cast<const char*>(v.get()) + sizeof(Values));
    }
    EXPECT_TRUE(after == before) << c.first << " with " << c.count << " parameters";
  }
}

// With T at 5, A needs 2 * 5 = 10, which the multiple of 4 raises to 12. A1 then needs 3 * 12 =
// 36, not 30: the next level is calculated from the rounded quantity.
TEST_P(MrpvmognTest, BuildsTheTreePassByPassWithLinksAndLocks) {
  auto v = Request("T", "00000005000");
  v->aplica_multiplo.Set("1");
  EXPECT_EQ(Run(*v), 0);
  EXPECT_EQ(v->cod_mensagem.View(), "00000");
  // Leaving out B, C and D is normal and is not reported in the message list.
  EXPECT_EQ(v->qtd_mensagens.View(), "00000");
  // B inactive, C at zero, D bought: no order. A's 10 rounded up to 12;
  // A1 is read from A's allocations in the next pass.
  const std::vector<Order> expected = {
      {"T", "00000005000", ""}, {"A", "00000012000", "T"}, {"A1", "00000036000", "A"}};
  ASSERT_EQ(Listed(*v),
            (std::vector<Order>{
                {"T", "00000005000", ""}, {"A", "00000012000", ""}, {"A1", "00000036000", ""}}));
  EXPECT_EQ(Stored(*v), expected);
  // Stored only looks up the orders that are listed, so this count is what shows that no unlisted
  // order was written.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF"), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPPA"), 2) << "the requested order has no link";

  std::vector<std::string> numbers;
  for (int i = 0; i < 3; ++i) {
    const OrdemEntry& e = v->tab_ordens[i];
    numbers.emplace_back(e.num_op.View());
    // The mark shows that the order's allocations have been read; A1 has it too, although it has
    // no components.
    EXPECT_EQ(e.explodida.View(), "X");
    EXPECT_EQ(e.unid_medida.View(), "PC  ");
    EXPECT_EQ(e.descricao.Trimmed(), "Item " + std::string(e.cod_item.Trimmed()));
    const std::string key = "ALOCK_CHAVE_ARQ = " + Lit(numbers.back(), 80);
    EXPECT_EQ(QueryOne("SELECT ALOCK_CHAVE_ARQ FROM GRLALOCK WHERE " + key),
              Padded(numbers.back(), 80))
        << "the number and 70 spaces";
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM GRLALOCK WHERE ALOCK_MATRICULA = " + Lit("PLANEJADOR", 15) +
              " AND ALOCK_PROGRAMA = 'MRPPMOGN' AND ALOCK_ARQUIVO = 'CPRAOPSF' AND " + key),
        1);
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM GRLALOCK"), 3);
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << "numbers rise in creation order";
  // Each order's allocations are read once, in creation order.
  EXPECT_EQ(AllocationReads(), numbers);
  // This ties the statement test to a real run: the first order's read must be exactly the joined
  // text.
  const auto journal = JournaledStatements();
  EXPECT_NE(std::find(journal.begin(), journal.end(), JoinedStatement(numbers[0])), journal.end());
}

// A request the engine cannot honour is refused with its message before
// anything is written: no order, no lock, no run registered.
TEST_P(MrpvmognTest, ARequestItCannotHonourWritesNothing) {
  const struct {
    const char* item;
    const char* quantity;
    std::uint64_t need_date;
    const char* code;
  } kCases[] = {
      {"NENHUM", "00000005000", 20062026, "09034"},  // not on file
      {"T", "00000000000", 20062026, "00239"},       // no quantity
      {"T", "00000005000", 31022027, "09089"},       // 31/02/2027
      {"T", "00000005000", 0, "09089"},              // 00/00/0000
      {"T", "00000005000", 20132026, "09089"},       // month 13
  };
  // The tables are not emptied between cases, so anything written by one refusal would also fail
  // the cases after it.
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.item) + " " + c.quantity + " " + std::to_string(c.need_date));
    auto v = Request(c.item, c.quantity);
    v->data_nec.SetScaled(c.need_date);
    EXPECT_EQ(Run(*v), 0);
    EXPECT_EQ(v->cod_mensagem.View(), c.code);
    EXPECT_EQ(v->qtd_ordens.View(), "00000");
    EXPECT_EQ(v->qtd_mensagens.View(), "00000");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GRLALOCK"), 0);
  }
  // The same request, honourable, is generated.
  auto v = Request("T", "00000005000");
  // T with its normal quantity and date succeeds on the same data, so the refusals came from the
  // values changed in each case.
  EXPECT_EQ(Run(*v), 0);
  EXPECT_EQ(v->cod_mensagem.View(), "00000");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF"), 3);
}

TEST_P(MrpvmognTest, AComponentIsNeededWhenItsParentStarts) {
  struct Case {
    bool calendar;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    // Also removes the calendar of the first pass, so the second one really runs without working
    // days.
    SetUp();
    if (c.calendar) Calendar();
    auto v = Request("T", "00000001000");
    Run(*v);
    // Fatal, because the dates of list entries 0 to 2 are read next.
    ASSERT_EQ(v->qtd_ordens.View(), "00003");
    // Returns 16 characters, start date then need date: substr(0, 8) is the start and substr(8)
    // the need. Both are year, month, day, so comparing them as text compares the dates.
    auto dates = [&](int i) {
      const std::string num(v->tab_ordens[i].num_op.View());
      return QueryOne(
          "SELECT AOPSF_DATA_INI || AOPSF_DATA_NEC FROM CPRAOPSF WHERE "
          "AOPSF_NUM_OP = '" +
          num + "'");
    };
    const std::string t = dates(0), a = dates(1), a1 = dates(2);
    EXPECT_EQ(t.substr(8), "20260620");
    EXPECT_EQ(a.substr(8), t.substr(0, 8)) << "A is needed when T starts";
    EXPECT_EQ(a1.substr(8), a.substr(0, 8));
    if (c.calendar) {
      EXPECT_LT(t.substr(0, 8), t.substr(8)) << "counted back on the calendar";
      EXPECT_LT(a.substr(0, 8), a.substr(8));
    } else {
      EXPECT_EQ(t.substr(0, 8), t.substr(8)) << "no calendar: the order starts when needed";
      EXPECT_EQ(a.substr(0, 8), a.substr(8));
    }
  }
}

TEST_P(MrpvmognTest, MergesRequirementsAndRoundsMergedOrdersAtTheEnd) {
  // T needs M and N; M needs C (2 each) and N needs C (3 each) and M (1
  // each). C is ordered in multiples of 4.
  Item("M");
  Item("N");
  Item("K", "F", "AT", 0, 4);
  Item("M1");
  Uses("T2", "M", "1");
  Uses("T2", "N", "1");
  Uses("M", "M1", "1");
  Uses("M", "K", "2");
  Uses("N", "K", "3");
  Uses("N", "M", "1");
  // The top item may be added after its structure rows; everything only has to be in place before
  // Run.
  Item("T2");
  auto v = Request("T2", "00000010000");
  v->aglutina.Set("1");
  v->aplica_multiplo.Set("1");
  EXPECT_EQ(Run(*v), 0);
  EXPECT_EQ(v->cod_mensagem.View(), "00000");
  // Pass 2: K = 20 + 30 in one order; M grows by N's 10 without being read
  // again (so M1 keeps the 10 of M's first allocations); K's 50 becomes 52 at
  // the end.
  const std::vector<Order> stored = {{"T2", "00000010000", ""},
                                     {"M", "00000020000", "T2"},
                                     {"N", "00000010000", "T2"},
                                     {"M1", "00000010000", "M"},
                                     {"K", "00000052000", "M"}};
  // K was asked for first by M and then by N, yet it has one link, to M: adding to an open order
  // leaves its first parent in place.
  EXPECT_EQ(Stored(*v), stored);
  std::vector<std::string> numbers;
  numbers.reserve(5);
  for (int i = 0; i < 5; ++i) numbers.emplace_back(v->tab_ordens[i].num_op.View());
  EXPECT_EQ(AllocationReads(), numbers) << "every order read once";
  // The merged and rounded quantities must reach the returned list as well as the database.
  EXPECT_EQ(v->tab_ordens[1].qtd_fabricar.View(), "00000020000");
  EXPECT_EQ(v->tab_ordens[4].qtd_fabricar.View(), "00000052000");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF WHERE AOPSF_COD_ITEM = " + Lit("K", 16)), 1);
}

TEST_P(MrpvmognTest, AnEngineeringRefusalStopsOnlyItsItemUnlessIgnored) {
  struct Case {
    const char* ignora;
    int orders;
    const char* messages;
  };
  // The count leaves out the requested order itself. With N only A and A1 are made and E is
  // reported; with S the order for E is made as well and nothing is reported.
  for (const Case c : {Case{"N", 2, "00001"}, Case{"S", 3, "00000"}}) {
    SetUp();
    Item("E", "F", "AT", 0, 0, /*engineering=*/false);
    Uses("T", "E", "1");
    auto v = Request("T", "00000001000");
    v->ignora_erro_eng.Set(c.ignora);
    Run(*v);
    // A refused component goes to the message list, and the code for the whole run is back at
    // "00000".
    EXPECT_EQ(v->cod_mensagem.View(), "00000");
    EXPECT_EQ(v->qtd_ordens.Scaled(), static_cast<std::uint64_t>(c.orders + 1)) << c.ignora;
    EXPECT_EQ(v->qtd_mensagens.View(), c.messages);
    if (c.ignora[0] == 'N') {
      EXPECT_EQ(v->tab_mensagens[0].cod_item.Trimmed(), "E");
      EXPECT_EQ(v->tab_mensagens[0].revisao.View(), "01");
      EXPECT_EQ(v->tab_mensagens[0].texto.View(), NoteText("09033"));
      EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF WHERE AOPSF_COD_ITEM = " + Lit("E", 16)), 0);
    } else {
      // The order made in spite of the missing engineering data is marked as having no structure.
      EXPECT_EQ(QueryOne("SELECT AOPSF_IND_ESTRUTURA FROM CPRAOPSF WHERE AOPSF_COD_ITEM = " +
                         Lit("E", 16)),
                "N");
    }
  }
}

TEST_P(MrpvmognTest, AComponentThatNeedsItselfGetsNoOrder) {
  struct Case {
    const char* parent;
    const char* component;
  };
  // The loop closes at three distances: on the top item, on the item itself and on its direct
  // parent. Each time T, A and A1 keep their orders and only the repeated component is refused.
  for (const Case c : {Case{"A1", "T"}, Case{"A1", "A1"}, Case{"A1", "A"}}) {
    SetUp();
    Uses(c.parent, c.component, "1");
    auto v = Request("T", "00000001000");
    EXPECT_EQ(Run(*v), 0);
    EXPECT_EQ(v->cod_mensagem.View(), "00000");
    EXPECT_EQ(v->qtd_ordens.View(), "00003") << c.component;
    ASSERT_EQ(v->qtd_mensagens.View(), "00001");
    EXPECT_EQ(v->tab_mensagens[0].cod_item.Trimmed(), c.component);
    EXPECT_EQ(v->tab_mensagens[0].texto.View(), NoteText("09030"));
  }
}

// A second connection sees order n with its link and lock when order n + 1
// starts, so a run that stops half-way leaves complete orders.
struct CommitWatch {
  std::int32_t env = 0, conn = 0;
  // One entry for each order insert, added in the order of the inserts; -1 stands for a count that
  // could not be fetched.
  std::vector<int> orders_seen, locks_seen;
};

void WatchInserts(const char* text, void* context) {
  auto* watch = static_cast<CommitWatch*>(context);
  // Only order inserts are counted. The SELECTs sent from here do not match, so they cannot start
  // another count.
  if (!std::string_view(text).starts_with("INSERT INTO CPRAOPSF")) return;
  Binary4 conn(watch->conn);
  for (auto [sql, seen] : {std::pair{"SELECT COUNT(*) FROM CPRAOPSF", &watch->orders_seen},
                           std::pair{"SELECT COUNT(*) FROM GRLALOCK", &watch->locks_seen}}) {
    // The count through the frame's cycle on the second connection.
    Binary4 env(watch->env), handle;
    std::int16_t status = 0;
    CallSite sysqler("PGMS\\SYSQLER.DLL");
    TipoSgbd kind;
    DbSession db(kind, env, conn, sysqler, status);
    StatementCycle cycle(db, handle);
    SqlText<100> area;
    area.Begin() << sql;
    Text<10> count;
    cycle.Open(area, {Col(count)});
    seen->push_back(cycle.Fetch() ? std::stoi(std::string(count.View())) : -1);
  }
}

// A second connection sees only committed rows, so the counts taken at each insert show what would
// remain if the run stopped there.
TEST_P(MrpvmognTest, EachOrderIsCommittedBeforeTheNextStarts) {
  CommitWatch watch;
  ASSERT_EQ(fab_connect(database().connection_string.c_str(), &watch.env, &watch.conn), 0);
  ObserveStatements(WatchInserts, &watch);
  auto v = Request("T", "00000001000");
  Run(*v);
  // The observer holds the address of a local variable and uses its connection, so it is removed
  // before that connection is closed.
  ObserveStatements(nullptr, nullptr);
  fab_disconnect(watch.env, watch.conn);
  // The message service goes on with the test's connection.
  SetServiceConnection(env().Get(), conn().Get());
  // At the first insert nothing is visible, at the second one order and one lock, at the third two
  // of each. Orders committed together at the end would give 0, 0, 0.
  EXPECT_EQ(watch.orders_seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(watch.locks_seen, (std::vector<int>{0, 1, 2}));
}

TEST_P(MrpvmognTest, FullListsEndTheRunWith00597) {
  auto ws = std::make_unique<EngineStorage>();
  auto v = Request("T", "00000001000");
  // The parameters refer to the fields of v, so the counters and codes changed below are seen by
  // the engine functions without building p again.
  MrpvmognParams p = v->Refs();
  // The order list: full before an order is made that it could not show.
  v->qtd_ordens.SetScaled(kMrpvmognMaxEntries);
  // CreateOrder is called directly here, so the work fields that a run would have filled are set
  // by hand. The list count is also set by hand, which avoids generating that many orders.
  OrderWork& o = ws->order;
  o.cod_item.Set("A");
  o.revisao.Set("01");
  o.num_op_pai.SetZero();
  o.qtd_fabricar.SetScaled(1000);
  o.lt_economico.SetZero();
  o.ped_multiplo.SetZero();
  o.data_ini.SetScaled(20062026);
  o.data_nec.SetScaled(20062026);
  o.ind_estrutura.Set("S");
  // This is 01/06/2026; the leading zero of the day is lost in the number and comes back in the
  // eight-digit field.
  ws->data_hoje.SetScaled(1062026);
  CreateOrder(*ws, p, kNoParent);
  EXPECT_EQ(v->cod_mensagem.View(), "00597");
  // The refusal comes before the count is raised and before the insert, so list and database still
  // agree.
  EXPECT_EQ(v->qtd_ordens.Scaled(), kMrpvmognMaxEntries);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF"), 0);
  // One entry short of full, the order is made and listed.
  SetMessage(v->cod_mensagem, "00000");
  v->qtd_ordens.SetScaled(kMrpvmognMaxEntries - 1);
  CreateOrder(*ws, p, kNoParent);
  EXPECT_EQ(v->cod_mensagem.View(), "00000");
  EXPECT_EQ(v->qtd_ordens.Scaled(), kMrpvmognMaxEntries);
  EXPECT_EQ(v->tab_ordens[kMrpvmognMaxEntries - 1].cod_item.Trimmed(), "A");

  // The message list.
  SetMessage(v->cod_mensagem, "09033");
  v->qtd_mensagens.SetScaled(kMrpvmognMaxEntries - 1);
  // The message to list is taken from cod_mensagem, which must be set before each call. Once the
  // text is in the list the code goes back to "00000" and the run can go on.
  AddMessage(*ws, p, Text<16>("E"), Text<2>("01"));
  EXPECT_EQ(v->cod_mensagem.View(), "00000");
  EXPECT_EQ(v->tab_mensagens[kMrpvmognMaxEntries - 1].texto.View(), NoteText("09033"));
  SetMessage(v->cod_mensagem, "09033");
  AddMessage(*ws, p, Text<16>("F"), Text<2>("01"));
  // With no room left the code becomes 00597 in place of the message that could not be listed.
  EXPECT_EQ(v->cod_mensagem.View(), "00597");
  EXPECT_EQ(v->qtd_mensagens.Scaled(), kMrpvmognMaxEntries);
  EXPECT_EQ(v->tab_mensagens[kMrpvmognMaxEntries].cod_item.View(), Padded("", 16))
      << "the spare entry stays unused";
}

// Creates the MrpvmognTest cases for each database; the plain TEST cases above need none and run
// once.
FAB_INSTANTIATE_DB_TEST(MrpvmognTest);

}  // namespace
}  // namespace fab
