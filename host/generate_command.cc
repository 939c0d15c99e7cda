/*
 * Turns the command's options into a generation request, runs it and prints the outcome as text or
 * JSON. The options are bound and checked one by one during parsing, then CheckGenerateOptions
 * settles their combinations; it has to run before Generate, because only there does --merge
 * switch the engine on. Failures and reports go to standard error, which leaves standard output to
 * the result. The routine's orders are grouped by level, the engine's are listed as they come.
 */
#include "host/generate_command.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "frame/base/fields.h"
#include "frame/base/numbers.h"
#include "host/options.h"
#include "session/generation_job.h"
#include "session/row_reader.h"

namespace fab::host {
namespace {

constexpr const char* kCommand = "fabrica generate";

// The json flag is not copied because it affects printing only. A new option that should influence
// the run has to be copied here, or the request keeps its own default.
GenerationRequest RequestFrom(const GenerateOptions& o) {
  GenerationRequest r;
  r.company = o.company;
  r.unit = o.unit;
  r.item = o.item;
  r.revision = o.revision;
  r.quantity = o.quantity;
  r.need = o.need;
  r.user = o.user;
  r.program = o.program;
  r.application = o.application;
  r.raise_to_lot = o.raise_to_lot;
  r.round_to_multiple = o.round_to_multiple;
  r.require_lot = o.require_lot;
  r.merge = o.merge;
  r.engine = o.engine;
  return r;
}

// The requested quantity as the run was given it.
std::string Quantity(std::uint64_t thousandths) {
  Digits<11, 3> quantity;
  quantity.SetScaled(thousandths);
  std::string text = DecimalText(quantity.View(), 3);
  // Drops leading zeros but keeps one before the point: 00000012.500 becomes 12.500, and
  // 00000000.500, whose first other character is the point, becomes 0.500.
  const std::size_t first = text.find_first_not_of('0');
  if (first != std::string::npos && first > 0 && text[first] == '.') return text.substr(first - 1);
  return first == std::string::npos ? text : text.substr(first);
}

void PrintOrder(const GeneratedOrder& o) {
  std::printf("  %-10s  %-16s %-2s %13s  start %s  need %s", o.order.c_str(), o.item.c_str(),
              o.revision.c_str(), o.quantity.c_str(), ShownDate(o.start).c_str(),
              ShownDate(o.need).c_str());
  // Only the first parent is named, even when an order has several.
  if (!o.parents.empty()) std::printf("  for %s", o.parents.front().c_str());
  std::printf("\n");
}

// Scans the list once per level, which keeps the orders of a level in their given sequence without
// sorting. Levels start at 1, and one without orders gets no heading: with orders at 1 and 3,
// level 2 is skipped.
void PrintRoutine(const GenerationResult& r) {
  int deepest = 0;
  for (const GeneratedOrder& o : r.orders) deepest = std::max(deepest, o.level);
  for (int level = 1; level <= deepest; ++level) {
    bool printed = false;
    for (const GeneratedOrder& o : r.orders) {
      if (o.level != level) continue;
      if (!printed) std::printf("level %d\n", level);
      printed = true;
      PrintOrder(o);
    }
  }
  std::printf("orders created: %llu\n", static_cast<unsigned long long>(r.orders_made));
  std::printf("refused: %llu\n", static_cast<unsigned long long>(r.refusals));
  for (const RefusedComponent& c : r.refused) {
    // A refusal without a code is printed as its text alone, without item, revision or parent.
    if (c.code.empty())
      std::printf("  %s\n", c.text.c_str());
    else
      std::printf("  %s rev %s needed by order %s: %s %s\n", c.item.c_str(), c.revision.c_str(),
                  c.parent.c_str(), c.code.c_str(), c.text.c_str());
  }
  // The list can be shorter than the count: with 25 refusals and 20 entries it reports 5 more. The
  // test also keeps the unsigned subtraction from wrapping.
  if (r.refused.size() < r.refusals)
    std::printf("  (%llu more not shown)\n",
                static_cast<unsigned long long>(r.refusals - r.refused.size()));
}

// Prints no levels, and counts the messages by the length of the list, not by the refusal counter
// that the routine's listing uses.
void PrintEngine(const GenerationResult& r) {
  std::printf("orders: %llu\n", static_cast<unsigned long long>(r.orders_made));
  for (const GeneratedOrder& o : r.orders) PrintOrder(o);
  std::printf("messages: %zu\n", r.refused.size());
  for (const RefusedComponent& c : r.refused)
    std::printf("  %s rev %s: %s\n", c.item.c_str(), c.revision.c_str(), c.text.c_str());
}

}  // namespace

void AddGenerateOptions(CLI::App& command, GenerateOptions* o) {
  // Returns the option so that a call can chain required(). Values are written straight into the
  // caller's struct, which must therefore outlive the parsing.
  auto text = [&](const char* name, std::string* value, std::size_t width, const char* help) {
    return command.add_option(name, *value, help)->check(TextOption(width))->type_name("TEXT");
  };
  text("--item", &o->item, 16, "the item to make")->required();
  // The transform replaces the typed decimal with whole thousandths before it is stored, so 12.5
  // arrives as 12500. The limits admit 0.001 to 99999999.999, so zero is refused.
  command.add_option("--quantity", o->quantity, "how much, at most 8 digits and 3 decimals")
      ->transform(ScaledOption(11, 3, 1, Pow10(11) - 1))
      ->required()
      ->default_str("")
      ->type_name("QUANTITY");
  command.add_option("--need", o->need, "when it is needed")
      ->transform(DateOption())
      ->required()
      ->type_name("DATE");
  text("--revision", &o->revision, 2,
       "the item's revision (default: its current revision in the unit)");
  command.add_flag("--lot", o->raise_to_lot, "raise a component below its economic lot to it");
  command.add_flag("--multiple", o->round_to_multiple,
                   "round a component up to its order multiple");
  command.add_flag("--require-lot", o->require_lot,
                   "refuse a component below its economic lot (routine only)");
  text("--application", &o->application, 15, "the order's application (checked for the item)");
  text("--user", &o->user, 15, "who the orders are made and locked for");
  text("--program", &o->program, 8, "the program they are made and locked under");
  command.add_flag("--engine", o->engine,
                   "run the generation engine MRPVMOGN instead and print its order and message "
                   "lists");
  command.add_flag("--merge", o->merge, "merge equal requirements (implies --engine)");
  command.add_flag("--json", o->json,
                   "print the result as one JSON object (docs/planning_results.md)");
  text("--company", &o->company, 2, "company");
  text("--unit", &o->unit, 8, "unit");
}

Status CheckGenerateOptions(GenerateOptions* o) {
  // Has to come before the --require-lot test, which looks at the engine flag: --merge with
  // --require-lot is then refused just as --engine with it is.
  if (o->merge) o->engine = true;
  // Both have defaults, so they are empty only when the user passes an empty text.
  if (o->program.empty() || o->user.empty())
    return Status::InvalidInput("--user and --program may not be empty");
  if (o->require_lot && o->engine)
    return Status::InvalidInput(
        "--require-lot belongs to the routine; the engine does not take it");
  return Status::Ok();
}

int Generate(const Connection& connection, const GenerateOptions& o) {
  const GenerationRequest request = RequestFrom(o);
  GenerationResult r;
  const Status status = RunGeneration(connection, request, &r);
  if (!status.ok()) {
    std::fprintf(stderr, "%s: %s\n", kCommand, status.message().c_str());
    return 1;
  }
  for (const std::string& report : r.reports) std::fprintf(stderr, "%s\n", report.c_str());
  // An ok status means only that the run took place; the message code decides the exit status, for
  // JSON and text alike.
  const int exit_status = r.message_code == "00000" ? 0 : 1;
  if (o.json) {
    std::printf("%s\n", GenerationJson(r).dump().c_str());
    return exit_status;
  }
  // The revision comes from the result's request, since the option is empty when the current
  // revision was asked for.
  std::printf("Generating %s of %s rev %s, needed %s (%s, user %s, program %s)\n",
              Quantity(o.quantity).c_str(), o.item.c_str(), r.request.revision.c_str(),
              ShownDate(o.need).c_str(),
              !o.engine ? "RTN50330"
              : o.merge ? "MRPVMOGN, merging"
                        : "MRPVMOGN",
              o.user.c_str(), o.program.c_str());
  if (o.engine)
    PrintEngine(r);
  else
    PrintRoutine(r);
  if (r.message_code != "00000")
    std::printf("message %s: %s\n", r.message_code.c_str(), r.message_text.c_str());
  return exit_status;
}

}  // namespace fab::host
