/*
 * Turns the text of command-line options into the fixed forms that digit and date fields hold.
 * ParseDecimal does the digit work and ParseScaled builds on it, adding a range and a whole-number
 * result. The validators wrap these parsers for CLI11: an empty return accepts the text, anything
 * else is the error shown. DateOption and ScaledOption also rewrite the text in place, so they
 * have to be attached with transform() and not check().
 */
#include "host/options.h"

#include "frame/base/clock.h"
#include "frame/base/numbers.h"

namespace fab::host {

bool ParseDateOption(std::string text, std::string* ymd) {
  // The later dash goes first so that position 4 still holds the other one: "2024-03-15" becomes
  // "2024-0315" and then "20240315".
  if (text.size() == 10 && text[4] == '-' && text[7] == '-') text = text.erase(7, 1).erase(4, 1);
  if (text.size() != 8 || !IsValidClockSetting(text)) return false;
  *ymd = text;
  return true;
}

// With width 5 and 2 decimals, "12.5" splits into "12" and "5", the fraction is filled up to "50",
// and the digits become "01250". `digits` is written only on success, but `negative` may already
// be set when an error is returned.
Status ParseDecimal(std::string_view text, std::size_t width, std::size_t decimals, bool allow_sign,
                    bool* negative, std::string* digits) {
  std::size_t i = 0;
  *negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    // A leading plus is accepted even where no sign is allowed; only the minus is refused.
    if (!allow_sign && text[i] == '-') return Status::InvalidInput("the field holds no sign");
    *negative = text[i] == '-';
    ++i;
  }
  std::string whole;
  std::string fraction;
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    // A second point fails this test and ends in the error branch below.
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      (point ? fraction : whole) += c;
    } else {
      return Status::InvalidInput("not a number");
    }
  }
  // Refuses "", "-" and ".", but lets ".5" and "5." through.
  if (whole.empty() && fraction.empty()) return Status::InvalidInput("not a number");
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
  // Only surplus zeros are dropped: with 2 decimals "1.500" passes as "1.50", while "1.505" is
  // refused and not rounded.
  while (!fraction.empty() && fraction.back() == '0' && fraction.size() > decimals)
    fraction.pop_back();
  if (fraction.size() > decimals)
    return Status::InvalidInput("more than " + std::to_string(decimals) + " decimals");
  // A lone zero is let through even when the field has no place before the point: "0.25" with
  // width 2 and 2 decimals gives "025", which is cut to "25" below.
  if (whole.size() > width - decimals && whole != "0")
    return Status::InvalidInput("more than " + std::to_string(width - decimals) +
                                " digits before the point");
  fraction.append(decimals - fraction.size(), '0');
  std::string all = whole + fraction;
  if (all.size() > width) all = all.substr(all.size() - width);
  *digits = std::string(width - all.size(), '0') + all;
  return Status::Ok();
}

Status ParseScaled(std::string_view text, std::size_t width, std::size_t decimals,
                   std::uint64_t low, std::uint64_t high, std::uint64_t* scaled) {
  bool negative = false;
  std::string digits;
  Status status = ParseDecimal(text, width, decimals, /*allow_sign=*/false, &negative, &digits);
  if (!status.ok()) return status;
  // Up to 19 digits fit in 64 bits, so `width` must not exceed 19.
  std::uint64_t value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  if (value < low || value > high) {
    const auto shown = [decimals](std::uint64_t v) {
      std::string text = std::to_string(v);
      // Pads the limit so that a digit stands before the point: 5 with 3 decimals becomes "0005".
      if (text.size() <= decimals) text.insert(0, decimals + 1 - text.size(), '0');
      return DecimalText(text, decimals);
    };
    return Status::InvalidInput("not from " + shown(low) + " to " + shown(high));
  }
  *scaled = value;
  return Status::Ok();
}

CLI::Validator DateOption() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        std::string ymd;
        if (!ParseDateOption(text, &ymd)) return text + " is not a date (YYYY-MM-DD or YYYYMMDD)";
        text = ymd;
        return "";
      },
      "");
}

CLI::Validator ScaledOption(std::size_t width, std::size_t decimals, std::uint64_t low,
                            std::uint64_t high) {
  // Captured by value, because the validator is used after this function has returned.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        std::uint64_t scaled = 0;
        const Status status = ParseScaled(text, width, decimals, low, high, &scaled);
        if (!status.ok()) return text + ": " + status.message();
        // CLI11 then converts this text into the bound variable: with 3 decimals, "2.5" is stored
        // as 2500.
        text = std::to_string(scaled);
        return "";
      },
      "");
}

CLI::Validator TextOption(std::size_t width) {
  // Leaves the text as it is, so it works with check().
  return CLI::Validator(
      [width](std::string& text) -> std::string {
        if (text.size() <= width) return "";
        return text + ": at most " + std::to_string(width) + " characters";
      },
      "");
}

}  // namespace fab::host
