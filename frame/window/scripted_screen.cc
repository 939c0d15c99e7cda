/*
 * Plays a list of steps as if a person were at the screen. Each Run records the request, takes the
 * next step, checks its screenset, and then sets fields and an answer in the record or closes the
 * window. Failures go through Fail, which closes the window so that the script goes on. The steps
 * are used strictly in order, across nested windows too.
 */
#include "frame/window/scripted_screen.h"

#include "frame/base/report.h"

namespace fab {
namespace {

std::string Trimmed(std::string_view text) {
  const std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1));
}

void Answer(const RecordView& record, std::string_view action, std::string_view event, bool close) {
  record.Set("ACAO-TELA", action);
  record.Set("EVENTO-TELA", event);
  if (close) record.Set("IND-FIM", "F");
}

}  // namespace

ScreenStep Returns(std::string screenset, std::string action, std::string event,
                   std::vector<std::pair<std::string, std::string>> fields) {
  return ScreenStep{std::move(screenset), std::move(action), std::move(event), std::move(fields),
                    false};
}

ScreenStep Closes(std::string screenset, std::vector<std::pair<std::string, std::string>> fields) {
  return ScreenStep{std::move(screenset), "", "", std::move(fields), true};
}

std::string ScreenCall::Line() const {
  std::string line = screenset;
  line.append(" ").append(mode).append(" -> ").append(answer);
  return line;
}

// Only fills in the answer of `call`; Run adds the call to calls_ itself, so a failed call is
// listed once.
void ScriptedScreen::Fail(const std::string& why, ScreenCall& call, const RecordView& record) {
  Report("fabrica", "scripted screen: " + why);
  failures_.push_back(why);
  call.answer = "F (" + why + ")";
  Answer(record, "", "", true);
}

void ScriptedScreen::Run(ControleTela& control, const RecordView& record, AreaTelaAux& /*aux*/) {
  ScreenCall call;
  call.screenset = Trimmed(control.nome_tela.View());
  call.mode = std::string(control.modo_tela.View());
  // Copied before the step changes anything, so a test sees what the window sent. Fields with an
  // empty name are left out.
  for (const RecordField& field : record.fields)
    if (field.name[0] != '\0') call.fields[field.name] = std::string(record.Get(field.name));
  // Running out of steps closes the window without a report and without an entry in failures();
  // only the call's answer tells.
  if (next_ == steps_.size()) {
    call.answer = "F (no step left)";
    Answer(record, "", "", true);
  } else {
    // The step is used up even when its screenset does not match, so the next request meets the
    // following step, and Finished() can be true after failures.
    const ScreenStep& step = steps_[next_++];
    if (step.screenset != call.screenset) {
      std::string why = "expected ";
      why.append(step.screenset).append(", shown ").append(call.screenset);
      Fail(why, call, record);
    } else {
      bool set = true;
      // Set stands before `&& set` so that it runs for the later fields too after one has failed;
      // fields set by then stay set.
      for (const auto& [name, value] : step.fields) set = record.Set(name, value) && set;
      if (!set) {
        std::string why = "a field could not be set in ";
        why.append(call.screenset);
        Fail(why, call, record);
      } else if (step.close) {
        // As a person closing the window: ACAO-TELA and EVENTO-TELA keep
        // whatever they held.
        call.answer.assign(1, 'F');
        record.Set("IND-FIM", "F");
      } else {
        call.answer = step.action;
        call.answer.append(" ").append(step.event);
        Answer(record, step.action, step.event, false);
      }
    }
  }
  calls_.push_back(std::move(call));
}

std::vector<std::string> ScriptedScreen::Conversation() const {
  std::vector<std::string> lines;
  lines.reserve(calls_.size());
  for (const ScreenCall& call : calls_) lines.push_back(call.Line());
  return lines;
}

}  // namespace fab
