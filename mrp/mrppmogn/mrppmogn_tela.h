// DADOS-TELA of MRPPMOGN, the production-order generation window, shared with
// its screenset "PGMS\MRP\MRPPMOGN".
//
// Only the head (positions 1-130) and the widths and kinds of the fields are
// published for this window, not their positions after 130 nor the record's
// size. The order below is ours: the frame fields, the request fields in the
// order of the engine's parameters, the options, then the result area. What
// is published about that area is kept: the 16-character field handed to
// INQP7010 lies just before QTD-LISTA-MENSAGENS. A screenset built for the
// published record needs this layout replaced by its real positions.
#ifndef FABRICA_MRP_MRPPMOGN_MRPPMOGN_TELA_H_
#define FABRICA_MRP_MRPPMOGN_MRPPMOGN_TELA_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "mrp/mrpvmogn/mrpvmogn.h"

#define MRPPMOGN_TELA(X)                                                \
  X(inicio, "", fab::Digits<2>)                                         \
  X(texto_mensagem, "TEXTO-MENSAGEM", fab::Text<62>)                    \
  X(num_aviso, "NUM-AVISO", fab::Digits<4>)                             \
  X(texto_aviso, "TEXTO-AVISO", fab::Text<62>)                          \
  X(ind_fim, "IND-FIM", fab::Text<1>)                                   \
  X(acao_tela, "ACAO-TELA", fab::Text<1>)                               \
  X(evento_tela, "EVENTO-TELA", fab::Text<18>)                          \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)                     \
  MRPVMOGN_ITEM_FIELDS(X)                                               \
  X(ind_estrutura, "IND-ESTRUTURA", fab::Text<1>)                       \
  X(tipo_proc, "TIPO-PROC", fab::Text<1>)                               \
  X(aplica_lote_eco, "APLICA-LOTE-ECO", fab::Text<1>)                   \
  X(aplica_multiplo, "APLICA-MULTIPLO", fab::Text<1>)                   \
  X(aglutina, "AGLUTINA", fab::Text<1>)                                 \
  X(ind_saldo, "IND-SALDO", fab::Text<1>)                               \
  X(num_op_selec, "NUM-OP-SELEC", fab::Text<10>)                        \
  X(marcas_resultado, "MARCAS-RESULTADO", fab::Table<fab::Text<1>, 19>) \
  X(qtd_lista_ordens, "QTD-LISTA-ORDENS", fab::Digits<5>)               \
  X(lista_ordens, "LISTA-ORDENS", fab::Table<fab::Text<155>, 999>)      \
  X(item_selec, "ITEM-SELEC", fab::Text<16>)                            \
  X(qtd_lista_mensagens, "QTD-LISTA-MENSAGENS", fab::Digits<5>)         \
  X(lista_mensagens, "LISTA-MENSAGENS", fab::Table<fab::Text<80>, 999>)
FAB_DECLARE_RECORD(MrppmognTela, MRPPMOGN_TELA);

static_assert(MrppmognTela::PositionOf("TEXTO-MENSAGEM") == 3);
static_assert(MrppmognTela::PositionOf("NUM-AVISO") == 65);
static_assert(MrppmognTela::PositionOf("TEXTO-AVISO") == 69);
static_assert(MrppmognTela::PositionOf("ITEM-SELEC") + 16 ==
              MrppmognTela::PositionOf("QTD-LISTA-MENSAGENS"));

#endif  // FABRICA_MRP_MRPPMOGN_MRPPMOGN_TELA_H_
