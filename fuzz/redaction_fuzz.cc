// No password survives redaction, whatever surrounds it: the input is split
// into a prefix, a password and a suffix; the password is marked with '#',
// which the rest never holds, and stands after a PWD or PASSWORD key in one
// of the forms a driver takes. No '#' may be left.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/base/redaction.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = data[0] % (size - 2);
  const std::size_t second = first + data[1] % (size - 2 - first);
  const unsigned form = data[2];
  auto without = [](std::string_view text, std::string_view banned) {
    std::string out;
    for (char c : text)
      if (banned.find(c) == std::string_view::npos) out += c;
    return out;
  };
  const std::string prefix = without(input.substr(3, first), "#");
  const bool braced = (form & 1) != 0;
  // A braced password runs to its brace; a plain one to the next ';'.
  const std::string password =
      "#" + without(input.substr(3 + first, second - first), braced ? "#}" : "#;{") + "#";
  std::string suffix = without(input.substr(3 + second), "#");
  if (!braced && !suffix.empty() && suffix[0] != ';') suffix.insert(0, ";");
  static const char* const kSeparators[] = {";", "{", " ", "\t;"};
  static const char* const kKeys[] = {"PWD", "pwd", "Password", "PASSWORD ", "PwD"};
  std::string text = prefix + kSeparators[(form >> 1) % 4] + kKeys[(form >> 3) % 5] + "=";
  text += braced ? "{" + password + "}" : password;
  text += suffix;
  const std::string shown = fab::RedactConnectionString(text);
  if (shown.find('#') != std::string::npos) __builtin_trap();
  return 0;
}
