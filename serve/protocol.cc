/*
 * Turns JSON into checked messages in two stages. MessageFromBody builds a message from a request
 * body: it checks JSON types, copies only the members it knows and moves their values out of the
 * body. The Parse functions then read a message into typed values, checking widths, converting
 * UTF-8 to Latin-1 and reading dates and quantities. They stop at the first problem and report it,
 * the planning ones with the name of the member at fault.
 */
#include "serve/protocol.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "frame/base/civil_date.h"
#include "frame/base/latin1.h"
#include "serve/error_texts.h"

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
  // A NUL would cut the text short wherever it is read as a C string.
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
  // Measured after the conversion, so the width counts characters and not UTF-8 bytes: "é" is sent
  // as two bytes but counts as one.
  if (latin1->size() > width) {
    *why = std::string(key) + " holds more than " + std::to_string(width) +
           (width == 1 ? " character" : " characters");
    return false;
  }
  return true;
}

// A value that is not an object, a missing member and a member of another type all give an empty
// text, so even a discarded parse result can be passed.
std::string StringMember(const json& object, const char* key) {
  const auto found = object.is_object() ? object.find(key) : object.end();
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// An absent option or key is left out of the message; one that is present must be a text, so null
// is refused.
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

// Checks everything before it writes to `message`, though `fields` has left the body by then. The
// action falls back to a single space because ParseAnswer wants exactly one character unless the
// answer closes.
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

// A planning message's text member, checked as a request field of `width`
// characters takes it; `required` refuses an empty one.
bool PlanningText(const json& message, const char* key, std::size_t width, bool required,
                  std::string* latin1, PlanningRefusal* refusal) {
  const auto found = message.find(key);
  latin1->clear();
  const auto refuse = [&](std::string text) {
    *refusal = PlanningRefusal{key, std::move(text)};
    return false;
  };
  if (found != message.end() && !found->is_null()) {
    if (!found->is_string()) return refuse(TextOf(ErrorText::kNotText));
    std::string cause;
    if (!Utf8ToLatin1(found->get<std::string>(), latin1, &cause)) {
      // The last word of the cause goes into the refusal's text. A cause starting with "a
      // character" is reported as outside Latin-1, any other as broken UTF-8.
      const std::size_t at = cause.rfind(' ');
      const std::string byte = at == std::string::npos ? "?" : cause.substr(at + 1);
      return refuse(
          TextOf(cause.rfind("a character", 0) == 0 ? ErrorText::kNotLatin1 : ErrorText::kNotUtf8,
                 {byte}));
    }
  }
  // What the person typed around a value is not part of it.
  const std::size_t first = latin1->find_first_not_of(' ');
  latin1->erase(0, first == std::string::npos ? latin1->size() : first);
  while (!latin1->empty() && latin1->back() == ' ') latin1->pop_back();
  // Below 0x20 and from 0x7F to 0x9F lie the control characters of Latin-1. The position reported
  // counts from 1.
  for (std::size_t i = 0; i < latin1->size(); ++i) {
    const auto c = static_cast<unsigned char>((*latin1)[i]);
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
      return refuse(TextOf(ErrorText::kControlCharacter, {std::to_string(i + 1)}));
  }
  // Measured after trimming, so spaces around a value do not count against its width, and a
  // required text of spaces alone is refused as empty below.
  if (latin1->size() > width) {
    return refuse(TextOf(ErrorText::kTooManyCharacters,
                         {std::to_string(latin1->size()), std::to_string(width)}));
  }
  if (required && latin1->empty()) return refuse(TextOf(ErrorText::kRequired));
  return true;
}

// Ten characters fit the longest forms ParseDate reads. An empty date is refused, since the text
// is required.
bool PlanningDate(const json& message, const char* key, std::string* ymd,
                  PlanningRefusal* refusal) {
  std::string text;
  if (!PlanningText(message, key, 10, true, &text, refusal)) return false;
  std::string why;
  if (ParseDate(text, ymd, &why)) return true;
  *refusal = PlanningRefusal{key, why};
  return false;
}

// An option: true or false; absent is `otherwise`.
bool PlanningFlag(const json& message, const char* key, bool otherwise, bool* flag,
                  PlanningRefusal* refusal) {
  // Null counts as absent. `flag` takes the default before the type check, so it is set even when
  // the member is refused.
  const auto found = message.find(key);
  *flag = otherwise;
  if (found == message.end() || found->is_null()) return true;
  if (!found->is_boolean()) {
    *refusal = PlanningRefusal{key, "não é verdadeiro nem falso"};
    return false;
  }
  *flag = found->get<bool>();
  return true;
}

// The members of a planning body that are texts and those that are options.
struct PlanningMembers {
  std::vector<const char*> texts;
  std::vector<const char*> flags;
};

// The tables are built once and live on, so the returned reference stays valid. Any type but the
// first two gets the calendar members; MessageFromBody lets only the three planning types come
// this far.
const PlanningMembers& MembersOf(const std::string& type) {
  static const PlanningMembers kReschedule = {
      {"action", "application", "product", "revision", "contracted", "priority", "root"},
      {"readjust", "bring_forward"}};
  static const PlanningMembers kGenerate = {{"item", "revision", "quantity", "need", "application"},
                                            {"lot", "multiple", "require_lot", "engine", "merge"}};
  static const PlanningMembers kCalendar = {{"from", "to"}, {}};
  if (type == "reschedule") return kReschedule;
  if (type == "generate") return kGenerate;
  return kCalendar;
}

// Copies only the listed members; others in the body are left out without a refusal. Null members
// are skipped like absent ones, and the Parse function of the type later supplies defaults and
// checks widths, dates and numbers.
BodyRefusal PlanningFromBody(const std::string& type, json& body, json* message) {
  const PlanningMembers& members = MembersOf(type);
  for (const char* key : members.texts) {
    const auto found = body.find(key);
    if (found == body.end() || found->is_null()) continue;
    if (!found->is_string()) return BodyRefusal::kPlanningFields;
    (*message)[key] = std::move(*found);
  }
  for (const char* key : members.flags) {
    const auto found = body.find(key);
    if (found == body.end() || found->is_null()) continue;
    if (!found->is_boolean()) return BodyRefusal::kPlanningFields;
    (*message)[key] = std::move(*found);
  }
  return BodyRefusal::kNone;
}

}  // namespace

