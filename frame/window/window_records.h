// The records every window program shares: the call-context record that the
// menu host or a calling window passes, the control block of the screen
// operation, and the parameter list of a window's entry.
#ifndef FABRICA_FRAME_WINDOW_WINDOW_RECORDS_H_
#define FABRICA_FRAME_WINDOW_WINDOW_RECORDS_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "frame/call/params.h"

// CONTEXTO-CHAMADA, 415 characters.
#define FAB_CONTEXTO_CHAMADA(X)                   \
  X(pgm_chamado, "PGM-CHAMADO", fab::Text<40>)    \
  X(cod_empresa, "COD-EMPRESA", fab::Text<2>)     \
  X(cod_unidade, "COD-UNIDADE", fab::Text<8>)     \
  X(tipo_sgbd, "TIPO-SGBD", fab::Text<15>)        \
  X(cod_usuario, "COD-USUARIO", fab::Text<15>)    \
  X(nivel_usuario, "NIVEL-USUARIO", fab::Text<1>) \
  X(filler_82, "", fab::Text<12>)                 \
  X(ind_chamada, "IND-CHAMADA", fab::Text<1>)     \
  X(modo_inicio, "MODO-INICIO", fab::Text<1>)     \
  X(filler_96, "", fab::Text<120>)                \
  X(opcao_chamada, "OPCAO-CHAMADA", fab::Text<1>) \
  X(chave_chamada, "CHAVE-CHAMADA", fab::Text<199>)
namespace fab {
FAB_DECLARE_RECORD(ContextoChamada, FAB_CONTEXTO_CHAMADA);
static_assert(sizeof(ContextoChamada) == 415);
static_assert(ContextoChamada::PositionOf("COD-EMPRESA") == 41);
static_assert(ContextoChamada::PositionOf("TIPO-SGBD") == 51);
static_assert(ContextoChamada::PositionOf("COD-USUARIO") == 66);
static_assert(ContextoChamada::PositionOf("NIVEL-USUARIO") == 81);
static_assert(ContextoChamada::PositionOf("IND-CHAMADA") == 94);
static_assert(ContextoChamada::PositionOf("MODO-INICIO") == 95);
static_assert(ContextoChamada::PositionOf("OPCAO-CHAMADA") == 216);
static_assert(ContextoChamada::PositionOf("CHAVE-CHAMADA") == 217);
}  // namespace fab

// CONTROLE-TELA, the control block of the screen operation, 400 characters:
// the screenset name and the start/go-on mode, then an error code and its
// detail that a screen layer may set (binary), and room kept free.
#define FAB_CONTROLE_TELA(X)                              \
  X(nome_tela, "NOME-TELA", fab::Text<256>)               \
  X(modo_tela, "MODO-TELA", fab::Text<1>)                 \
  X(erro_tela, "ERRO-TELA", fab::Binary4)                 \
  X(detalhe_erro_tela, "DETALHE-ERRO-TELA", fab::Binary4) \
  X(reservado, "", fab::Text<135>)
namespace fab {
FAB_DECLARE_RECORD(ControleTela, FAB_CONTROLE_TELA);
static_assert(sizeof(ControleTela) == 400);
static_assert(ControleTela::PositionOf("MODO-TELA") == 257);

// AREA-TELA-AUX: handed to the screen operation, never read or written by a
// window.
using AreaTelaAux = Text<54>;
}  // namespace fab

// The entry of every window program.
#define FAB_WINDOW_PARAMETERS(X)                                \
  X(contexto_chamada, "CONTEXTO-CHAMADA", fab::ContextoChamada) \
  X(ambiente_odbc, "AMBIENTE-ODBC", fab::Binary4)               \
  X(conexao_odbc, "CONEXAO-ODBC", fab::Binary4)
namespace fab {
FAB_DECLARE_PARAMETERS(WindowParams, FAB_WINDOW_PARAMETERS);
}  // namespace fab

#endif  // FABRICA_FRAME_WINDOW_WINDOW_RECORDS_H_
