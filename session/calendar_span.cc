/*
 * Reads a date range of CPRACALE with one query and sorts its days into two lists, one for each
 * sequence column that reads "000"; a day can land in both lists or in neither.
 */
#include "session/calendar_span.h"

#include <cstdint>
#include <string>

#include "frame/base/fields.h"
#include "frame/db/sql_text.h"
#include "session/row_reader.h"

namespace fab::host {

Status ReadCalendarSpan(const Connection& connection, const std::string& from,
                        const std::string& to, CalendarSpan* span) {
  *span = CalendarSpan{from, to, {}, {}};
  Digits<8> first;
  Digits<8> last;
  // std::stoull throws on text with no leading number, so both dates must be digits by now.
  first.SetScaled(std::stoull(from));
  last.SetScaled(std::stoull(to));
  SqlText<256> sql;
  sql.Begin() << "SELECT ACALE_DATA,ACALE_SEQ_PROD,ACALE_SEQ_ADM FROM CPRACALE"
              << " WHERE ACALE_DATA >= " << Quoted(first) << " AND ACALE_DATA <= " << Quoted(last)
              << " ORDER BY ACALE_DATA";
  RowReader reader(connection);
  for (const auto& row : reader.Rows(sql, 3, 8)) {
    if (row[1] == "000") span->production_off.push_back(row[0]);
    if (row[2] == "000") span->administrative_off.push_back(row[0]);
  }
  return reader.status();
}

}  // namespace fab::host
