// A value quoted into a statement text reads back as itself: the literal
// between the first quote and its closing quote, each doubled quote taken as
// one, is the field at full width and the text ends right after it. A value
// holding a NUL makes the text one that is never sent.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "frame/db/sql_text.h"

namespace {

struct Field {
  char bytes[64];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Field field;
  std::memset(field.bytes, ' ', sizeof(field.bytes));
  std::memcpy(field.bytes, data, size < sizeof(field.bytes) ? size : sizeof(field.bytes));
  static fab::SqlText<200> text;
  text.Begin() << "SELECT X FROM T WHERE K = " << fab::Quoted(field);
  const bool holds_nul = std::memchr(field.bytes, '\0', sizeof(field.bytes)) != nullptr;
  if (text.overflowed()) {
    if (text.Refusal().empty()) __builtin_trap();
    return 0;
  }
  if (holds_nul == text.Refusal().empty()) __builtin_trap();
  const std::string sent(text.View());
  const std::size_t open = sent.find('\'');
  std::string value;
  std::size_t i = open + 1;
  for (; i < sent.size(); ++i) {
    if (sent[i] != '\'') {
      value += sent[i];
    } else if (i + 1 < sent.size() && sent[i + 1] == '\'') {
      value += '\'';
      ++i;
    } else {
      break;
    }
  }
  if (i != sent.size() - 1) __builtin_trap();  // the literal ends the text
  if (value != std::string(field.bytes, sizeof(field.bytes))) __builtin_trap();
  if (text.c_str()[text.size()] != '\0') __builtin_trap();
  return 0;
}
