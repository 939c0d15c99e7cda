// RTN50290 ("PGMS\RTN\RTN50290.DLL"): a user's saved settings of a window
// program, 80 characters kept in GRLAPREF. Function blank reads them, "A"
// and "I" store them.
#ifndef FABRICA_RTN_RTN50290_H_
#define FABRICA_RTN_RTN50290_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50290_PARAMETERS(X)                             \
  X(funcao, "FUNCAO", fab::Text<1>)                        \
  X(cod_usuario, "COD-USUARIO", fab::Text<15>)             \
  X(pgm_proprio, "PGM-PROPRIO", fab::Text<8>)              \
  X(area_preferencias, "AREA-PREFERENCIAS", fab::Text<80>) \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)        \
  FAB_DATABASE_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50290Params, RTN50290_PARAMETERS);

// The user has no settings for the program.
inline constexpr const char* kSettingsNotFound = "09010";
// The settings could not be read or stored (the database error is reported).
inline constexpr const char* kSettingsFailed = "09011";

#endif  // FABRICA_RTN_RTN50290_H_