// The size test comes first, so an empty level is not indexed. "3" meets a minimum of 2, while "",
// "10" and "A" are refused whatever the minimum.
bool LevelAtLeast(std::string_view level, int minimum) {
  return level.size() == 1 && level[0] >= '0' && level[0] <= '9' && level[0] - '0' >= minimum;
}

// Rearranges three forms into YYYYMMDD: "2024-03-05", "05/03/2024" and "05032024" all give
// "20240305". Eight bare digits are read day first. `ymd` is written only on success.
bool ParseDate(std::string_view text, std::string* ymd, std::string* why) {
  std::string digits;
  const bool iso = text.size() == 10 && text[4] == '-' && text[7] == '-';
  const bool slashed = text.size() == 10 && text[2] == '/' && text[5] == '/';
  if (iso) {
    digits = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) +
             std::string(text.substr(8, 2));
  } else if (slashed || text.size() == 8) {
    const std::string_view day = text.substr(0, 2);
    const std::string_view month = text.substr(slashed ? 3 : 2, 2);
    const std::string_view year = text.substr(slashed ? 6 : 4, 4);
    digits = std::string(year) + std::string(month) + std::string(day);
  }
  // A text of another shape left `digits` empty and fails here. Past this test std::stoul gets
  // exactly eight digits, so it cannot throw.
  if (digits.size() != 8 || digits.find_first_not_of("0123456789") != std::string::npos) {
    *why = TextOf(ErrorText::kDateForm);
    return false;
  }
  if (!DataValida(DataCivil::DeYmd(static_cast<std::uint32_t>(std::stoul(digits))))) {
    *why = TextOf(ErrorText::kNoSuchDate);
    return false;
  }
  *ymd = digits;
  return true;
}

