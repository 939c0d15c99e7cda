// INQV7160 ("PGMS\INQ\INQV7160.DLL"): the data service of the freight
// documents inquiry. Reads the header of a receipt note and lists the freight
// documents registered for it, by issue date or by document number.
#ifndef FABRICA_INQ_INQV7160_H_
#define FABRICA_INQ_INQV7160_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"
#include "frame/window/inquiry_list.h"
#include "inq/receipt_note_header.h"

// One page row, one freight document.
struct Inqv7160Row {
  fab::Text<1> marca_linha;  // "S" in a row that holds a document
  fab::Text<11> conhecimento;
  fab::Text<1> tipo_trans;
  fab::Digits<5> cod_trans;
  fab::Text<1> separador;  // "-"
  fab::Text<20> nome_transp;
  fab::Digits<8> data_cad;  // the three dates day, month, year
  fab::Digits<8> data_emi;
  fab::Digits<8> data_che;
  fab::Digits<10> num_lanc;
  fab::Text<4> cod_fiscal;
  fab::Text<3> tipo_nf;
  fab::Text<10> num_nf;
  fab::Text<3> serie_nf;
};
static_assert(sizeof(Inqv7160Row) == 93);

#define INQV7160_PARAMETERS(X)            \
  FAB_INQUIRY_FUNCTION_PARAMETER(X)       \
  INQ_RECEIPT_NOTE_PARAMETERS(X)          \
  X(ordenacao, "ORDENACAO", fab::Text<1>) \
  FAB_INQUIRY_PAGE_PARAMETERS(X, Inqv7160Row)
FAB_DECLARE_PARAMETERS(Inqv7160Params, INQV7160_PARAMETERS);
static_assert(Inqv7160Params::kCount == 23);

#endif  // FABRICA_INQ_INQV7160_H_
