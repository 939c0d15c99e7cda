// The factory calendar between two dates as the planning page shades it:
// the non-working days of the production and the administrative calendars
// (CPRACALE), read on the session's connection. The rescheduling and
// generation results carry the same span around their dates
// (CalendarJson in session/reschedule_job.h gives its JSON form); the page
// asks for one of its own to shade a window's list of orders.
#ifndef FABRICA_SESSION_CALENDAR_SPAN_H_
#define FABRICA_SESSION_CALENDAR_SPAN_H_

#include <string>

#include "frame/base/status.h"
#include "session/connection.h"
#include "session/reschedule_job.h"

namespace fab::host {

// Reads the days from `from` to `to` (YYYYMMDD each, `from` not after `to`).
// A day the calendar does not hold is not listed: the page shows what the
// table holds. A failed read (reported) is the Status.
Status ReadCalendarSpan(const Connection& connection, const std::string& from,
                        const std::string& to, CalendarSpan* span);

}  // namespace fab::host

#endif  // FABRICA_SESSION_CALENDAR_SPAN_H_
