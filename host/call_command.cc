/*
 * Runs one module from the command line with parameters given as text, then prints what the call
 * left in them. CallRecord holds one byte buffer per parameter: Set turns text into field bytes,
 * Call hands the module pointers to the buffers, and Value and Format turn the bytes back into
 * text. PrepareCall finds the module and fills a record, defaults first and the user's assignments
 * over them. CheckCallOptions stops there; RunCallCommand goes on to a single call or, for a data
 * service, to the sequence in RunAsWindow, whose calls share one record, so fields carry over from
 * call to call.
 */
#include "host/call_command.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "frame/base/latin1.h"
#include "frame/base/numbers.h"
#include "frame/db/host_api.h"
#include "frame/window/screen_services.h"
#include "host/catalog.h"
#include "host/options.h"

namespace fab::host {
namespace {

std::string Printable(const char* bytes, std::size_t size) {
  return TerminalText(std::string_view(bytes, size));
}

// True for an empty run as well. Value asks this before placing a decimal point, so that a field
// holding spaces or stray bytes is shown as it is.
bool AllDigits(const char* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i] < '0' || bytes[i] > '9') return false;
  return true;
}

}  // namespace

// Buffers stand in the order of module.params, so one index serves both. They start as spaces
// whatever their kind: a Binary4 left unset reaches the module as four space bytes, 538976288, not
// as zero.
CallRecord::CallRecord(const ModuleInfo& module) : module_(module) {
  for (std::size_t i = 0; i < module.count; ++i) fields_.emplace_back(module.params[i].width, ' ');
}

// Names must match exactly, case included. The index is written only on a match, so callers test
// the returned pointer before using it.
const ParamInfo* CallRecord::Find(const std::string& name, std::size_t* index) const {
  for (std::size_t i = 0; i < module_.count; ++i) {
    if (name == module_.params[i].name) {
      *index = i;
      return &module_.params[i];
    }
  }
  return nullptr;
}

bool CallRecord::Has(const std::string& name) const {
  std::size_t index = 0;
  return Find(name, &index) != nullptr;
}

// The value is checked in full before its field is touched, so a refused value leaves the field as
// it was. Conversion to Latin-1 comes first because widths count one-byte characters: "São" is
// four bytes in UTF-8 but takes three positions.
Status CallRecord::Set(const std::string& name, const std::string& utf8_value) {
  std::string value;
  std::string why;
  if (!Utf8ToLatin1(utf8_value, &value, &why))
    return Status::InvalidInput(name + "=" + utf8_value + ": holds " + why);
  std::size_t index = 0;
  const ParamInfo* param = Find(name, &index);
  if (param == nullptr) {
    std::string known;
    for (std::size_t i = 0; i < module_.count; ++i)
      known += std::string(i == 0 ? "" : " ") + module_.params[i].name;
    return Status::InvalidInput(std::string(module_.id) + " has no parameter " + name +
                                "; its parameters are: " + known);
  }
  std::vector<char>& field = fields_[index];
  const std::string where = name + "=" + utf8_value + ": ";
  switch (param->kind) {
    case FieldKind::kText:
      if (value.size() > param->width)
        return Status::InvalidInput(where + "longer than its " + std::to_string(param->width) +
                                    " characters");
      // Blanking first keeps the tail of an earlier, longer value from showing behind a shorter
      // one.
      std::memset(field.data(), ' ', field.size());
      std::memcpy(field.data(), value.data(), value.size());
      return Status::Ok();
    case FieldKind::kDigits:
    case FieldKind::kSignedDigits: {
      const bool is_signed = param->kind == FieldKind::kSignedDigits;
      // The width of a signed field counts its leading sign: width 10 leaves 9 digits.
      const std::size_t digit_count = is_signed ? param->width - 1 : param->width;
      bool negative = false;
      std::string digits;
      // The digits come back at exactly digit_count characters, so the copies below fill the whole
      // field. With 5 digits and 2 decimals, the value 7 becomes 00700.
      const Status parsed =
          ParseDecimal(value, digit_count, param->decimals, is_signed, &negative, &digits);
      if (!parsed.ok()) return Status::InvalidInput(where + parsed.message());
      if (is_signed) {
        field[0] = negative ? '-' : '+';
        std::memcpy(field.data() + 1, digits.data(), digits.size());
      } else {
        std::memcpy(field.data(), digits.data(), digits.size());
      }
      return Status::Ok();
    }
    case FieldKind::kBinary4:
    case FieldKind::kReturnCode: {
      long long number = 0;
      // Reading into a long long lets the range be tested before narrowing: 40000 fits a Binary4
      // but is refused for a return code, whose limit is 32767. The test on end refuses trailing
      // text such as "12x", and from_chars itself refuses an empty value, a leading space or a
      // plus sign.
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
      const long long low = param->kind == FieldKind::kBinary4 ? INT32_MIN : INT16_MIN;
      const long long high = param->kind == FieldKind::kBinary4 ? INT32_MAX : INT16_MAX;
      if (error != std::errc() || end != value.data() + value.size() || number < low ||
          number > high)
        return Status::InvalidInput(where + "not a whole number that fits the field");
      if (param->kind == FieldKind::kBinary4) {
        const auto v = static_cast<std::int32_t>(number);
        // Copied as bytes in the machine's own order, which is how Value reads it back.
        std::memcpy(field.data(), &v, 4);
      } else {
        const auto v = static_cast<std::int16_t>(number);
        std::memcpy(field.data(), &v, 2);
      }
      return Status::Ok();
    }
  }
  return Status::InvalidInput(where + "unknown field kind");
}

