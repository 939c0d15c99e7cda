// Parameter lists of the standard window services: SYTODAY, SYNOTE, SYTASKS
// and the five that show things on the screen (SYBUSY, SYHINT, SYGUIDE,
// SYALERT, SYABOUT). Each is a system routine at "PGMS\<ID>.DLL".
#ifndef FABRICA_SYS_WINDOW_SERVICES_H_
#define FABRICA_SYS_WINDOW_SERVICES_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

// Date and time as the run time gives them: YYYYMMDD HHMMSS hundredths and
// the UTC offset (+HHMM), 21 characters; the database holds dates as
// YYYYMMDD, the first eight.
#define SYTODAY_PARAMETERS(X)              \
  X(data_hora, "DATA-HORA", fab::Text<21>) \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(SytodayParams, SYTODAY_PARAMETERS);

#define SYNOTE_PARAMETERS(X)                        \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  X(texto_mensagem, "TEXTO-MENSAGEM", fab::Text<62>)
FAB_DECLARE_PARAMETERS(SynoteParams, SYNOTE_PARAMETERS);

#define SYTASKS_PARAMETERS(X)                          \
  X(funcao_tarefa, "FUNCAO-TAREFA", fab::Text<1>)      \
  X(pgm_proprio, "PGM-PROPRIO", fab::Text<8>)          \
  X(pgm_destino, "PGM-DESTINO", fab::Text<8>)          \
  X(caminho_destino, "CAMINHO-DESTINO", fab::Text<40>) \
  X(cod_usuario, "COD-USUARIO", fab::Text<15>)         \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)    \
  X(ambiente_odbc, "AMBIENTE-ODBC", fab::Binary4)      \
  X(conexao_odbc, "CONEXAO-ODBC", fab::Binary4)
FAB_DECLARE_PARAMETERS(SytasksParams, SYTASKS_PARAMETERS);

// SYBUSY takes the message number only in the windows that pass one; the
// entry accepts one or two parameters.
#define SYBUSY_PARAMETERS(X)                      \
  X(funcao_tarefa, "FUNCAO-TAREFA", fab::Text<1>) \
  X(num_aviso, "NUM-AVISO", fab::Digits<4>)
FAB_DECLARE_PARAMETERS(SybusyParams, SYBUSY_PARAMETERS);

#define SYHINT_PARAMETERS(X)                \
  X(num_aviso, "NUM-AVISO", fab::Digits<4>) \
  X(texto_aviso, "TEXTO-AVISO", fab::Text<62>)
FAB_DECLARE_PARAMETERS(SyhintParams, SYHINT_PARAMETERS);

#define SYGUIDE_PARAMETERS(X)                  \
  X(acao_tela, "ACAO-TELA", fab::Text<1>)      \
  X(evento_tela, "EVENTO-TELA", fab::Text<18>) \
  X(pgm_proprio, "PGM-PROPRIO", fab::Text<8>)  \
  X(cod_usuario, "COD-USUARIO", fab::Text<15>) \
  FAB_DATABASE_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(SyguideParams, SYGUIDE_PARAMETERS);

#define SYALERT_PARAMETERS(X) X(texto_mensagem, "TEXTO-MENSAGEM", fab::Text<62>)
FAB_DECLARE_PARAMETERS(SyalertParams, SYALERT_PARAMETERS);

#define SYABOUT_PARAMETERS(X)                 \
  X(versao, "VERSAO", fab::Text<5>)           \
  X(data_versao, "DATA-VERSAO", fab::Text<8>) \
  X(pgm_proprio, "PGM-PROPRIO", fab::Text<8>)
FAB_DECLARE_PARAMETERS(SyaboutParams, SYABOUT_PARAMETERS);

// Message codes of the task register.
inline constexpr const char* kTaskNotRegistered = "09001";
inline constexpr const char* kTaskPathRefused = "09002";
inline constexpr const char* kTaskRegisterFailed = "09003";

#endif  // FABRICA_SYS_WINDOW_SERVICES_H_
