// Date rearrangement between the database's form, year-month-day
// ("YYYYMMDD"), and the form most interface records use, day-month-year
// ("DDMMYYYY"). Both are 8 characters; the characters move as they are.
#ifndef FABRICA_FRAME_DATES_H_
#define FABRICA_FRAME_DATES_H_

#include <cstring>

#include "frame/fields.h"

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

}  // namespace fab

#endif  // FABRICA_FRAME_DATES_H_
