// INQV7160 on both databases: the note header, the freight documents
// statement with each ordering, the page row layout with its constant
// characters, the reset page of a note without documents, and a load and a
// page move.
#include "inq/inqv7160.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "frame/window/inquiry_list.h"
#include "tests/receipt_note_fixture.h"

namespace fab {
namespace {

using test::Pad;
using test::PageText;

// The ordering argument brings its own leading space, and an empty one leaves the statement ending
// at the carrier join.
std::string ListStatement(const char* nrm, const char* ordering) {
  return std::string(
             "SELECT ANRFE_CONHECIMENTO,ANRFE_TIPO_TRANS,ANRFE_COD_TRANS,ANRFE_DATA_CAD,"
             "ANRFE_DATA_EMI,ANRFE_DATA_CHE,ANRFE_NUM_LANC,ANRFE_COD_FISCAL,ANRFE_TIPO_NF,"
             "ANRFE_SERIE_NF,ANRFE_NUM_NF,AEMPR_NOME_ABREV FROM ADMANRFE,SUPAEMPR WHERE "
             "ANRFE_EMPRESA = '01' AND ANRFE_UNIDADE = 'SP01    ' AND ANRFE_NUM_NRM = '") +
         nrm + "' AND AEMPR_TIPO = ANRFE_TIPO_TRANS AND AEMPR_CODIGO = ANRFE_COD_TRANS" + ordering;
}

// The page row of a freight document.
std::string Row(const char* conhec, const char* carrier, const char* name, const char* cad,
                const char* emi, const char* che, const char* lanc, const char* fiscal,
                const char* kind, const char* number, const char* series) {
  // A row is 93 bytes: mark 1, document 11, carrier 6, dash 1, name 20, three dates of 8, entry
  // number 10, fiscal code 4, kind 3, number 10, series 3. Text that may be short is padded here;
  // the other arguments must come at full width. Dates are given as day, month, year, so the
  // stored 20260128 is passed as 28012026.
  return std::string("S") + Pad(conhec, 11) + carrier + "-" + Pad(name, 20) + cad + emi + che +
         lanc + Pad(fiscal, 4) + Pad(kind, 3) + number + Pad(series, 3);
}

// Also 93 bytes, 13 + 5 + 21 + 34 + 20, so it lines up with Row. The carrier's five digits, the
// three dates and the entry number reset to zeros (3 x 8 + 10 = 34). The mark, the dash and the
// note number reset to blanks, although that number is all digits in a filled row.
const std::string kEmptyRow = std::string(13, ' ') + "00000" + std::string(21, ' ') +
                              std::string(34, '0') + std::string(20, ' ');
const std::string kRow4512 = Row("CT000004512", "T00310", "TRANSP RODOSUL", "28012026", "26012026",
                                 "28012026", "0000000000", "1352", "CTE", "0000004512", "1");
const std::string kRow877 =
    Row("CT000000877", "T00311", "EXPRESSO CAMPINAS", "29012026", "27012026", "29012026",
        "0000310455", "2352", "CTE", "0000000877", "2");
// The short values "135", "NF" and "U" must come out padded to 4, 3 and 3 bytes, or the fields
// after them would shift.
const std::string kRow1000 = Row("CT000001000", "T00310", "TRANSP RODOSUL", "25012026", "25012026",
                                 "30012026", "0000310460", "135", "NF", "0000001000", "U");

// The fixture adds freight documents to the note data of its base class. Of the five rows put in
// for note 0000005300, three can be listed; the other two show what the unit condition and the
// carrier join leave out.
class Inqv7160Test : public test::ReceiptNoteTest {
 protected:
  void SetUp() override {
    ReceiptNoteTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so without this
    // check the inserts would still run.
    if (IsSkipped() || HasFailure()) return;
    // Journaling is off during the inserts and on again afterwards, which leaves only the
    // program's own statements to compare.
    JournalStatements(false);
    // The listed documents go in as 4512, 877, 1000, an order that none of the ORDER BY cases
    // expects. Rows handed back merely as inserted would therefore fail those cases.
    Exec(
        "INSERT INTO ADMANRFE VALUES ('01', 'SP01    ', '0000005300', 'CT000004512', 'T', "
        "'00310', 'CTE', '1  ', '0000004512', '20260128', '20260126', '20260128', "
        "'0000000000', '1352')");
    Exec(
        "INSERT INTO ADMANRFE VALUES ('01', 'SP01    ', '0000005300', 'CT000000877', 'T', "
        "'00311', 'CTE', '2  ', '0000000877', '20260129', '20260127', '20260129', "
        "'0000310455', '2352')");
    // Fiscal code, kind and series shorter than their columns: SQLite hands
    // them back unpadded.
    Exec(
        "INSERT INTO ADMANRFE VALUES ('01', 'SP01    ', '0000005300', 'CT000001000', 'T', "
        "'00310', 'NF', 'U', '0000001000', '20260125', '20260125', '20260130', "
        "'0000310460', '135')");
    // A carrier not on file: the document is not listed.
    Exec(
        "INSERT INTO ADMANRFE VALUES ('01', 'SP01    ', '0000005300', 'CT000002000', 'T', "
        "'00999', 'CTE', '1  ', '0000002000', '20260125', '20260125', '20260125', "
        "'0000000000', '1352')");
    // Same company and note number but another unit, so only the unit condition keeps this row out
    // of the list.
    Exec(
        "INSERT INTO ADMANRFE VALUES ('01', 'RJ01    ', '0000005300', 'CT000003000', 'T', "
        "'00310', 'CTE', '1  ', '0000003000', '20260125', '20260125', '20260125', "
        "'0000000000', '1352')");
    JournalStatements(true);
    ClearJournal();
  }

