// A window's data record as the browser sees it, and the browser's edits
// back into the record. Records hold Latin-1 at fixed widths; messages hold
// UTF-8 JSON. This is where the two meet for `fabrica serve`.
//
// A record goes out as three objects keyed by the record's declared names:
// "fields" (every named plain field), "tables" (every table: typed rows as
// objects of their named columns, other entries as texts) and "layout" (the
// width, kind and decimals of each, so a page can check what is typed).
// Texts end at a NUL and lose their trailing spaces; digit and signed
// fields go as stored;
// binary fields as decimal numbers. Gaps the program never names stay out.
#ifndef FABRICA_SERVE_SCREEN_MESSAGE_H_
#define FABRICA_SERVE_SCREEN_MESSAGE_H_

#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/base/record.h"
#include "frame/base/status.h"
#include "frame/window/screen_services.h"

namespace fab::serve {

// Adds "fields", "tables" and "layout" of `record` to `message`.
void DescribeRecord(const RecordView& record, nlohmann::json* message);

// "text", "digits", "signed", "binary" or "code".
const char* KindName(FieldKind kind);

// Sets the fields an answer names (an object of UTF-8 texts) in the record,
// all of them or, on a refusal, none. A refusal reads "<FIELD>: <why>", why
// in Portuguese from serve/error_texts.h: a
// name the record lacks or that the screen may not set (tables, binary
// fields, ACAO-TELA, EVENTO-TELA, IND-FIM), a value that is not a text, is
// too long, is not Latin-1, holds a control character, or is not digits for
// a digit field.
Status ApplyAnswerFields(const nlohmann::json& fields, const RecordView& record);

// What the window services showed, oldest first, texts in UTF-8:
// [{"service":"SYBUSY","fields":["S","2286"]}, ...].
nlohmann::json ShownJson(const std::vector<Shown>& shown);

// Latin-1 field bytes as a message text: UTF-8, ending at a NUL (some
// windows end a title part with one, as a screen shows it), trailing spaces
// removed.
std::string MessageText(std::string_view latin1);

}  // namespace fab::serve

#endif  // FABRICA_SERVE_SCREEN_MESSAGE_H_
