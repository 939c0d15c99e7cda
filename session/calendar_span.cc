#include "session/calendar_span.h"

#include <cstdint>
#include <string>

#include "frame/base/fields.h"
#include "frame/call/module.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace fab::host {
namespace {

std::string IsoDate(const std::string& ymd) {
  if (ymd.size() != 8) return ymd;
  return ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6, 2);
}

}  // namespace

Status ReadCalendarSpan(const Connection& connection, const std::string& from,
                        const std::string& to, CalendarSpan* span) {
  *span = CalendarSpan{from, to, {}, {}};
  Digits<8> first;
  Digits<8> last;
  first.SetScaled(std::stoull(from));
  last.SetScaled(std::stoull(to));
  SqlText<256> sql;
  sql.Begin() << "SELECT ACALE_DATA,ACALE_SEQ_PROD,ACALE_SEQ_ADM FROM CPRACALE"
              << " WHERE ACALE_DATA >= " << Quoted(first) << " AND ACALE_DATA <= " << Quoted(last)
              << " ORDER BY ACALE_DATA";
  TipoSgbd kind = connection.kind();
  Binary4 environment = connection.environment();
  Binary4 conn = connection.connection();
  CallSite sysqler("PGMS\\SYSQLER.DLL");
  std::int16_t status = 0;
  DbSession db(kind, environment, conn, sysqler, status);
  Binary4 handle(0);
  Digits<8> date;
  Digits<3> production;
  Digits<3> administrative;
  {
    StatementCycle cycle(db, handle);
    cycle.Open(sql, {Col(date), Col(production), Col(administrative)});
    while (cycle.Fetch()) {
      if (production.View() == "000") span->production_off.emplace_back(date.View());
      if (administrative.View() == "000") span->administrative_off.emplace_back(date.View());
    }
  }
  if (db.failures() != 0) return Status::Database("the factory calendar could not be read");
  return Status::Ok();
}

nlohmann::json CalendarSpanJson(const CalendarSpan& span) {
  nlohmann::json production = nlohmann::json::array();
  nlohmann::json administrative = nlohmann::json::array();
  for (const std::string& day : span.production_off) production.push_back(IsoDate(day));
  for (const std::string& day : span.administrative_off) administrative.push_back(IsoDate(day));
  return {{"from", IsoDate(span.from)},
          {"to", IsoDate(span.to)},
          {"production_off", std::move(production)},
          {"administrative_off", std::move(administrative)}};
}

}  // namespace fab::host
