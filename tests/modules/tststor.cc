/*
 * Makes the life of a module's storage visible. Run acts on the one-letter function code against
 * the file-level ws, whose values last from call to call until the library is unloaded. An unknown
 * code changes nothing in ws and still returns 0.
 */
#include "tests/modules/tststor.h"

#include <cstring>
#include <string>

#include "frame/call/module.h"

namespace {

struct ProgramStorage {
  fab::Text<20> campo;
  fab::Binary4 binario;
  fab::Digits<4> digitos;
  fab::Text<10> constante{"CONSTANTE"};
  int calls = 0;
  fab::CallSite self{"PGMS\\TST\\TSTSTOR"};
};

ProgramStorage ws;

// A function-local static of a template: compilers make it a GNU unique
// symbol unless told not to, which would keep the library loaded.
template <class T>
int& TemplateCounter() {
  static int count = 0;
  return count;
}

std::int16_t Run(TststorParams& p) {
  // Uses the template so that its static really becomes part of the library.
  ++TemplateCounter<TststorParams>();
  if (p.funcao.Equals("W")) {
    ws.campo.Fill('X');
    ++ws.calls;
  } else if (p.funcao.Equals("E")) {
    TststorParams::Values inner;
    inner.funcao.Set("W");
    p.imagem.Set(std::to_string(ws.self.CallWith(inner)));
  } else if (p.funcao.Equals("U")) {
    fab::UnloadModule("PGMS\\TST\\TSTSTOR");
    // Touching ws here relies on the unloading being put off until this call returns.
    ws.campo.Fill('U');
    ++ws.calls;
  } else if (p.funcao.Equals("R")) {
    char* out = p.imagem.bytes;
    std::memcpy(out, ws.campo.bytes, 20);
    std::memcpy(out + 20, ws.binario.bytes, 4);
    std::memcpy(out + 24, ws.digitos.bytes, 4);
    std::memcpy(out + 28, ws.constante.bytes, 10);
    // 20 + 4 + 4 + 10 bytes are filled so far. These two spaces complete the 40 of IMAGEM.
    std::memset(out + 38, ' ', 2);
    p.chamadas.SetScaled(static_cast<std::uint64_t>(ws.calls));
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(TSTSTOR, TststorParams, Run)
