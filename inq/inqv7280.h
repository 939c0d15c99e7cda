// INQV7280 ("PGMS\INQ\INQV7280.DLL"): the data service of the receipt-note
// transfers inquiry. Reads the header of one receipt note and lists the stock
// transfers made from its lines (all lines, or one), in date and time order.
#ifndef FABRICA_INQ_INQV7280_H_
#define FABRICA_INQ_INQV7280_H_

#include "frame/fields.h"
#include "frame/inquiry_list.h"
#include "frame/params.h"
#include "inq/receipt_note_header.h"

// One page row, one transfer.
struct Inqv7280Row {
  fab::Digits<3> linha_nrm;
  fab::Text<16> cod_item;
  fab::Text<4> unid_medida;
  fab::Text<1> procedencia;
  fab::Text<55> descricao;
  fab::Text<5> documento;
  fab::Text<10> num_docum;
  fab::Text<10> localizacao;
  fab::Text<15> lote;
  fab::Digits<8> data;  // day, month, year
  fab::Digits<11, 3> qtd_estoque;
};
static_assert(sizeof(Inqv7280Row) == 138);

#define INQV7280_PARAMETERS(X)              \
  FAB_INQUIRY_FUNCTION_PARAMETER(X)         \
  INQ_RECEIPT_NOTE_PARAMETERS(X)            \
  X(linha_nrm, "LINHA-NRM", fab::Digits<3>) \
  FAB_INQUIRY_PAGE_PARAMETERS(X, Inqv7280Row)
FAB_DECLARE_PARAMETERS(Inqv7280Params, INQV7280_PARAMETERS);
static_assert(Inqv7280Params::kCount == 23);

#endif  // FABRICA_INQ_INQV7280_H_
