// The one answer of a routine called with a function code it does not know:
// the code is reported, and where the routine has a COD-MENSAGEM it says so
// (kUnknownFunction, or the routine's own code for it).
#ifndef FABRICA_FRAME_CALL_UNKNOWN_FUNCTION_H_
#define FABRICA_FRAME_CALL_UNKNOWN_FUNCTION_H_

#include <string>
#include <string_view>

#include "frame/base/fields.h"
#include "frame/base/report.h"

// The routine does not know the function code it was called with (GRLANOTE).
inline constexpr const char* kUnknownFunction = "09038";

// Reports `funcao` as unknown to `routine`; `consequence`, when given, says
// what the routine therefore did not do ("no lock released").
template <class Field>
void ReportUnknownFunction(std::string_view routine, const Field& funcao,
                           std::string_view consequence = {}) {
  std::string text = "unknown function \"" + std::string(funcao.View()) + "\"";
  if (!consequence.empty()) text.append("; ").append(consequence);
  fab::Report(routine, text);
}

// Reports `funcao` as unknown and sets COD-MENSAGEM to `code`.
template <class Field>
void RefuseUnknownFunction(std::string_view routine, const Field& funcao,
                           fab::CodMensagem& cod_mensagem, const char* code = kUnknownFunction) {
  ReportUnknownFunction(routine, funcao);
  fab::SetMessage(cod_mensagem, code);
}

#endif  // FABRICA_FRAME_CALL_UNKNOWN_FUNCTION_H_
