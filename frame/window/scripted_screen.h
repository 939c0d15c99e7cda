// A screen operation that plays a script instead of showing anything: for
// tests, benchmarks and the `fabrica` command, which drive windows without a
// person. Each step names the screenset it expects, the fields of the data
// record to set (by name) and the action and event to return, or closes the
// window (IND-FIM "F", leaving ACAO-TELA and EVENTO-TELA as they were, or as
// the step's fields set them). Every screen operation asked for is recorded with
// its screenset, mode and a copy of the record's named fields, so the whole
// conversation of a window, nested windows included, can be checked.
//
// A step that meets another screenset is a failure: it is reported, kept in
// failures() and that window is closed. When the steps run out every window
// asking for the screen is closed, so a script never hangs.
#ifndef FABRICA_FRAME_WINDOW_SCRIPTED_SCREEN_H_
#define FABRICA_FRAME_WINDOW_SCRIPTED_SCREEN_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frame/window/screen_operation.h"

namespace fab {

struct ScreenStep {
  std::string screenset;  // NOME-TELA expected, without trailing spaces
  std::string action;     // ACAO-TELA to return
  std::string event;      // EVENTO-TELA to return
  std::vector<std::pair<std::string, std::string>> fields;  // set before returning
  bool close = false;                                       // IND-FIM "F"
};

// A step returning an action and an event.
ScreenStep Returns(std::string screenset, std::string action, std::string event,
                   std::vector<std::pair<std::string, std::string>> fields = {});
// A step closing the window, after setting fields.
ScreenStep Closes(std::string screenset,
                  std::vector<std::pair<std::string, std::string>> fields = {});

// One screen operation as it was asked for.
struct ScreenCall {
  std::string screenset;                      // NOME-TELA without trailing spaces
  std::string mode;                           // MODO-TELA
  std::string answer;                         // "C SOBRE", "F", or "F (...)" when the script failed
  std::map<std::string, std::string> fields;  // the named fields when asked

  // "PGMS\INQ\INQP7030 S -> C SOBRE".
  std::string Line() const;
};

class ScriptedScreen : public ScreenOperation {
 public:
  explicit ScriptedScreen(std::vector<ScreenStep> steps) : steps_(std::move(steps)) {}

  void Run(ControleTela& control, const RecordView& record, AreaTelaAux& aux) override;

  const std::vector<ScreenCall>& calls() const { return calls_; }
  // The lines of every call, in order.
  std::vector<std::string> Conversation() const;
  const std::vector<std::string>& failures() const { return failures_; }
  // True when every step was played.
  bool Finished() const { return next_ == steps_.size(); }

 private:
  void Fail(const std::string& why, ScreenCall& call, const RecordView& record);

  std::vector<ScreenStep> steps_;
  std::size_t next_ = 0;
  std::vector<ScreenCall> calls_;
  std::vector<std::string> failures_;
};

// Installs a screen operation for as long as the object lives.
class InstalledScreen {
 public:
  explicit InstalledScreen(ScreenOperation& operation) { SetScreenOperation(&operation); }
  ~InstalledScreen() { SetScreenOperation(nullptr); }
  InstalledScreen(const InstalledScreen&) = delete;
  InstalledScreen& operator=(const InstalledScreen&) = delete;
};

}  // namespace fab

#endif  // FABRICA_FRAME_WINDOW_SCRIPTED_SCREEN_H_
