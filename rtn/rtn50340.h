// RTN50340 ("PGMS\RTN\RTN50340.DLL"): the stock location reader. Function
// "1" gives the two texts of a location of the caller's company and unit
// from ADMALOCA: its description and the area it lies in. The other outputs
// of the call are not kept here and come back reset (spaces, zeros).
#ifndef FABRICA_RTN_RTN50340_H_
#define FABRICA_RTN_RTN50340_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50340_PARAMETERS(X)                        \
  X(funcao, "FUNCAO", fab::Text<1>)                   \
  X(localizacao, "LOCALIZACAO", fab::Text<10>)        \
  X(texto_local_1, "TEXTO-LOCAL-1", fab::Text<20>)    \
  X(texto_local_2, "TEXTO-LOCAL-2", fab::Text<20>)    \
  X(indicador_1, "INDICADOR-1", fab::Text<1>)         \
  X(indicador_2, "INDICADOR-2", fab::Text<1>)         \
  X(indicador_3, "INDICADOR-3", fab::Text<1>)         \
  X(indicador_4, "INDICADOR-4", fab::Text<1>)         \
  X(indicador_5, "INDICADOR-5", fab::Text<1>)         \
  X(codigo_1, "CODIGO-1", fab::Digits<5>)             \
  X(indicador_6, "INDICADOR-6", fab::Text<1>)         \
  X(codigo_2, "CODIGO-2", fab::Digits<5>)             \
  X(quantidade_1, "QUANTIDADE-1", fab::Digits<11, 3>) \
  X(quantidade_2, "QUANTIDADE-2", fab::Digits<11, 3>) \
  X(quantidade_3, "QUANTIDADE-3", fab::Digits<11, 3>) \
  X(indicador_7, "INDICADOR-7", fab::Text<1>)         \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)   \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50340Params, RTN50340_PARAMETERS);
static_assert(Rtn50340Params::kCount == 22);

// The location is not registered for the company and unit.
inline constexpr const char* kLocationNotFound = "09050";
// The location could not be read (the database error is reported).
inline constexpr const char* kLocationReadFailed = "09051";
// A function other than "1".
inline constexpr const char* kLocationUnknownFunction = "09052";

#endif  // FABRICA_RTN_RTN50340_H_