// Reads a number with a decimal comma into whole thousandths, without floating point: "1.234,5"
// gives 1234500 and ",5" gives 500. One side of the comma may be empty, but not both.
bool ParseQuantity(std::string_view text, int whole_digits, std::uint64_t* thousandths,
                   std::string* why) {
  const std::size_t comma = text.find(',');
  std::string_view whole = text.substr(0, comma);
  const std::string_view fraction =
      comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
  const auto digits_only = [](std::string_view part) {
    return part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (text.empty() || !digits_only(fraction) || (whole.empty() && fraction.empty()) ||
      whole.find_first_not_of("0123456789.") != std::string_view::npos) {
    *why = TextOf(ErrorText::kNumberForm);
    return false;
  }
  // A point only between groups of three: "1.234", never "1.23".
  std::string plain;
  if (whole.find('.') != std::string_view::npos) {
    std::size_t at = 0;
    bool grouped = true;
    // The end of the text counts as a last point, so "1.234" has groups of 1 and 3 digits, while
    // "1." ends in a group of 0 and is refused. Only the first group may be shorter than three.
    // The digits are joined in `plain` on the way.
    for (std::size_t group = 0; at <= whole.size(); ++group) {
      const std::size_t point = std::min(whole.find('.', at), whole.size());
      const std::size_t size = point - at;
      grouped = grouped && size >= 1 && size <= 3 && (group == 0 || size == 3);
      plain.append(whole.substr(at, size));
      at = point + 1;
    }
    if (!grouped) {
      *why = TextOf(ErrorText::kThousandsPoint);
      return false;
    }
  } else {
    plain = std::string(whole);
  }
  if (fraction.size() > 3) {
    *why = TextOf(ErrorText::kDecimals, {"3"});
    return false;
  }
  const std::size_t lead = plain.find_first_not_of('0');
  // Leading zeros do not count against the width: "0012" becomes "12", and a whole part of zeros
  // becomes empty.
  plain.erase(0, lead == std::string::npos ? plain.size() : lead);
  if (static_cast<int>(plain.size()) > whole_digits) {
    *why = TextOf(ErrorText::kWholeDigits, {std::to_string(whole_digits)});
    return false;
  }
  std::string decimals(fraction);
  // Padding to three digits makes the joined text a count of thousandths: "12" and "5" give
  // "12500". The check on `whole_digits` bounds its length; 8 whole digits make at most 11 in all,
  // well within 64 bits.
  decimals.resize(3, '0');
  *thousandths = std::stoull(plain.empty() ? decimals : plain + decimals);
  return true;
}

// Apply and discard need no other member and leave `request` as it was. For a preview the && chain
// stops at the first bad member, so `refusal` names that one and no later check overwrites it.
// `readjust` is on unless sent as false, `bring_forward` off unless sent as true.
bool ParseReschedule(const json& message, RescheduleMessage* reschedule, PlanningRefusal* refusal) {
  if (!PlanningText(message, "action", 8, true, &reschedule->action, refusal)) return false;
  if (reschedule->action == "apply" || reschedule->action == "discard") return true;
  if (reschedule->action != "preview") {
    *refusal = PlanningRefusal{"", "reschedule: the action is preview, apply or discard"};
    return false;
  }
  // The widths of the request record's fields (docs/rescheduling.md).
  host::RescheduleRequest& r = reschedule->request;
  return PlanningText(message, "application", 15, true, &r.application, refusal) &&
         PlanningText(message, "product", 16, true, &r.product, refusal) &&
         PlanningText(message, "revision", 2, true, &r.revision, refusal) &&
         PlanningDate(message, "contracted", &r.contracted, refusal) &&
         PlanningText(message, "priority", 1, true, &r.priority, refusal) &&
         PlanningText(message, "root", 10, true, &r.root, refusal) &&
         PlanningFlag(message, "readjust", true, &r.readjust, refusal) &&
         PlanningFlag(message, "bring_forward", false, &r.bring_forward, refusal);
}

// Fills `request` as it goes and stops at the first refusal, so the request may be half filled
// when this returns false.
bool ParseGenerate(const json& message, host::GenerationRequest* request,
                   PlanningRefusal* refusal) {
  std::string quantity;
  std::string why;
  // QTD-FABRICAR: 11 digits, 3 of them decimals.
  constexpr int kWholeDigits = 8;
  if (!PlanningText(message, "item", 16, true, &request->item, refusal) ||
      !PlanningText(message, "revision", 2, false, &request->revision, refusal) ||
      !PlanningText(message, "quantity", 16, true, &quantity, refusal))
    return false;
  if (!ParseQuantity(quantity, kWholeDigits, &request->quantity, &why)) {
    *refusal = PlanningRefusal{"quantity", why};
    return false;
  }
  // The value is in thousandths, so "0" and "0,000" are refused while "0,001" gives 1 and passes.
  if (request->quantity == 0) {
    *refusal = PlanningRefusal{"quantity", TextOf(ErrorText::kQuantityZero)};
    return false;
  }
  return PlanningDate(message, "need", &request->need, refusal) &&
         PlanningText(message, "application", 15, false, &request->application, refusal) &&
         PlanningFlag(message, "lot", false, &request->raise_to_lot, refusal) &&
         PlanningFlag(message, "multiple", false, &request->round_to_multiple, refusal) &&
         PlanningFlag(message, "require_lot", false, &request->require_lot, refusal) &&
         PlanningFlag(message, "engine", false, &request->engine, refusal) &&
         PlanningFlag(message, "merge", false, &request->merge, refusal);
}

bool ParseCalendar(const json& message, std::string* from, std::string* to,
                   PlanningRefusal* refusal) {
  if (!PlanningDate(message, "from", from, refusal) || !PlanningDate(message, "to", to, refusal))
    return false;
  const auto days = [](const std::string& ymd) {
    return DiasCorridos(DataCivil::DeYmd(static_cast<std::uint32_t>(std::stoul(ymd))));
  };
  // Comparing the texts compares the dates, because YYYYMMDD sorts in date order. The order is
  // checked before the length, since a negative span would pass the limit below.
  if (*to < *from) {
    *refusal = PlanningRefusal{"to", TextOf(ErrorText::kCalendarOrder)};
    return false;
  }
  // The calendar read stays small whatever a page asks.
  constexpr int kMaxDays = 3 * 366;
  // The limit is 1098, so an end date 1098 days after the start passes and one 1099 days after it
  // is refused.
  if (days(*to) - days(*from) > kMaxDays) {
    *refusal = PlanningRefusal{"to", TextOf(ErrorText::kCalendarTooLong)};
    return false;
  }
  return true;
}

bool MessageType(const json& message, std::string* type) {
  const auto found = message.is_object() ? message.find("type") : message.end();
  if (!message.is_object() || found == message.end() || !found->is_string()) return false;
  *type = found->get<std::string>();
  return true;
}

// Broken JSON does not throw here: the parse gives a discarded value, from which both members read
// as empty.
ReplyHead ReadReply(const std::string& text) {
  const json reply = json::parse(text, nullptr, false);
  return ReplyHead{StringMember(reply, "type"), StringMember(reply, "text")};
}

// The size test comes first and spares parsing a long reply just to learn its type; one over 512
// bytes is not taken for dead.
bool IsDeadReply(const std::string& text) {
  return text.size() <= 512 && ReadReply(text).type == "dead";
}

// An empty id needs its own test, as the search for other characters would let it pass.
bool IsProgramId(std::string_view id) {
  return !id.empty() && id.size() <= 8 &&
         id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") == std::string_view::npos;
}

// `connect` and `db` keep their bytes as sent; the others become Latin-1 within their widths. The
// || chain stops at the first failure, so `why` speaks of that member.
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
  // Settled before the action, because an answer that closes may come without one.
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
  // Handed on as they came; absent fields become a JSON null, which the caller must expect.
  answer->fields = fields != message.end() ? *fields : json();
  return Status::Ok();
}

// Replaces `message` with an object holding the type, then adds the members that type takes. A
// type not named below gets none, whatever the body holds. The body should not be read afterwards,
// as values are moved out of it.
BodyRefusal MessageFromBody(const std::string& type, json& body, json* message) {
  if (!body.is_object()) return BodyRefusal::kNotAnObject;
  *message = json{{"type", type}};
  if (type == "open") return OpenFromBody(body, message);
  if (type == "answer") return AnswerFromBody(body, message);
  if (type == "reschedule" || type == "generate" || type == "calendar")
    return PlanningFromBody(type, body, message);
  return BodyRefusal::kNone;
}

}  // namespace fab::serve
