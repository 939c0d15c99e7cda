// TSTLISTA ("PGMS\TST\TSTLISTA"), a data service for the tests of the inquiry
// list protocol: it lists the fixture table TSTALIST, whose rows the test
// writes, in number order.
//   INICIALIZA: TITULO gets the text of row number CHAVE; "00370" without it.
//   The list: "SELECT TLIST_NUMERO,TLIST_TEXTO,TLIST_VALOR FROM TSTALIST
//   ORDER BY 1"; a TLIST_TEXTO longer than 20 characters makes the fetch of
//   its row fail (the value would be cut).
// NULs of fetched rows are replaced by spaces.
#ifndef FABRICA_TESTS_MODULES_TSTLISTA_H_
#define FABRICA_TESTS_MODULES_TSTLISTA_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"
#include "frame/window/inquiry_list.h"

struct TstlistaRow {
  fab::Text<1> marca;  // "S" in a filled row
  fab::Digits<9> numero;
  fab::Text<20> texto;
  fab::Digits<5> valor;
};

#define TSTLISTA_PARAMETERS(X)       \
  FAB_INQUIRY_FUNCTION_PARAMETER(X)  \
  X(chave, "CHAVE", fab::Digits<9>)  \
  X(titulo, "TITULO", fab::Text<20>) \
  FAB_INQUIRY_PAGE_PARAMETERS(X, TstlistaRow)
FAB_DECLARE_PARAMETERS(TstlistaParams, TSTLISTA_PARAMETERS);

inline constexpr const char* kTstlistaFixture =
    "CREATE TABLE TSTALIST (TLIST_NUMERO INTEGER NOT NULL PRIMARY KEY, TLIST_TEXTO VARCHAR(40), "
    "TLIST_VALOR BIGINT)";

#endif  // FABRICA_TESTS_MODULES_TSTLISTA_H_
