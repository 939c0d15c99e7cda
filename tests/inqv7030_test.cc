// INQV7030 on both databases: the statement of every filter and ordering,
// the lots each filter lists (the expiry limit is today, strictly), lots in
// both, one or neither lot-record table, the order of the list, the page row
// format, rows kept as fetched, the counters around one page and the limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/base/clock.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "frame/window/inquiry_list.h"
#include "inq/inqv7030.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::HiddenTable;
using test::Lit;

constexpr const char* kModule = "PGMS\\INQ\\INQV7030";
// The fixture's validity dates lie around this day, on 15, 16 and 17 December, so the clock has to
// be fixed for the filter results to hold.
constexpr const char* kToday = "20261216";

// The statement for location ALM-01 with the two date conditions and the
// order as given.
std::string Statement(const std::string& location, const std::string& arcrd,
                      const std::string& amdlc, const std::string& order) {
  // The three parts of the union share this condition. The location must arrive as a finished SQL
  // literal, quoted and padded to ten characters, because it is inserted as it stands.
  const std::string key =
      " AESTQ_EMPRESA = '01' AND AESTQ_UNIDADE = 'SP01    ' AND "
      "AESTQ_LOCALIZACAO = " +
      location;
  // The first two parts take the dates from one lot-record table each; the third lists lots found
  // in neither, with the stock's own entry date and validity '00000000'. The third has no date
  // condition, so such lots pass every filter. A nonempty date condition must end in "AND "
  // because the next condition follows directly. The order refers to columns by number: 1 item, 2
  // lot, 3 entry, 5 validity.
  return "SELECT AESTQ_COD_ITEM,AESTQ_LOTE,ARCRD_DATA_ENTR,AESTQ_QTD_ESTOQUE,ARCRD_DATA_VAL,"
         "AITCD_DESCRICAO,AITCD_UNID_MEDIDA FROM ADMAESTQ,CGQARCRD,ENGAITCD WHERE" +
         key +
         " AND ARCRD_EMPRESA = AESTQ_EMPRESA AND ARCRD_UNIDADE = AESTQ_UNIDADE AND "
         "ARCRD_COD_ITEM = AESTQ_COD_ITEM AND ARCRD_NS_MP = AESTQ_LOTE AND " +
         arcrd +
         "AITCD_COD_ITEM = AESTQ_COD_ITEM UNION SELECT AESTQ_COD_ITEM,AESTQ_LOTE,AMDLC_DATA_ENT,"
         "AESTQ_QTD_ESTOQUE,AMDLC_DATA_VAL,AITCD_DESCRICAO,AITCD_UNID_MEDIDA FROM "
         "ADMAESTQ,CGQAMDLC,ENGAITCD WHERE" +
         key +
         " AND AMDLC_EMPRESA = AESTQ_EMPRESA AND AMDLC_UNIDADE = AESTQ_UNIDADE AND "
         "AMDLC_COD_ITEM = AESTQ_COD_ITEM AND AMDLC_NS_MP = AESTQ_LOTE AND " +
         amdlc +
         "AITCD_COD_ITEM = AESTQ_COD_ITEM UNION SELECT AESTQ_COD_ITEM,AESTQ_LOTE,"
         "AESTQ_DATA_ENTRADA,AESTQ_QTD_ESTOQUE,'00000000',AITCD_DESCRICAO,AITCD_UNID_MEDIDA FROM "
         "ADMAESTQ,ENGAITCD WHERE" +
         key +
         " AND AITCD_COD_ITEM = AESTQ_COD_ITEM AND NOT EXISTS (SELECT * FROM CGQARCRD WHERE "
         "ARCRD_EMPRESA = ADMAESTQ.AESTQ_EMPRESA AND CGQARCRD.ARCRD_UNIDADE = "
         "ADMAESTQ.AESTQ_UNIDADE AND CGQARCRD.ARCRD_COD_ITEM = ADMAESTQ.AESTQ_COD_ITEM AND "
         "CGQARCRD.ARCRD_NS_MP = ADMAESTQ.AESTQ_LOTE) AND NOT EXISTS (SELECT * FROM CGQAMDLC "
         "WHERE AMDLC_EMPRESA = ADMAESTQ.AESTQ_EMPRESA AND CGQAMDLC.AMDLC_UNIDADE = "
         "ADMAESTQ.AESTQ_UNIDADE AND CGQAMDLC.AMDLC_COD_ITEM = ADMAESTQ.AESTQ_COD_ITEM AND "
         "CGQAMDLC.AMDLC_NS_MP = ADMAESTQ.AESTQ_LOTE) " +
         order;
}

