// The data record of the test windows TSTJ7001, TSTJ7002 and TSTJ7003, small
// windows on the window frame that the frame tests drive:
//   TSTJ7001  keeps settings (ORDEM "1", FILTRO "T"), lists R, T and D,
//             unloads after use, SYBUSY with number.
//   TSTJ7003  as TSTJ7001 without settings, extra actions or unloading.
//   TSTJ7002  the nested window: counts its calls in CHAMADAS and hands
//             CHAVE-TELA back in positions 218-227 of its context. On
//             "DESCARREGA" it unloads TSTJ7003; it opens TSTJ7001.
// The parents open INQP7200 (CHAVE-TELA as key), INQP7999 (not registered),
// INQP7010 (the item of the selected page row as key) and TSTJ7001. They fail
// their opening step when called with option "F", leave message "00236" on
// event "MENSAGEM", fill CHAVE-TELA page rows on "CARREGA-GRUPO", hand the
// selected row's item back to their caller on "DEVOLVE", and cancel every
// opening while CHAVE-TELA holds "CANCELA".
#ifndef FABRICA_TESTS_MODULES_TSTJANEL_H_
#define FABRICA_TESTS_MODULES_TSTJANEL_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"

// One page row.
#define TSTJANEL_LINHA(X)                        \
  X(cod_item, "COD-ITEM", fab::Text<16>)         \
  X(quantidade, "QUANTIDADE", fab::Digits<7, 2>) \
  X(marca, "MARCA", fab::Text<1>)
FAB_DECLARE_RECORD(TstjanelLinha, TSTJANEL_LINHA);

#define TSTJANEL_TELA(X)                                    \
  X(inicio, "", fab::Digits<2>)                             \
  X(texto_mensagem, "TEXTO-MENSAGEM", fab::Text<62>)        \
  X(num_aviso, "NUM-AVISO", fab::Digits<4>)                 \
  X(texto_aviso, "TEXTO-AVISO", fab::Text<62>)              \
  X(ind_fim, "IND-FIM", fab::Text<1>)                       \
  X(ordem, "ORDEM", fab::Text<1>)                           \
  X(acao_tela, "ACAO-TELA", fab::Text<1>)                   \
  X(evento_tela, "EVENTO-TELA", fab::Text<18>)              \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)         \
  X(filtro, "FILTRO", fab::Text<1>)                         \
  X(opcao_tela, "OPCAO-TELA", fab::Text<1>)                 \
  X(chave_tela, "CHAVE-TELA", fab::Text<10>)                \
  X(chamadas, "CHAMADAS", fab::Digits<4>)                   \
  X(retorno, "RETORNO", fab::Text<2>)                       \
  X(contexto_recebido, "CONTEXTO-RECEBIDO", fab::Text<415>) \
  X(pos_pagina, "POS-PAGINA", fab::Digits<9>)               \
  X(qtd_pagina, "QTD-PAGINA", fab::Digits<9>)               \
  X(qtd_linhas, "QTD-LINHAS", fab::Digits<9>)               \
  X(linha_selec, "LINHA-SELEC", fab::Digits<2>)             \
  X(linha_vista, "LINHA-VISTA", fab::Digits<2>)             \
  X(pagina_consulta, "PAGINA-CONSULTA", fab::Table<TstjanelLinha, 22>)
FAB_DECLARE_RECORD(TstjanelTela, TSTJANEL_TELA);

#endif  // FABRICA_TESTS_MODULES_TSTJANEL_H_
