// RTN50150 on both databases: the statement of each function code, the
// fields each one fills (and leaves), the defaults of a missing item, the
// not-found message of function "A", conversions, quoting and failures.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "rtn/rtn50150.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::Lit;

// Twenty-three columns in the order of parameters 3 to 25, so the first name belongs to field 3
// and the last to field 25. Functions "1" and "A" are compared with this text character by
// character, so the order of the names and the commas without spaces matter.
constexpr const char* kAllColumns =
    "APEST_CLASS_ABC,APEST_FREQ_INV,APEST_PERC_DIF_INV,APEST_DATA_ULT_INV,APEST_USA_LOCAL,"
    "APEST_LOCALIZACAO,APEST_MAX_LOCAL,APEST_PALLET,APEST_PER_PEDIDOS,APEST_PRZ_ENTREGA,"
    "APEST_CICLO_FAB,APEST_ANTECIPACAO,APEST_TEMPO_LT_ECO,APEST_LT_ECONOMICO,APEST_LOTE_MAXIMO,"
    "APEST_ESTQ_MINIMO,APEST_ESTQ_MAXIMO,APEST_PONTO_RESSUP,APEST_PED_MULTIPLO,"
    "APEST_IND_RES_ESTQ,APEST_PERC_ACT_REC,APEST_PLANEJADOR,APEST_TIPO_APLC";

// Parameter numbers (1-based) of the group fields.
constexpr int kFirstGroupField = 3;
// Both bounds are inclusive. Request, Changed and the field sets of kGroups count from 1, while
// Argv and kInfos are indexed from 0, hence the n - 1 in the loops.
constexpr int kLastGroupField = 25;

// Seeds two items, builds marked parameter records and calls the routine. A test takes a record
// from Request, passes it to Call, then reads the fields, the journal and Changed to see what the
// routine did.
class Rtn50150Test : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A return inside DbTest::SetUp leaves only that function, so a skip or failure there has to
    // be checked again before a statement is sent.
    if (IsSkipped() || HasFailure()) return;
    // With the table emptied, the two rows below are the only items. PE-4000 is therefore a
    // missing item in the tests that ask for it.
    Exec("DELETE FROM ADMAPEST");
    // Every column set, numbers with decimals the fields keep and drop.
    Exec(
        "INSERT INTO ADMAPEST VALUES ('01', 'SP01    ', 'PA-1000         ', 'A', 'M', 2.5, "
        "'20261130', 'S', 'A-01-01   ', 1200.125, '0012', '1', 5, 3, '0002', 'S', 50, 500, "
        "20, 300, 40, 4, 10.5, 1.25, 'JS', 'C')");
    // Only the key and the order multiple get a value. The other columns stay unset, and the quote
    // test relies on one of them, APEST_TEMPO_LT_ECO, being NULL.
    Exec(
        "INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM, APEST_PED_MULTIPLO) "
        "VALUES ('01', 'SP01    ', " +
        Lit("O'RING-50", 16) + ", 100)");
    // Journaling starts after the inserts and the journal is then emptied, so a count of one in a
    // test means one statement sent by the routine.
    JournalStatements(true);
    ClearJournal();
  }
  // Runs after a skipped or failed SetUp too, so journaling does not stay on for the tests that
  // follow.
  void TearDown() override { JournalStatements(false); }

  // A parameter record with every field 3 to 25 holding '#', so that what the
  // routine leaves untouched shows.
  Rtn50150Params::Values Request(const char* funcao, const char* item) {
    // The pointers in argv lead into this local record and are used only to mark the fields. Call
    // asks for a new set, because the caller holds the returned record and not this one.
    Rtn50150Params::Values v;
    auto argv = v.Argv();
    for (int n = kFirstGroupField; n <= kLastGroupField; ++n)
      std::memset(argv[n - 1], '#', Rtn50150Params::kInfos[n - 1].width);
    // Set after the marking loop and outside its range: the function code and the item are inputs,
    // and Changed does not look at them.
    v.funcao.Set(funcao);
    v.cod_item.Set(item);
    // A starting value that is neither "00000" nor "01956", so finding one of those after the call
    // proves that the routine wrote the message.
    SetMessage(v.cod_mensagem, "99999");
    FillTrailing(v);
    return v;
  }

  // Calls through the CallSite with the argument count and the pointer array. The result is the
  // routine's return code: 0 after a normal read, nonzero when the connection cannot be used.
  std::int16_t Call(Rtn50150Params::Values& v) {
    auto argv = v.Argv();
    return rtn50150_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  // The numbers of the group fields the call changed.
  static std::set<int> Changed(Rtn50150Params::Values& v) {
    // A field counts as changed as soon as one byte differs from '#'. The seeded rows and the
    // expected defaults hold no '#', so a field that was written cannot pass for an untouched one.
    // The message lies outside the range and needs its own check.
    std::set<int> changed;
    auto argv = v.Argv();
    for (int n = kFirstGroupField; n <= kLastGroupField; ++n) {
      const std::string bytes(static_cast<const char*>(argv[n - 1]),
                              Rtn50150Params::kInfos[n - 1].width);
      if (bytes != std::string(bytes.size(), '#')) changed.insert(n);
    }
    return changed;
  }

  // The routine is reached by its module path, as a calling program would do it, and not by a
  // direct C++ call.
  CallSite rtn50150_{"PGMS\\RTN\\RTN50150.DLL"};
};