std::string Padded(std::string_view s, std::size_t width) {
  std::string out(s);
  // Resizing also cuts a text longer than the width, so an expected value must fit its column or
  // its end drops out of the comparison.
  out.resize(width, ' ');
  return out;
}

std::string Bytes(const Inqv7030Row& row) {
  // Built from a pointer and a length, so NUL bytes inside the record are kept and compared too.
  return {reinterpret_cast<const char*>(&row), sizeof(row)};
}

// SetUp replaces the contents of four tables with a small stock whose lots each stand for one case
// of the filter. Tests then build a parameter block with Window, send it with Call, and read the
// page through Column or Bytes and the SQL through the journal. The expected lists in the tests
// depend on exactly these rows, so a lot added here changes several of them.
class Inqv7030Test : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    // The service compares validity dates with the current day, so the clock is set before any
    // call. TearDown sets it back, so that the fixed day does not reach other tests.
    fab::SetClockForTesting(kToday);
    // Rows already in the tables would appear in the lists and counts, so each test starts from
    // empty ones.
    for (const char* table : {"ADMAESTQ", "CGQARCRD", "CGQAMDLC", "ENGAITCD"})
      Exec(std::string("DELETE FROM ") + table);
    Item("MP-3000", "BARRA ACO SAE 1045 D=50MM", "KG");
    Item("O'RING-50", "ANEL O'RING NITRILICA 50MM", "PC");
    Item("PA-1000", "BOMBA CENTRIFUGA 1CV MONTADA", "PC");
    Item("PE-4000", "TAMPA TRASEIRA FUNDIDA", "PC");
    Item("SA-2000", "CONJUNTO ROTOR USINADO", "PC");
    // Lots of ALM-01: expired yesterday, expiring today, tomorrow, one lot
    // in both lot-record tables (valid in one, expired in the other), one in
    // neither. Lots of another location and another unit stay out.
    Stock("SP01", "ALM-01", "MP-3000", "L-EXPIRED", "20250110", "1250.5");
    Lot("CGQARCRD", "ARCRD", "MP-3000", "L-EXPIRED", "20250110", "20261215");
    Stock("SP01", "ALM-01", "MP-3000", "L-TODAY", "20261101", "800");
    Lot("CGQARCRD", "ARCRD", "MP-3000", "L-TODAY", "20261101", "20261216");
    Stock("SP01", "ALM-01", "O'RING-50", "OR-LATER", "20260715", "5000");
    Lot("CGQAMDLC", "AMDLC", "O'RING-50", "OR-LATER", "20260715", "20261217");
    // The stock entry date, 30 November, differs from the two lot-record dates, 1 and 2 December,
    // so the page shows which source was used. As the dates differ, UNION keeps both rows and the
    // lot is listed twice.
    Stock("SP01", "ALM-01", "PA-1000", "L-BOTH", "20261130", "6");
    Lot("CGQARCRD", "ARCRD", "PA-1000", "L-BOTH", "20261201", "20291201");
    Lot("CGQAMDLC", "AMDLC", "PA-1000", "L-BOTH", "20261202", "20251231");
    // Without a lot record this lot is reached only through the third part of the union. Its
    // quantity has two decimals, which tests the scaling to three.
    Stock("SP01", "ALM-01", "PE-4000", "SEM-REGISTRO", "20261001", "12.75");
    // Its lot record expired in 2020, so the lot would turn up under the filter for expired lots
    // if the location were not part of the condition.
    Stock("SP01", "ALM-02", "SA-2000", "L-OUTRO", "20261106", "200");
    Lot("CGQARCRD", "ARCRD", "SA-2000", "L-OUTRO", "20261106", "20201106");
    // The same location code in another unit: only the condition on the unit keeps this lot out.
    Stock("RJ01", "ALM-01", "SA-2000", "L-RIO", "20261106", "1");
    // Unloading the service drops any rows it has cached, so a test's first call cannot page
    // through data from an earlier test.
    UnloadModule(kModule);
    JournalStatements(true);
    ClearJournal();
  }
  void TearDown() override {
    JournalStatements(false);
    fab::SetClockForTesting("");
  }

  // Texts are written at their full column width, because SQLite counts trailing spaces when it
  // compares them and the service's keys are padded.
  void Item(const char* item, const char* descricao, const char* unidade) {
    Exec("INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA) VALUES (" +
         Lit(item, 16) + ", " + Lit(descricao, 55) + ", " + Lit(unidade, 4) + ")");
  }
  // The quantity is inserted without quotes, as a number, so it must be a valid SQL numeral such
  // as "12.75".
  void Stock(const char* unidade, const char* local, const char* item, const char* lote,
             const char* entrada, const char* quantidade) {
    Exec(
        "INSERT INTO ADMAESTQ (AESTQ_EMPRESA, AESTQ_UNIDADE, AESTQ_COD_ITEM, AESTQ_LOCALIZACAO, "
        "AESTQ_LOTE, AESTQ_DATA_ENTRADA, AESTQ_QTD_ESTOQUE) VALUES ('01', " +
        Lit(unidade, 8) + ", " + Lit(item, 16) + ", " + Lit(local, 10) + ", " + Lit(lote, 15) +
        ", '" + entrada + "', " + quantidade + ")");
  }
  void Lot(const std::string& table, const std::string& prefix, const char* item, const char* lote,
           const char* entrada, const char* validade) {
    // The two tables name the entry date differently beyond their prefix (DATA_ENTR and DATA_ENT),
    // so this column cannot be built from the prefix as the others are.
    const std::string entry_column = table == "CGQARCRD" ? "ARCRD_DATA_ENTR" : "AMDLC_DATA_ENT";
    Exec("INSERT INTO " + table + " (" + prefix + "_EMPRESA, " + prefix + "_UNIDADE, " + prefix +
         "_COD_ITEM, " + prefix + "_NS_MP, " + entry_column + ", " + prefix +
         "_DATA_VAL) VALUES ('01', 'SP01    ', " + Lit(item, 16) + ", " + Lit(lote, 15) + ", " +
         Lit(entrada, 8) + ", " + Lit(validade, 8) + ")");
  }

  // Filter and ordering go in unchecked, so that tests can pass codes the service does not know.
  // The counters start at zero, which makes any change by a call visible.
  Inqv7030Params::Values Window(const char* local, const char* filtro, const char* ordem) {
    Inqv7030Params::Values v;
    v.localizacao.Set(local);
    v.filtro_lote.Set(filtro);
    v.ordem_lista.Set(ordem);
    v.pos_pagina.SetZero();
    v.qtd_linhas.SetZero();
    v.qtd_pagina.SetZero();
    v.pgm_proprio.Set("INQP7030");
    FillTrailing(v);
    return v;
  }

  void Call(Inqv7030Params::Values& v, const char* funcao, std::uint64_t position) {
    v.funcao_consulta.Set(funcao);
    v.pos_pagina.SetScaled(position);
    // Overwritten by each call that reaches the service; no test expects this value back, so a
    // call that left the message alone would be noticed.
    SetMessage(v.cod_mensagem, "99999");
    auto argv = v.Argv();
    module_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  // One column of the filled page rows, trimmed: 'I' item, 'L' lot,
  // 'V' validity, 'E' entry.
  static std::vector<std::string> Column(const Inqv7030Params::Values& v, char which) {
    std::vector<std::string> out;
    for (const Inqv7030Row& row : v.pagina_consulta.entries) {
      // Filled rows come first on the page, so the first blank mark ends the list and the result
      // has as many entries as there are rows shown.
      if (row.marca_linha.IsBlank()) break;
      switch (which) {
        case 'I':
          out.emplace_back(row.cod_item.Trimmed());
          break;
        case 'L':
          out.emplace_back(row.lote.Trimmed());
          break;
        case 'V':
          out.emplace_back(row.data_validade.View());
          break;
        default:
          out.emplace_back(row.data_entrada.View());
      }
    }
    return out;
  }

  CallSite module_{kModule};
};

