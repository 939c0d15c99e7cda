// RTN50260: the start date of an order, counted back from its need date in
// working days of the production calendar (CPRACALE rows whose
// ACALE_SEQ_PROD is not "000"). The days counted are the delivery lead
// time, the manufacturing cycle and the anticipation together; the start
// date is that many working days before the need date, weekends and
// holidays skipped, or the need date itself when the sum is zero (a blank
// count is zero). A need
// date the calendar does not hold, or a calendar that ends before the count
// does, gets 09032 and leaves the start date as it came.
//
// Where the database can skip rows (LIMIT ... OFFSET), the need date and the
// start day are found by one statement; the calendar is read afresh on every
// call, since a planner may change it while a run goes on.
#include "rtn/rtn50260.h"

#include <cstdint>
#include <string>

#include <sql.h>

#include "frame/base/dates.h"
#include "frame/base/report.h"
#include "frame/call/unknown_function.h"
#include "frame/db/dialect.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<300> texto_sql;
  fab::Digits<8> acale_data;
  fab::Text<3> acale_seq_prod;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

// A day count left blank (a caller's fresh storage) counts as zero days.
bool DigitsOrBlank(const fab::Digits<4>& days) {
  return days.IsNumeric() || days.View() == "    ";
}

enum class Count { kDone, kOutside, kFailed };

// The working days before the need date, latest first.
void EarlierWorkingDays(fab::SqlTextBuilder& sql, const fab::Digits<8>& need_ymd) {
  sql << "SELECT ACALE_DATA FROM CPRACALE WHERE ACALE_DATA < " << fab::Quoted(need_ymd)
      << " AND ACALE_SEQ_PROD <> '000' ORDER BY ACALE_DATA DESC";
}

// The need date's row with the start day beside it: NULL when the calendar
// ends before the count, no row when the need date is not in it.
Count CountBackInOneRead(fab::DbSession& db, const fab::Digits<8>& need_ymd, std::uint64_t days) {
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "SELECT (";
    EarlierWorkingDays(sql, need_ymd);
    sql << " LIMIT 1 OFFSET " << std::to_string(days - 1)
        << ") FROM CPRACALE WHERE ACALE_DATA = " << fab::Quoted(need_ymd);
  }
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.acale_data)});
  switch (cycle.FetchOne()) {
    case fab::Lookup::kFound:
      // A NULL leaves the digits at zeros, a day no calendar holds.
      return ws.acale_data.Scaled() == 0 ? Count::kOutside : Count::kDone;
    case fab::Lookup::kNotFound:
      return Count::kOutside;
    case fab::Lookup::kFailed:
      break;
  }
  return Count::kFailed;
}

Count CountBack(fab::DbSession& db, const fab::Digits<8>& need_ymd, std::uint64_t days) {
  if (days > 0 && fab::UsesLimitOffset(db.tipo_sgbd()))
    return CountBackInOneRead(db, need_ymd, days);
  ws.texto_sql.Begin() << "SELECT ACALE_SEQ_PROD FROM CPRACALE WHERE ACALE_DATA = "
                       << fab::Quoted(need_ymd);
  fab::Lookup lookup;
  {
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql, {fab::Col(ws.acale_seq_prod)});
    lookup = cycle.FetchOne();
  }
  if (lookup != fab::Lookup::kFound) {
    return lookup == fab::Lookup::kFailed ? Count::kFailed : Count::kOutside;
  }
  ws.acale_data = need_ymd;
  if (days == 0) return Count::kDone;
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    EarlierWorkingDays(sql, need_ymd);
  }
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.acale_data)});
  std::uint64_t counted = 0;
  while (counted < days && cycle.Fetch()) ++counted;
  if (counted == days) return Count::kDone;
  return cycle.fetch_result() == SQL_NO_DATA ? Count::kOutside : Count::kFailed;
}

std::int16_t Run(Rtn50260Params& p) {
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("2")) {
    RefuseUnknownFunction("RTN50260", p.funcao, p.cod_mensagem);
    return 0;
  }
  if (!p.data_nec.IsNumeric() || !DigitsOrBlank(p.prz_entrega) || !DigitsOrBlank(p.ciclo_fab) ||
      !DigitsOrBlank(p.dias_antecipacao)) {
    fab::Report("RTN50260", "need date \"" + std::string(p.data_nec.View()) +
                                "\", lead time, cycle and anticipation must be digits");
    fab::SetMessage(p.cod_mensagem, kIncompleteCall);
    return 0;
  }
  fab::Digits<8> need_ymd;
  fab::DmyToYmd(p.data_nec, need_ymd);
  const std::uint64_t days =
      p.prz_entrega.Scaled() + p.ciclo_fab.Scaled() + p.dias_antecipacao.Scaled();
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  switch (CountBack(db, need_ymd, days)) {
    case Count::kDone:
      fab::YmdToDmy(ws.acale_data, p.data_ini);
      break;
    case Count::kOutside:
      fab::SetMessage(p.cod_mensagem, kCalendarCannotAnswer);
      break;
    case Count::kFailed:
      fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
      return -1;
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50260, Rtn50260Params, Run)
