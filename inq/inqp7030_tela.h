// DADOS-TELA of INQP7030, the stock-lot inquiry window: 3,112 characters
// shared with its screenset "PGMS\INQ\INQP7030".
#ifndef FABRICA_INQ_INQP7030_TELA_H_
#define FABRICA_INQ_INQP7030_TELA_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "frame/window/inquiry_window.h"
#include "inq/inqv7030.h"
#include "inq/window_records.h"

// Declares the record as one X-macro list, in which each entry gives a member, its external name
// and its width. The order of the entries is the layout: two shared macros open it, the window's
// own fields and the page counters follow, and 22 rows of Inqv7030Row close it. PositionOf finds a
// field by its external name, and the assertions pin the resulting positions, counted from 1.
#define INQP7030_TELA(X)                           \
  FAB_INQUIRY_WINDOW_HEAD(X)                       \
  INQ_ORDERED_LIST_CONTROL(X)                      \
  X(marca_auto, "MARCA-AUTO", fab::Text<1>)        \
  X(texto_filtro, "TEXTO-FILTRO", fab::Text<19>)   \
  X(texto_ordem, "TEXTO-ORDEM", fab::Text<43>)     \
  X(titulo_lista, "TITULO-LISTA", fab::Text<100>)  \
  X(filtro_lote, "FILTRO-LOTE", fab::Text<1>)      \
  FAB_INQUIRY_PAGE_COUNTERS(X)                     \
  X(linha_selec, "LINHA-SELEC", fab::Digits<2>)    \
  X(localizacao, "LOCALIZACAO", fab::Text<10>)     \
  X(texto_local_1, "TEXTO-LOCAL-1", fab::Text<20>) \
  X(texto_local_2, "TEXTO-LOCAL-2", fab::Text<20>) \
  X(pagina_consulta, "PAGINA-CONSULTA", fab::Table<Inqv7030Row, 22>)
FAB_DECLARE_RECORD(Inqp7030Tela, INQP7030_TELA);

// The page starts at 429, so 428 characters precede it and 3,112 - 428 = 2,684 remain: 22 rows of
// 122. A changed row width is caught here, since it moves no field position.
static_assert(sizeof(Inqp7030Tela) == 3112);
static_assert(Inqp7030Tela::PositionOf("IND-FIM") == 141);
static_assert(Inqp7030Tela::PositionOf("ORDEM-LISTA") == 142);
static_assert(Inqp7030Tela::PositionOf("ACAO-TELA") == 143);
static_assert(Inqp7030Tela::PositionOf("EVENTO-TELA") == 145);
static_assert(Inqp7030Tela::PositionOf("COD-MENSAGEM") == 168);
static_assert(Inqp7030Tela::PositionOf("MARCA-AUTO") == 186);
static_assert(Inqp7030Tela::PositionOf("TEXTO-FILTRO") == 187);
static_assert(Inqp7030Tela::PositionOf("TEXTO-ORDEM") == 206);
static_assert(Inqp7030Tela::PositionOf("TITULO-LISTA") == 249);
static_assert(Inqp7030Tela::PositionOf("FILTRO-LOTE") == 349);
static_assert(Inqp7030Tela::PositionOf("POS-PAGINA") == 350);
static_assert(Inqp7030Tela::PositionOf("LINHA-SELEC") == 377);
static_assert(Inqp7030Tela::PositionOf("LOCALIZACAO") == 379);
static_assert(Inqp7030Tela::PositionOf("TEXTO-LOCAL-2") == 409);
static_assert(Inqp7030Tela::PositionOf("PAGINA-CONSULTA") == 429);

#endif  // FABRICA_INQ_INQP7030_TELA_H_
