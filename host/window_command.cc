/*
 * Plays a script against one window without a display and prints what the window showed. The
 * script text becomes a list of steps, the window's path is looked up, steps without a screenset
 * get the window's own, and CallWindow then runs with a PrintingScreen installed that answers each
 * screen from the steps. Afterwards the command prints the recorded service screens and any key
 * handed back, and derives the exit status from the load result and from how the script went.
 */
#include "host/window_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "frame/base/latin1.h"
#include "frame/base/record.h"
#include "frame/call/module.h"
#include "frame/window/screen_services.h"
#include "frame/window/window.h"
#include "frame/window/window_records.h"
#include "session/window_start.h"

namespace fab::host {
namespace {

// The result is a view into the argument and lives no longer than it. Carriage returns are cut at
// the end only, where files with CRLF lines have them.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Every screen shown, printed as it comes: a header with the answer, then the
// named fields as the screen saw them; typed rows column by column, rows still
// as reset left out.
class PrintingScreen : public ScriptedScreen {
 public:
  using ScriptedScreen::ScriptedScreen;

  void Run(ControleTela& control, const RecordView& record, AreaTelaAux& aux) override {
    std::string indent;
    // Four spaces for each window around the running one: the outermost window gets none, a window
    // two levels down gets eight.
    for (const Window* w = RunningWindow(); w != nullptr && w->outer() != nullptr; w = w->outer())
      indent += "    ";
    // Taken before the base class plays the step, because the step may set fields; formatted
    // later, the output would show the script's values instead of what the window presented.
    const std::string fields = Fields(record, indent + "  ");
    ScriptedScreen::Run(control, record, aux);
    const ScreenCall& call = calls().back();
    std::printf("%s== %s\n%s", indent.c_str(), TerminalText(call.Line()).c_str(), fields.c_str());
  }

