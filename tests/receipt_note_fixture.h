// What the tests of the receipt-note inquiry services share: the notes with
// their suppliers and carriers, the header read every one of them sends, and
// page rows as text.
#ifndef FABRICA_TESTS_RECEIPT_NOTE_FIXTURE_H_
#define FABRICA_TESTS_RECEIPT_NOTE_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "frame/base/fields.h"
#include "frame/db/statement_cycle.h"
#include "tests/support/test_db.h"

namespace fab::test {

// s left-aligned in n characters.
inline std::string Pad(std::string_view s, std::size_t n) {
  std::string out(s);
  out.resize(n, ' ');
  return out;
}

// n (0 to 99) as two digits.
inline std::string TwoDigits(int n) {
  return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// Every row of a page, as text.
template <class Page>
std::vector<std::string> PageText(const Page& page) {
  std::vector<std::string> rows;
  for (const auto& row : page.entries)
    rows.emplace_back(reinterpret_cast<const char*>(&row), sizeof row);
  return rows;
}

// The statement of the note header read, for note `nrm` of "01"/"SP01".
inline std::string NoteHeaderStatement(std::string_view nrm) {
  return "SELECT ANRMC_TIPO,ANRMC_FORNECEDOR,ANRMC_TIPO_NF,ANRMC_SERIE_NF,ANRMC_NUM_NF,AEMPR_CGC,"
         "AEMPR_CPF,AEMPR_CGC_CPF,AEMPR_NOME_ABREV FROM ADMANRMC,SUPAEMPR WHERE ANRMC_EMPRESA = "
         "'01' AND ANRMC_UNIDADE = 'SP01    ' AND ANRMC_NUM_NRM = '" +
         std::string(nrm) + "' AND AEMPR_TIPO = ANRMC_TIPO AND AEMPR_CODIGO = ANRMC_FORNECEDOR";
}

// The statement of the transfer list of INQV7280 for "01"/"SP01"; `condition`
// is the note number and, when one line is asked for, its line condition.
inline std::string TransferListStatement(std::string_view condition) {
  return "SELECT ANRTR_LINHA_NRM,ANRTR_COD_ITEM,ANRTR_DOCUMENTO,ANRTR_NUM_DOCUM,ANRTR_LOCALIZACAO,"
         "ANRTR_LOTE,ANRTR_DATA,ANRTR_HORA,ANRTR_QTD_ESTOQUE,AITCD_DESCRICAO,AITCD_UNID_MEDIDA,"
         "AITDT_PROCEDENCIA FROM ADMANRTR,ENGAITDT,ENGAITCD WHERE ANRTR_EMPRESA = '01' AND "
         "ANRTR_UNIDADE = 'SP01    ' AND ANRTR_NUM_NRM = " +
         std::string(condition) +
         " AND AITDT_EMPRESA = ANRTR_EMPRESA AND AITDT_UNIDADE = ANRTR_UNIDADE AND AITDT_COD_ITEM "
         "= "
         "ANRTR_COD_ITEM AND AITCD_COD_ITEM = AITDT_COD_ITEM ORDER BY ANRTR_DATA,ANRTR_HORA";
}

// The statement of the instalment list of INQV7170 for note 0000005300 of
// "01"/"SP01", freight document `conhec`, ending with `ordering`.
inline std::string InstalmentListStatement(std::string_view conhec, std::string_view ordering) {
  return "SELECT ANRFR_DATA_VENC,ANRFR_MOEDA,ANRFR_VALOR,ANRFR_BOLETO FROM ADMANRFR WHERE "
         "ANRFR_EMPRESA = '01' AND ANRFR_UNIDADE = 'SP01    ' AND ANRFR_NUM_NRM = "
         "'0000005300' AND ANRFR_CONHECIMENTO = '" +
         std::string(conhec) + "' " + std::string(ordering);
}

// Notes 0000005300 (supplier with a company tax number) and 0000005301
// (supplier with a personal one) of "01"/"SP01", note 0000005300 of another
// unit, and two carriers. The tables the services read start empty.
class ReceiptNoteTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    for (const char* table : {"ADMANRMC", "SUPAEMPR", "ADMANRTR", "ADMANRFE", "ADMANRFR",
                              "ENGAITCD", "ENGAITDT", "GRLASCRT"})
      Exec(std::string("DELETE FROM ") + table);
    Exec(
        "INSERT INTO SUPAEMPR VALUES ('F', '00120', '612345670001890', '00000000000', 'J', "
        "'ACOS PAULISTA       ')");
    Exec(
        "INSERT INTO SUPAEMPR VALUES ('F', '00121', '000000000000000', '12345678909', 'F', "
        "'JOSE DA SILVA ME    ')");
    Exec(
        "INSERT INTO SUPAEMPR VALUES ('T', '00310', '455667780001120', '00000000000', 'J', "
        "'TRANSP RODOSUL      ')");
    Exec(
        "INSERT INTO SUPAEMPR VALUES ('T', '00311', '334455660001990', '00000000000', 'J', "
        "'EXPRESSO CAMPINAS   ')");
    Exec(
        "INSERT INTO ADMANRMC VALUES ('01', 'SP01    ', '0000005300', 'F', '00120', 'NFE', "
        "'001', '0000045210')");
    Exec(
        "INSERT INTO ADMANRMC VALUES ('01', 'SP01    ', '0000005301', 'F', '00121', 'NF ', "
        "'2  ', '0000000318')");
    Exec(
        "INSERT INTO ADMANRMC VALUES ('01', 'RJ01    ', '0000005300', 'F', '00121', 'NF ', "
        "'9  ', '0000000999')");
    JournalStatements(true);
    ClearJournal();
  }
  void TearDown() override { JournalStatements(false); }

  // Fields 3 to 11 (the note header) set to '#', so what a call leaves shows.
  template <class Values>
  static void MarkNoteHeader(Values& v) {
    v.tipo_fornec.Fill('#');
    v.cod_fornec.Fill('#');
    v.tipo_nf.Fill('#');
    v.serie_nf.Fill('#');
    v.num_nf.Fill('#');
    v.cgc_fornec.Fill('#');
    v.cpf_fornec.Fill('#');
    v.ind_cgc_cpf.Fill('#');
    v.nome_fornec.Fill('#');
  }

  // The nine header fields back to back.
  template <class Values>
  static std::string NoteHeader(const Values& v) {
    return std::string(v.tipo_fornec.View()) + std::string(v.cod_fornec.View()) +
           std::string(v.tipo_nf.View()) + std::string(v.serie_nf.View()) +
           std::string(v.num_nf.View()) + std::string(v.cgc_fornec.View()) +
           std::string(v.cpf_fornec.View()) + std::string(v.ind_cgc_cpf.View()) +
           std::string(v.nome_fornec.View());
  }

  static constexpr const char* kHeader5300 =
      "F00120NFE0010000045210612345670001890"
      "00000000000"
      "JACOS PAULISTA       ";
  static constexpr const char* kHeader5301 =
      "F00121NF 2  0000000318000000000000000"
      "12345678909"
      "FJOSE DA SILVA ME    ";
  static inline const std::string kUnchangedHeader = std::string(69, '#');
};

}  // namespace fab::test

#endif  // FABRICA_TESTS_RECEIPT_NOTE_FIXTURE_H_
