// DADOS-TELA of INQP7180, the receipt-note lines window: 5,707 characters
// shared with its screenset "PGMS\INQ\INQP7180". The copy of the received
// option (position 186) has no published name; it is OPCAO-TELA here, as in
// the other inquiry windows. PAGINA-CONSULTA holds INQV7180's page rows.
#ifndef FABRICA_INQ_INQP7180_TELA_H_
#define FABRICA_INQ_INQP7180_TELA_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "frame/window/inquiry_window.h"
#include "inq/inqv7180.h"
#include "inq/window_records.h"

// Describes the record as one list whose order is the layout. The program copies the received key
// into the note's fields, and the data service gets these together with the filters, the order and
// the page. TEXTO-TIPO, TEXTO-SITUACAO and TEXTO-ORDEM are parts of the title: a change of filter
// or order rewrites one of them, and TITULO-LISTA is then joined anew from all three.
#define INQP7180_TELA(X)                              \
  FAB_INQUIRY_WINDOW_HEAD(X)                          \
  INQ_ORDERED_LIST_CONTROL(X)                         \
  X(opcao_tela, "OPCAO-TELA", fab::Text<1>)           \
  X(texto_tipo, "TEXTO-TIPO", fab::Text<8>)           \
  X(texto_situacao, "TEXTO-SITUACAO", fab::Text<13>)  \
  X(texto_ordem, "TEXTO-ORDEM", fab::Text<42>)        \
  X(titulo_lista, "TITULO-LISTA", fab::Text<100>)     \
  X(filtro_oc, "FILTRO-OC", fab::Text<1>)             \
  X(filtro_situacao, "FILTRO-SITUACAO", fab::Text<1>) \
  X(ind_lista_1, "IND-LISTA-1", fab::Text<1>)         \
  X(ind_lista_2, "IND-LISTA-2", fab::Text<1>)         \
  X(tela_354, "", fab::Text<10>)                      \
  FAB_INQUIRY_PAGE_COUNTERS(X)                        \
  X(linha_selec, "LINHA-SELEC", fab::Digits<2>)       \
  X(num_nrm, "NUM-NRM", fab::Digits<10>)              \
  X(cab_nrm_1, "CAB-NRM-1", fab::Text<1>)             \
  X(cab_nrm_2, "CAB-NRM-2", fab::Digits<5>)           \
  X(cab_nrm_3, "CAB-NRM-3", fab::Text<3>)             \
  X(cab_nrm_4, "CAB-NRM-4", fab::Text<3>)             \
  X(cab_nrm_5, "CAB-NRM-5", fab::Text<10>)            \
  X(tela_425, "", fab::Text<7>)                       \
  X(cab_nrm_6, "CAB-NRM-6", fab::Digits<15>)          \
  X(cab_nrm_7, "CAB-NRM-7", fab::Digits<11>)          \
  X(cab_nrm_8, "CAB-NRM-8", fab::Text<1>)             \
  X(cab_nrm_9, "CAB-NRM-9", fab::Text<20>)            \
  X(cab_nrm_10, "CAB-NRM-10", fab::Text<15>)          \
  X(pagina_consulta, "PAGINA-CONSULTA", fab::Table<Inqv7180Row, 22>)
FAB_DECLARE_RECORD(Inqp7180Tela, INQP7180_TELA);

static_assert(sizeof(Inqp7180Tela) == 5707);
static_assert(Inqp7180Tela::PositionOf("IND-FIM") == 141);
static_assert(Inqp7180Tela::PositionOf("EVENTO-TELA") == 145);
static_assert(Inqp7180Tela::PositionOf("COD-MENSAGEM") == 168);
static_assert(Inqp7180Tela::PositionOf("OPCAO-TELA") == 186);
static_assert(Inqp7180Tela::PositionOf("TEXTO-TIPO") == 187);
// "confirmadas, " fills the 13 characters exactly and so carries no NUL; the title then takes the
// whole part. "abertas, " is shorter and is ended by a NUL, which keeps its padding out of the
// title.
static_assert(Inqp7180Tela::PositionOf("TEXTO-SITUACAO") == 195);
static_assert(Inqp7180Tela::PositionOf("TEXTO-ORDEM") == 208);
// The longest title is 6 + 8 + 13 + 42 = 69 characters; the order part counts in full, as its
// padding is spaces.
static_assert(Inqp7180Tela::PositionOf("TITULO-LISTA") == 250);
static_assert(Inqp7180Tela::PositionOf("FILTRO-OC") == 350);
static_assert(Inqp7180Tela::PositionOf("POS-PAGINA") == 364);
static_assert(Inqp7180Tela::PositionOf("LINHA-SELEC") == 391);
static_assert(Inqp7180Tela::PositionOf("NUM-NRM") == 393);
static_assert(Inqp7180Tela::PositionOf("CAB-NRM-6") == 432);
static_assert(Inqp7180Tela::PositionOf("CAB-NRM-10") == 479);
// 5,707 - 493 = 5,214 characters are left for the page, or 22 rows of 237. The program's key table
// reads row characters up to 169.
static_assert(Inqp7180Tela::PositionOf("PAGINA-CONSULTA") == 494);

#endif  // FABRICA_INQ_INQP7180_TELA_H_