TEST_P(Inqv7030Test, TheStatementOfEachFilterAndOrdering) {
  // The limit is strict on one side: a lot expiring today, 20261216, is not before today and so
  // counts as still valid.
  const std::string before = "ARCRD_DATA_VAL < '" + std::string(kToday) + "' AND ";
  const std::string after = "ARCRD_DATA_VAL >= '" + std::string(kToday) + "' AND ";
  const std::string alm01 = Lit("ALM-01", 10);
  struct Case {
    const char* local;
    const char* filtro;
    const char* ordem;
    std::string location;
    std::string arcrd;
    const char* order;
  };
  // Only capital V and A add a date condition; T, blank, lower-case v and X all list everything.
  // Orderings 1 to 5 have their own column and direction, and whatever else is passed falls back
  // to the lot, column 2. The last case has a quote in the location, which must be doubled in the
  // literal.
  const Case cases[] = {
      {"ALM-01", "T", "1", alm01, "", "ORDER BY 1"},
      {"ALM-01", "V", "2", alm01, before, "ORDER BY 3"},
      {"ALM-01", "A", "3", alm01, after, "ORDER BY 3 DESC"},
      {"ALM-01", " ", "4", alm01, "", "ORDER BY 5"},
      {"ALM-01", "v", "5", alm01, "", "ORDER BY 5 DESC"},
      {"ALM-01", "X", "6", alm01, "", "ORDER BY 2"},
      {"ALM-01", "T", "7", alm01, "", "ORDER BY 2"},
      {"ALM-01", "T", " ", alm01, "", "ORDER BY 2"},
      {"AL'M", "T", "0", "'AL''M      '", "", "ORDER BY 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filtro) + c.ordem);
    ClearJournal();
    Inqv7030Params::Values v = Window(c.local, c.filtro, c.ordem);
    Call(v, "CARREGA-GRUPO", 0);
    std::string amdlc = c.arcrd;
    // Swaps the five-letter prefix, so "ARCRD_DATA_VAL < ..." becomes "AMDLC_DATA_VAL < ...". An
    // empty condition is left alone, since the replacement would otherwise put a bare "AMDLC" into
    // the statement.
    if (!amdlc.empty()) amdlc.replace(0, 5, "AMDLC");
    EXPECT_EQ(JournaledStatements(),
              std::vector<std::string>{Statement(c.location, c.arcrd, amdlc, c.order)});
  }
}

TEST_P(Inqv7030Test, TheFilterListsLotsByTheirValidityAgainstToday) {
  struct Case {
    const char* filtro;
    std::vector<std::string> lots;
  };
  // Ordered by validity; the lot with no lot record has 00000000.
  const Case cases[] = {
      {"T", {"SEM-REGISTRO", "L-BOTH", "L-EXPIRED", "L-TODAY", "OR-LATER", "L-BOTH"}},
      {"X", {"SEM-REGISTRO", "L-BOTH", "L-EXPIRED", "L-TODAY", "OR-LATER", "L-BOTH"}},
      {"V", {"SEM-REGISTRO", "L-BOTH", "L-EXPIRED"}},
      {"A", {"SEM-REGISTRO", "L-TODAY", "OR-LATER", "L-BOTH"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filtro);
    // Ordering 4 sorts by validity, so the two L-BOTH rows stand apart: the one of 20251231 comes
    // second and the one of 20291201 last. V keeps the former, A the latter.
    Inqv7030Params::Values v = Window("ALM-01", c.filtro, "4");
    Call(v, "CARREGA-GRUPO", 0);
    EXPECT_EQ(Column(v, 'L'), c.lots);
    const auto n = c.lots.size();
    EXPECT_EQ(v.qtd_linhas.Scaled(), n);
    EXPECT_EQ(v.qtd_pagina.Scaled(), n);
    EXPECT_EQ(v.pos_pagina.Scaled(), n);
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
  }
}

TEST_P(Inqv7030Test, TheSixOrderings) {
  struct Case {
    const char* ordem;
    char column;
    std::vector<std::string> values;
  };
  const std::vector<std::string> by_lot = {"L-BOTH",  "L-BOTH",   "L-EXPIRED",
                                           "L-TODAY", "OR-LATER", "SEM-REGISTRO"};
  // Sorted as year, month and day, although shown day first: 10/01/2025 precedes 01/10/2026, which
  // sorting the displayed text would reverse.
  const std::vector<std::string> by_entry = {"10/01/2025", "15/07/2026", "01/10/2026",
                                             "01/11/2026", "01/12/2026", "02/12/2026"};
  const std::vector<std::string> by_validity = {"00/00/0000", "31/12/2025", "15/12/2026",
                                                "16/12/2026", "17/12/2026", "01/12/2029"};
  const Case cases[] = {
      {"1", 'I', {"MP-3000", "MP-3000", "O'RING-50", "PA-1000", "PA-1000", "PE-4000"}},
      {"2", 'E', by_entry},
      {"3", 'E', {by_entry.rbegin(), by_entry.rend()}},
      {"4", 'V', by_validity},
      {"5", 'V', {by_validity.rbegin(), by_validity.rend()}},
      {"6", 'L', by_lot},
      {"9", 'L', by_lot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ordem);
    Inqv7030Params::Values v = Window("ALM-01", "T", c.ordem);
    // MONTA-GRUPO at position 0 loads the list as CARREGA-GRUPO does, so this test covers the
    // second list code too.
    Call(v, "MONTA-GRUPO", 0);
    EXPECT_EQ(Column(v, c.column), c.values);
  }
}

TEST_P(Inqv7030Test, PageRowsShowDatesWithSlashesAndTheQuantityAsDigits) {
  Inqv7030Params::Values v = Window("ALM-01", "T", "2");
  Call(v, "CARREGA-GRUPO", 0);
  ASSERT_EQ(v.qtd_linhas.View(), "000000006");
  // Ordering 2 puts the oldest entry, 10/01/2025, on the first row. The quantity has eleven digits
  // with three implied decimals: 1250.5 is shown as 00001250500.
  const std::string full = "S" + Padded("MP-3000", 16) + Padded("L-EXPIRED", 15) + "15/12/2026" +
                           "10/01/2025" + Padded("BARRA ACO SAE 1045 D=50MM", 55) + "KG  " +
                           "00001250500";
  const std::string none = "S" + Padded("PE-4000", 16) + Padded("SEM-REGISTRO", 15) + "00/00/0000" +
                           "01/10/2026" + Padded("TAMPA TRASEIRA FUNDIDA", 55) + "PC  " +
                           "00000012750";
  EXPECT_EQ(Bytes(v.pagina_consulta[0]), full);
  EXPECT_EQ(Bytes(v.pagina_consulta[2]), none);
  // The rest of the page: a space, spaces and a zero quantity.
  const std::string empty = std::string(111, ' ') + "00000000000";
  for (std::size_t i = 6; i < kPageRows; ++i) EXPECT_EQ(Bytes(v.pagina_consulta[i]), empty);
}

// Records hold Latin-1, one byte a character: an accented location as key,
// an accented lot code and item description come back byte for byte, at
// their widths, on both databases.
TEST_P(Inqv7030Test, AccentedTextsComeBackAsTheSameLatin1Bytes) {
  const char* local = "DEP\xD3SITO-A";  // DEPÓSITO-A
  // The literal is split because a hex escape takes in every hex digit that follows: "\xBA18"
  // would be read as one oversized escape instead of a character and the digits 18.
  const char* lote =
      "A\xC7O-GALV-N\xBA"
      "18";                                                                    // AÇO-GALV-Nº18
  const char* descricao = "CHAPA DE A\xC7O GALVANIZADO N\xBA 18 - \xDALTIMA";  // AÇO, Nº, ÚLTIMA
  Item("MP-3500", descricao, "KG");
  Stock("SP01", local, "MP-3500", lote, "20261120", "340.25");
  Stock("SP01", local, "MP-3000", "L-S\xC3O-JOS\xC9", "20261115", "75");  // L-SÃO-JOSÉ
  Inqv7030Params::Values v = Window(local, "T", "1");
  Call(v, "CARREGA-GRUPO", 0);
  ASSERT_EQ(v.qtd_linhas.View(), "000000002");
  // Ordering 1 puts MP-3000 before MP-3500, so the new item is on the second row. It has no lot
  // record, hence the zero validity and the stock's entry date.
  EXPECT_EQ(Bytes(v.pagina_consulta[1]), "S" + Padded("MP-3500", 16) + Padded(lote, 15) +
                                             "00/00/0000" + "20/11/2026" + Padded(descricao, 55) +
                                             "KG  " + "00000340250");
  EXPECT_EQ(v.pagina_consulta[0].lote.View(), Padded("L-S\xC3O-JOS\xC9", 15));
  const std::vector<std::string> sent = JournaledStatements();
  ASSERT_FALSE(sent.empty());
  // The location fills its ten bytes exactly, so the closing quote follows without padding. A
  // re-encoding to two bytes per accented letter would not match here.
  EXPECT_NE(sent.back().find("AESTQ_LOCALIZACAO = 'DEP\xD3SITO-A'"), std::string::npos)
      << sent.back();
}

TEST_P(Inqv7030Test, RowsAreKeptAsFetchedAndOnlyTheValidityLosesItsNuls) {
  // Written short: SQLite gives them back short (a NUL after the value),
  // PostgreSQL pads CHAR columns.
  Exec("UPDATE ENGAITCD SET AITCD_DESCRICAO = 'CURTA' WHERE AITCD_COD_ITEM = " +
       Lit("MP-3000", 16));
  // Six digits give a year and a month but no day, so the day part of the displayed date depends
  // on how each database returns a short value.
  Exec("UPDATE CGQARCRD SET ARCRD_DATA_VAL = '202701' WHERE ARCRD_NS_MP = " + Lit("L-TODAY", 15));
  const bool sqlite = GetParam() == test::DbKind::kSqlite;
  Inqv7030Params::Values v = Window("ALM-01", "T", "2");
  Call(v, "CARREGA-GRUPO", 0);
  // By entry date L-TODAY (01/11/2026) is fourth, after 10/01/2025, 15/07/2026 and 01/10/2026.
  const Inqv7030Row& row = v.pagina_consulta[3];
  ASSERT_EQ(row.lote.Trimmed(), "L-TODAY");
  EXPECT_EQ(row.data_validade.View(), sqlite ? "0 /01/2027" : "  /01/2027");
  // The explicit length 6 keeps the NUL in the expected text. In the description it stays where it
  // was fetched, before 49 spaces, unlike in the validity.
  EXPECT_EQ(row.descricao_item.View(),
            sqlite ? std::string("CURTA\0", 6) + std::string(49, ' ') : Padded("CURTA", 55));
}

TEST_P(Inqv7030Test, CountersAroundOnePageAndTheLimit) {
  struct Case {
    int rows;
    const char* qtd_pagina;
    const char* message;
  };
  // One row less than a page, exactly a page, and one row over the cache limit.
  for (const Case& c : {Case{21, "000000021", "00000"}, Case{22, "000000022", "00000"},
                        Case{5001, "000000022", "00597"}}) {
    SCOPED_TRACE(c.rows);
    Exec("DELETE FROM ADMAESTQ WHERE AESTQ_LOCALIZACAO = " + Lit("MUITOS", 10));
    // Adding 100000 gives every lot number six digits, so the order by text equals the order by
    // number; plain numbers would put 10 before 2. Five letters, six digits and four spaces fill
    // the 15 characters of the lot.
    Exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
         std::to_string(c.rows) +
         ") INSERT INTO ADMAESTQ (AESTQ_EMPRESA, AESTQ_UNIDADE, AESTQ_COD_ITEM, "
         "AESTQ_LOCALIZACAO, AESTQ_LOTE, AESTQ_DATA_ENTRADA, AESTQ_QTD_ESTOQUE) SELECT '01', "
         "'SP01    ', 'PE-4000         ', 'MUITOS    ', 'LOTE-' || (100000 + I) || '    ', "
         "'20261001', I FROM N");
    ClearJournal();
    // These lots have no lot record, so filter A still lists them all, through the third part of
    // the union.
    Inqv7030Params::Values v = Window("MUITOS", "A", "6");
    Call(v, "CARREGA-GRUPO", 0);
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
    EXPECT_EQ(v.qtd_linhas.Scaled(), static_cast<std::uint64_t>(c.rows > 5000 ? 5000 : c.rows));
    EXPECT_EQ(v.qtd_pagina.View(), c.qtd_pagina);
    EXPECT_EQ(v.pos_pagina.View(), c.qtd_pagina);
    // The last kept row, paged out of the cache.
    const auto last = v.qtd_linhas.Scaled();
    Call(v, "MONTA-GRUPO", last);
    // On a short page the last row stands at its own number, index 20 for 21 rows. On a full page
    // it is at index 21, wherever in the list the page lies.
    const Inqv7030Row& bottom = v.pagina_consulta[(last < kPageRows ? last : kPageRows) - 1];
    EXPECT_EQ(bottom.lote.Trimmed(), "LOTE-" + std::to_string(100000 + last));
    // The quantity equals the row number and has three implied decimals, so row 5000 reads
    // 5000000.
    EXPECT_EQ(bottom.qtd_estoque.Scaled(), last * 1000);
    EXPECT_EQ(JournaledStatements().size(), 1U);
  }
}

TEST_P(Inqv7030Test, OtherCodesThanTheListCodesDoNothing) {
  // INICIALIZA is among them: this service has no header to read, so the code leaves page and
  // counters alone and sends no statement.
  for (const char* funcao : {"INICIALIZA", "FECHAR-STMT", "NUMERO-RC", ""}) {
    SCOPED_TRACE(funcao);
    Inqv7030Params::Values v = Window("ALM-01", "T", "1");
    const auto page = v.pagina_consulta;
    Call(v, funcao, 0);
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    EXPECT_EQ(v.qtd_linhas.View(), "000000000");
    EXPECT_EQ(std::memcmp(&page, &v.pagina_consulta, sizeof(page)), 0);
  }
  EXPECT_TRUE(JournaledStatements().empty());
}

TEST_P(Inqv7030Test, ADatabaseFailureIsReportedAndListsNothing) {
  QuietReports quiet;
  // The statement reads this table in two of its three parts, so it fails as a whole, and lots
  // recorded in CGQARCRD are not listed either.
  HiddenTable hidden(database(), "CGQAMDLC");
  const std::uint64_t reports = ReportCount();
  Inqv7030Params::Values v = Window("ALM-01", "T", "1");
  Call(v, "CARREGA-GRUPO", 0);
  EXPECT_GT(ReportCount(), reports);
  EXPECT_NE(RecentReports().back().find("SYSQLER"), std::string::npos);
  // As with a failed fetch, the caller sees 00000; an empty list after a failure differs from a
  // truly empty one only by the report.
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.qtd_linhas.View(), "000000000");
  EXPECT_EQ(v.pos_pagina.View(), "000000000");
}

FAB_INSTANTIATE_DB_TEST(Inqv7030Test);

}  // namespace
}  // namespace fab
