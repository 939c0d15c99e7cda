/*
 * Conversions are plain bit arithmetic with no tables or locale, because a Latin-1 byte value
 * equals its Unicode code point. The functions share no state; TerminalText hands printable high
 * bytes one at a time to Latin1ToUtf8 and escapes control bytes itself.
 */
#include "frame/base/latin1.h"

namespace fab {

std::string Latin1ToUtf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      // The top two bits go into the lead byte, which is therefore C2 or C3, and the low six into
      // the second: E9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool Utf8ToLatin1(std::string_view utf8, std::string* latin1, std::string* why) {
  // Built aside and moved out at the end, so a failure midway leaves the caller's string alone.
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // Two-byte sequences C2/C3 xx are U+0080..U+00FF; anything else either is
    // not UTF-8 or needs more than one byte of Latin-1.
    const bool two_bytes =
        i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80;
    if ((c == 0xC2 || c == 0xC3) && two_bytes) {
      // The reverse of the split above: C3 A9 gives (3 << 6) | 0x29, which is E9.
      out +=
          static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      ++i;
      continue;
    }
    if (why != nullptr) {
      // This only picks the wording, looking no further than the second byte: E2 82 AC is reported
      // as a missing character, a lone E9 as not UTF-8.
      const bool lead = c >= 0xC2 && c <= 0xF4 && two_bytes;
      *why = std::string(lead ? "a character that Latin-1 does not have"
                              : "bytes that are not UTF-8") +
             " at byte " + std::to_string(i + 1);
    }
    return false;
  }
  *latin1 = std::move(out);
  return true;
}

std::string TerminalText(std::string_view latin1) {
  while (!latin1.empty() && latin1.back() == ' ') latin1.remove_suffix(1);
  std::string out;
  for (char ch : latin1) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == 0) {
      out += "\\0";
    } else if (c >= 0xA0) {
      out += Latin1ToUtf8(std::string_view(&ch, 1));
    } else if (c < 0x20 || c >= 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace fab
