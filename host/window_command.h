// `fabrica window ID [--script FILE]`: runs a window headless on the scripted
// screen and prints every screen it was shown, field by field, nested windows
// indented under the window that opened them.
//
// A script is a text file (UTF-8), one instruction a line, '#' starting a
// comment:
//   screen NAME          the screenset the next steps expect ("PGMS\INQ\INQP7030");
//                        until the first, the window's own
//   set FIELD=VALUE      a field to set before the step returns (the rest of the
//                        line is the value)
//   answer ACTION [EVENT]
//                        ends a step: return this action and event
//   close                ends a step: the person closes the window
// Without a script the window is shown once and closed. `--option` and `--key`
// hand the window the option and key a calling window would.
#ifndef FABRICA_HOST_WINDOW_COMMAND_H_
#define FABRICA_HOST_WINDOW_COMMAND_H_

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "frame/base/status.h"
#include "frame/window/scripted_screen.h"
#include "session/connection.h"

namespace fab::host {

struct WindowOptions {
  std::string program;  // "INQP7030"
  std::string script;   // file; empty: none
  std::string user = "FABRICA";
  std::string company = "01";
  std::string unit = "SP01";
  std::string option;  // OPCAO-CHAMADA, one character; empty: a space
  std::string key;     // CHAVE-CHAMADA, UTF-8 as typed; the window's own layout
};

void AddWindowOptions(CLI::App& command, WindowOptions* options);
Status CheckWindowOptions(const WindowOptions& options);

// The steps of a script's text; an error names the line and its cause.
// `screenset` is what steps expect until a "screen" line says otherwise
// (empty: the window's own, filled in once it is known).
Status ParseWindowScript(std::string_view text, const std::string& screenset,
                         std::vector<ScreenStep>* steps);

int RunWindowCommand(const Connection& connection, const WindowOptions& options);

}  // namespace fab::host

#endif  // FABRICA_HOST_WINDOW_COMMAND_H_