// The item is pasted in as given, so the caller passes it as it must stand in the SQL: padded to
// 16 characters and with quotes already doubled. "O'RING-50" is thus written with 17 characters
// between the outer quotes, one more than the stored value.
std::string KeyCondition(const std::string& item) {
  return " FROM ADMAPEST WHERE APEST_EMPRESA = '01' AND APEST_UNIDADE = 'SP01    ' AND "
         "APEST_COD_ITEM = '" +
         item + "'";
}

// One function code with the exact column list it must select and the exact set of parameters it
// may change. A field missing from the set and a field too many both fail the comparison.
struct GroupCase {
  const char* funcao;
  const char* columns;
  std::set<int> fields;  // parameter numbers filled
};

// Function "A" is left out because it shares the statement of "1" and differs only when the item
// is missing. "6" is no function code and is tested with the other unknown ones.
const GroupCase kGroups[] = {
    {"1", kAllColumns, {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                        15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
    {"2", "APEST_USA_LOCAL,APEST_LOCALIZACAO,APEST_MAX_LOCAL,APEST_PERC_ACT_REC", {7, 8, 9, 23}},
    {"3", "APEST_PLANEJADOR", {24}},
    {"4",
     "APEST_TEMPO_LT_ECO,APEST_LT_ECONOMICO,APEST_LOTE_MAXIMO,APEST_PED_MULTIPLO",
     {15, 16, 17, 21}},
    {"5", "APEST_PONTO_RESSUP", {20}},
    {"7",
     "APEST_PRZ_ENTREGA,APEST_CICLO_FAB,APEST_ANTECIPACAO,APEST_TEMPO_LT_ECO,APEST_LT_ECONOMICO,"
     "APEST_PED_MULTIPLO,APEST_IND_RES_ESTQ,APEST_TIPO_APLC",
     {12, 13, 14, 15, 16, 21, 22, 25}},
};

// Compares each group field with the PA-1000 row, which sets every column, so a value landing in
// the wrong field or with the wrong scale shows.
TEST_P(Rtn50150Test, FunctionOneReadsEveryColumnWithItsConversion) {
  auto v = Request("1", "PA-1000");
  EXPECT_EQ(Call(v), 0);
  ASSERT_EQ(JournaledStatements().size(), 1u);
  EXPECT_EQ(JournaledStatements()[0],
            std::string("SELECT ") + kAllColumns + KeyCondition("PA-1000         "));
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.classe_abc.View(), "A");
  EXPECT_EQ(v.freq_inv.View(), "M");
  // Percentages come back as four digits with two implied decimals: 2.5 becomes 250 and is padded
  // to "0250".
  EXPECT_EQ(v.perc_dif_inv.View(), "0250");
  EXPECT_EQ(v.data_ult_inv.View(), "30112026") << "stored day, month, year";
  EXPECT_EQ(v.usa_local.View(), "S");
  EXPECT_EQ(v.localizacao.View(), "A-01-01   ");
  // Quantities have eleven digits with three implied decimals: 1200.125 becomes 1200125, then
  // zeros fill the left. A whole number such as 50 gives "00000050000".
  EXPECT_EQ(v.max_local.View(), "00001200125");
  EXPECT_EQ(v.pallet.View(), "0012");
  EXPECT_EQ(v.per_pedidos.View(), "1");
  EXPECT_EQ(v.prz_entrega.View(), "0005");
  EXPECT_EQ(v.ciclo_fab.View(), "0003");
  EXPECT_EQ(v.antecipacao.View(), "0002");
  EXPECT_EQ(v.tempo_lt_eco.View(), "S");
  EXPECT_EQ(v.lt_economico.View(), "00000050000");
  EXPECT_EQ(v.lote_maximo.View(), "00000500000");
  EXPECT_EQ(v.estq_minimo.View(), "00000020000");
  EXPECT_EQ(v.estq_maximo.View(), "00000300000");
  EXPECT_EQ(v.ponto_ressup.View(), "00000040000");
  EXPECT_EQ(v.ped_multiplo.View(), "00000004000");
  EXPECT_EQ(v.ind_res_estq.View(), "1050");
  EXPECT_EQ(v.perc_act_rec.View(), "0125");
  EXPECT_EQ(v.planejador.View(), "JS");
  EXPECT_EQ(v.tipo_aplc.View(), "C");
  EXPECT_EQ(std::string(v.funcao.View()) + std::string(v.cod_item.View()), "1PA-1000         ")
      << "the function and the key are only read";
}

// For function "1" a missing row is no error: the message turns from "99999" to "00000" and the
// fields get defaults. A caller cannot tell from the message that the item does not exist.
TEST_P(Rtn50150Test, AMissingItemGetsTheDefaultsOfEveryField) {
  auto v = Request("1", "PE-4000");
  Call(v);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.classe_abc.View(), "C");
  EXPECT_EQ(v.freq_inv.View(), " ");
  EXPECT_EQ(v.perc_dif_inv.View(), "0000");
  EXPECT_EQ(v.data_ult_inv.View(), "00000000");
  EXPECT_EQ(v.usa_local.View(), "N");
  EXPECT_EQ(v.localizacao.View(), "          ");
  EXPECT_EQ(v.max_local.View(), "00000000000");
  EXPECT_EQ(v.pallet.View(), "0000");
  // The defaults are not all zeros and spaces: this field gets "9", the class "C", the two yes/no
  // fields "N" and the last field "S".
  EXPECT_EQ(v.per_pedidos.View(), "9");
  EXPECT_EQ(v.prz_entrega.View(), "0000");
  EXPECT_EQ(v.ciclo_fab.View(), "0000");
  EXPECT_EQ(v.antecipacao.View(), "0000");
  EXPECT_EQ(v.tempo_lt_eco.View(), "N");
  for (auto* quantity : {&v.lt_economico, &v.lote_maximo, &v.estq_minimo, &v.estq_maximo,
                         &v.ponto_ressup, &v.ped_multiplo})
    EXPECT_EQ(quantity->View(), "00000000000");
  EXPECT_EQ(v.ind_res_estq.View(), "0000");
  EXPECT_EQ(v.perc_act_rec.View(), "0000");
  EXPECT_EQ(v.planejador.View(), "  ");
  EXPECT_EQ(v.tipo_aplc.View(), "S");
}

