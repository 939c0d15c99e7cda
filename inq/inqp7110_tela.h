// DADOS-TELA of INQP7110, the purchase-requisition inquiry window: 6,045
// characters shared with its screenset "PGMS\INQ\INQP7110".
#ifndef FABRICA_INQ_INQP7110_TELA_H_
#define FABRICA_INQ_INQP7110_TELA_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "frame/window/inquiry_window.h"

// Defines the record through one X-macro list, so that members, external names and layout come
// from the same entries. After the head come the control fields, the chosen option, the
// requisition's fields and the option list. Entries with an empty name only hold their place, and
// their members are named after the position where they start, as tela_131 is. The external names
// serve PositionOf here and the key table in the window's program.
#define INQP7110_TELA(X)                            \
  FAB_INQUIRY_WINDOW_HEAD(X)                        \
  X(tela_131, "", fab::Text<10>)                    \
  X(ind_fim, "IND-FIM", fab::Text<1>)               \
  X(acao_tela, "ACAO-TELA", fab::Text<1>)           \
  X(evento_tela, "EVENTO-TELA", fab::Text<18>)      \
  X(tela_161, "", fab::Digits<5>)                   \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  X(tela_171, "", fab::Text<2>)                     \
  X(funcao_lista, "FUNCAO-LISTA", fab::Text<1>)     \
  X(tela_174, "", fab::Digits<2>)                   \
  X(tela_176, "", fab::Text<9>)                     \
  X(marca_auto, "MARCA-AUTO", fab::Text<1>)         \
  X(texto_opcao, "TEXTO-OPCAO", fab::Text<55>)      \
  X(pgm_opcao, "PGM-OPCAO", fab::Text<8>)           \
  X(nivel_opcao, "NIVEL-OPCAO", fab::Digits<1>)     \
  X(num_rc, "NUM-RC", fab::Digits<10>)              \
  X(cab_rc_1, "CAB-RC-1", fab::Digits<2>)           \
  X(cod_item, "COD-ITEM", fab::Text<16>)            \
  X(cab_rc_2, "CAB-RC-2", fab::Text<4>)             \
  X(cab_rc_3, "CAB-RC-3", fab::Text<1>)             \
  X(cab_rc_4, "CAB-RC-4", fab::Text<2>)             \
  X(texto_rc, "TEXTO-RC", fab::Text<55>)            \
  X(cab_rc_5, "CAB-RC-5", fab::Text<2>)             \
  X(cab_rc_6, "CAB-RC-6", fab::Text<4>)             \
  X(cab_rc_7, "CAB-RC-7", fab::Digits<8>)           \
  X(cab_rc_8, "CAB-RC-8", fab::Digits<8>)           \
  X(cod_aplicacao, "COD-APLICACAO", fab::Text<15>)  \
  X(cab_rc_9, "CAB-RC-9", fab::Text<2>)             \
  X(cab_rc_10, "CAB-RC-10", fab::Text<20>)          \
  X(cab_rc_11, "CAB-RC-11", fab::Text<11>)          \
  X(cab_rc_12, "CAB-RC-12", fab::Text<40>)          \
  X(cab_rc_13, "CAB-RC-13", fab::Text<8>)           \
  X(cab_rc_14, "CAB-RC-14", fab::Text<20>)          \
  X(cab_rc_15, "CAB-RC-15", fab::Text<2>)           \
  X(cab_rc_16, "CAB-RC-16", fab::Text<20>)          \
  X(qtd_opcoes, "QTD-OPCOES", fab::Digits<2>)       \
  X(lista_opcoes, "LISTA-OPCOES", fab::Table<fab::Text<56>, 99>)
FAB_DECLARE_RECORD(Inqp7110Tela, INQP7110_TELA);

static_assert(sizeof(Inqp7110Tela) == 6045);
static_assert(Inqp7110Tela::PositionOf("IND-FIM") == 141);
static_assert(Inqp7110Tela::PositionOf("ACAO-TELA") == 142);
// The control fields are spelled out here instead of coming from INQ_ORDERED_LIST_CONTROL, and the
// event stands at 143, not at 145 as in INQP7030 and INQP7180.
static_assert(Inqp7110Tela::PositionOf("EVENTO-TELA") == 143);
static_assert(Inqp7110Tela::PositionOf("COD-MENSAGEM") == 166);
static_assert(Inqp7110Tela::PositionOf("FUNCAO-LISTA") == 173);
static_assert(Inqp7110Tela::PositionOf("MARCA-AUTO") == 185);
static_assert(Inqp7110Tela::PositionOf("TEXTO-OPCAO") == 186);
static_assert(Inqp7110Tela::PositionOf("PGM-OPCAO") == 241);
static_assert(Inqp7110Tela::PositionOf("NIVEL-OPCAO") == 249);
// The program copies as many key characters as this field is wide, ten, both when it opens and
// when INQP7260 returns. A wider field would take more of the key.
static_assert(Inqp7110Tela::PositionOf("NUM-RC") == 250);
static_assert(Inqp7110Tela::PositionOf("COD-ITEM") == 262);
static_assert(Inqp7110Tela::PositionOf("COD-APLICACAO") == 362);
static_assert(Inqp7110Tela::PositionOf("CAB-RC-16") == 480);
static_assert(Inqp7110Tela::PositionOf("QTD-OPCOES") == 500);
// 99 options of 56 characters take 5,544, from 502 to 6,045, the end of the record. The two digits
// of QTD-OPCOES cannot count past 99, so a longer list needs a wider counter too.
static_assert(Inqp7110Tela::PositionOf("LISTA-OPCOES") == 502);

#endif  // FABRICA_INQ_INQP7110_TELA_H_
