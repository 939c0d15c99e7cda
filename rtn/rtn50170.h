// Parameters of RTN50170 ("PGMS\RTN\RTN50170.DLL"), the origin
// classification: function "1" (or "2", the same answer) tells from the
// table of origins GRLAPROC whether items of an origin code
// (AEVEN_PROCEDENCIA) are bought ("C") or made ("F").
#ifndef FABRICA_RTN_RTN50170_H_
#define FABRICA_RTN_RTN50170_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50170_PARAMETERS(X)                      \
  X(funcao_class, "FUNCAO-CLASS", fab::Text<1>)     \
  X(reservado, "RESERVADO", fab::Text<1>)           \
  X(procedencia, "PROCEDENCIA", fab::Text<1>)       \
  X(tipo_origem, "TIPO-ORIGEM", fab::Text<1>)       \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  FAB_DATABASE_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50170Params, RTN50170_PARAMETERS);

// An origin code that GRLAPROC does not hold: classified as made ("F").
inline constexpr const char* kRtn50170OriginNotOnFile = "09024";

#endif  // FABRICA_RTN_RTN50170_H_
