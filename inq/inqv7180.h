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

#include "frame/fields.h"
#include "frame/inquiry_list.h"
#include "frame/params.h"
#include "inq/receipt_note_header.h"

// One page row, one line of the note (237 characters).
struct Inqv7180Row {
  fab::Digits<3> linha_nrm;
  fab::Text<1> separador;
  fab::Text<16> cod_item;
  fab::Text<2> rev_item;
  fab::Text<1> tipo_oc;  // purchase order: kind, number, line, delivery
  fab::Text<10> num_oc;
  fab::Text<2> linha_oc;
  fab::Text<2> entrega;
  fab::Text<15> cod_aplicacao;
  fab::Text<10> num_rc;
  fab::Text<55> descricao;
  fab::Text<4> unid_medida;
  fab::Text<1> separador_2;
  fab::Digits<8> data_entrega;    // day, month, year
  fab::Digits<15, 3> quantidade;  // received or accepted, by IND-LISTA-1
  fab::Text<24> ref_fornec;
  fab::Text<1> situacao;
  fab::Digits<8> data_conf;  // day, month, year
  fab::Digits<15, 3> qtd_aceita;
  fab::Text<44> reserva;
};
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