// Writes straight into the buffers, without the checks of Set, so the lengths here must agree with
// the widths the module declares. A parameter the module lacks is skipped. COD-MENSAGEM starts at
// "00000", which RunAsWindow takes as no message.
void CallRecord::FillTrailing(const Connection& connection) {
  std::size_t index = 0;
  if (Find("TIPO-SGBD", &index) != nullptr)
    std::memcpy(fields_[index].data(), connection.kind().bytes, 15);
  if (Find("AMBIENTE-ODBC", &index) != nullptr)
    std::memcpy(fields_[index].data(), connection.environment().bytes, 4);
  if (Find("CONEXAO-ODBC", &index) != nullptr)
    std::memcpy(fields_[index].data(), connection.connection().bytes, 4);
  if (Find("COD-MENSAGEM", &index) != nullptr) std::memcpy(fields_[index].data(), "00000", 5);
}

// Passes the buffers themselves, in declared order, so what the module writes is what Value reads
// afterwards. The pointers are collected anew for every call.
std::int16_t CallRecord::Call() {
  std::vector<void*> argv;
  for (std::vector<char>& field : fields_) argv.push_back(field.data());
  return fab_call(module_.path, static_cast<std::int32_t>(argv.size()), argv.data());
}

std::string CallRecord::Value(const std::string& name) const {
  std::size_t index = 0;
  const ParamInfo* param = Find(name, &index);
  if (param == nullptr) return "";
  const std::vector<char>& field = fields_[index];
  switch (param->kind) {
    case FieldKind::kText:
      return Printable(field.data(), field.size());
    case FieldKind::kDigits:
      // Whole-number fields keep their zeros: they hold codes and dates too.
      if (param->decimals == 0 || !AllDigits(field.data(), field.size()))
        return Printable(field.data(), field.size());
      return DecimalText(std::string_view(field.data(), field.size()), param->decimals);
    case FieldKind::kSignedDigits:
      // Without a sign in front and digits behind it, the field is shown raw rather than as a
      // number it does not hold.
      if ((field[0] != '+' && field[0] != '-') || !AllDigits(field.data() + 1, field.size() - 1))
        return Printable(field.data(), field.size());
      {
        std::string text = field[0] == '-' ? "-" : "";
        text += DecimalText(std::string_view(field.data() + 1, field.size() - 1), param->decimals);
        return text;
      }
    case FieldKind::kBinary4: {
      std::int32_t v = 0;
      std::memcpy(&v, field.data(), 4);
      return std::to_string(v);
    }
    case FieldKind::kReturnCode: {
      std::int16_t v = 0;
      std::memcpy(&v, field.data(), 2);
      return std::to_string(v);
    }
  }
  return "";
}

