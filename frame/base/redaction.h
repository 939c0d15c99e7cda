// Hides passwords in any text fabrica prints: a connection string, or a
// diagnostic that quotes one, well-formed or not.
#ifndef FABRICA_FRAME_BASE_REDACTION_H_
#define FABRICA_FRAME_BASE_REDACTION_H_

#include <string>
#include <string_view>

namespace fab {

// The text with the value of every PWD or PASSWORD key (any case, spaces
// allowed around "=") replaced by "***". A key counts wherever it starts a
// word, inside braces too, so that an unbalanced brace cannot hide one. A
// value in braces runs to its closing brace ("}}" is a brace within it) or,
// when there is none, to the end of the text; then, as any other value, to
// the next ';' outside braces opened within it, or the end.
std::string RedactConnectionString(std::string_view text);

}  // namespace fab

#endif  // FABRICA_FRAME_BASE_REDACTION_H_
