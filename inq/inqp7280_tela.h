// DADOS-TELA of INQP7280, the receipt-note transfers window: 3,475
// characters shared with its screenset "PGMS\INQ\INQP7280".
#ifndef FABRICA_INQ_INQP7280_TELA_H_
#define FABRICA_INQ_INQP7280_TELA_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "frame/window/inquiry_window.h"
#include "inq/inqv7280.h"
#include "inq/window_records.h"

// Entry order is the storage layout, so moving or resizing one entry shifts every later field
// under the screenset. Entries with an empty name hold the gaps between named fields: EVENTO-TELA
// starts at 134 and takes 18 characters, so tela_152 covers 152 to 156 and COD-MENSAGEM starts at
// 157.
#define INQP7280_TELA(X)                            \
  FAB_INQUIRY_WINDOW_HEAD(X)                        \
  X(ind_fim, "IND-FIM", fab::Text<1>)               \
  X(tela_132, "", fab::Text<1>)                     \
  X(acao_tela, "ACAO-TELA", fab::Text<1>)           \
  X(evento_tela, "EVENTO-TELA", fab::Text<18>)      \
  X(tela_152, "", fab::Text<5>)                     \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  X(tela_162, "", fab::Text<14>)                    \
  X(opcao_tela, "OPCAO-TELA", fab::Text<1>)         \
  X(tela_177, "", fab::Text<145>)                   \
  FAB_INQUIRY_PAGE_COUNTERS(X)                      \
  X(linha_selec, "LINHA-SELEC", fab::Digits<2>)     \
  INQ_RECEIPT_NOTE_FIELDS(X)                        \
  X(linha_nrm, "LINHA-NRM", fab::Digits<3>)         \
  X(pagina_consulta, "PAGINA-CONSULTA", fab::Table<Inqv7280Row, 22>)
FAB_DECLARE_RECORD(Inqp7280Tela, INQP7280_TELA);

// The table starts at position 440, so 439 characters precede it; 22 rows of 138 characters add
// 3,036, which gives 3,475. A change in the size of Inqv7280Row breaks this sum.
static_assert(sizeof(Inqp7280Tela) == 3475);
// Positions count from 1. The checks on the fields of the shared head stop the build if that macro
// changes length.
static_assert(Inqp7280Tela::PositionOf("TEXTO-MENSAGEM") == 3);
static_assert(Inqp7280Tela::PositionOf("NUM-AVISO") == 65);
static_assert(Inqp7280Tela::PositionOf("TEXTO-AVISO") == 69);
static_assert(Inqp7280Tela::PositionOf("IND-FIM") == 131);
static_assert(Inqp7280Tela::PositionOf("ACAO-TELA") == 133);
static_assert(Inqp7280Tela::PositionOf("EVENTO-TELA") == 134);
static_assert(Inqp7280Tela::PositionOf("COD-MENSAGEM") == 157);
static_assert(Inqp7280Tela::PositionOf("OPCAO-TELA") == 176);
// The filler tela_177 runs from 177 for 145 characters, which puts the page counters at 322, 331
// and 340, nine characters each.
static_assert(Inqp7280Tela::PositionOf("POS-PAGINA") == 322);
static_assert(Inqp7280Tela::PositionOf("QTD-PAGINA") == 331);
static_assert(Inqp7280Tela::PositionOf("QTD-LINHAS") == 340);
static_assert(Inqp7280Tela::PositionOf("LINHA-SELEC") == 349);
static_assert(Inqp7280Tela::PositionOf("NUM-NRM") == 351);
static_assert(Inqp7280Tela::PositionOf("TIPO-FORNEC") == 361);
static_assert(Inqp7280Tela::PositionOf("CGC-FORNEC") == 390);
static_assert(Inqp7280Tela::PositionOf("NOME-FORNEC") == 417);
static_assert(Inqp7280Tela::PositionOf("LINHA-NRM") == 437);
static_assert(Inqp7280Tela::PositionOf("PAGINA-CONSULTA") == 440);

#endif  // FABRICA_INQ_INQP7280_TELA_H_
