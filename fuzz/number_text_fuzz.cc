// The number texts of the number converters: any bytes in the 18-character
// text (and any longer text) are read as a value, as malformed or as too
// large, never a crash. A value fits the 18-digit field with 8 decimals and,
// printed, reads back as itself; the rest give zero.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "frame/base/fields.h"
#include "frame/base/numbers.h"

namespace {

constexpr std::int64_t kLargest = 999999999999999999;  // 10 digits, 8 decimals

void Check(std::string_view text) {
  std::int64_t scaled = -1;
  const fab::NumberTextForm form = fab::ReadNumberText(text, &scaled);
  if (form != fab::NumberTextForm::kValue) {
    if (scaled != 0) __builtin_trap();
    return;
  }
  if (scaled > kLargest || scaled < -kLargest) __builtin_trap();
  fab::NumberValue value;
  value.SetScaled(scaled);
  if (value.Scaled() != scaled) __builtin_trap();
  const std::string_view shown_digits = value.View().substr(1);
  const std::string shown = (value.View()[0] == '-' ? "-" : "") + fab::DecimalText(shown_digits, 8);
  std::int64_t again = -1;
  if (fab::ReadNumberText(shown, &again) != fab::NumberTextForm::kValue || again != scaled)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // As a module hands it over: the column's characters, then spaces.
  fab::NumberText field;
  std::memset(field.bytes, ' ', sizeof(field.bytes));
  std::memcpy(field.bytes, data, size < sizeof(field.bytes) ? size : sizeof(field.bytes));
  Check(field.View());
  Check(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
