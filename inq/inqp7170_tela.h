// DADOS-TELA of INQP7170, the freight billing window: 2,151 characters shared
// with its screenset "PGMS\INQ\INQP7170".
#ifndef FABRICA_INQ_INQP7170_TELA_H_
#define FABRICA_INQ_INQP7170_TELA_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "frame/window/inquiry_window.h"
#include "inq/inqv7170.h"
#include "inq/window_records.h"

// Builds the record from one list of members, external names and widths, in the order in which
// they lie in memory. Control fields and title come first, then the receipt note, the freight
// document and a page of 22 billing rows. The window's program fills NUM-NRM and NUM-CONHEC from
// the received key, then passes the note, document and page fields to its data service one by one.
// A changed width moves all that lies behind it, which the assertions report.
#define INQP7170_TELA(X)                                    \
  FAB_INQUIRY_WINDOW_HEAD(X)                                \
  X(ind_fim, "IND-FIM", fab::Text<1>)                       \
  X(ordenacao, "ORDENACAO", fab::Text<1>)                   \
  X(acao_tela, "ACAO-TELA", fab::Text<1>)                   \
  X(tela_134, "", fab::Text<1>)                             \
  X(evento_tela, "EVENTO-TELA", fab::Text<18>)              \
  X(tela_153, "", fab::Text<5>)                             \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)         \
  X(tela_163, "", fab::Text<13>)                            \
  X(opcao_tela, "OPCAO-TELA", fab::Text<1>)                 \
  X(descr_ordenacao, "DESCR-ORDENACAO", fab::Text<45>)      \
  X(titulo_janela, "TITULO-JANELA", fab::Text<100>)         \
  FAB_INQUIRY_PAGE_COUNTERS(X)                              \
  X(tela_349, "", fab::Text<2>)                             \
  INQ_RECEIPT_NOTE_FIELDS(X)                                \
  X(num_conhec, "NUM-CONHEC", fab::Text<11>)                \
  X(tipo_transp, "TIPO-TRANSP", fab::Text<1>)               \
  X(cod_transp, "COD-TRANSP", fab::Digits<5>)               \
  X(tipo_nf_conhec, "TIPO-NF-CONHEC", fab::Text<3>)         \
  X(serie_nf_conhec, "SERIE-NF-CONHEC", fab::Text<3>)       \
  X(num_nf_conhec, "NUM-NF-CONHEC", fab::Text<10>)          \
  X(tela_470, "", fab::Text<7>)                             \
  X(cgc_transp, "CGC-TRANSP", fab::Digits<15>)              \
  X(cpf_transp, "CPF-TRANSP", fab::Digits<11>)              \
  X(ind_cgc_cpf_transp, "IND-CGC-CPF-TRANSP", fab::Text<1>) \
  X(nome_transp, "NOME-TRANSP", fab::Text<20>)              \
  X(pagina_consulta, "PAGINA-CONSULTA", fab::Table<Inqv7170Row, 22>)
FAB_DECLARE_RECORD(Inqp7170Tela, INQP7170_TELA);

static_assert(sizeof(Inqp7170Tela) == 2151);
static_assert(Inqp7170Tela::PositionOf("TEXTO-MENSAGEM") == 3);
static_assert(Inqp7170Tela::PositionOf("NUM-AVISO") == 65);
static_assert(Inqp7170Tela::PositionOf("TEXTO-AVISO") == 69);
static_assert(Inqp7170Tela::PositionOf("IND-FIM") == 131);
static_assert(Inqp7170Tela::PositionOf("ORDENACAO") == 132);
static_assert(Inqp7170Tela::PositionOf("ACAO-TELA") == 133);
static_assert(Inqp7170Tela::PositionOf("EVENTO-TELA") == 135);
static_assert(Inqp7170Tela::PositionOf("COD-MENSAGEM") == 158);
static_assert(Inqp7170Tela::PositionOf("OPCAO-TELA") == 176);
// The longest order text, "ordenados pela Data de Vencimento Decrescente", has exactly 45
// characters and fills 177 to 221 with no room to spare. A longer text needs a wider field.
static_assert(Inqp7170Tela::PositionOf("DESCR-ORDENACAO") == 177);
// The fixed start of the title has 29 characters and the order text at most 45, so 74 of the 100
// are used at most.
static_assert(Inqp7170Tela::PositionOf("TITULO-JANELA") == 222);
static_assert(Inqp7170Tela::PositionOf("POS-PAGINA") == 322);
static_assert(Inqp7170Tela::PositionOf("QTD-PAGINA") == 331);
// The counters take nine characters each, 322 to 348; two unnamed characters at 349 bring the note
// to 351.
static_assert(Inqp7170Tela::PositionOf("QTD-LINHAS") == 340);
static_assert(Inqp7170Tela::PositionOf("NUM-NRM") == 351);
static_assert(Inqp7170Tela::PositionOf("TIPO-FORNEC") == 361);
static_assert(Inqp7170Tela::PositionOf("CGC-FORNEC") == 390);
static_assert(Inqp7170Tela::PositionOf("NUM-CONHEC") == 437);
static_assert(Inqp7170Tela::PositionOf("TIPO-TRANSP") == 448);
static_assert(Inqp7170Tela::PositionOf("NOME-TRANSP") == 504);
// 523 characters come before the page, which leaves 2,151 - 523 = 1,628: 22 rows of 74.
static_assert(Inqp7170Tela::PositionOf("PAGINA-CONSULTA") == 524);

#endif  // FABRICA_INQ_INQP7170_TELA_H_