std::string CallRecord::Format() const {
  std::string out;
  for (std::size_t i = 0; i < module_.count; ++i) {
    const ParamInfo& param = module_.params[i];
    if (param.entry_width == 0) {
      out += std::string(param.name) + "=" + Value(param.name) + "\n";
      continue;
    }
    // A table, one line per entry, so that a long one stays readable; a run
    // of equal entries (the empty ones at the end) is one line, NAME(4-1000).
    const std::vector<char>& field = fields_[i];
    const std::size_t width = param.entry_width;
    const std::size_t entries = field.size() / width;
    // There is no step in the loop header: first moves past the whole run at the end of the body.
    // Entries A, B, B, C print as (1), (2-3) and (4), numbered from 1.
    for (std::size_t first = 0; first < entries;) {
      const std::string_view entry(field.data() + first * width, width);
      std::size_t last = first;
      while (last + 1 < entries &&
             std::string_view(field.data() + (last + 1) * width, width) == entry)
        ++last;
      out += param.name;
      out += '(';
      out += std::to_string(first + 1);
      if (last > first) {
        out += '-';
        out += std::to_string(last + 1);
      }
      out += ")=";
      out += Printable(entry.data(), entry.size());
      out += '\n';
      first = last + 1;
    }
  }
  return out;
}

namespace {

// A data service runs as its window runs it: "INICIALIZA" (a message there
// ends the window), then "CARREGA-GRUPO" from position zero, then
// "MONTA-GRUPO" to the position asked for, if any. Each call gets one line
// with its message and, for the list codes, the three counters.
Status RunAsWindow(CallRecord& record, const std::string& position) {
  // An empty second value marks a step without a page position: POS-PAGINA is then left alone and
  // no counters are printed.
  std::vector<std::pair<const char*, std::string>> steps = {{"INICIALIZA", ""},
                                                            {"CARREGA-GRUPO", "0"}};
  if (!position.empty()) steps.emplace_back("MONTA-GRUPO", position);
  for (const auto& [funcao, pos_pagina] : steps) {
    Status status = record.Set("FUNCAO-CONSULTA", funcao);
    if (status.ok() && !pos_pagina.empty()) status = record.Set("POS-PAGINA", pos_pagina);
    if (!status.ok()) return status;
    if (record.Call() == FAB_NOT_RESOLVED) return Status::NotFound("not resolved");
    const std::string message = record.Value("COD-MENSAGEM");
    std::string line = std::string(funcao) + ": COD-MENSAGEM=" + message;
    if (!pos_pagina.empty()) {
      for (const char* counter : {"POS-PAGINA", "QTD-LINHAS", "QTD-PAGINA"})
        line += std::string(" ") + counter + "=" + record.Value(counter);
    }
    std::puts(line.c_str());
    // Only INICIALIZA can stop the sequence; a message from a list step is printed and the next
    // step still runs. Stopping here still returns Ok, so the caller prints the parameters.
    if (pos_pagina.empty() && message != "00000") break;
  }
  return Status::Ok();
}

}  // namespace

// The parser keeps references to the members of o and fills them while parsing, so o must outlive
// that.
void AddCallOptions(CLI::App& command, CallOptions* o) {
  command.add_option("ID", o->module, "the module, as `fabrica modules` lists it");
  command.add_option("PARAMETERS", o->assignments, "parameters set before the call")
      ->type_name("NAME=VALUE")
      ->default_str("");
  command
      .add_option("--position", o->position,
                  "for a data service: then MONTA-GRUPO to list row N at the page's foot")
      ->type_name("N");
}

