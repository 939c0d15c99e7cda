#include "serve/session_worker.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "db/database.h"
#include "frame/base/latin1.h"
#include "frame/base/redaction.h"
#include "frame/call/module.h"
#include "frame/db/odbc.h"
#include "frame/window/screen_operation.h"
#include "frame/window/screen_services.h"
#include "frame/window/window.h"
#include "serve/error_texts.h"
#include "serve/protocol.h"
#include "serve/screen_message.h"
#include "serve/screenset_inputs.h"
#include "session/connection.h"
#include "session/generation_job.h"
#include "session/planning_calendar.h"
#include "session/reschedule_job.h"
#include "session/window_start.h"

namespace fab::serve {
namespace {

using nlohmann::json;

// What came from the front while the worker waited.
enum class Incoming { kMessage, kEnd, kGone };

// The screen of the session's windows: what the window services show is
// kept and goes with the next message; a message box waits for the person.
class Worker : public ScreenOperation, public ShownList {
 public:
  Worker(Channel& channel, std::string web_dir) : channel_(channel), web_dir_(std::move(web_dir)) {}

  int Serve();

  void Run(ControleTela& control, const RecordView& record, AreaTelaAux& aux) override;
  void Alert(std::string_view text) override;

 private:
  Incoming Next(json* message);
  void Send(const json& message);
  void SendError(const std::string& text) { Send(json{{"type", "error"}, {"text", text}}); }
  void Stop(Incoming why);
  Status Hello(const json& message);
  void Open(const json& message);
  // The planning jobs, run while no window is open.
  void Reschedule(const json& message);
  void Generate(const json& message);
  // Read-only: answered also while a window waits for its answer.
  void Calendar(const json& message);
  void SendRefusal(const PlanningRefusal& refusal);
  bool PlanningAllowed();
  json ScreenMessage(const ControleTela& control, const RecordView& record,
                     const std::string& refused);
  json TakeShown();
  // What an answer may set in the screenset's window, read once a session.
  const ScreensetInputs& InputsOf(const std::string& screenset);

  // True, once the browser has been told and the session ends, when the
  // database connection is gone (the server restarted or ended it): nothing
  // the windows do can reach the database any more.
  bool ConnectionLost();