// "A" sends the same statement as "1" and differs when no row comes back: it sets message "01956"
// and leaves the group fields as the caller had them.
TEST_P(Rtn50150Test, FunctionAReportsAMissingItemAndChangesNothingElse) {
  auto v = Request("A", "PE-4000");
  Call(v);
  EXPECT_EQ(v.cod_mensagem.View(), "01956");
  EXPECT_TRUE(Changed(v).empty());
  ASSERT_EQ(JournaledStatements().size(), 1u);
  EXPECT_EQ(JournaledStatements()[0],
            std::string("SELECT ") + kAllColumns + KeyCondition("PE-4000         "));

  // The found case shows that "A" fills fields like "1" once the row exists, here the delivery
  // term 5 as "0005".
  auto found = Request("A", "PA-1000");
  Call(found);
  EXPECT_EQ(found.cod_mensagem.View(), "00000");
  EXPECT_EQ(found.prz_entrega.View(), "0005");
}

// Defaults follow the same grouping as values read from a row: fields outside the function's group
// keep their '#' even when the item is missing.
TEST_P(Rtn50150Test, FunctionSevenOnAMissingItemFillsOnlyItsGroup) {
  auto v = Request("7", "PE-4000");
  Call(v);
  EXPECT_EQ(Changed(v), (std::set<int>{12, 13, 14, 15, 16, 21, 22, 25}));
  EXPECT_EQ(v.prz_entrega.View(), "0000");
  EXPECT_EQ(v.ciclo_fab.View(), "0000");
  EXPECT_EQ(v.antecipacao.View(), "0000");
  EXPECT_EQ(v.tempo_lt_eco.View(), "N");
  EXPECT_EQ(v.lt_economico.View(), "00000000000");
  EXPECT_EQ(v.ped_multiplo.View(), "00000000000");
  EXPECT_EQ(v.ind_res_estq.View(), "0000");
  EXPECT_EQ(v.tipo_aplc.View(), "S");
  EXPECT_EQ(v.lote_maximo.View(), "###########") << "the caller's value stays";
}

