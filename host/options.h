// The command line's value parsers, shared by every command: dates, decimal
// numbers for digit fields, and texts of a field's width. Each is also a
// CLI11 validator, so that an error names the option it belongs to.
#ifndef FABRICA_HOST_OPTIONS_H_
#define FABRICA_HOST_OPTIONS_H_

#include <CLI/CLI.hpp>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/base/status.h"

namespace fab::host {

// A date: YYYYMMDD or YYYY-MM-DD, a real date; `ymd` gets YYYYMMDD.
bool ParseDateOption(std::string text, std::string* ymd);

// A decimal number ("123", "12.5", "-3.25") for a field of `width` digits
// with `decimals` of them after the point. `digits` gets the field's digits,
// zero-padded; `negative` the sign. An error says what is wrong with it:
// no exponents, no spaces, no more digits than the field holds.
Status ParseDecimal(std::string_view text, std::size_t width, std::size_t decimals, bool allow_sign,
                    bool* negative, std::string* digits);

// A number from `low` to `high` in units of 10^-decimals (2.5 with 3
// decimals is 2500), of at most `width` digits.
Status ParseScaled(std::string_view text, std::size_t width, std::size_t decimals,
                   std::uint64_t low, std::uint64_t high, std::uint64_t* scaled);

// Validators that turn the option's text into the form the command keeps.
CLI::Validator DateOption();  // to YYYYMMDD
CLI::Validator ScaledOption(std::size_t width, std::size_t decimals, std::uint64_t low,
                            std::uint64_t high);  // to the scaled whole number
CLI::Validator TextOption(std::size_t width);     // at most `width` characters

}  // namespace fab::host

#endif  // FABRICA_HOST_OPTIONS_H_
