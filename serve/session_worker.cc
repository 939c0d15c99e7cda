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
#include "serve/screen_message.h"
#include "serve/screenset_inputs.h"
#include "session/connection.h"
#include "session/window_start.h"

namespace fab::serve {
namespace {

using nlohmann::json;

constexpr const char* kConnectionLostText =
    "A conexão com o banco de dados foi perdida. Entre de novo.";

// What came from the front while the worker waited.
enum class Incoming { kMessage, kEnd, kGone };

// A text member kept as sent (a connection string, a file name: the driver
// and the file system take its bytes); absent counts as empty.
bool BytesMember(const json& message, const char* key, std::string* bytes, std::string* why) {
  const auto found = message.find(key);
  bytes->clear();
  if (found == message.end() || found->is_null()) return true;
  if (!found->is_string()) {
    *why = std::string(key) + " is not a text";
    return false;
  }
  *bytes = found->get<std::string>();
  if (bytes->find('\0') != std::string::npos) {
    *why = std::string(key) + " holds a NUL";
    return false;
  }
  return true;
}

// A text member of a message as Latin-1 of at most `width` characters;
// absent counts as empty. False with the cause otherwise.
bool TextMember(const json& message, const char* key, std::size_t width, std::string* latin1,
                std::string* why) {
  std::string utf8;
  if (!BytesMember(message, key, &utf8, why)) return false;
  std::string cause;
  if (!Utf8ToLatin1(utf8, latin1, &cause)) {
    *why = std::string(key) + " holds " + cause;
    return false;
  }
  if (latin1->size() > width) {
    *why = std::string(key) + " holds more than " + std::to_string(width) +
           (width == 1 ? " character" : " characters");
    return false;
  }
  return true;
}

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
  json ScreenMessage(const ControleTela& control, const RecordView& record,
                     const std::string& refused);
  // Empty when the answer is well formed, else what is wrong with it.
  static std::string CheckAnswer(const json& answer, std::string* action, std::string* event,
                                 bool* close);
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
    const auto type = received.is_object() ? received.find("type") : received.end();
    if (!received.is_object() || type == received.end() || !type->is_string()) {
      SendError("a message is a JSON object with a \"type\" text");
      continue;
    }
    if (*type == "end") return Incoming::kEnd;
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
  Send(json{{"type", "dead"}, {"text", kConnectionLostText}});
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
  std::string connect;
  std::string db;
  std::string kind;
  std::string why;
  if (!BytesMember(message, "connect", &connect, &why) || !BytesMember(message, "db", &db, &why) ||
      !TextMember(message, "kind", 15, &kind, &why) ||
      !TextMember(message, "user", 15, &caller_.user, &why) ||
      !TextMember(message, "level", 1, &caller_.level, &why) ||
      !TextMember(message, "company", 2, &caller_.company, &why) ||
      !TextMember(message, "unit", 8, &caller_.unit, &why))
    return Status::InvalidInput("hello: " + why);
  if (caller_.user.empty()) return Status::InvalidInput("hello: no user");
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
  options.kind = kind;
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
  std::string program;
  std::string why;
  if (!TextMember(message, "program", 8, &program, &why)) {
    SendError("open: " + why);
    return;
  }
  if (program.empty() ||
      program.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos) {
    SendError("open: a program id is 1 to 8 capital letters and digits");
    return;
  }
  // A key, as a calling window would hand one, for windows that need it.
  host::MenuCaller caller = caller_;
  if (!TextMember(message, "option", 1, &caller.option, &why) ||
      !TextMember(message, "key", sizeof(ContextoChamada::chave_chamada), &caller.key, &why)) {
    SendError("open: " + why);
    return;
  }
  Text<40> path;
  Status found = host::LookUpWindow(connection_, program, caller.user, &path);
  if (!found.ok()) {
    if (!ConnectionLost()) SendError(found.message());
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
    SendError("the module " + Latin1ToUtf8(path.Trimmed()) + " of " + program +
              " could not be loaded");
    return;
  }
  Send(json{{"type", "ended"}, {"program", program}, {"shown", TakeShown()}});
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

std::string Worker::CheckAnswer(const json& answer, std::string* action, std::string* event,
                                bool* close) {
  const auto close_member = answer.find("close");
  *close = false;
  if (close_member != answer.end() && !close_member->is_null()) {
    if (!close_member->is_boolean()) return "answer: close is true or false";
    *close = close_member->get<bool>();
  }
  std::string why;
  if (!TextMember(answer, "action", 1, action, &why) ||
      !TextMember(answer, "event", 18, event, &why))
    return "answer: " + why;
  if (!*close && action->size() != 1) return "answer: the action is one character";
  return "";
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
      if (type != "answer") {
        SendError(type == "open"
                      ? "a window is open: answer its screen first"
                      : "the window waits for an answer, not \"" + type.substr(0, 40) + "\"");
        continue;
      }
      std::string action;
      std::string event;
      bool close = false;
      const std::string malformed = CheckAnswer(message, &action, &event, &close);
      if (!malformed.empty()) {
        SendError(malformed);
        continue;
      }
      const auto fields = message.find("fields");
      json taken;
      const Status declared =
          TakeDeclaredFields(InputsOf(MessageText(control.nome_tela.View())),
                             fields != message.end() ? *fields : json(), &taken);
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
      if (close) {
        // As a person closing the window: the action and event stay as they were.
        record.Set("IND-FIM", "F");
      } else {
        record.Set("ACAO-TELA", action);
        record.Set("EVENTO-TELA", event);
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