// "6" lies in the gap between the valid codes, and "a" shows that the code is compared with its
// case. The message is still reset from "99999" to "00000".
TEST_P(Rtn50150Test, OtherFunctionCodesReadNothingAndChangeNothing) {
  for (const char* funcao : {"6", " ", "B", "a"}) {
    auto v = Request(funcao, "PA-1000");
    Call(v);
    EXPECT_EQ(v.cod_mensagem.View(), "00000") << "'" << funcao << "'";
    EXPECT_TRUE(Changed(v).empty()) << "'" << funcao << "'";
  }
  // The journal is not cleared inside the loop, so this one check covers the calls with all four
  // codes.
  EXPECT_TRUE(JournaledStatements().empty());
}

// The quote has to be doubled in the statement, otherwise it would end the literal early. The
// value read back shows that the row was really matched, which the statement text alone would not.
TEST_P(Rtn50150Test, AnItemCodeHoldingAQuoteIsFoundByItsRow) {
  auto v = Request("4", "O'RING-50");
  Call(v);
  ASSERT_EQ(JournaledStatements().size(), 1u);
  EXPECT_EQ(JournaledStatements()[0],
            "SELECT APEST_TEMPO_LT_ECO,APEST_LT_ECONOMICO,APEST_LOTE_MAXIMO,APEST_PED_MULTIPLO" +
                KeyCondition("O''RING-50       "));
  EXPECT_EQ(v.ped_multiplo.View(), "00000100000");
  EXPECT_EQ(v.tempo_lt_eco.View(), " ") << "NULL column: the reset buffer";
}

// Only the dialect field of the record changes; the connection stays the one of the database under
// test. The statement must therefore be valid on it whatever the field says.
TEST_P(Rtn50150Test, TheStatementIsTheSameForEveryDialect) {
  for (const char* tipo : {"SYBASESRV", "SYBASEANY", "ORACLE", "SQLITE", "POSTGRESQL"}) {
    ClearJournal();
    auto v = Request("3", "PA-1000");
    v.tipo_sgbd.Set(tipo);
    Call(v);
    ASSERT_EQ(JournaledStatements().size(), 1u) << tipo;
    EXPECT_EQ(JournaledStatements()[0],
              "SELECT APEST_PLANEJADOR" + KeyCondition("PA-1000         "))
        << tipo;
    EXPECT_EQ(v.planejador.View(), "JS") << tipo;
  }
}

TEST_P(Rtn50150Test, ADatabaseFailureIsReportedAndCountsAsAMissingRow) {
  QuietReports quiet;
  // The count is compared with its value before the call, so reports made earlier do not matter.
  const std::uint64_t reports = ReportCount();
  auto v = Request("1", "PA-1000");
  v.conexao_odbc = Binary4();  // a connection field holding spaces
  EXPECT_NE(Call(v), 0);
  EXPECT_GT(ReportCount(), reports);
  EXPECT_NE(RecentReports().back().find("SYSQLER"), std::string::npos);
  EXPECT_EQ(v.cod_mensagem.View(), "00000") << "failures never set the message";
  // After a failure function "1" leaves the same defaults and message as for a missing item. Only
  // the nonzero return code and the report tell the two apart.
  EXPECT_EQ(v.classe_abc.View(), "C");
  EXPECT_EQ(v.tipo_aplc.View(), "S");

  // With "A" the failure looks like a missing item as well: "01956", although PA-1000 is in the
  // table.
  auto a = Request("A", "PA-1000");
  a.conexao_odbc = Binary4();
  Call(a);
  EXPECT_EQ(a.cod_mensagem.View(), "01956");
  EXPECT_TRUE(Changed(a).empty());
}

// Runs the table above against an item that exists, so a changed field holds a value from the row
// and not a default.
TEST_P(Rtn50150Test, EachFunctionReadsItsColumnsAndFillsOnlyItsFields) {
  for (const GroupCase& group : kGroups) {
    SCOPED_TRACE(std::string("function ") + group.funcao);
    ClearJournal();
    auto v = Request(group.funcao, "PA-1000");
    Call(v);
    // ASSERT ends the test here, since the next line would index an empty journal if nothing had
    // been sent.
    ASSERT_EQ(JournaledStatements().size(), 1u);
    EXPECT_EQ(JournaledStatements()[0],
              std::string("SELECT ") + group.columns + KeyCondition("PA-1000         "));
    EXPECT_EQ(Changed(v), group.fields);
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
  }
}

FAB_INSTANTIATE_DB_TEST(Rtn50150Test);

}  // namespace
}  // namespace fab
