// The messages between the front of `fabrica serve` and a session's worker,
// and the browser's request bodies the front turns into them: read and
// checked here, for both sides. Each message is one JSON object whose
// "type" text names it:
//   front -> worker: hello, open, answer, ack, end, and the planning jobs'
//                    reschedule, generate, calendar
//   worker -> front: ready | failed, screen, alert, ended, error, dead, and
//                    the planning jobs' result, changed, discarded, calendar
// The front checks what a browser sent for its shape (texts where texts
// belong) and refuses it before the worker sees it; the worker checks the
// widths and characters its windows take, and answers "error" with why.
#ifndef FABRICA_SERVE_PROTOCOL_H_
#define FABRICA_SERVE_PROTOCOL_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "frame/base/status.h"
#include "session/generation_job.h"
#include "session/reschedule_job.h"

namespace fab::serve {

// "hello", the session's first message: where the database is and who works.
// `connect` and `db` are bytes as sent (the driver and the file system take
// them); the others are Latin-1.
struct HelloMessage {
  std::string connect;
  std::string db;
  std::string kind;
  std::string user;
  std::string level;
  std::string company;
  std::string unit;
};

// "open": a window from the menu, with the option and the key (Latin-1) a
// calling window would hand over, for windows that need one.
struct OpenMessage {
  std::string program;
  std::string option;
  std::string key;
};

// "answer": the event raised on the window's screen, the fields the person
// set (an object of UTF-8 texts, or null), or the window closed. (Its
// implicit members may throw as far as clang-tidy sees: json's do.)
struct AnswerMessage {  // NOLINT(bugprone-exception-escape)
  std::string action;
  std::string event;
  bool close = false;
  nlohmann::json fields;
};

// The type of a message: false when it is not an object with a "type" text.
bool MessageType(const nlohmann::json& message, std::string* type);

// A reply kept as the text it came in: its "type" and "text" ("" when it
// has none).
struct ReplyHead {
  std::string type;
  std::string text;
};
ReplyHead ReadReply(const std::string& text);

// A worker's "dead" reply: it is small, so only small replies are parsed to
// find it, and a screen passes through as it came.
bool IsDeadReply(const std::string& text);

// A program id: 1 to 8 capital letters and digits.
bool IsProgramId(std::string_view id);

// The worker's reading of a message. A refusal says what is wrong in the
// words of the "error" reply ("open: key holds more than 40 characters").
Status ParseHello(const nlohmann::json& message, HelloMessage* hello);
Status ParseOpen(const nlohmann::json& message, std::size_t key_width, OpenMessage* open);
Status ParseAnswer(const nlohmann::json& message, AnswerMessage* answer);

// The planning jobs run for users of this level and above.
constexpr int kPlanningLevel = 5;
// Whether NIVEL-USUARIO `level` (one digit) is at least `minimum`, compared
// as a number; anything that is not a digit is below every level.
bool LevelAtLeast(std::string_view level, int minimum);

// "reschedule": "preview" a schedule line (the job run and rolled back),
// "apply" the preview the worker holds, or "discard" it.
struct RescheduleMessage {
  std::string action;
  host::RescheduleRequest request;  // preview only
};

// A refusal of a planning message's value: the member it names ("" when
// the message as a whole is wrong) and why, in Portuguese for the person
// (serve/error_texts.h) where a member is named.
struct PlanningRefusal {
  std::string field;
  std::string text;
};

// Texts are checked for Latin-1, control characters and their request
// field's width; dates (DD/MM/AAAA, DDMMAAAA or AAAA-MM-DD) for a day that
// exists, and come out YYYYMMDD; the generation's quantity is read as the
// page shows numbers ("1.234,5") and checked against the request field's
// digits. True when the message was taken; otherwise `refusal` says why.
bool ParseReschedule(const nlohmann::json& message, RescheduleMessage* reschedule,
                     PlanningRefusal* refusal);
bool ParseGenerate(const nlohmann::json& message, host::GenerationRequest* request,
                   PlanningRefusal* refusal);
// "calendar": the factory calendar from one date to another (at most about
// three years apart).
bool ParseCalendar(const nlohmann::json& message, std::string* from, std::string* to,
                   PlanningRefusal* refusal);

// A quantity as the page shows it ("2", "2,5", "1.234,500") in thousandths,
// with at most `whole_digits` digits before the comma and three after. An
// empty text is the error.
bool ParseQuantity(std::string_view text, int whole_digits, std::uint64_t* thousandths,
                   std::string* why);
// A date typed DD/MM/AAAA, DDMMAAAA or AAAA-MM-DD, as YYYYMMDD; false with
// why (in Portuguese) for another form or a day that does not exist.
bool ParseDate(std::string_view text, std::string* ymd, std::string* why);

// The front's reading of a browser's request body, moved into the message
// for the worker. The kinds of refusal, each answered 400.
enum class BodyRefusal {
  kNone,
  kNotAnObject,     // the body is not a JSON object
  kProgram,         // "program" is not a program id
  kOptionOrKey,     // "option" or "key" is not a text
  kAnswerFields,    // "fields" is not an object of texts, or "action", "event", "close" mistyped
  kPlanningFields,  // a planning job's member is not a text where a text belongs, or not
                    // true or false where an option belongs
};
// The message of `type` ("open", "answer", "ack", "reschedule", "generate",
// "calendar") from `body`, whose values move into it.
BodyRefusal MessageFromBody(const std::string& type, nlohmann::json& body, nlohmann::json* message);

}  // namespace fab::serve

#endif  // FABRICA_SERVE_PROTOCOL_H_