  Channel& channel_;
  std::string web_dir_;
  std::map<std::string, ScreensetInputs> inputs_;
  host::Connection connection_;
  host::MenuCaller caller_;
  // The rescheduling the person last previewed: what "apply" writes.
  std::optional<host::RescheduleResult> preview_;
  bool ending_ = false;  // "end" came or the front went away: windows close
  bool gone_ = false;    // the front went away: nothing more is sent
  bool lost_ = false;    // the database connection is gone: the session ends
};

// The worker is the screen of its windows for as long as it serves.
class Installed {
 public:
  explicit Installed(Worker& worker) {
    SetScreenOperation(&worker);
    SetScreenServices(&worker);
  }
  ~Installed() {
    SetScreenOperation(nullptr);
    SetScreenServices(nullptr);
  }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;
};

Incoming Worker::Next(json* message) {
  for (;;) {
    if (gone_) return Incoming::kGone;
    json received;
    Status status = channel_.Receive(&received);
    if (!status.ok()) {
      // A whole frame that is not JSON leaves the socket in step; anything
      // else (the front ended, a broken frame) ends the session.
      if (received.is_discarded()) {
        SendError("a message that is not JSON");
        continue;
      }
      gone_ = true;
      return Incoming::kGone;
    }
    std::string type;
    if (!MessageType(received, &type)) {
      SendError("a message is a JSON object with a \"type\" text");
      continue;
    }
    if (type == "end") return Incoming::kEnd;
    *message = std::move(received);
    return Incoming::kMessage;
  }
}

void Worker::Send(const json& message) {
  if (gone_) return;
  if (!channel_.Send(message).ok()) {
    gone_ = true;
    ending_ = true;
  }
}

void Worker::Stop(Incoming why) {
  ending_ = true;
  if (why == Incoming::kGone) gone_ = true;
}

json Worker::TakeShown() {
  return ShownJson(Take());
}

const ScreensetInputs& Worker::InputsOf(const std::string& screenset) {
  const auto found = inputs_.find(screenset);
  if (found != inputs_.end()) return found->second;
  return inputs_.emplace(screenset, ReadScreensetInputs(web_dir_, screenset)).first->second;
}

bool Worker::ConnectionLost() {
  if (lost_) return true;
  if (!odbc::ConnectionDead(connection_.connection())) return false;
  lost_ = true;
  Send(ErrorJson(ErrorText::kConnectionLost));
  // The windows still open close as far as they can; nobody reads on.
  ending_ = true;
  gone_ = true;
  return true;
}

int Worker::Serve() {
  std::optional<Installed> installed;  // once "hello" has opened the session
  for (;;) {
    json message;
    const Incoming in = Next(&message);
    if (in == Incoming::kGone) return 0;
    if (in == Incoming::kEnd) {
      Send(json{{"type", "ended"}});
      return 0;
    }
    const std::string type = message["type"];
    if (!installed) {
      if (type != "hello") {
        SendError("a session starts with \"hello\"");
        continue;
      }
      Status status = Hello(message);
      if (!status.ok()) {
        Send(json{{"type", "failed"}, {"text", RedactConnectionString(status.message())}});
        return 1;
      }
      installed.emplace(*this);
      Send(json{{"type", "ready"}});
    } else if (type == "open") {
      Open(message);
      if (lost_) return 2;
      if (ending_) return 0;
    } else if (type == "reschedule" || type == "generate" || type == "calendar") {
      if (type == "reschedule") Reschedule(message);
      if (type == "generate") Generate(message);
      if (type == "calendar") Calendar(message);
      if (lost_) return 2;
    } else if (type == "hello") {
      SendError("the session has started already");
    } else if (type == "answer" || type == "ack") {
      SendError("no window is open: \"" + type + "\" has nothing to answer");
    } else {
      SendError("unknown message type \"" + type.substr(0, 40) + "\"");
    }
  }
}

Status Worker::Hello(const json& message) {
  HelloMessage hello;
  Status parsed = ParseHello(message, &hello);
  if (!parsed.ok()) return parsed;
  caller_.user = hello.user;
  caller_.level = hello.level;
  caller_.company = hello.company;
  caller_.unit = hello.unit;
  const std::string& connect = hello.connect;
  const std::string& db = hello.db;
  if (connect.empty()) {
    // Opening a missing SQLite file would create an empty database.
    struct stat info {};
    if (db.empty())
      return Status::InvalidInput("hello: neither a connection string nor a database file");
    if (lstat(db.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0)
      return Status::NotFound("the database file " + db + " does not exist or is not a database");
  }
  host::ConnectionOptions options;
  options.connection_string = connect;
  options.kind = hello.kind;
  options.sqlite_file = db;
  options.create_default = false;
  Status status = connection_.Open(options);
  if (!status.ok()) return status;
  const std::size_t tables = db::SchemaTables().size();
  const int present = db::CountSchemaTables(connection_.connection());
  if (present != static_cast<int>(tables)) {
    return Status::Database(connection_.description() + " holds " + std::to_string(present) +
                            " of the " + std::to_string(tables) + " fabrica tables");
  }
  return Status::Ok();
}

void Worker::Open(const json& message) {
  OpenMessage open;
  const Status parsed = ParseOpen(message, sizeof(ContextoChamada::chave_chamada), &open);
  if (!parsed.ok()) {
    SendError(parsed.message());
    return;
  }
  const std::string& program = open.program;
  // A key, as a calling window would hand one, for windows that need it.
  host::MenuCaller caller = caller_;
  caller.option = open.option;
  caller.key = open.key;
  Text<40> path;
  Status found = host::LookUpWindow(connection_, program, caller.user, &path);
  if (!found.ok()) {
    if (!ConnectionLost()) SendError(TextOf(ErrorText::kNotInTaskRegister, {program}));
    return;
  }
  WindowParams::Values values = host::MenuContext(connection_, path, caller);
  Clear();
  const std::int16_t rc = host::CallWindow(path, &values);
  // The next opening starts from fresh program storage, as a new start from
  // the menu does.
  UnloadModule(path.View());
  if (ConnectionLost()) return;
  if (rc == kNotResolved) {
    SendError(TextOf(ErrorText::kModuleNotLoaded, {Latin1ToUtf8(path.Trimmed()), program}));
    return;
  }
  Send(json{{"type", "ended"}, {"program", program}, {"shown", TakeShown()}});
}

void Worker::SendRefusal(const PlanningRefusal& refusal) {
  json error{{"type", "error"}, {"text", refusal.text}};
  if (!refusal.field.empty()) error["field"] = refusal.field;
  Send(error);
}

bool Worker::PlanningAllowed() {
  // The front refuses these users already; the worker does not rely on it.
  if (LevelAtLeast(caller_.level, kPlanningLevel)) return true;
  Send(ErrorJson(ErrorText::kPlanningLevel));
  return false;
}

void Worker::Reschedule(const json& message) {
  RescheduleMessage parsed;
  PlanningRefusal refusal;
  if (!PlanningAllowed()) return;
  if (!ParseReschedule(message, &parsed, &refusal)) return SendRefusal(refusal);
  if (parsed.action == "discard") {
    // Nothing of a preview was written: forgetting it is all there is to do.
    preview_.reset();
    Send(json{{"type", "discarded"}});
    return;
  }
  host::RescheduleResult result;
  Status status;
  if (parsed.action == "preview") {
    preview_.reset();
    parsed.request.company = caller_.company;
    parsed.request.unit = caller_.unit;
    status =
        host::RunReschedule(connection_, parsed.request, host::RescheduleMode::kPreview, &result);
    if (ConnectionLost()) return;
    if (!status.ok()) {
      SendError(TextOf(ErrorText::kRescheduleFailed, {status.message()}));
      return;
    }
    preview_ = result;
    Send(json{{"type", "result"}, {"result", host::RescheduleJson(result)}});
    return;
  }
  // "apply": what the person saw, never values sent again.
  if (!preview_) {
    SendError(TextOf(ErrorText::kNoPreview));
    return;
  }
  status = host::ApplyReschedule(connection_, *preview_, &result);
  if (ConnectionLost()) return;
  if (status.IsRefused()) {
    // The database changed since the preview: the new one is what a next
    // "apply" writes, once the person has seen it.
    preview_ = result;
    Send(json{{"type", "changed"},
              {"result", host::RescheduleJson(result)},
              {"text", TextOf(ErrorText::kPreviewChanged)}});
    return;
  }
  if (!status.ok()) {
    SendError(TextOf(ErrorText::kRescheduleFailed, {status.message()}));
    return;
  }
  preview_.reset();
  Send(json{{"type", "result"}, {"result", host::RescheduleJson(result)}});
}

void Worker::Generate(const json& message) {
  host::GenerationRequest request;
  PlanningRefusal refusal;
  if (!PlanningAllowed()) return;
  if (!ParseGenerate(message, &request, &refusal)) return SendRefusal(refusal);
  request.company = caller_.company;
  request.unit = caller_.unit;
  request.user = caller_.user;
  request.program = "FABRICA";
  host::GenerationResult result;
  const Status status = host::RunGeneration(connection_, request, &result);
  if (ConnectionLost()) return;
  if (status.IsNotFound()) {
    // The item is not in the catalogue or the unit: the page says so at it.
    SendRefusal(PlanningRefusal{"item", status.message()});
    return;
  }
  if (!status.ok()) {
    SendError(TextOf(ErrorText::kGenerateFailed, {status.message()}));
    return;
  }
  Send(json{{"type", "result"}, {"result", host::GenerationJson(result)}});
}

void Worker::Calendar(const json& message) {
  std::string from;
  std::string to;
  PlanningRefusal refusal;
  if (!ParseCalendar(message, &from, &to, &refusal)) return SendRefusal(refusal);
  host::CalendarSpan span;
  const Status status = host::ReadCalendarSpan(connection_, from, to, &span);
  if (ConnectionLost()) return;
  if (!status.ok()) {
    SendError(TextOf(ErrorText::kCalendarFailed, {status.message()}));
    return;
  }
  Send(json{{"type", "calendar"}, {"calendar", host::CalendarJson(span)}});
}

json Worker::ScreenMessage(const ControleTela& control, const RecordView& record,
                           const std::string& refused) {
  const Window* window = RunningWindow();
  int depth = 0;
  for (const Window* w = window; w != nullptr; w = w->outer()) ++depth;
  json screen{{"type", "screen"},
              {"program", window != nullptr ? window->definition().program : ""},
              {"screenset", MessageText(control.nome_tela.View())},
              {"mode", Latin1ToUtf8(control.modo_tela.View())},
              {"depth", depth}};
  DescribeRecord(record, &screen);
  json related = json::array();
  if (window != nullptr)
    for (const RelatedWindow& r : window->definition().related)
      related.push_back(json{{"program", r.program}, {"exists", r.exists}});
  screen["related"] = std::move(related);
  screen["shown"] = TakeShown();
  if (!refused.empty()) screen["refused"] = refused;
  return screen;
}

void Worker::Run(ControleTela& control, const RecordView& record, AreaTelaAux& /*aux*/) {
  if (ending_ || ConnectionLost()) {
    record.Set("IND-FIM", "F");
    return;
  }
  std::string refused;
  for (;;) {
    Send(ScreenMessage(control, record, refused));
    refused.clear();
    for (;;) {
      json message;
      const Incoming in = Next(&message);
      if (in != Incoming::kMessage) {
        Stop(in);
        record.Set("IND-FIM", "F");
        return;
      }
      const std::string type = message["type"];
      if (type == "calendar") {
        Calendar(message);
        if (lost_) {
          Stop(Incoming::kGone);
          record.Set("IND-FIM", "F");
          return;
        }
        continue;
      }
      if (type == "reschedule" || type == "generate") {
        SendError(TextOf(ErrorText::kWindowOpen));
        continue;
      }
      if (type != "answer") {
        SendError(type == "open"
                      ? "a window is open: answer its screen first"
                      : "the window waits for an answer, not \"" + type.substr(0, 40) + "\"");
        continue;
      }
      AnswerMessage answer;
      const Status parsed = ParseAnswer(message, &answer);
      if (!parsed.ok()) {
        SendError(parsed.message());
        continue;
      }
      json taken;
      const Status declared = TakeDeclaredFields(InputsOf(MessageText(control.nome_tela.View())),
                                                 answer.fields, &taken);
      // The record's own refusals come first; a field the window only shows
      // is refused after, with the record put back as it was.
      const std::string before(record.bytes, record.size);
      Status applied = ApplyAnswerFields(taken, record);
      if (applied.ok() && !declared.ok()) {
        std::memcpy(record.bytes, before.data(), before.size());
        applied = declared;
      }
      if (!applied.ok()) {
        refused = applied.message();
        break;
      }
      if (answer.close) {
        // As a person closing the window: the action and event stay as they were.
        record.Set("IND-FIM", "F");
      } else {
        record.Set("ACAO-TELA", answer.action);
        record.Set("EVENTO-TELA", answer.event);
      }
      return;
    }
  }
}

void Worker::Alert(std::string_view text) {
  // Once the session ends nobody is left to read a message box.
  if (ending_ || ConnectionLost()) return;
  const Window* window = RunningWindow();
  Send(json{{"type", "alert"},
            {"program", window != nullptr ? window->definition().program : ""},
            {"text", MessageText(text)},
            {"shown", TakeShown()}});
  for (;;) {
    json message;
    const Incoming in = Next(&message);
    if (in != Incoming::kMessage) {
      Stop(in);
      return;
    }
    if (message["type"] == "ack") return;
    SendError("a message box is open: \"ack\" closes it");
  }
}

}  // namespace

int RunSessionWorker(Channel& channel, const std::string& web_dir) {
  Worker worker(channel, web_dir);
  return worker.Serve();
}

}  // namespace fab::serve
