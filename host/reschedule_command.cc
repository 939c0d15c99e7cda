/*
 * Runs one rescheduling job from the command line and reports its outcome. The parser fills
 * RescheduleOptions, CheckRescheduleOptions looks for gaps before a database is opened, and
 * Reschedule copies the options into a request and hands it to RunReschedule. The result is
 * printed either as JSON or as text, and ExitStatus judges both in the same way. The printing
 * functions read only the result, so they show the request as the job reports it.
 */
#include "host/reschedule_command.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "host/options.h"
#include "mrp/mrppevdt/request_record.h"
#include "session/reschedule_job.h"
#include "session/row_reader.h"

namespace fab::host {
namespace {

// Copies every option, even when a request file is named.
RescheduleRequest RequestFrom(const RescheduleOptions& o) {
  RescheduleRequest r;
  r.application = o.application;
  r.product = o.product;
  r.revision = o.revision;
  r.contracted = o.contracted;
  r.priority = o.priority;
  r.root = o.root;
  r.forecast = o.forecast;
  r.readjust = o.readjust;
  r.bring_forward = o.bring_forward;
  r.company = o.company;
  r.unit = o.unit;
  r.request_file = o.request_file;
  r.flag_file = o.flag_file;
  // The option's validator keeps the slot from 1 to 99, so the cast cannot lose anything.
  r.slot = static_cast<int>(o.slot);
  return r;
}

void PrintLine(const RescheduleRequest& r) {
  std::printf("Rescheduling line %s / %s rev %s, contracted %s, priority %s; top event %s\n",
              r.application.c_str(), r.product.c_str(), r.revision.c_str(),
              ShownDate(r.contracted).c_str(), r.priority.c_str(), r.root.c_str());
}

// A date as shown beside its day number: the day number when the calendar
// has no such day.
std::string Shown(const std::string& date, const std::string& day) {
  // An empty date with day number 45000 is shown as "day 45000".
  return date.empty() ? "day " + day : ShownDate(date);
}

// Compares the day numbers and not the dates, so a move is still noticed when the calendar has
// neither day. From day 100 to day 103 without dates it gives "day 100 -> day 103"; an unchanged
// day gives the value once with "(same)".
std::string Change(const std::string& was_date, const std::string& was_day,
                   const std::string& now_date, const std::string& now_day) {
  const std::string now = Shown(now_date, now_day);
  return was_day == now_day ? now + " (same)" : Shown(was_date, was_day) + " -> " + now;
}

void PrintEvents(const RescheduleResult& r) {
  // Holds pointers into r.events, so sorting leaves the result itself in its own order. The
  // pointers are good only as long as `r` is.
  std::vector<const RescheduledEvent*> rewritten;
  for (const RescheduledEvent& e : r.events)
    if (e.rewritten) rewritten.push_back(&e);
  std::sort(
      rewritten.begin(), rewritten.end(),
      [](const RescheduledEvent* a, const RescheduledEvent* b) { return a->event < b->event; });
  // After errors it is not certain that each event was stored, so the heading says only that they
  // were sent.
  if (r.errors == 0) {
    std::printf("events rewritten: %zu\n", rewritten.size());
  } else {
    std::printf(
        "events sent to be rewritten: %zu, with %llu database or file errors: the dates "
        "below are those on file\n",
        rewritten.size(), static_cast<unsigned long long>(r.errors));
  }
  if (rewritten.empty()) return;
  // The heading and the rows below use the same column widths; change both together.
  std::printf("  %-10s  %-25s  %-25s  %s\n", "event", "start", "end", "limit");
  for (const RescheduledEvent* e : rewritten) {
    const DayDates& b = e->before;
    const DayDates& bd = e->before_days;
    const DayDates& a = e->after;
    const DayDates& ad = e->after_days;
    std::printf("  %-10s  %-25s  %-25s  %s\n", e->event.c_str(),
                Change(b.start, bd.start, a.start, ad.start).c_str(),
                Change(b.end, bd.end, a.end, ad.end).c_str(),
                Change(b.limit, bd.limit, a.limit, ad.limit).c_str());
  }
}

// The exit status of a job that ran: it must have met no errors, written
// its flag and ended without a message.
int ExitStatus(const RescheduleResult& r) {
  return r.errors == 0 && r.completion_flag && r.message_code == "00000" ? 0 : 1;
}

// Prints what was computed first and the verdict last. Errors outrank a missing completion flag,
// and that outranks a message, so only the first of the two failures is named. Each of the three
// also makes ExitStatus give 1.
void PrintText(const RescheduleResult& r) {
  std::printf("passes made: %zu\n", r.passes.size());
  PrintEvents(r);
  // Comes before the error test, so the delivery dates are shown for a failed job too.
  std::printf("forecast delivery date: %s -> %s\n", ShownDate(r.forecast_before).c_str(),
              ShownDate(r.forecast_after).c_str());
  if (r.errors != 0) {
    std::printf("the job did not succeed: it met database or file errors (see above)\n");
    return;
  }
  const RescheduleRequest& q = r.request;
  if (!r.completion_flag) {
    std::printf("the job did not finish: completion flag %s record %d not written (see above)\n",
                r.flag_file.c_str(), q.slot);
    return;
  }
  // The file and record are named only when the flag file is not the job's own.
  if (!r.own_flag_file)
    std::printf("completion flag: written (%s record %d)\n", r.flag_file.c_str(), q.slot);
  else
    std::printf("completion flag: written\n");
  if (r.message_code != "00000")
    std::printf("message %s: %s\n", r.message_code.c_str(), r.message_text.c_str());
}

}  // namespace

// The options are bound to the fields of `o`, which must outlive the parsing. Values already in
// `o` serve as the defaults.
void AddRescheduleOptions(CLI::App& command, RescheduleOptions* o) {
  // Used only for the sizes of its fields, so the text limits follow the record's layout.
  const mrp::RegPedido r;
  auto text = [&](const char* name, std::string* value, std::size_t width, const char* help) {
    command.add_option(name, *value, help)->check(TextOption(width))->type_name("TEXT");
  };
  text("--application", &o->application, sizeof(r.aplicacao), "the schedule line's application");
  text("--product", &o->product, sizeof(r.produto), "its product");
  text("--revision", &o->revision, sizeof(r.revisao), "the product's revision");
  // transform() stores the rewritten text, so 2024-03-15 reaches the request as 20240315. check()
  // would test the date but keep the dashes.
  command.add_option("--contracted", o->contracted, "its contracted delivery date")
      ->transform(DateOption())
      ->type_name("DATE");
  text("--priority", &o->priority, sizeof(r.prioridade), "its priority");
  text("--root", &o->root, sizeof(r.num_evento_raiz), "the top event of its tree");
  command
      .add_option("--forecast", o->forecast,
                  "current forecast delivery date (default: the line's on file)")
      ->transform(DateOption())
      ->type_name("DATE");
  // The two callbacks set the same field to opposite values. They capture the pointer by value
  // because they run during parsing, when this function has already returned.
  command.add_flag_callback(
      "--readjust", [o] { o->readjust = true; },
      "move the delivery date until no component starts in the past (the default)");
  command.add_flag_callback(
      "--no-readjust", [o] { o->readjust = false; }, "compute the dates once");
  command.add_flag("--bring-forward", o->bring_forward, "the delivery date may also come earlier");
  command
      .add_option("--request", o->request_file,
                  "run an existing request file instead of the line above")
      ->type_name("FILE");
  command
      .add_option("--flag", o->flag_file,
                  "completion-flag file, which jobs may share (default: a temporary file)")
      ->type_name("FILE");
  // A whole number without decimals: "7" is stored as 7, while "0", "100" and "1.5" are refused.
  command.add_option("--slot", o->slot, "the job's record in the completion-flag file")
      ->transform(ScaledOption(9, 0, 1, 99))
      ->type_name("N");
  command.add_flag("--json", o->json,
                   "print the result as one JSON object (docs/planning_results.md)");
  text("--company", &o->company, 2, "company");
  text("--unit", &o->unit, 8, "unit");
}

Status CheckRescheduleOptions(RescheduleOptions* o) {
  // An existing request file replaces the line, so none of the line's options is needed then.
  if (!o->request_file.empty()) return Status::Ok();
  // The first empty entry in this order is the one the error names. --forecast is not listed,
  // because the line's date on file is used without it.
  const std::pair<const char*, const std::string*> required[] = {
      {"--application", &o->application}, {"--product", &o->product},
      {"--revision", &o->revision},       {"--contracted", &o->contracted},
      {"--priority", &o->priority},       {"--root", &o->root}};
  for (const auto& [name, value] : required)
    if (value->empty())
      return Status::InvalidInput(std::string(name) + " is required (or --request FILE)");
  return Status::Ok();
}

// Returns 1 when the job could not be run; otherwise ExitStatus decides, so a job that ran can
// still end in 1.
int Reschedule(const Connection& connection, const RescheduleOptions& o) {
  RescheduleResult result;
  const Status status = RunReschedule(connection, RequestFrom(o), RescheduleMode::kWrite, &result);
  // With --json the line is left out here, so standard output never gets plain text in place of
  // the JSON object.
  if (!status.ok()) {
    // The module was called for the line: say which, as a job that ran does.
    if (status.code() == Status::Code::kRefused && !o.json) PrintLine(result.request);
    // The hint is added only for kNotFound, where a date given by hand can stand in for the one on
    // file.
    std::fprintf(stderr, "fabrica reschedule: %s%s\n", status.message().c_str(),
                 status.code() == Status::Code::kNotFound ? "; give --forecast" : "");
    return 1;
  }
  // Returns before the text report, so the JSON object is all that this function prints.
  if (o.json) {
    std::printf("%s\n", RescheduleJson(result).dump().c_str());
    return ExitStatus(result);
  }
  PrintLine(result.request);
  PrintText(result);
  return ExitStatus(result);
}

}  // namespace fab::host
