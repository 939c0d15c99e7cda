// INQV7170 on both databases: the note and freight document headers with
// their not-found codes, the instalments statement with each ordering clause,
// the page row layout with its "S" mark, and a load and a page move.
#include "inq/inqv7170.h"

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

using test::Lit;
using test::Pad;
using test::PageText;

// Both keys go in quoted, note first and document second, and the text must equal the journaled
// statement exactly. The carrier is joined on type and code, so the query gives no row for a
// document whose carrier is not on file.
std::string FreightHeaderStatement(const char* nrm, const char* conhec) {
  return std::string(
             "SELECT ANRFE_TIPO_TRANS,ANRFE_COD_TRANS,ANRFE_TIPO_NF,ANRFE_SERIE_NF,ANRFE_NUM_NF,"
             "AEMPR_CGC,AEMPR_CPF,AEMPR_CGC_CPF,AEMPR_NOME_ABREV FROM ADMANRFE,SUPAEMPR WHERE "
             "ANRFE_EMPRESA = '01' AND ANRFE_UNIDADE = 'SP01    ' AND ANRFE_NUM_NRM = '") +
         nrm + "' AND ANRFE_CONHECIMENTO = '" + conhec +
         "' AND AEMPR_TIPO = ANRFE_TIPO_TRANS AND AEMPR_CODIGO = ANRFE_COD_TRANS";
}

// A row is 74 bytes: mark 1, due date 8, currency 5, value 12, slip reference 48. The value is
// passed as twelve digits in hundredths, so 412.35 is "000000041235". The due date is day, month,
// year, so the stored 20260225 is passed as 25022026.
std::string Row(const char* due, const char* value, const char* slip) {
  return std::string("S") + due + "R$   " + value + Pad(slip, 48);
}

// The same 74 bytes, 1 + 8 + 5 + 12 + 48: date and value reset to zeros, while mark, currency and
// slip reference reset to blanks.
const std::string kEmptyRow =
    " " + std::string(8, '0') + "     " + std::string(12, '0') + std::string(48, ' ');
const std::string kRowFeb = Row("25022026", "000000041235", "23790.12345 60000.123456 8701");
const std::string kRowMar = Row("25032026", "000000041230", "23790.12345 60000.123456 9001");
const std::string kRowApr = Row("25042026", "000000041235", "BOLETO CURTO");
// The pieces follow the order in which Carrier joins the fields, with the blanks that fill the
// series and the name kept in.
const std::string kCarrier =
    "T00310CTE1  0000004512455667780001120"
    "00000000000"
    "JTRANSP RODOSUL      ";
// 69 is the length of kCarrier: 37 + 11 + 21 bytes in its three literals. A change in the width of
// a carrier field has to be made in both constants.
const std::string kUnchangedCarrier(69, '#');

// The fixture sets up two freight documents under note 0000005300 and instalments for both, plus
// one under another note. The tests then check the two headers, the instalment list and the page
// move, each time comparing the journal as well as the returned block.
class Inqv7170Test : public test::ReceiptNoteTest {
 protected:
  void SetUp() override {
    ReceiptNoteTest::SetUp();
    // Returning from the base SetUp does not end this one, so a skipped or failed set-up has to be
    // caught before the inserts.
    if (IsSkipped() || HasFailure()) return;
    JournalStatements(false);
    Exec(
        "INSERT INTO ADMANRFE VALUES ('01', 'SP01    ', '0000005300', 'CT000004512', 'T', "
        "'00310', 'CTE', '1  ', '0000004512', '20260128', '20260126', '20260128', "
        "'0000000000', '1352')");
    Exec(
        "INSERT INTO ADMANRFE VALUES ('01', 'SP01    ', '0000005300', 'CT000000877', 'T', "
        "'00311', 'CTE', '2  ', '0000000877', '20260129', '20260127', '20260129', "
        "'0000310455', '2352')");
    // March goes in before February, so the due date order the tests expect cannot come from
    // insertion order alone.
    Instalment("0000005300", "CT000004512", "20260325", "412.30", "23790.12345 60000.123456 9001");
    Instalment("0000005300", "CT000004512", "20260225", "412.35", "23790.12345 60000.123456 8701");
    // A slip reference shorter than its column: SQLite hands it back unpadded.
    Exec(
        "INSERT INTO ADMANRFR VALUES ('01', 'SP01    ', '0000005300', 'CT000004512', "
        "'20260425', 'R$   ', 412.35, 'BOLETO CURTO')");
    // The next two rows must stay out of the list for CT000004512: this one belongs to another
    // document of the same note, the one after it to the same document number under another note.
    Instalment("0000005300", "CT000000877", "20260227", "1980.00", "34191.09008");
    Instalment("0000005301", "CT000004512", "20260301", "10", "OUTRA NOTA");
    JournalStatements(true);
    ClearJournal();
  }

