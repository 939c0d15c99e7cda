#include "frame/base/numbers.h"

#include <string>

namespace fab {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

NumberTextForm ReadNumberText(std::string_view text, std::int64_t* scaled_by_1e8) {
  *scaled_by_1e8 = 0;
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  std::size_t end = text.find(' ');
  if (end == std::string_view::npos) end = text.size();
  // Past the number only spaces may follow.
  if (text.find_first_not_of(' ', end) != std::string_view::npos) return NumberTextForm::kMalformed;
  text = text.substr(0, end);

  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // Up to 38 significant digits kept as integer and fraction digits; the
  // exponent then shifts the decimal point.
  std::string digits;
  int point = -1;
  bool any_digit = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      any_digit = true;
      digits += c;
    } else if (c == '.' && point < 0) {
      point = static_cast<int>(digits.size());
    } else {
      break;
    }
  }
  if (!any_digit) return NumberTextForm::kMalformed;
  if (point < 0) point = static_cast<int>(digits.size());

  int exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exp_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
    if (i >= text.size() || !IsDigit(text[i])) return NumberTextForm::kMalformed;
    for (; i < text.size() && IsDigit(text[i]); ++i)
      if (exponent < 1000) exponent = exponent * 10 + (text[i] - '0');
    if (exp_negative) exponent = -exponent;
  }
  if (i != text.size()) return NumberTextForm::kMalformed;

  // Digit k (0-based) has weight 10^(point - 1 - k + exponent); weights from
  // 10^9 down to 10^-8 are kept, lower ones dropped, and a nonzero higher one
  // makes the number too large.
  std::int64_t value = 0;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    const long weight = static_cast<long>(point) - 1 - static_cast<long>(k) + exponent;
    if (weight > 9 && digits[k] != '0') return NumberTextForm::kTooLarge;
    if (weight > 9 || weight < -8) continue;
    std::int64_t unit = 1;
    for (long w = 0; w < weight + 8; ++w) unit *= 10;
    value += (digits[k] - '0') * unit;
  }
  *scaled_by_1e8 = negative ? -value : value;
  return NumberTextForm::kValue;
}

bool ParseNumberText(std::string_view text, std::int64_t* scaled_by_1e8) {
  return ReadNumberText(text, scaled_by_1e8) == NumberTextForm::kValue;
}

std::string DecimalText(std::string_view digits, std::size_t decimals) {
  std::string out;
  const std::size_t whole = digits.size() - decimals;
  std::size_t first = 0;
  while (first + 1 < whole && digits[first] == '0') ++first;
  out.append(digits.substr(first, whole - first));
  if (decimals > 0) out.append(".").append(digits.substr(whole));
  return out;
}

}  // namespace fab
