/*
 * Reads the table CPRACALE and answers from it which date a day number stands for and which days
 * near given dates are not worked. A FactoryCalendar loads the whole table once, in date order,
 * and DateOf and Around then work from memory. ReadCalendarSpan instead queries just the days
 * between two dates, and JsonDate gives dates their form in the results.
 */
#include "session/planning_calendar.h"

#include <algorithm>
#include <iterator>

#include "frame/base/clock.h"
#include "frame/base/fields.h"
#include "frame/db/sql_text.h"

namespace fab::host {
namespace {

constexpr std::ptrdiff_t kMargin = 3;  // days shown on each side of a result's dates

// A day's sequence in a calendar is "000" when that calendar does not work.
bool Working(const std::string& sequence) {
  return sequence != "000";
}

}  // namespace

FactoryCalendar::FactoryCalendar(RowReader& reader) {
  SqlText<200> sql;
  sql.Begin() << "SELECT ACALE_DATA_SEQ,ACALE_DATA,ACALE_SEQ_PROD,ACALE_SEQ_ADM FROM CPRACALE "
                 "ORDER BY ACALE_DATA";
  for (auto& row : reader.Rows(sql, 4, 8)) {
    dates_[row[0]] = row[1];
    days_.push_back({row[1], Working(row[2]), Working(row[3])});
  }
}

std::string FactoryCalendar::DateOf(const std::string& day) const {
  const auto found = dates_.find(day);
  return found != dates_.end() ? found->second : "";
}

CalendarSpan FactoryCalendar::Around(std::vector<std::string> dates) const {
  CalendarSpan span;
  std::erase_if(dates,
                [](const std::string& d) { return d.size() != 8 || !IsValidClockSetting(d); });
  if (dates.empty() || days_.empty()) return span;
  const auto [low, high] = std::minmax_element(dates.begin(), dates.end());
  auto by_date = [](const Day& day, const std::string& date) { return day.date < date; };
  // days_ is sorted and YYYYMMDD text sorts as dates do, so a binary search finds the first day
  // not before a bound. If 20240309 is not held and 20240311 comes next, the search stops at
  // 20240311.
  const auto first = std::lower_bound(days_.begin(), days_.end(), *low, by_date);
  auto last = std::lower_bound(days_.begin(), days_.end(), *high, by_date);
  // The latest date lies past the calendar's end, so the last day held stands in for it; days_ is
  // known not to be empty here.
  if (last == days_.end()) --last;
  // The margin shrinks near the ends to keep the iterators inside days_. With ten days and bounds
  // at indexes 1 and 8, the span runs from index 0 to index 9.
  const auto from = first - std::min(kMargin, std::distance(days_.begin(), first));
  const auto to = last + std::min(kMargin, std::distance(last, days_.end()) - 1);
  if (from > to) return span;
  span.from = from->date;
  span.to = to->date;
  for (auto day = from; day <= to; ++day) {
    if (!day->production) span.production_off.push_back(day->date);
    if (!day->administrative) span.administrative_off.push_back(day->date);
  }
  return span;
}

Status ReadCalendarSpan(const Connection& connection, const std::string& from,
                        const std::string& to, CalendarSpan* span) {
  *span = CalendarSpan{from, to, {}, {}};
  Digits<8> first;
  Digits<8> last;
  // std::stoull throws on text that has no number, so both bounds must be digits by now.
  first.SetScaled(std::stoull(from));
  last.SetScaled(std::stoull(to));
  SqlText<256> sql;
  sql.Begin() << "SELECT ACALE_DATA,ACALE_SEQ_PROD,ACALE_SEQ_ADM FROM CPRACALE"
              << " WHERE ACALE_DATA >= " << Quoted(first) << " AND ACALE_DATA <= " << Quoted(last)
              << " ORDER BY ACALE_DATA";
  RowReader reader(connection);
  for (const auto& row : reader.Rows(sql, 3, 8)) {
    if (!Working(row[1])) span->production_off.push_back(row[0]);
    if (!Working(row[2])) span->administrative_off.push_back(row[0]);
  }
  return reader.status();
}

nlohmann::json JsonDate(const std::string& ymd) {
  if (ymd.size() != 8 || !IsValidClockSetting(ymd)) return nullptr;
  return ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2);
}

}  // namespace fab::host