  // The value is placed in the statement without quotes, so it must be numeric text such as
  // 412.30. The slip goes through Lit at the column's 48; the short slip in SetUp is written out
  // by hand to get past that.
  void Instalment(const char* nrm, const char* conhec, const char* due, const char* value,
                  const char* slip) {
    Exec(std::string("INSERT INTO ADMANRFR VALUES ('01', 'SP01    ', '") + nrm + "', '" + conhec +
         "', '" + due + "', 'R$   ', " + value + ", " + Lit(slip, 48) + ")");
  }

  // The note number is copied as exactly ten bytes, so nrm may not be shorter. The ordering
  // defaults to "1" for the tests where it plays no part.
  Inqv7170Params::Values Request(const char* funcao, const char* nrm, const char* conhec,
                                 const char* ordenacao = "1") {
    Inqv7170Params::Values v;
    v.funcao_consulta.Set(funcao);
    std::memcpy(v.num_nrm.bytes, nrm, 10);
    v.num_conhec.Set(conhec);
    v.ordenacao.Set(ordenacao);
    v.pos_pagina.SetZero();
    SetMessage(v.cod_mensagem, "99999");
    v.pgm_proprio.Set("INQP7170");
    FillTrailing(v);
    return v;
  }

  // Covers the same nine fields that Carrier reads. A field added to one and not to the other
  // would break the comparison with kUnchangedCarrier.
  static void MarkCarrier(Inqv7170Params::Values& v) {
    v.tipo_transp.Fill('#');
    v.cod_transp.Fill('#');
    v.tipo_nf_conhec.Fill('#');
    v.serie_nf_conhec.Fill('#');
    v.num_nf_conhec.Fill('#');
    v.cgc_transp.Fill('#');
    v.cpf_transp.Fill('#');
    v.ind_cgc_cpf_transp.Fill('#');
    v.nome_transp.Fill('#');
  }
  static std::string Carrier(const Inqv7170Params::Values& v) {
    return std::string(v.tipo_transp.View()) + std::string(v.cod_transp.View()) +
           std::string(v.tipo_nf_conhec.View()) + std::string(v.serie_nf_conhec.View()) +
           std::string(v.num_nf_conhec.View()) + std::string(v.cgc_transp.View()) +
           std::string(v.cpf_transp.View()) + std::string(v.ind_cgc_cpf_transp.View()) +
           std::string(v.nome_transp.View());
  }

