// Number conversion and number moves.
//
// Databases deliver numeric columns as text ("12.5" from SQLite, "12.500"
// from PostgreSQL). ParseNumberText turns such text into the signed number
// with 8 decimals that the number converters return; MoveNumber moves that
// value into a digit field the way a move does: extra decimals and extra
// high-order digits are dropped, and an unsigned field keeps no sign.
#ifndef FABRICA_FRAME_BASE_NUMBERS_H_
#define FABRICA_FRAME_BASE_NUMBERS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/base/fields.h"

namespace fab {

// What reading a number text found.
enum class NumberTextForm {
  kValue,      // a number that fits 10 integer digits (decimals past 8 dropped)
  kMalformed,  // not a number (an empty or blank text included)
  kTooLarge,   // a number whose whole part needs more than 10 digits
};

// Reads an optional leading sign, digits with an optional decimal point and
// an optional exponent ("1e-05"), left-aligned, ended by the end of the text,
// spaces or a NUL. Sets *scaled to the value times 10^8 for kValue, to 0
// otherwise: a number too large is never cut to its low-order digits.
NumberTextForm ReadNumberText(std::string_view text, std::int64_t* scaled_by_1e8);

// ReadNumberText for callers that only need to know whether a value came.
bool ParseNumberText(std::string_view text, std::int64_t* scaled_by_1e8);

// The value (times 10^8) in a digit field with N digits and D decimals.
template <std::size_t N, std::size_t D>
void MoveNumber(std::int64_t scaled_by_1e8, Digits<N, D>& target) {
  static_assert(D <= 8, "number values carry 8 decimals");
  const std::uint64_t magnitude = scaled_by_1e8 < 0 ? 0 - static_cast<std::uint64_t>(scaled_by_1e8)
                                                    : static_cast<std::uint64_t>(scaled_by_1e8);
  target.SetScaled(magnitude / Pow10(8 - D));
}

template <std::size_t N, std::size_t D>
void MoveNumber(const NumberValue& value, Digits<N, D>& target) {
  MoveNumber(value.Scaled(), target);
}

// The text of a digit field as a plain decimal ("00012500" with 3 decimals
// gives "12.500"); for statement texts and printing.
std::string DecimalText(std::string_view digits, std::size_t decimals);

}  // namespace fab

#endif  // FABRICA_FRAME_BASE_NUMBERS_H_
