// TSTSTOR ("PGMS\TST\TSTSTOR"), a module for the loader tests: it shows what
// its program storage holds and changes it on request.
//   FUNCAO "R": copies its storage into IMAGEM and the call count into CHAMADAS.
//   FUNCAO "W": fills its text field with 'X' and counts the call.
//   FUNCAO "E": calls itself (function "W") while running and puts that
//               call's return code into IMAGEM, in decimal.
//   FUNCAO "U": unloads itself, then fills its text field with 'U' and
//               counts the call.
#ifndef FABRICA_TESTS_MODULES_TSTSTOR_H_
#define FABRICA_TESTS_MODULES_TSTSTOR_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define TSTSTOR_PARAMETERS(X)        \
  X(funcao, "FUNCAO", fab::Text<1>)  \
  X(imagem, "IMAGEM", fab::Text<40>) \
  X(chamadas, "CHAMADAS", fab::Digits<4>)
FAB_DECLARE_PARAMETERS(TststorParams, TSTSTOR_PARAMETERS);

// IMAGEM: 20 characters of the text field, the 4 bytes of the binary field,
// the 4 digits of the digit field, then the 10-character constant "CONSTANTE".
inline constexpr std::size_t kTststorConstantAt = 28;

#endif  // FABRICA_TESTS_MODULES_TSTSTOR_H_
