// The value parser of `fabrica call` and of every numeric option: any text
// gives digits of exactly the field's width or an error, never a crash, and
// what it accepts reads back as the same value.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/base/numbers.h"
#include "host/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t width = 1 + data[0] % 18;
  const std::size_t decimals = data[1] % (width + 1);
  const bool allow_sign = (data[0] & 0x80) != 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
  bool negative = false;
  std::string digits;
  if (!fab::host::ParseDecimal(text, width, decimals, allow_sign, &negative, &digits).ok())
    return 0;
  if (digits.size() != width) __builtin_trap();
  for (char c : digits)
    if (c < '0' || c > '9') __builtin_trap();
  if (negative && !allow_sign) __builtin_trap();
  // The printed form parses back to the same digits.
  bool again_negative = false;
  std::string again;
  const std::string shown = fab::DecimalText(digits, decimals);
  if (!fab::host::ParseDecimal(shown, width, decimals, allow_sign, &again_negative, &again).ok() ||
      again != digits)
    __builtin_trap();
  std::uint64_t scaled = 0;
  (void)fab::host::ParseScaled(text, width, decimals, 0, ~std::uint64_t{0}, &scaled);
  std::string ymd;
  (void)fab::host::ParseDateOption(std::string(text), &ymd);
  return 0;
}
