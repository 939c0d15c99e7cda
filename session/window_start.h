// How the menu host starts a window: it asks the task register for the
// window's module (SYTASKS "I" from caller "FABRICA"), hands it the call
// context of a start from the menu and calls it; the call returns when the
// window is closed. `fabrica window` and the session workers of
// `fabrica serve` start windows this way.
#ifndef FABRICA_SESSION_WINDOW_START_H_
#define FABRICA_SESSION_WINDOW_START_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/base/fields.h"
#include "frame/base/status.h"
#include "frame/window/window_records.h"
#include "session/connection.h"

namespace fab::host {

// Who starts the window, as CONTEXTO-CHAMADA carries it. Texts are Latin-1,
// each at most its field's width (callers check).
struct MenuCaller {
  std::string user = "FABRICA";  // COD-USUARIO
  std::string level = "9";       // NIVEL-USUARIO
  std::string company = "01";    // COD-EMPRESA
  std::string unit = "SP01";     // COD-UNIDADE
  std::string option;            // OPCAO-CHAMADA; empty: a space
  std::string key;               // CHAVE-CHAMADA
};

// The module path the task register gives `program`. An error names the
// program and the message code of the refusal.
Status LookUpWindow(const Connection& connection, std::string_view program, std::string_view user,
                    Text<40>* path);

// The screenset a window's module path names: the path without ".DLL".
std::string ScreensetOf(const Text<40>& path);

// The call context of a window started from the menu (MODO-INICIO a space,
// so its screenset goes on rather than starting nested).
WindowParams::Values MenuContext(const Connection& connection, const Text<40>& path,
                                 const MenuCaller& caller);

// Calls the window's module with `values`; returns its return code once the
// window is closed, or kNotResolved when the module could not be loaded
// (reported).
std::int16_t CallWindow(const Text<40>& path, WindowParams::Values* values);

}  // namespace fab::host

#endif  // FABRICA_SESSION_WINDOW_START_H_
