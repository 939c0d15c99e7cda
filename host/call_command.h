// `fabrica call ID NAME=VALUE ...`: calls any module whose parameter list is
// declared, with storage for every parameter, and prints them all after. A
// data service is called as its window calls it (INICIALIZA, CARREGA-GRUPO,
// MONTA-GRUPO with `--position N`), one line per call, then its parameters.
#ifndef FABRICA_HOST_CALL_COMMAND_H_
#define FABRICA_HOST_CALL_COMMAND_H_

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "frame/base/status.h"
#include "frame/call/params.h"
#include "session/connection.h"

namespace fab::host {

// Storage for one call of a module: every parameter a field of its width,
// holding spaces until set.
class CallRecord {
 public:
  explicit CallRecord(const ModuleInfo& module);

  // Sets a parameter from its text form: a text as it stands (at most its
  // width), a digit field as a decimal number ("12.5"), a binary field as an
  // integer.
  Status Set(const std::string& name, const std::string& value);
  bool Has(const std::string& name) const;

  // Fills the trailing group from the connection: TIPO-SGBD, AMBIENTE-ODBC,
  // CONEXAO-ODBC, and COD-MENSAGEM "00000".
  void FillTrailing(const Connection& connection);

  std::int16_t Call();

  // Each parameter as NAME=value, one a line.
  std::string Format() const;
  // One parameter's value as Format prints it.
  std::string Value(const std::string& name) const;

 private:
  const ParamInfo* Find(const std::string& name, std::size_t* index) const;

  const ModuleInfo& module_;
  std::vector<std::vector<char>> fields_;
};

struct CallOptions {
  std::string module;                    // the module's id
  std::vector<std::string> assignments;  // NAME=VALUE
  std::string position;                  // a data service's row to list; empty: none
};

// The command's options, parsed into `options`.
void AddCallOptions(CLI::App& command, CallOptions* options);
// Whether the module is known and every value fits its parameter.
Status CheckCallOptions(const CallOptions& options);

// Runs the command; returns the process exit status.
int RunCallCommand(const Connection& connection, const CallOptions& options);

}  // namespace fab::host

#endif  // FABRICA_HOST_CALL_COMMAND_H_
