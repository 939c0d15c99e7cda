// The factory calendar as the planning jobs and the planning page show it:
// day numbers turned into dates, the span of days around a result's dates or
// between two dates with the non-working days of the production and the
// administrative calendars, and dates in the JSON form of the results.
#ifndef FABRICA_SESSION_PLANNING_CALENDAR_H_
#define FABRICA_SESSION_PLANNING_CALENDAR_H_

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frame/base/status.h"
#include "session/connection.h"
#include "session/reschedule_job.h"
#include "session/row_reader.h"

namespace fab::host {

class FactoryCalendar {
 public:
  // Reads CPRACALE whole.
  explicit FactoryCalendar(RowReader& reader);

  // The date (YYYYMMDD) of a day number; "" when the calendar has no such day.
  std::string DateOf(const std::string& day) const;

  // From a few days before the earliest of `dates` (YYYYMMDD; others are
  // ignored) to a few after the latest; empty when there is none.
  CalendarSpan Around(std::vector<std::string> dates) const;

 private:
  struct Day {
    std::string date;
    bool production = true;
    bool administrative = true;
  };
  std::vector<Day> days_;                     // by date
  std::map<std::string, std::string> dates_;  // day number -> date
};

// The days from `from` to `to` (YYYYMMDD each, `from` not after `to`), read
// on their own for a page that shades a window's list. A day the calendar
// does not hold is not listed. A failed read (reported) is the Status.
Status ReadCalendarSpan(const Connection& connection, const std::string& from,
                        const std::string& to, CalendarSpan* span);

// YYYY-MM-DD, or null when `ymd` is not a calendar date.
nlohmann::json JsonDate(const std::string& ymd);

}  // namespace fab::host

#endif  // FABRICA_SESSION_PLANNING_CALENDAR_H_
