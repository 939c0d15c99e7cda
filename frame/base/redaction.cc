#include "frame/base/redaction.h"

#include <array>
#include <cctype>

namespace fab {
namespace {

bool IsWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) != 0 || c == '_';
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The length of a password key at `at` ("PWD" or "PASSWORD", any case) that
// starts a word and is followed by '=' (blanks allowed), up to and with the
// '='; zero when there is none.
std::size_t KeyAt(std::string_view text, std::size_t at) {
  if (at > 0 && IsWordByte(text[at - 1])) return 0;
  static constexpr std::array<std::string_view, 2> kKeys = {"PASSWORD", "PWD"};
  for (std::string_view key : kKeys) {
    if (text.size() - at < key.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < key.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(text[at + i])) == key[i];
    if (!same) continue;
    std::size_t end = at + key.size();
    while (end < text.size() && IsBlank(text[end])) ++end;
    if (end < text.size() && text[end] == '=') return end + 1 - at;
  }
  return 0;
}

// Where the value that starts at `at` ends.
std::size_t ValueEnd(std::string_view text, std::size_t at) {
  std::size_t i = at;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && text[i] == '{') {
    for (++i; i < text.size(); ++i) {
      if (text[i] != '}') continue;
      if (i + 1 < text.size() && text[i + 1] == '}') {
        ++i;
        continue;
      }
      break;
    }
    if (i >= text.size()) return text.size();
    ++i;  // what follows the brace up to the next ';' goes with it
  }
  // A brace inside a plain value is taken to open a braced part too: a ';'
  // within it does not end the value, whichever way a driver reads it.
  bool braced = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '{') braced = true;
    if (text[i] == '}') braced = false;
    if (text[i] == ';' && !braced) break;
  }
  return i;
}

}  // namespace

std::string RedactConnectionString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t key = KeyAt(text, i);
    if (key == 0) {
      out += text[i++];
      continue;
    }
    out.append(text.substr(i, key)).append("***");
    i = ValueEnd(text, i + key);
  }
  return out;
}

}  // namespace fab
