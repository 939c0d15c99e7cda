// The answer of a routine called with a function code it does not know: the
// code is reported and COD-MENSAGEM says so (kUnknownFunction).
#ifndef FABRICA_FRAME_CALL_UNKNOWN_FUNCTION_H_
#define FABRICA_FRAME_CALL_UNKNOWN_FUNCTION_H_

#include <string>
#include <string_view>

#include "frame/base/fields.h"
#include "frame/base/report.h"

// The routine does not know the function code it was called with (GRLANOTE).
inline constexpr const char* kUnknownFunction = "09038";

template <class Field>
void RefuseUnknownFunction(std::string_view routine, const Field& funcao,
                           fab::CodMensagem& cod_mensagem) {
  fab::Report(routine, "unknown function \"" + std::string(funcao.View()) + "\"");
  fab::SetMessage(cod_mensagem, kUnknownFunction);
}

#endif  // FABRICA_FRAME_CALL_UNKNOWN_FUNCTION_H_