namespace {

// The module and the record of the call the options ask for, every value
// set; the reason when the options ask for what cannot be done.
Status PrepareCall(const CallOptions& o, const Connection* connection, const ModuleInfo** found,
                   std::unique_ptr<CallRecord>* made, bool* as_window) {
  if (o.module.empty()) {
    return Status::InvalidInput("name a module; `fabrica modules` lists them");
  }
  const ModuleInfo* module = FindModule(o.module);
  if (module == nullptr) {
    return Status::NotFound("unknown module " + o.module + "; `fabrica modules` lists them");
  }
  auto record = std::make_unique<CallRecord>(*module);
  // The order matters: connection values and defaults go in before the assignments, so a
  // NAME=VALUE can replace them.
  if (connection != nullptr) record->FillTrailing(*connection);
  if (record->Has("COD-EMPRESA")) (void)record->Set("COD-EMPRESA", "01");
  if (record->Has("COD-UNIDADE")) (void)record->Set("COD-UNIDADE", "SP01");
  // A data service (it takes a function code and a page position) is run as
  // its window runs it, unless a function code is given.
  *as_window = record->Has("FUNCAO-CONSULTA") && record->Has("POS-PAGINA");
  // Its window is INQP... for service INQV...
  if (*as_window && record->Has("PGM-PROPRIO")) {
    std::string window = module->id;
    // INQV7030 gives INQP7030; an id with another prefix is passed unchanged.
    if (window.rfind("INQV", 0) == 0) window[3] = 'P';
    (void)record->Set("PGM-PROPRIO", window);
  }
  for (const std::string& assignment : o.assignments) {
    // Even an empty function code counts as given, and the module is then called just once.
    if (assignment.rfind("FUNCAO-CONSULTA=", 0) == 0) *as_window = false;
    // Splits at the first equals sign, so the value may hold more of them: A=B=C sets A to "B=C".
    const std::size_t eq = assignment.find('=');
    if (eq == std::string::npos) {
      return Status::InvalidInput("expected NAME=VALUE, got \"" + assignment + "\"");
    }
    Status status = record->Set(assignment.substr(0, eq), assignment.substr(eq + 1));
    if (!status.ok()) {
      return status;
    }
  }
  if (!o.position.empty()) {
    // Tested after the loop, since an assignment may have turned the window sequence off.
    if (!*as_window) {
      return Status::InvalidInput("--position is for a data service run without FUNCAO-CONSULTA");
    }
    // Set here so that a bad number is refused before the module is called. RunAsWindow still puts
    // zero in the field for CARREGA-GRUPO and sets the position again for MONTA-GRUPO.
    Status status = record->Set("POS-PAGINA", o.position);
    if (!status.ok()) {
      return Status::InvalidInput("--position " + status.message());
    }
  }
  *found = module;
  *made = std::move(record);
  return Status::Ok();
}

}  // namespace

// A dry run: the record is built, then dropped, and no module is called. No connection is needed,
// because its values are not among those checked.
Status CheckCallOptions(const CallOptions& options) {
  std::unique_ptr<CallRecord> record;
  bool as_window = false;
  const ModuleInfo* module = nullptr;
  return PrepareCall(options, nullptr, &module, &record, &as_window);
}

// Returns 2 when the options are refused, 1 when the run fails and 0 otherwise. A message or
// return code from the module does not change the 0; it shows in the printed parameters.
int RunCallCommand(const Connection& connection, const CallOptions& options) {
  std::unique_ptr<CallRecord> made;
  bool as_window = false;
  const ModuleInfo* module = nullptr;
  const Status why = PrepareCall(options, &connection, &module, &made, &as_window);
  if (!why.ok()) {
    std::fprintf(stderr, "fabrica call: %s\n", why.message().c_str());
    return 2;
  }
  CallRecord& record = *made;
  // Emptied before the call so that the list printed at the end holds only what this run showed.
  ClearShownOnScreen();
  if (as_window ? !RunAsWindow(record, options.position).ok() : record.Call() == FAB_NOT_RESOLVED) {
    std::fprintf(stderr,
                 "fabrica call: module %s could not be loaded (reason above); is "
                 "FABRICA_HOME the folder that holds PGMS?\n",
                 module->id);
    return 1;
  }
  std::fputs(record.Format().c_str(), stdout);
  // The screen layer is not here yet: what the window services showed is
  // printed after the parameters.
  for (const Shown& shown : ShownOnScreen()) {
    std::string line = "shown by " + shown.service + ":";
    for (const std::string& field : shown.fields) line += " \"" + field + "\"";
    std::puts(line.c_str());
  }
  return 0;
}

}  // namespace fab::host
