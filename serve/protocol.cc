#include "serve/protocol.h"

#include <utility>

#include "frame/base/latin1.h"

namespace fab::serve {
namespace {

using nlohmann::json;

// A text member kept as sent; absent or null counts as empty.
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

// A text member as Latin-1 of at most `width` characters; absent counts as
// empty. False with the cause otherwise.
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

std::string StringMember(const json& object, const char* key) {
  const auto found = object.is_object() ? object.find(key) : object.end();
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

BodyRefusal OpenFromBody(json& body, json* message) {
  if (!IsProgramId(StringMember(body, "program"))) return BodyRefusal::kProgram;
  (*message)["program"] = StringMember(body, "program");
  // The worker checks the widths of the option and the key.
  for (const char* member : {"option", "key"}) {
    if (!body.contains(member)) continue;
    if (!body[member].is_string()) return BodyRefusal::kOptionOrKey;
    (*message)[member] = std::move(body[member]);
  }
  return BodyRefusal::kNone;
}

BodyRefusal AnswerFromBody(json& body, json* message) {
  json fields = body.contains("fields") ? std::move(body["fields"]) : json::object();
  bool valid = fields.is_object() && (!body.contains("action") || body["action"].is_string()) &&
               (!body.contains("event") || body["event"].is_string()) &&
               (!body.contains("close") || body["close"].is_boolean());
  for (const auto& [name, value] : fields.items()) valid = valid && value.is_string();
  if (!valid) return BodyRefusal::kAnswerFields;
  (*message)["action"] = body.contains("action") ? std::move(body["action"]) : json(" ");
  (*message)["event"] = body.contains("event") ? std::move(body["event"]) : json("");
  (*message)["fields"] = std::move(fields);
  (*message)["close"] = body.contains("close") && body["close"].get<bool>();
  return BodyRefusal::kNone;
}

}  // namespace

bool MessageType(const json& message, std::string* type) {
  const auto found = message.is_object() ? message.find("type") : message.end();
  if (!message.is_object() || found == message.end() || !found->is_string()) return false;
  *type = found->get<std::string>();
  return true;
}

ReplyHead ReadReply(const std::string& text) {
  const json reply = json::parse(text, nullptr, false);
  return ReplyHead{StringMember(reply, "type"), StringMember(reply, "text")};
}

bool IsDeadReply(const std::string& text) {
  return text.size() <= 512 && ReadReply(text).type == "dead";
}

bool IsProgramId(std::string_view id) {
  return !id.empty() && id.size() <= 8 &&
         id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string_view::npos;
}

Status ParseHello(const json& message, HelloMessage* hello) {
  std::string why;
  if (!BytesMember(message, "connect", &hello->connect, &why) ||
      !BytesMember(message, "db", &hello->db, &why) ||
      !TextMember(message, "kind", 15, &hello->kind, &why) ||
      !TextMember(message, "user", 15, &hello->user, &why) ||
      !TextMember(message, "level", 1, &hello->level, &why) ||
      !TextMember(message, "company", 2, &hello->company, &why) ||
      !TextMember(message, "unit", 8, &hello->unit, &why))
    return Status::InvalidInput("hello: " + why);
  if (hello->user.empty()) return Status::InvalidInput("hello: no user");
  return Status::Ok();
}

Status ParseOpen(const json& message, std::size_t key_width, OpenMessage* open) {
  std::string why;
  if (!TextMember(message, "program", 8, &open->program, &why))
    return Status::InvalidInput("open: " + why);
  if (!IsProgramId(open->program))
    return Status::InvalidInput("open: a program id is 1 to 8 capital letters and digits");
  if (!TextMember(message, "option", 1, &open->option, &why) ||
      !TextMember(message, "key", key_width, &open->key, &why))
    return Status::InvalidInput("open: " + why);
  return Status::Ok();
}

Status ParseAnswer(const json& message, AnswerMessage* answer) {
  const auto close = message.find("close");
  answer->close = false;
  if (close != message.end() && !close->is_null()) {
    if (!close->is_boolean()) return Status::InvalidInput("answer: close is true or false");
    answer->close = close->get<bool>();
  }
  std::string why;
  if (!TextMember(message, "action", 1, &answer->action, &why) ||
      !TextMember(message, "event", 18, &answer->event, &why))
    return Status::InvalidInput("answer: " + why);
  if (!answer->close && answer->action.size() != 1)
    return Status::InvalidInput("answer: the action is one character");
  const auto fields = message.find("fields");
  answer->fields = fields != message.end() ? *fields : json();
  return Status::Ok();
}

BodyRefusal MessageFromBody(const std::string& type, json& body, json* message) {
  if (!body.is_object()) return BodyRefusal::kNotAnObject;
  *message = json{{"type", type}};
  if (type == "open") return OpenFromBody(body, message);
  if (type == "answer") return AnswerFromBody(body, message);
  return BodyRefusal::kNone;
}

}  // namespace fab::serve