 private:
  static std::string Fields(const RecordView& record, const std::string& indent) {
    std::string out;
    for (const RecordField& field : record.fields) {
      if (field.name[0] == '\0') continue;
      const std::string_view bytes(record.bytes + field.offset, field.width);
      if (field.entry_count == 0) {
        out += indent + field.name + "=" + TerminalText(bytes) + "\n";
        continue;
      }
      // Builds the image of an unused row to compare with. Rows without columns count as unused
      // when blank; for typed rows Reset puts each column's own initial value over the spaces.
      std::string reset(field.entry_width, ' ');
      if (field.entry_fields != nullptr) {
        RecordView{reset.data(), reset.size(),
                   RecordFields(field.entry_fields, field.entry_field_count)}
            .Reset();
      }
      for (std::size_t i = 0; i < field.entry_count; ++i) {
        const std::string_view entry = bytes.substr(i * field.entry_width, field.entry_width);
        // Skipped rows keep their place in the count: if only the first and third are filled, they
        // print as (1) and (3).
        if (entry == reset) continue;
        out += indent + field.name + "(" + std::to_string(i + 1) + ")";
        if (field.entry_fields == nullptr) {
          out += "=" + TerminalText(entry) + "\n";
          continue;
        }
        for (std::size_t c = 0; c < field.entry_field_count; ++c) {
          const RecordField& column = field.entry_fields[c];
          if (column.name[0] == '\0') continue;
          // Column offsets count from the start of the row, not of the record, hence the substr on
          // entry.
          out += std::string(" ") + column.name + "=" +
                 TerminalText(entry.substr(column.offset, column.width));
        }
        out += "\n";
      }
    }
    return out;
  }
};

}  // namespace

void AddWindowOptions(CLI::App& command, WindowOptions* o) {
  command.add_option("ID", o->program, "the window's program id, as the task register lists it")
      ->required();
  command.add_option("--script", o->script, "the steps to play (see README)")->type_name("FILE");
  command.add_option("--user", o->user, "the user, COD-USUARIO")->type_name("USER");
  command.add_option("--company", o->company, "COD-EMPRESA")->type_name("C");
  command.add_option("--unit", o->unit, "COD-UNIDADE")->type_name("U");
  command.add_option("--option", o->option, "OPCAO-CHAMADA, one character")->type_name("C");
  command.add_option("--key", o->key, "CHAVE-CHAMADA, laid out as the window reads it")
      ->type_name("TEXT");
}

Status CheckWindowOptions(const WindowOptions& o) {
  if (o.program.empty() || o.program.size() > 8)
    return Status::InvalidInput("the window's program id has 1 to 8 characters: \"" + o.program +
                                "\"");
  // Lengths are in bytes as typed; only the key is converted to Latin-1 here.
  if (o.user.size() > 15 || o.company.size() > 2 || o.unit.size() > 8)
    return Status::InvalidInput("--user, --company or --unit longer than its field (15, 2, 8)");
  if (o.option.size() > 1)
    return Status::InvalidInput("--option is one character: \"" + o.option + "\"");
  std::string key;
  std::string why;
  if (!Utf8ToLatin1(o.key, &key, &why)) return Status::InvalidInput("--key holds " + why);
  // Measured after the conversion, so an accented letter that takes two bytes in UTF-8 counts as
  // one character.
  if (key.size() > sizeof(ContextoChamada::chave_chamada))
    return Status::InvalidInput("--key is longer than CHAVE-CHAMADA (199 characters)");
  return Status::Ok();
}

Status ParseWindowScript(std::string_view text, const std::string& screenset,
                         std::vector<ScreenStep>* steps) {
  // Two pieces of state run through the loop: expected lasts until the next "screen" line, while
  // step gathers fields until "answer" or "close" ends it. On an error, the steps finished so far
  // stay in *steps, so a caller should use the list only after an ok status.
  std::string expected = screenset;
  ScreenStep step;
  std::size_t number = 0;
  std::istringstream lines{std::string(text)};
  for (std::string line; std::getline(lines, line);) {
    // Blank and comment lines count too, so the number in a message matches the line in the file.
    ++number;
    const std::string where = "line " + std::to_string(number) + ": ";
    std::string latin1;
    std::string why;
    // The sum binds tighter than +=, so why is appended to the temporary message and where stays
    // unchanged.
    if (!Utf8ToLatin1(line, &latin1, &why)) return Status::InvalidInput(where + "holds " += why);
    // A view into latin1, which is gone after this round; whatever a step keeps is therefore
    // copied into a string.
    const std::string_view l = Trim(latin1);
    if (l.empty() || l[0] == '#') continue;
    // Only a space ends the instruction word. With a tab after "set", the whole line is taken as
    // the word and refused below.
    const std::size_t space = l.find(' ');
    const std::string_view word = l.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : Trim(l.substr(space));
    if (word == "screen" && !rest.empty()) {
      expected = std::string(rest);
    } else if (word == "set" && rest.find('=') != std::string_view::npos && rest[0] != '=') {
      // The first '=' divides the line, so "set A=B=C" sets A to "B=C". Blanks right after the '='
      // belong to the value; those at the end of the line were already trimmed.
      const std::size_t eq = rest.find('=');
      step.fields.emplace_back(std::string(Trim(rest.substr(0, eq))),
                               std::string(rest.substr(eq + 1)));
    } else if (word == "answer" && !rest.empty()) {
      const std::size_t gap = rest.find(' ');
      const std::string_view action = rest.substr(0, gap);
      const std::string_view event = gap == std::string_view::npos ? "" : Trim(rest.substr(gap));
      if (action.size() != 1) return Status::InvalidInput(where + "the action is one character");
      if (event.size() > 18)
        return Status::InvalidInput(where + "an event has at most 18 characters");
      // The screenset is fixed when the step ends, so a "screen" line placed between the "set"
      // lines and the answer still applies to this step.
      step.screenset = expected;
      step.action = std::string(action);
      step.event = std::string(event);
      steps->push_back(std::move(step));
      // A moved-from step has no dependable content; a new one keeps fields and events out of the
      // next step.
      step = ScreenStep{};
    } else if (word == "close" && rest.empty()) {
      step.screenset = expected;
      step.close = true;
      steps->push_back(std::move(step));
      step = ScreenStep{};
    } else {
      return Status::InvalidInput(where +
                                  "expected screen NAME, set FIELD=VALUE, answer ACTION [EVENT] "
                                  "or close");
    }
  }
  // Fields still waiting here belong to no finished step and would be lost without notice.
  if (!step.fields.empty())
    return Status::InvalidInput("the last step sets fields but neither answers nor closes");
  return Status::Ok();
}

int RunWindowCommand(const Connection& connection, const WindowOptions& o) {
  std::vector<ScreenStep> steps;
  if (!o.script.empty()) {
    // Opened as binary so the bytes arrive unchanged; the parser deals with carriage returns
    // itself.
    std::ifstream in(o.script, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "fabrica window: cannot read %s: %s\n", o.script.c_str(),
                   std::strerror(errno));
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // Parsed before the window is looked up, so a mistake in the script is reported first, with
    // status 2. The screenset is not known yet, so "" marks the steps that the loop below fills
    // in.
    Status parsed = ParseWindowScript(text.str(), "", &steps);
    if (!parsed.ok()) {
      std::fprintf(stderr, "fabrica window: %s: %s\n", o.script.c_str(), parsed.message().c_str());
      return 2;
    }
  }

  Text<40> path;
  Status found = LookUpWindow(connection, o.program, o.user, &path);
  if (!found.ok()) {
    std::fprintf(stderr, "fabrica window: %s\n", found.message().c_str());
    return 1;
  }
  const std::string screenset = ScreensetOf(path);
  // Steps that follow a "screen" line already carry a name and keep it.
  for (ScreenStep& step : steps)
    if (step.screenset.empty()) step.screenset = screenset;

  MenuCaller caller;
  caller.user = o.user;
  caller.company = o.company;
  caller.unit = o.unit;
  caller.option = o.option;
  std::string why;
  Utf8ToLatin1(o.key, &caller.key, &why);  // checked with the options
  WindowParams::Values v = MenuContext(connection, path, caller);
  const ContextoChamada& c = v.contexto_chamada;
  // c refers to v and so shows what the window changed; handed is a copy from before the call. The
  // comparison below spans option and key as one run of bytes, which needs the key to follow the
  // option directly in ContextoChamada.
  const ContextoChamada handed = v.contexto_chamada;
  PrintingScreen screen(std::move(steps));
  // Emptied before the call so that the list printed afterwards holds this run's entries only.
  ClearShownOnScreen();
  std::int16_t rc = 0;
  {
    // Installed for the length of the call; screen is declared outside the block because its
    // results are read afterwards.
    InstalledScreen installed(screen);
    rc = CallWindow(path, &v);
  }
  for (const Shown& shown : ShownOnScreen()) {
    std::string line = "shown by " + shown.service + ":";
    for (const std::string& field : shown.fields) line += " \"" + TerminalText(field) + "\"";
    std::printf("%s\n", line.c_str());
  }
  // "DEVOLVE" hands a key back to the caller, here the shell.
  if (std::memcmp(&handed.opcao_chamada, &c.opcao_chamada,
                  sizeof c.opcao_chamada + sizeof c.chave_chamada) != 0) {
    std::printf("handed back: OPCAO-CHAMADA=%s CHAVE-CHAMADA=%s\n",
                TerminalText(c.opcao_chamada.View()).c_str(),
                TerminalText(c.chave_chamada.View()).c_str());
  }
  // Tested before the script's outcome: a window that was not loaded asks for no screens, and the
  // leftover steps would hide the real cause.
  if (rc == kNotResolved) {
    std::fprintf(stderr, "fabrica window: module %s could not be loaded (reason above)\n",
                 std::string(path.Trimmed()).c_str());
    return 1;
  }
  // A failure takes precedence over leftover steps, and only the first is printed, as later ones
  // may merely follow from it.
  if (!screen.failures().empty() || !screen.Finished()) {
    std::fprintf(stderr, "fabrica window: the script %s\n",
                 screen.failures().empty() ? "has steps left that no screen asked for"
                                           : ("failed: " + screen.failures().front()).c_str());
    return 1;
  }
  return 0;
}

}  // namespace fab::host
