// The lines of receipt note 0000005300 that the tests of INQV7180 and of its
// window INQP7180 share, and the page row of each as the service formats it.
#ifndef FABRICA_TESTS_RECEIPT_LINES_FIXTURE_H_
#define FABRICA_TESTS_RECEIPT_LINES_FIXTURE_H_

#include <string>

#include "tests/receipt_note_fixture.h"

namespace fab::test {

// One line of ADMANRMI, values as the test writes them (padded here).
struct NoteLine {
  const char* unit;
  const char* nrm;
  const char* line;
  const char* item;
  const char* rev;
  const char* tipo_oc;
  const char* num_oc;
  const char* linha_oc;
  const char* entrega;
  const char* aplicacao;
  const char* num_rc;
  const char* data_entrega;
  const char* ref_fornec;
  const char* situacao;
  const char* data_conf;
  const char* recebida;
  const char* aceita;
};

// Note 0000005300: two confirmed lines and two open, three on purchase order
// 0000004711 and one without an order; a line of the same note number in
// another unit; the items' descriptions (shorter than their column).
class ReceiptLinesTest : public ReceiptNoteTest {
 protected:
  void SetUp() override {
    ReceiptNoteTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    JournalStatements(false);
    Exec("DELETE FROM ADMANRMI");
    Exec("INSERT INTO ENGAITCD VALUES (" + Lit("MP-3000", 16) +
         ", 'BARRA ACO SAE 1045 D=50MM', 'KG  ', '01')");
    Exec("INSERT INTO ENGAITCD VALUES (" + Lit("PE-4000", 16) +
         ", 'TAMPA TRASEIRA FUNDIDA', 'PC  ', '01')");
    Exec("INSERT INTO ENGAITCD VALUES (" + Lit("O'RING-50", 16) +
         ", 'ANEL O''RING NITRILICA 50MM', 'PC  ', '01')");
    for (const NoteLine& line : kLines) Insert(line);
    Insert({"RJ01", "0000005300", "001", "MP-3000", "01", "N", "0000009999", "01", "01", "ESTOQUE",
            "", "20260101", "", "C", "20260101", "1", "1"});
    Exec(
        "INSERT INTO ADMANRFE (ANRFE_EMPRESA, ANRFE_UNIDADE, ANRFE_NUM_NRM, ANRFE_CONHECIMENTO) "
        "VALUES ('01', 'SP01    ', '0000005300', 'CT000004512')");
    Exec(
        "INSERT INTO ADMANRFE (ANRFE_EMPRESA, ANRFE_UNIDADE, ANRFE_NUM_NRM, ANRFE_CONHECIMENTO) "
        "VALUES ('01', 'SP01    ', '0000005300', 'CT000000877')");
    JournalStatements(true);
    ClearJournal();
  }

  void Insert(const NoteLine& l) {
    Exec(
        "INSERT INTO ADMANRMI (ANRMI_EMPRESA, ANRMI_UNIDADE, ANRMI_NUM_NRM, ANRMI_LINHA_NRM, "
        "ANRMI_COD_ITEM, ANRMI_REV_ITEM, ANRMI_TIPO_OC, ANRMI_NUM_OC, ANRMI_LINHA_OC, "
        "ANRMI_ENTREGA, ANRMI_APLICACAO, ANRMI_NUM_RC, ANRMI_DATA_ENTREGA, ANRMI_REF_FORNEC, "
        "ANRMI_SITUACAO, ANRMI_DATA_CONF, ANRMI_QTD_RECEBIDA, ANRMI_QTD_ACEITA) VALUES ('01', " +
        Lit(l.unit, 8) + ", '" + l.nrm + "', '" + l.line + "', " + Lit(l.item, 16) + ", " +
        Lit(l.rev, 2) + ", " + Lit(l.tipo_oc, 1) + ", " + Lit(l.num_oc, 10) + ", " +
        Lit(l.linha_oc, 2) + ", " + Lit(l.entrega, 2) + ", " + Lit(l.aplicacao, 15) + ", " +
        Lit(l.num_rc, 10) + ", '" + l.data_entrega + "', " + Lit(l.ref_fornec, 24) + ", '" +
        l.situacao + "', '" + l.data_conf + "', " + l.recebida + ", " + l.aceita + ")");
  }

  // Lines 001 to 004 of note 0000005300 in "01"/"SP01".
  static constexpr NoteLine kLines[] = {
      {"SP01", "0000005300", "001", "MP-3000", "01", "N", "0000004711", "01", "01", "ESTOQUE",
       "0000000812", "20260128", "SAE1045-50 BARRA 6M", "C", "20260129", "2000", "2000"},
      {"SP01", "0000005300", "002", "PE-4000", "02", "N", "0000004711", "02", "01", "ALMOX-CENTRAL",
       "0000000815", "20260128", "TAMPA TR FUND", "C", "20260129", "40", "38"},
      {"SP01", "0000005300", "003", "O'RING-50", "01", "", "", "", "", "MANUTENCAO", "", "00000000",
       "NBR50", "A", "00000000", "250", "0"},
      {"SP01", "0000005300", "004", "MP-3000", "01", "N", "0000004711", "01", "02", "ESTOQUE",
       "0000000812", "20260215", "SAE1045-50 BARRA 6M", "A", "00000000", "500.5", "0"},
  };

  // The page row of line n (1 to 4) of kLines; `accepted` shows the accepted
  // quantity where the received one goes (IND-LISTA-1 "A").
  static std::string LineRow(int n, bool accepted = false) {
    static const char* const kDescriptions[] = {
        "BARRA ACO SAE 1045 D=50MM", "TAMPA TRASEIRA FUNDIDA", "ANEL O'RING NITRILICA 50MM",
        "BARRA ACO SAE 1045 D=50MM"};
    static const char* const kUnits[] = {"KG", "PC", "PC", "KG"};
    static const char* const kReceived[] = {"000000002000000", "000000000040000", "000000000250000",
                                            "000000000500500"};
    static const char* const kAccepted[] = {"000000002000000", "000000000038000", "000000000000000",
                                            "000000000000000"};
    const NoteLine& l = kLines[n - 1];
    auto dmy = [](const std::string& ymd) {
      return ymd.substr(6, 2) + ymd.substr(4, 2) + ymd.substr(0, 4);
    };
    return std::string(l.line) + " " + Pad(l.item, 16) + Pad(l.rev, 2) + Pad(l.tipo_oc, 1) +
           Pad(l.num_oc, 10) + Pad(l.linha_oc, 2) + Pad(l.entrega, 2) + Pad(l.aplicacao, 15) +
           Pad(l.num_rc, 10) + Pad(kDescriptions[n - 1], 55) + Pad(kUnits[n - 1], 4) + " " +
           dmy(l.data_entrega) + (accepted ? kAccepted : kReceived)[n - 1] + Pad(l.ref_fornec, 24) +
           l.situacao + dmy(l.data_conf) + kAccepted[n - 1] + std::string(44, ' ');
  }

  // A page row the list did not reach.
  static std::string EmptyLineRow() {
    return "000" + std::string(119, ' ') + std::string(23, '0') + std::string(25, ' ') +
           std::string(23, '0') + std::string(44, ' ');
  }
};

}  // namespace fab::test

#endif  // FABRICA_TESTS_RECEIPT_LINES_FIXTURE_H_
