// INQV7180 ("PGMS\INQ\INQV7180.DLL"): the data service of the receipt-note
// lines window INQP7180. Reads the header of one receipt note and lists its
// lines, filtered by purchase-order link and status, in one of four orders.
//
// Unlike the other services it keeps its list statement open between calls,
// as its window expects: a load counts the lines, fetches the first page and
// leaves the statement open; a page further down fetches what it still
// needs; "FECHAR-STMT" drops the statement. A new load or "INICIALIZA" drops
// one left open first, and so does unloading the service.
#ifndef FABRICA_INQ_INQV7180_H_
#define FABRICA_INQ_INQV7180_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "frame/call/params.h"
#include "frame/window/inquiry_list.h"
#include "inq/receipt_note_header.h"

// One page row, one line of the note (237 characters; a declared record: a
// window's page of them is a table of typed rows). The purchase order is
// kind, number, line and delivery; dates are day, month, year; QUANTIDADE is
// the received or the accepted quantity, by IND-LISTA-1.
#define INQV7180_ROW(X)                            \
  X(linha_nrm, "LINHA-NRM", fab::Digits<3>)        \
  X(separador, "", fab::Text<1>)                   \
  X(cod_item, "COD-ITEM", fab::Text<16>)           \
  X(rev_item, "REV-ITEM", fab::Text<2>)            \
  X(tipo_oc, "TIPO-OC", fab::Text<1>)              \
  X(num_oc, "NUM-OC", fab::Text<10>)               \
  X(linha_oc, "LINHA-OC", fab::Text<2>)            \
  X(entrega, "ENTREGA", fab::Text<2>)              \
  X(cod_aplicacao, "COD-APLICACAO", fab::Text<15>) \
  X(num_rc, "NUM-RC", fab::Text<10>)               \
  X(descricao, "DESCRICAO", fab::Text<55>)         \
  X(unid_medida, "UNID-MEDIDA", fab::Text<4>)      \
  X(separador_2, "", fab::Text<1>)                 \
  X(data_entrega, "DATA-ENTREGA", fab::Digits<8>)  \
  X(quantidade, "QUANTIDADE", fab::Digits<15, 3>)  \
  X(ref_fornec, "REF-FORNEC", fab::Text<24>)       \
  X(situacao, "SITUACAO", fab::Text<1>)            \
  X(data_conf, "DATA-CONF", fab::Digits<8>)        \
  X(qtd_aceita, "QTD-ACEITA", fab::Digits<15, 3>)  \
  X(reserva, "", fab::Text<44>)
FAB_DECLARE_RECORD(Inqv7180Row, INQV7180_ROW);
static_assert(sizeof(Inqv7180Row) == 237);

#define INQV7180_PARAMETERS(X)                        \
  FAB_INQUIRY_FUNCTION_PARAMETER(X)                   \
  INQ_RECEIPT_NOTE_PARAMETERS(X)                      \
  X(num_conhec, "NUM-CONHEC", fab::Text<15>)          \
  X(filtro_situacao, "FILTRO-SITUACAO", fab::Text<1>) \
  X(filtro_oc, "FILTRO-OC", fab::Text<1>)             \
  X(ind_lista_2, "IND-LISTA-2", fab::Text<1>)         \
  X(ind_lista_1, "IND-LISTA-1", fab::Text<1>)         \
  X(ordem_lista, "ORDEM-LISTA", fab::Text<1>)         \
  FAB_INQUIRY_PAGE_PARAMETERS(X, Inqv7180Row)
FAB_DECLARE_PARAMETERS(Inqv7180Params, INQV7180_PARAMETERS);
static_assert(Inqv7180Params::kCount == 28);

// The function code that drops the statement kept open.
inline constexpr const char* kInqv7180Close = "FECHAR-STMT";

#endif  // FABRICA_INQ_INQV7180_H_
