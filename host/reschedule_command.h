// `fabrica reschedule`: runs one rescheduling job of MRPPEVDT and prints what
// it changed. The request file is written from options (or an existing one
// is used); the job's completion-flag record is prepared in a file that
// several jobs may share, each with its own record.
#ifndef FABRICA_HOST_RESCHEDULE_COMMAND_H_
#define FABRICA_HOST_RESCHEDULE_COMMAND_H_

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/base/status.h"
#include "session/connection.h"

namespace fab::host {

struct RescheduleOptions {
  std::string company = "01";
  std::string unit = "SP01";
  // The schedule line.
  std::string application;
  std::string product;
  std::string revision;
  std::string contracted;  // YYYYMMDD
  std::string priority;
  std::string forecast;  // YYYYMMDD; empty: the line's forecast date on file
  std::string root;
  bool readjust = true;
  bool bring_forward = false;
  bool json = false;         // --json: the result as JSON on standard output
  std::string request_file;  // an existing request; the options above unused
  std::string flag_file;     // empty: a temporary file
  std::uint32_t slot = 1;
};

// The command's options, parsed into `options`.
void AddRescheduleOptions(CLI::App& command, RescheduleOptions* options);
// What the parser cannot check alone: the line is given unless a request is.
Status CheckRescheduleOptions(RescheduleOptions* options);

// Runs the job and prints what changed; returns the process exit status: 0
// when the job ended with message 00000, 1 otherwise.
int Reschedule(const Connection& connection, const RescheduleOptions& options);

}  // namespace fab::host

#endif  // FABRICA_HOST_RESCHEDULE_COMMAND_H_
