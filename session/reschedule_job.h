// A rescheduling job as its callers run it: `fabrica reschedule` and the
// planning page of `fabrica serve`. It writes the request file and the
// completion-flag file, calls MRPPEVDT on the session's connection as any
// caller does, and reads back what the job did: every event of the tree
// with its dates before and after, each pass, the forecast delivery date,
// the completion flag, the message, and the factory calendar around them.
// The result's JSON form is described in docs/planning_results.md.
#ifndef FABRICA_SESSION_RESCHEDULE_JOB_H_
#define FABRICA_SESSION_RESCHEDULE_JOB_H_

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/base/status.h"
#include "session/connection.h"

namespace fab::host {

// The schedule line and the options of one job. Texts are Latin-1, each at
// most its request field's width (callers check); dates are YYYYMMDD.
struct RescheduleRequest {
  std::string application;
  std::string product;
  std::string revision;
  std::string contracted;
  std::string priority;
  std::string root;
  std::string forecast;  // empty: the line's forecast delivery date on file
  bool readjust = true;
  bool bring_forward = false;
  std::string company = "01";
  std::string unit = "SP01";
  std::string request_file;  // non-empty: run this existing request file instead
  std::string flag_file;     // empty: a temporary file of the job's own
  int slot = 1;
};

// How the job's changes end.
enum class RescheduleMode {
  kWrite,    // as the module commits them (the caller's autocommit)
  kPreview,  // in a transaction that is rolled back: nothing is written
};

struct DayDates {  // YYYYMMDD each; empty when not a calendar day
  std::string start;
  std::string end;
  std::string limit;
};

// Event keys and items are as on file (Latin-1); the JSON form is UTF-8.
struct RescheduledEvent {
  std::string event;
  std::string parent;  // empty at the top
  int depth = 1;
  std::string item;
  std::string origin;
  bool fixed = false;
  bool required = false;
  bool rewritten = false;
  DayDates before;
  DayDates after;
  DayDates before_days;  // the same as the day numbers on file
  DayDates after_days;
};

struct ReschedulePass {
  int number = 0;
  std::string delivery;  // YYYYMMDD
  // The earliest start of a regenerated event with a required quantity;
  // empty event when there was none.
  std::string earliest_event;
  std::string earliest_date;
  std::string earliest_origin;
};

struct CalendarSpan {  // YYYYMMDD each
  std::string from;
  std::string to;
  std::vector<std::string> production_off;
  std::vector<std::string> administrative_off;
};

struct RescheduleResult {
  RescheduleRequest request;  // as run (the forecast filled in)
  bool written = false;
  std::string today;
  std::vector<ReschedulePass> passes;
  std::string readjustment;  // why a later pass happened, in Portuguese; empty with one pass
  std::string forecast_before;
  std::string forecast_after;
  std::vector<RescheduledEvent> events;  // the walk's order
  CalendarSpan calendar;
  bool completion_flag = false;
  std::string flag_file;       // the completion-flag file as run
  bool own_flag_file = false;  // a temporary file of the job's own, removed
  std::string message_code = "00000";
  std::string message_text;
  std::uint64_t errors = 0;
};

// Runs one job. A refusal before the module is called (no forecast date on
// file, a request or flag file that cannot be made or used, the module not
// loaded) is the Status; a job that ran gives Ok with what it did, its
// message and errors in the result.
Status RunReschedule(const Connection& connection, const RescheduleRequest& request,
                     RescheduleMode mode, RescheduleResult* result);

// Runs the job again, in a transaction, and commits it only when it writes
// what `previewed` showed (events' dates and the forecast delivery date);
// otherwise rolls it back and answers Refused, with `result` the new
// preview. What a planner applies is what the planner saw.
Status ApplyReschedule(const Connection& connection, const RescheduleResult& previewed,
                       RescheduleResult* result);

nlohmann::json RescheduleJson(const RescheduleResult& result);
// The "calendar" member of both results.
nlohmann::json CalendarJson(const CalendarSpan& span);

}  // namespace fab::host

#endif  // FABRICA_SESSION_RESCHEDULE_JOB_H_
