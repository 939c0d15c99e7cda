// The answer of a routine called with a function code it does not know: the
// code is reported and COD-MENSAGEM says so (kUnknownFunction).
#ifndef FABRICA_APP_UNKNOWN_FUNCTION_H_
#define FABRICA_APP_UNKNOWN_FUNCTION_H_

#include <string>
#include <string_view>

#include "app/generation_messages.h"
#include "frame/fields.h"
#include "frame/report.h"

template <class Field>
void RefuseUnknownFunction(std::string_view routine, const Field& funcao,
                           fab::CodMensagem& cod_mensagem) {
  fab::Report(routine, "unknown function \"" + std::string(funcao.View()) + "\"");
  fab::SetMessage(cod_mensagem, kUnknownFunction);
}

#endif  // FABRICA_APP_UNKNOWN_FUNCTION_H_
