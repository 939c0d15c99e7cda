// What `fabrica serve` answers a person when it cannot do what was asked:
// one JSON shape, {"type":"error","text":"..."} ("busy" and "dead" in
// "type" for a session still at its last request and for one that ended),
// with the Portuguese texts of one table (error_texts.cc). The HTTP status
// is chosen where the error is answered.
#ifndef FABRICA_SERVE_ERROR_TEXTS_H_
#define FABRICA_SERVE_ERROR_TEXTS_H_

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fab::serve {

enum class ErrorText {
  // The HTTP server's refusals.
  kRequestTooLarge,
  kHeaderTooLarge,
  kBadHttp,
  kUnknownHost,
  // Sessions and logins.
  kNoSession,
  kNoCsrf,
  kServerBusy,
  kBadLogin,
  kLoggedIn,
  kLoginUnderWay,
  kInvalidLogin,
  kTooManyTries,
  kUsersUnreadable,
  kProgramsUnreadable,
  kSessionLimit,
  kUserSessionLimit,
  kWorkerNotStarted,
  // Requests for the session's windows.
  kTooDeep,
  kLoginFirst,
  kNotAnObject,
  kProgram,
  kOptionOrKey,
  kAnswerFields,
  kPlanningFields,
  kPlanningLevel,
  kSessionEnded,
  kBusy,
  kDead,
  // The worker's.
  kConnectionLost,
  kNotInTaskRegister,  // {} the program
  kModuleNotLoaded,    // {} the module, {} the program
  // Why a value of an answer is refused ("Valor recusado: FIELD: why").
  kFieldsNotObject,
  kNoSuchField,
  kTableField,
  kSetByAnswer,
  kNotText,
  kNotLatin1,          // {} the byte
  kNotUtf8,            // {} the byte
  kControlCharacter,   // {} the character's place
  kTooManyCharacters,  // {} characters, {} the width
  kDigitsOnly,
  kSignAndDigitsOnly,
  kTooManyDigits,  // {} digits, {} at most
  kBinaryField,
  kOnlyShown,
  // The planning jobs' (a value's refusal is shown at its field).
  kRequired,
  kDateForm,
  kNoSuchDate,
  kNumberForm,
  kThousandsPoint,
  kDecimals,     // {} at most
  kWholeDigits,  // {} at most
  kQuantityZero,
  kCalendarOrder,
  kCalendarTooLong,
  kWindowOpen,
  kNoPreview,
  kPreviewChanged,
  kRescheduleFailed,  // {} the cause
  kGenerateFailed,    // {} the cause
  kCalendarFailed,    // {} the cause
};

// The text, with each "{}" replaced by the next of `parts`.
std::string TextOf(ErrorText error, std::initializer_list<std::string_view> parts = {});

// {"type":"error","text":...}; "busy" for kBusy, "dead" for kDead and
// kConnectionLost.
nlohmann::json ErrorJson(ErrorText error, std::initializer_list<std::string_view> parts = {});

}  // namespace fab::serve

#endif  // FABRICA_SERVE_ERROR_TEXTS_H_
