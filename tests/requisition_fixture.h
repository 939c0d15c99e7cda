// The purchase requisitions that the tests of INQV7110 and of its window
// INQP7110 share: 0000000812 and 0000000815 of "01"/"SP01", one of another
// unit, and their items.
#ifndef FABRICA_TESTS_REQUISITION_FIXTURE_H_
#define FABRICA_TESTS_REQUISITION_FIXTURE_H_

#include <string>

#include "tests/receipt_note_fixture.h"

namespace fab::test {

// Seeds two tables through SQL before each test and holds the text a test expects back. SetUp
// empties both tables, stores the items and then the requisitions through the Requisition helper.
// Shown812 and Shown815 spell out the same data by hand in display form, so a value changed in
// SetUp must be changed there too.
class RequisitionTest : public DbTest {
 protected:
  // A skip or failure in the base SetUp does not stop this one by itself, hence the early return
  // before any SQL. Statement journalling is still off at the end, so a test that compares
  // statements has to turn it on.
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    JournalStatements(false);
    Exec("DELETE FROM SUPAREQC");
    Exec("DELETE FROM ENGAITCD");
    Exec("INSERT INTO ENGAITCD VALUES (" + Lit("MP-3000", 16) +
         ", 'BARRA ACO SAE 1045 D=50MM', 'KG  ', '01')");
    Exec("INSERT INTO ENGAITCD VALUES (" + Lit("PE-4000", 16) + ", " +
         Lit("TAMPA TRASEIRA FUNDIDA", 55) + ", 'PC  ', '01')");
    Requisition("SP01", "0000000812", "01", "MP-3000", "01", "CO", "N", "20260105", "20260128",
                "2500", "REPOSICAO DE ESTOQUE", "ESTOQUE", "MR", "CARLOS PEREIRA", "3100",
                "GERCOMPR", "ALMOXARIFADO", "MP", "ANA SOUZA");
    Requisition("SP01", "0000000815", "02", "PE-4000", "02", "CO", "S", "20260112", "20260128",
                "40.125", "COBERTURA DO PEDIDO 4711", "PEDIDO-4711", "VD", "MARCIA LIMA", "2200",
                "GERCOMPR", "PLANEJAMENTO", "FU", "JOAO NUNES");
    // Same number as the first SP01 requisition but different item, status and quantity, so a read
    // that ignores the unit shows up.
    Requisition("RJ01", "0000000812", "01", "PE-4000", "01", "AB", "N", "20260101", "20260101", "1",
                "", "", "", "", "", "", "", "", "");
  }

  // The INSERT names no columns, so the values must follow the table's order. Arguments not passed
  // through Lit go in as given: codes and dates need their full width, quoted text no apostrophe,
  // and quantidade must be a valid SQL number.
  void Requisition(const char* unit, const char* num, const char* tipo, const char* item,
                   const char* rev, const char* situacao, const char* urgente, const char* emissao,
                   const char* necess, const char* quantidade, const char* observacao,
                   const char* aplicacao, const char* origem, const char* requisitante,
                   const char* centro, const char* aprovador, const char* departamento,
                   const char* grupo, const char* comprador) {
    // Observation and requester are written shorter than their columns.
    Exec("INSERT INTO SUPAREQC VALUES ('01', " + Lit(unit, 8) + ", '" + num + "', '" + tipo +
         "', " + Lit(item, 16) + ", '" + rev + "', '" + situacao + "', '" + urgente + "', '" +
         emissao + "', '" + necess + "', " + quantidade + ", '" + observacao + "', " +
         Lit(aplicacao, 15) + ", " + Lit(origem, 2) + ", '" + requisitante + "', " +
         Lit(centro, 4) + ", " + Lit(aprovador, 8) + ", " + Lit(departamento, 20) + ", " +
         Lit(grupo, 2) + ", " + Lit(comprador, 20) + ")");
  }

  // The requisition fields of 0000000812 and 0000000815 back to back, in the
  // order of the window's record from CAB-RC-1 to CAB-RC-16.
  static std::string Shown812() {
    // Unit of measure and description come from the item row. Dates turn from 20260105 to
    // 05012026, and quantity 2500 becomes eleven digits with three implied decimals, 00002500000.
    return "01" + Pad("MP-3000", 16) + "KG  " + "N" + "CO" + Pad("BARRA ACO SAE 1045 D=50MM", 55) +
           "01" + "3100" + "05012026" + "28012026" + Pad("ESTOQUE", 15) + "MR" +
           Pad("CARLOS PEREIRA", 20) + "00002500000" + Pad("REPOSICAO DE ESTOQUE", 40) +
           "GERCOMPR" + Pad("ALMOXARIFADO", 20) + "MP" + Pad("ANA SOUZA", 20);
  }
  static std::string Shown815() {
    // The fractional quantity checks the scaling: 40.125 gives 00000040125.
    return "02" + Pad("PE-4000", 16) + "PC  " + "S" + "CO" + Pad("TAMPA TRASEIRA FUNDIDA", 55) +
           "02" + "2200" + "12012026" + "28012026" + Pad("PEDIDO-4711", 15) + "VD" +
           Pad("MARCIA LIMA", 20) + "00000040125" + Pad("COBERTURA DO PEDIDO 4711", 40) +
           "GERCOMPR" + Pad("PLANEJAMENTO", 20) + "FU" + Pad("JOAO NUNES", 20);
  }
};

}  // namespace fab::test

#endif  // FABRICA_TESTS_REQUISITION_FIXTURE_H_
