// The demo factory calendar: CPRACALE rows for whole years, generated from a
// few plant rules instead of being typed in.
#ifndef FABRICA_DB_DEMO_CALENDAR_H_
#define FABRICA_DB_DEMO_CALENDAR_H_

#include <cstdint>
#include <vector>

#include "frame/base/fields.h"
#include "frame/base/status.h"
#include "mrp/calendar/calendar.h"

namespace fab::db {

// The calendar rows of `days` days from `first` (YYYYMMDD), in date order.
std::vector<mrp::DiaCal> FactoryCalendarRows(std::uint32_t first, int days);

// Writes those rows into CPRACALE with multi-row inserts.
Status InsertFactoryCalendar(const Binary4& connection, std::uint32_t first, int days);

// Five whole years: 1 January of the current year minus 2 to 31 December of
// the current year plus 2, the current year taken from fab::ClockNow().
Status InsertDemoCalendar(const Binary4& connection);

}  // namespace fab::db

#endif  // FABRICA_DB_DEMO_CALENDAR_H_
