// Texts at the terminal's edge. Records, the databases and the modules hold
// text as single-byte ISO-8859-1 (Latin-1), every width a count of those
// bytes; a terminal, a script file or a browser speaks UTF-8. These are the
// only conversions between the two, used where text enters or leaves the
// system and nowhere inside it.
#ifndef FABRICA_FRAME_BASE_LATIN1_H_
#define FABRICA_FRAME_BASE_LATIN1_H_

#include <string>
#include <string_view>

namespace fab {

// Latin-1 bytes as UTF-8 (every byte from 0x80 becomes two bytes).
std::string Latin1ToUtf8(std::string_view latin1);

// UTF-8 text as Latin-1 bytes. False, with `*latin1` unchanged, for bytes
// that are not UTF-8 or a character beyond U+00FF (no Latin-1 byte holds it);
// `*why` then names the cause and its byte position.
bool Utf8ToLatin1(std::string_view utf8, std::string* latin1, std::string* why = nullptr);

// A field's Latin-1 bytes for a terminal: trailing spaces cut, UTF-8, NUL as
// "\0" and other control characters as "\xNN".
std::string TerminalText(std::string_view latin1);

}  // namespace fab

#endif  // FABRICA_FRAME_BASE_LATIN1_H_
