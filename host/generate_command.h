// `fabrica generate`: creates the production orders of a requested item and
// prints them level by level. By default the multi-level routine RTN50330
// runs; with --engine (or --merge) the generation engine MRPVMOGN runs the
// same request, as its window would call it, and its order and message lists
// are printed.
#ifndef FABRICA_HOST_GENERATE_COMMAND_H_
#define FABRICA_HOST_GENERATE_COMMAND_H_

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/base/status.h"
#include "session/connection.h"

namespace fab::host {

struct GenerateOptions {
  std::string company = "01";
  std::string unit = "SP01";
  std::string item;
  std::string revision;        // empty: the item's current revision in the unit
  std::uint64_t quantity = 0;  // thousandths
  std::string need;            // YYYYMMDD
  std::string user = "FABRICA";
  std::string program = "FABRICA";
  std::string application;
  bool raise_to_lot = false;       // --lot
  bool round_to_multiple = false;  // --multiple
  bool require_lot = false;        // --require-lot (routine only)
  bool merge = false;              // --merge (engine only; implies --engine)
  bool engine = false;
  bool json = false;  // --json: the result as JSON on standard output
};

// The command's options, parsed into `options`.
void AddGenerateOptions(CLI::App& command, GenerateOptions* options);
// What the parser cannot check alone: options that go together or exclude
// each other.
Status CheckGenerateOptions(GenerateOptions* options);

// Runs the generation and prints what it made; returns the process exit
// status: 0 when the run ended with message 00000, 1 otherwise.
int Generate(const Connection& connection, const GenerateOptions& options);

}  // namespace fab::host

#endif  // FABRICA_HOST_GENERATE_COMMAND_H_