  // nrm needs at least ten characters, all of which are copied without a terminator. FillTrailing
  // runs here and not in Call, so the page move test can pass one block twice without filling it
  // again.
  Inqv7160Params::Values Request(const char* funcao, const char* nrm, const char* ordenacao) {
    Inqv7160Params::Values v;
    v.funcao_consulta.Set(funcao);
    std::memcpy(v.num_nrm.bytes, nrm, 10);
    v.ordenacao.Set(ordenacao);
    v.pos_pagina.SetZero();
    SetMessage(v.cod_mensagem, "99999");
    v.pgm_proprio.Set("INQP7160");
    FillTrailing(v);
    return v;
  }

  void Call(Inqv7160Params::Values& v) {
    auto argv = v.Argv();
    inqv7160_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  // Belongs to the fixture object, so a load and the page move after it go through the same call
  // site.
  CallSite inqv7160_{"PGMS\\INQ\\INQV7160.DLL"};
};

// The header is marked before the call, so the case not on file can show that "00370" comes with
// the fields untouched. Both cases expect one statement, the header's: INICIALIZA does not read
// the document list.
TEST_P(Inqv7160Test, InitializeReadsTheNoteHeaderOrLeavesItAlone) {
  struct Case {
    const char* nrm;
    const char* message;
    std::string header;
  } const cases[] = {
      {"0000005300", "00000", kHeader5300},
      {"0000009999", "00370", kUnchangedHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nrm);
    ClearJournal();
    auto v = Request("INICIALIZA", c.nrm, "1");
    MarkNoteHeader(v);
    Call(v);
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
    EXPECT_EQ(NoteHeader(v), c.header);
    EXPECT_EQ(JournaledStatements(), std::vector<std::string>{test::NoteHeaderStatement(c.nrm)});
  }
}

// Codes 1 to 3 each choose a clause, while 9 adds none and is still answered with "00000". After
// the load all three counters read 3: rows in the list, rows on the page and the position of the
// last row shown.
TEST_P(Inqv7160Test, LoadListsTheDocumentsInTheOrderAsked) {
  struct Case {
    const char* ordenacao;
    const char* clause;
    std::vector<std::string> rows;
    bool ordered;
  } const cases[] = {
      {"1", " ORDER BY ANRFE_DATA_EMI", {kRow1000, kRow4512, kRow877}, true},
      {"2", " ORDER BY ANRFE_DATA_EMI DESC", {kRow877, kRow4512, kRow1000}, true},
      {"3", " ORDER BY ANRFE_CONHECIMENTO", {kRow877, kRow1000, kRow4512}, true},
      {"9", "", {kRow877, kRow1000, kRow4512}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ORDENACAO ") + c.ordenacao);
    ClearJournal();
    auto v = Request("CARREGA-GRUPO", "0000005300", c.ordenacao);
    Call(v);
    EXPECT_EQ(JournaledStatements(),
              std::vector<std::string>{ListStatement("0000005300", c.clause)});
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    EXPECT_EQ(v.qtd_linhas.View(), "000000003");
    EXPECT_EQ(v.qtd_pagina.View(), "000000003");
    EXPECT_EQ(v.pos_pagina.View(), "000000003");
    // Only the first three rows may be sorted: an empty row begins with a blank, which sorts
    // before "S" and would move to the front. The expected rows for code 9 are in text order, 877,
    // 1000, 4512.
    std::vector<std::string> page = PageText(v.pagina_consulta);
    // Without ORDER BY the rows come in the database's order.
    if (!c.ordered) std::sort(page.begin(), page.begin() + 3);
    std::vector<std::string> expected = c.rows;
    // The page is compared at its full length, so the rows after the third must be reset ones.
    expected.resize(kPageRows, kEmptyRow);
    EXPECT_EQ(page, expected);
  }
}

TEST_P(Inqv7160Test, ANoteWithoutDocumentsLeavesEveryPageRowReset) {
  auto v = Request("CARREGA-GRUPO", "0000005301", "1");
  // Filling the page with 'x' proves that the program resets every row itself. An empty list is no
  // error: the message is "00000" and the counters are zero.
  std::memset(reinterpret_cast<char*>(&v.pagina_consulta), 'x', sizeof v.pagina_consulta);
  Call(v);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.qtd_linhas.View(), "000000000");
  EXPECT_EQ(v.qtd_pagina.View(), "000000000");
  EXPECT_EQ(v.pos_pagina.View(), "000000000");
  EXPECT_EQ(PageText(v.pagina_consulta), std::vector<std::string>(kPageRows, kEmptyRow));
}

TEST_P(Inqv7160Test, APageMoveFormatsFromTheCacheWithoutAStatement) {
  JournalStatements(false);
  // The set-up documents would join the list and upset both the count of 25 and the row numbers.
  Exec("DELETE FROM ADMANRFE");
  for (int n = 1; n <= 25; ++n) {
    const std::string nn = test::TwoDigits(n);
    std::string sql = "INSERT INTO ADMANRFE VALUES ('01', 'SP01    ', '0000005300', 'CT0000000";
    // The two digits go in before each piece and once more after the loop, six times in all. For n
    // = 7 the document is CT000000007, the dates are 20260307, 20260207 and 20260407, and the
    // entry number is 0000000007. With n at most 25, the February dates stay valid.
    for (const char* piece : {"', 'T', '00310', 'CTE', '1  ', '00000000", "', '202603",
                              "', '202602", "', '202604", "', '00000000"}) {
      sql += nn;
      sql += piece;
    }
    sql += nn;
    sql += "', '1352')";
    Exec(sql);
  }
  JournalStatements(true);
  auto v = Request("CARREGA-GRUPO", "0000005300", "3");
  Call(v);
  // An assertion that stops the test, because the position 25 used below means nothing unless the
  // list has 25 rows.
  ASSERT_EQ(v.qtd_linhas.View(), "000000025");
  ClearJournal();
  const std::uint64_t formatted = InquiryRowsFormatted();
  v.funcao_consulta.Set("MONTA-GRUPO");
  // The position names the last list row wanted. With 22 rows to a page, 25 gives rows 25 - 22 + 1
  // = 4 to 25.
  v.pos_pagina.SetScaled(25);
  Call(v);
  EXPECT_TRUE(JournaledStatements().empty());
  // The load already showed rows 1 to 22, so only 23, 24 and 25 are new; rows 4 to 22 must be
  // reused as they were formatted.
  EXPECT_EQ(InquiryRowsFormatted() - formatted, 3u);
  const auto page = PageText(v.pagina_consulta);
  // Ordering 3 sorts by document number, so list row and n agree: page row 1 holds document 04 and
  // page row 22 holds document 25.
  for (int row = 1; row <= 22; ++row) {
    const int n = row + 3;
    const std::string nn = test::TwoDigits(n);
    EXPECT_EQ(page[row - 1],
              Row(("CT0000000" + nn).c_str(), "T00310", "TRANSP RODOSUL", (nn + "032026").c_str(),
                  (nn + "022026").c_str(), (nn + "042026").c_str(), ("00000000" + nn).c_str(),
                  "1352", "CTE", ("00000000" + nn).c_str(), "1"))
        << "page row " << row;
  }
}

FAB_INSTANTIATE_DB_TEST(Inqv7160Test);

}  // namespace
}  // namespace fab
