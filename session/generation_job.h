// A production-order generation as its callers run it: `fabrica generate`
// and the planning page of `fabrica serve`. It reads the item's data through
// the routines a window would call, runs the multi-level routine RTN50330
// or the generation engine MRPVMOGN on the session's connection, and reads
// back the orders the run made with the orders each was made for, the
// components it refused with their message texts, and the factory calendar
// around their dates. The result's JSON form is described in
// docs/planning_results.md.
#ifndef FABRICA_SESSION_GENERATION_JOB_H_
#define FABRICA_SESSION_GENERATION_JOB_H_

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/base/status.h"
#include "session/connection.h"
#include "session/reschedule_job.h"

namespace fab::host {

// One request. Texts are Latin-1, each at most its field's width (callers
// check); dates are YYYYMMDD.
struct GenerationRequest {
  std::string company = "01";
  std::string unit = "SP01";
  std::string item;
  std::string revision;        // empty: the item's current revision in the unit
  std::uint64_t quantity = 0;  // thousandths
  std::string need;
  std::string user = "FABRICA";
  std::string program = "FABRICA";
  std::string application;
  bool raise_to_lot = false;
  bool round_to_multiple = false;
  bool require_lot = false;  // routine only
  bool merge = false;        // engine only
  bool engine = false;
};

struct GeneratedOrder {
  std::string order;
  std::string item;
  std::string revision;
  std::string quantity;  // "3.000"
  std::string start;     // YYYYMMDD
  std::string need;
  std::vector<std::string> parents;  // empty at the top
  int level = 1;
  bool merged = false;
};

// Items, revisions and order numbers are as on file (Latin-1); texts are
// UTF-8; the JSON form is UTF-8 throughout.
struct RefusedComponent {
  std::string item;
  std::string revision;
  std::string parent;  // the order it was needed for; empty when not known
  std::string code;    // the message code, when the run gives it (the routine)
  std::string text;
};

struct GenerationResult {
  GenerationRequest request;  // as run (the revision filled in)
  std::vector<GeneratedOrder> orders;
  std::vector<RefusedComponent> refused;
  std::uint64_t orders_made = 0;     // as the run counts them
  std::uint64_t refusals = 0;        // as the run counts them (more than `refused` may hold)
  std::vector<std::string> reports;  // the routine's other reports, kept from the terminal
  CalendarSpan calendar;
  std::string message_code = "00000";
  std::string message_text;
  std::uint64_t errors = 0;
};

// Runs one generation. An item not in the catalogue or the unit is the
// Status (NotFound, with the routine's message); a run gives Ok with what
// it made, its refusals and its message in the result.
Status RunGeneration(const Connection& connection, const GenerationRequest& request,
                     GenerationResult* result);

nlohmann::json GenerationJson(const GenerationResult& result);

}  // namespace fab::host

#endif  // FABRICA_SESSION_GENERATION_JOB_H_
