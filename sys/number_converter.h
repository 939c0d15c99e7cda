// Parameters of the number converters SYAUXD01 ("PGMS\SYAUXD01.DLL") and
// SYAUXD02 ("PGMS\SYAUXD02.DLL"): the number text as the database returned
// it, and the 18-digit signed number with 8 decimals that receives its value.
#ifndef FABRICA_SYS_NUMBER_CONVERTER_H_
#define FABRICA_SYS_NUMBER_CONVERTER_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define NUMBER_CONVERTER_PARAMETERS(X)             \
  X(texto_numero, "TEXTO-NUMERO", fab::NumberText) \
  X(valor_numero, "VALOR-NUMERO", fab::NumberValue)
FAB_DECLARE_PARAMETERS(NumberConverterParams, NUMBER_CONVERTER_PARAMETERS);

#endif  // FABRICA_SYS_NUMBER_CONVERTER_H_
