// Runs of fields that several inquiry windows' data records share at the same
// positions; each record's static_asserts pin them.
#ifndef FABRICA_INQ_WINDOW_RECORDS_H_
#define FABRICA_INQ_WINDOW_RECORDS_H_

#include "frame/base/fields.h"

// Positions 131-185 of the windows whose list the person orders (INQP7030,
// INQP7180).
#define INQ_ORDERED_LIST_CONTROL(X)                 \
  X(tela_131, "", fab::Text<10>)                    \
  X(ind_fim, "IND-FIM", fab::Text<1>)               \
  X(ordem_lista, "ORDEM-LISTA", fab::Text<1>)       \
  X(acao_tela, "ACAO-TELA", fab::Text<1>)           \
  X(tela_144, "", fab::Text<1>)                     \
  X(evento_tela, "EVENTO-TELA", fab::Text<18>)      \
  X(tela_163, "", fab::Digits<5>)                   \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  X(tela_173, "", fab::Text<2>)                     \
  X(tela_175, "", fab::Digits<2>)                   \
  X(tela_177, "", fab::Text<9>)

// The receipt note at positions 351-411 (INQP7280, INQP7170).
#define INQ_RECEIPT_NOTE_FIELDS(X)             \
  X(num_nrm, "NUM-NRM", fab::Digits<10>)       \
  X(tipo_fornec, "TIPO-FORNEC", fab::Text<1>)  \
  X(cod_fornec, "COD-FORNEC", fab::Digits<5>)  \
  X(tipo_nf, "TIPO-NF", fab::Text<3>)          \
  X(serie_nf, "SERIE-NF", fab::Text<3>)        \
  X(num_nf, "NUM-NF", fab::Text<10>)           \
  X(tela_383, "", fab::Text<7>)                \
  X(cgc_fornec, "CGC-FORNEC", fab::Digits<15>) \
  X(cpf_fornec, "CPF-FORNEC", fab::Digits<11>) \
  X(ind_cgc_cpf, "IND-CGC-CPF", fab::Text<1>)  \
  X(nome_fornec, "NOME-FORNEC", fab::Text<20>)

#endif  // FABRICA_INQ_WINDOW_RECORDS_H_