  // The program writes its answers into v through these arguments, so the tests read v again
  // afterwards.
  void Call(Inqv7170Params::Values& v) {
    auto argv = v.Argv();
    inqv7170_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  CallSite inqv7170_{"PGMS\\INQ\\INQV7170.DLL"};
};

// The order of the two reads shows in the journal. A missing note gives "00370" and ends the work
// after one statement, with both headers still marked. A missing freight document gives "02078"
// after two statements, and by then the note header has been filled and stays so.
TEST_P(Inqv7170Test, InitializeReadsTheNoteThenTheFreightDocument) {
  struct Case {
    const char* nrm;
    const char* conhec;
    const char* message;
    std::string note;
    std::string carrier;
    std::vector<std::string> statements;
  } const cases[] = {
      {"0000005300",
       "CT000004512",
       "00000",
       kHeader5300,
       kCarrier,
       {test::NoteHeaderStatement("0000005300"),
        FreightHeaderStatement("0000005300", "CT000004512")}},
      {"0000005300",
       "CT000009999",
       "02078",
       kHeader5300,
       kUnchangedCarrier,
       {test::NoteHeaderStatement("0000005300"),
        FreightHeaderStatement("0000005300", "CT000009999")}},
      // The freight document of another note is not this note's.
      {"0000005301",
       "CT000004512",
       "02078",
       kHeader5301,
       kUnchangedCarrier,
       {test::NoteHeaderStatement("0000005301"),
        FreightHeaderStatement("0000005301", "CT000004512")}},
      {"0000009999",
       "CT000004512",
       "00370",
       kUnchangedHeader,
       kUnchangedCarrier,
       {test::NoteHeaderStatement("0000009999")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nrm) + " " + c.conhec);
    ClearJournal();
    auto v = Request("INICIALIZA", c.nrm, c.conhec);
    // Both headers are marked in each case, so a part the program did not reach reads as '#'.
    MarkNoteHeader(v);
    MarkCarrier(v);
    Call(v);
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
    EXPECT_EQ(NoteHeader(v), c.note);
    EXPECT_EQ(Carrier(v), c.carrier);
    EXPECT_EQ(JournaledStatements(), c.statements);
  }
}

// The clause has a fixed width of 30 bytes. " ORDER BY ANRFR_DATA_VENC" takes 25, and the last
// five hold either blanks or " DESC". For an unknown or blank code all 30 are blanks, and they
// stay in the statement, so the expected text must carry them too.
TEST_P(Inqv7170Test, LoadListsTheInstalmentsInTheOrderAsked) {
  struct Case {
    const char* ordenacao;
    std::string clause;
    std::vector<std::string> rows;
    bool ordered;
  } const cases[] = {
      {"1", " ORDER BY ANRFR_DATA_VENC     ", {kRowFeb, kRowMar, kRowApr}, true},
      {"2", " ORDER BY ANRFR_DATA_VENC DESC", {kRowApr, kRowMar, kRowFeb}, true},
      {"9", std::string(30, ' '), {kRowFeb, kRowMar, kRowApr}, false},
      {" ", std::string(30, ' '), {kRowFeb, kRowMar, kRowApr}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("ORDENACAO '") + c.ordenacao + "'");
    ClearJournal();
    auto v = Request("CARREGA-GRUPO", "0000005300", "CT000004512", c.ordenacao);
    Call(v);
    EXPECT_EQ(JournaledStatements(),
              std::vector<std::string>{test::InstalmentListStatement("CT000004512", c.clause)});
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    EXPECT_EQ(v.qtd_linhas.View(), "000000003");
    EXPECT_EQ(v.qtd_pagina.View(), "000000003");
    EXPECT_EQ(v.pos_pagina.View(), "000000003");
    // Sorting as text puts these rows in due date order only because day and year are the same in
    // all three: 25022026, 25032026, 25042026. Test rows with different days would sort by day
    // first.
    std::vector<std::string> page = PageText(v.pagina_consulta);
    // Without ORDER BY the rows come in the database's order.
    if (!c.ordered) std::sort(page.begin(), page.begin() + 3);
    std::vector<std::string> expected = c.rows;
    expected.resize(kPageRows, kEmptyRow);
    EXPECT_EQ(page, expected);
  }
}

// MONTA-GRUPO is called here with no load before it in the test, and the answer is still "00000"
// with zero counters. The mark set in the first row must be gone afterwards, which shows that the
// page is reset even when there is nothing to list.
TEST_P(Inqv7170Test, AFreightDocumentWithoutInstalmentsGivesAnEmptyPage) {
  auto v = Request("MONTA-GRUPO", "0000005300", "CT000009999");
  v.pagina_consulta.entries[0].marca_linha.Set("S");
  Call(v);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.qtd_linhas.View(), "000000000");
  EXPECT_EQ(v.qtd_pagina.View(), "000000000");
  EXPECT_EQ(v.pos_pagina.View(), "000000000");
  EXPECT_EQ(PageText(v.pagina_consulta), std::vector<std::string>(kPageRows, kEmptyRow));
}

TEST_P(Inqv7170Test, APageMoveFormatsFromTheCacheWithoutAStatement) {
  JournalStatements(false);
  for (int day = 1; day <= 25; ++day) {
    const std::string dd = test::TwoDigits(day);
    // SetUp gives this document number no instalments, so these 25 are the list. Day 7 is due on
    // 20260507 with value 07.5, which the page shows as "000000000750".
    Instalment("0000005300", "CT000000999", ("202605" + dd).c_str(), (dd + ".5").c_str(),
               ("PARCELA " + dd).c_str());
  }
  JournalStatements(true);
  auto v = Request("CARREGA-GRUPO", "0000005300", "CT000000999", "2");
  Call(v);
  // Stops the test here if the load went wrong, as the page move below counts on 25 rows.
  ASSERT_EQ(v.qtd_linhas.View(), "000000025");
  ClearJournal();
  const std::uint64_t formatted = InquiryRowsFormatted();
  // Only the code and the position change; note, document and ordering stay as they were for the
  // load.
  v.funcao_consulta.Set("MONTA-GRUPO");
  v.pos_pagina.SetScaled(25);
  Call(v);
  EXPECT_TRUE(JournaledStatements().empty());
  // Latest first, the load showed days 25 down to 4. The move brings in days 3, 2 and 1, and those
  // are the three rows formatted.
  EXPECT_EQ(InquiryRowsFormatted() - formatted, 3u);
  const auto page = PageText(v.pagina_consulta);
  for (int row = 1; row <= 22; ++row) {
    // Page row 1 is list row 4, day 25 - 4 + 1 = 22, and page row 22 is list row 25, day 1.
    const int day = 25 - (row + 3) + 1;  // latest first; list rows 4 to 25
    const std::string dd = test::TwoDigits(day);
    EXPECT_EQ(page[row - 1], Row((dd + "052026").c_str(), ("00000000" + dd + "50").c_str(),
                                 ("PARCELA " + dd).c_str()))
        << "page row " << row;
  }
}

FAB_INSTANTIATE_DB_TEST(Inqv7170Test);

}  // namespace
}  // namespace fab
