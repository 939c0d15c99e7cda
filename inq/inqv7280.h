// INQV7280 ("PGMS\INQ\INQV7280.DLL"): the data service of the receipt-note
// transfers inquiry. Reads the header of one receipt note and lists the stock
// transfers made from its lines (all lines, or one), in date and time order.
#ifndef FABRICA_INQ_INQV7280_H_
#define FABRICA_INQ_INQV7280_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "frame/call/params.h"
#include "frame/window/inquiry_list.h"
#include "inq/receipt_note_header.h"

// One page row, one transfer (a declared record: a window's page of them is
// a table of typed rows). DATA is day, month, year.
#define INQV7280_ROW(X)                        \
  X(linha_nrm, "LINHA-NRM", fab::Digits<3>)    \
  X(cod_item, "COD-ITEM", fab::Text<16>)       \
  X(unid_medida, "UNID-MEDIDA", fab::Text<4>)  \
  X(procedencia, "PROCEDENCIA", fab::Text<1>)  \
  X(descricao, "DESCRICAO", fab::Text<55>)     \
  X(documento, "DOCUMENTO", fab::Text<5>)      \
  X(num_docum, "NUM-DOCUM", fab::Text<10>)     \
  X(localizacao, "LOCALIZACAO", fab::Text<10>) \
  X(lote, "LOTE", fab::Text<15>)               \
  X(data, "DATA", fab::Digits<8>)              \
  X(qtd_estoque, "QTD-ESTOQUE", fab::Digits<11, 3>)
FAB_DECLARE_RECORD(Inqv7280Row, INQV7280_ROW);
static_assert(sizeof(Inqv7280Row) == 138);

#define INQV7280_PARAMETERS(X)              \
  FAB_INQUIRY_FUNCTION_PARAMETER(X)         \
  INQ_RECEIPT_NOTE_PARAMETERS(X)            \
  X(linha_nrm, "LINHA-NRM", fab::Digits<3>) \
  FAB_INQUIRY_PAGE_PARAMETERS(X, Inqv7280Row)
FAB_DECLARE_PARAMETERS(Inqv7280Params, INQV7280_PARAMETERS);
static_assert(Inqv7280Params::kCount == 23);

#endif  // FABRICA_INQ_INQV7280_H_
