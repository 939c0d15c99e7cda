// Date rearrangement between the database's form, year-month-day
// ("YYYYMMDD"), and the form most interface records use, day-month-year
// ("DDMMYYYY"). Both are 8 characters; the characters move as they are.
#ifndef FABRICA_FRAME_BASE_DATES_H_
#define FABRICA_FRAME_BASE_DATES_H_

#include <cstring>

#include "frame/base/civil_date.h"
#include "frame/base/fields.h"

namespace fab {

// `from` and `to` are 8-character fields of any kind; they may not overlap.
inline void YmdToDmy(const char* ymd, char* dmy) {
  std::memcpy(dmy, ymd + 6, 2);
  std::memcpy(dmy + 2, ymd + 4, 2);
  std::memcpy(dmy + 4, ymd, 4);
}

inline void DmyToYmd(const char* dmy, char* ymd) {
  std::memcpy(ymd, dmy + 4, 4);
  std::memcpy(ymd + 4, dmy + 2, 2);
  std::memcpy(ymd + 6, dmy, 2);
}

template <class From, class To>
void YmdToDmy(const From& ymd, To& dmy) {
  static_assert(sizeof(From) == 8 && sizeof(To) == 8, "dates are 8 characters");
  YmdToDmy(reinterpret_cast<const char*>(&ymd), reinterpret_cast<char*>(&dmy));
}

template <class From, class To>
void DmyToYmd(const From& dmy, To& ymd) {
  static_assert(sizeof(From) == 8 && sizeof(To) == 8, "dates are 8 characters");
  DmyToYmd(reinterpret_cast<const char*>(&dmy), reinterpret_cast<char*>(&ymd));
}

// A date column as an interface date: rearranged when it holds 8 digits,
// zeros otherwise (a NULL, blanks or a damaged value).
template <std::size_t N, class To>
void MoveDateColumn(const Digits<N>& ymd, To& dmy) {
  static_assert(N == 8, "dates are 8 characters");
  if (ymd.IsNumeric()) {
    YmdToDmy(ymd, dmy);
  } else {
    dmy.SetZero();
  }
}

// The date of a DDMMYYYY field: false (and `data` untouched) unless it
// holds 8 digits naming a real calendar date.
inline bool DataDoCampoDmy(const Digits<8>& dmy, DataCivil* data) {
  if (!dmy.IsNumeric()) return false;
  const DataCivil lida = DataCivil::DeDmy(static_cast<std::uint32_t>(dmy.Scaled()));
  if (!DataValida(lida)) return false;
  *data = lida;
  return true;
}

}  // namespace fab

#endif  // FABRICA_FRAME_BASE_DATES_H_
