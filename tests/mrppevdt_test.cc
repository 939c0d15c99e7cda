// MRPPEVDT on both databases: the date rules of one event, the order of the
// walk, the readjustment passes and what they do to the delivery date, the
// statements sent, the statement slots, the completion flag, file errors,
// trees that cannot be walked, and the calendar cache kept per load.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/handles.h"
#include "tests/mrp/evdt_fixture.h"

namespace fab::test {
namespace {

// A top event "TOP" that ends, starts and reaches its limit on the forecast
// delivery date, above the given children.
EventRow Top(const std::string& first_child, const std::string& next_sibling = "") {
  return EventRow{.num = "TOP", .inferior = first_child, .direita = next_sibling};
}

EventRow Leaf(const std::string& num, const std::string& parent, const std::string& sibling = "") {
  return EventRow{.num = num, .superior = parent, .direita = sibling};
}

// ---------------------------------------------------------------------------
// The date rules of one event, below a top event whose limit is the forecast
// delivery date: the child ends on the last working day before it.

struct RuleCase {
  const char* name;
  std::uint32_t forecast;
  EventRow child;
  char order_period;  // of the child's item; '9' none on file
  EventDates expected;
};

EventRow Child(char procedencia, int lead, int antecip, int minimo, char flag = 'S',
               std::uint32_t inicio = 0, std::uint32_t termino = 0) {
  return EventRow{.num = "K",
                  .item = "ITEM-K",
                  .procedencia = procedencia,
                  .lead_time = lead,
                  .dias_antecip = antecip,
                  .dias_minimo = minimo,
                  .qtd_nec = 5,
                  .superior = "TOP",
                  .flag_repl = flag,
                  .inicio = inicio,
                  .termino = termino};
}

using MrppevdtTest = EvdtTest;

const std::vector<RuleCase>& RuleCases() {
  // Forecast Wednesday 15 July 2026: the child ends on Tuesday 14 July.
  static const std::vector<RuleCase> cases = {
      {"lead time 0 starts on its end",
       20260715,
       Child('F', 0, 0, 0),
       '9',
       {Day(20260714), Day(20260714), Day(20260714)}},
      {"lead time 1 starts on its end",
       20260715,
       Child('F', 1, 0, 0),
       '9',
       {Day(20260714), Day(20260714), Day(20260714)}},
      // 14, 13, 10, 9, 8 July: the end day counts; the limit is start + 3 days.
      {"lead time 5 counts the end day",
       20260715,
       Child('F', 5, 0, 3),
       '9',
       {Day(20260708), Day(20260714), Day(20260708) + 3}},
      {"anticipation 1 changes nothing",
       20260715,
       Child('F', 5, 1, 0),
       '9',
       {Day(20260708), Day(20260714), Day(20260708)}},
      // Two working days more (7, 6 July); the end is counted from the start.
      {"anticipation n moves the start n - 1 days earlier",
       20260715,
       Child('F', 5, 3, 0),
       '9',
       {Day(20260706), Day(20260710), Day(20260706)}},
      {"anticipation above the position starts on the first cached day",
       20260715,
       Child('F', 5, 9999, 0),
       '9',
       {Day(20240101), Day(20240105), Day(20240101)}},
      // Back to the first production day of July; the end then comes earlier
      // than the parent needs.
      {"order period 6 rounds to the month and the end follows",
       20260715,
       Child('F', 5, 0, 0),
       '6',
       {Day(20260701), Day(20260707), Day(20260701)}},
      {"the limit is never later than the end",
       20260715,
       Child('F', 5, 0, 10),
       '9',
       {Day(20260708), Day(20260714), Day(20260714)}},
      // Forecast Monday 19 October 2026. Production works Saturday 17 and
      // Friday 16; the office is closed on Friday 16.
      {"made items count production days",
       20261019,
       Child('F', 2, 0, 0),
       '9',
       {Day(20261016), Day(20261017), Day(20261016)}},
      {"bought items count office days",
       20261019,
       Child('C', 2, 0, 0),
       '9',
       {Day(20261014), Day(20261015), Day(20261014)}},
      {"a fixed event keeps start and end and gets a new limit",
       20260715,
       Child('F', 5, 0, 2, 'N', Day(20260601), Day(20260605)),
       '9',
       {Day(20260601), Day(20260605), Day(20260603)}},
  };
  return cases;
}

TEST_P(MrppevdtTest, DateRulesOfOneEvent) {
  for (const RuleCase& c : RuleCases()) {
    SCOPED_TRACE(c.name);
    ClearEvents();
    InsertEvents({Top("K"), c.child});
    if (c.order_period != '9') SetOrderPeriod(c.child.item, c.order_period);
    Request request;
    request.forecast = c.forecast;
    request.reajuste = 'N';
    Run(request);
    EXPECT_EQ(params_.cod_mensagem.View(), "00000");
    const EventDates got = Dates("K");
    EXPECT_EQ(got, c.expected) << "start " << got.inicio << " end " << got.termino << " limit "
                               << got.limite;
    const std::uint32_t top = Day(c.forecast);
    EXPECT_EQ(Dates("TOP"), (EventDates{top, top, top}));
  }
}

// ---------------------------------------------------------------------------
// The walk.

TEST_P(MrppevdtTest, WalksPreOrderAndClimbsBackToTheNextSiblingOfTheEventReached) {
  // TOP (sibling X) > A (> A1, A2), B (> B1), C.
  EventRow top = Top("A", "X");
  EventRow a = Leaf("A", "TOP", "B");
  a.inferior = "A1";
  EventRow b = Leaf("B", "TOP", "C");
  b.inferior = "B1";
  InsertEvents({top, a, Leaf("A1", "A", "A2"), Leaf("A2", "A"), b, Leaf("B1", "B"),
                Leaf("C", "TOP"), Leaf("X", "")});
  Request request;
  request.reajuste = 'N';
  Run(request);
  EXPECT_EQ(UpdatedEvents(),
            (std::vector<std::string>{"TOP", "A", "A1", "A2", "B", "B1", "C", "X"}));
}

TEST_P(MrppevdtTest, ATopEventWithoutChildrenEndsTheWalkAndItsSiblingIsNotWalked) {
  InsertEvents({Top("", "X"), Leaf("X", "")});
  Request request;
  request.reajuste = 'N';
  Run(request);
  EXPECT_EQ(UpdatedEvents(), (std::vector<std::string>{"TOP"}));
  EXPECT_EQ(Forecast(), "20260619");
}

// ---------------------------------------------------------------------------
// The passes. Today is Wednesday 17 June 2026; the next period starts on
// Monday 22 June (LIMIAR) in both calendars.

struct PassCase {
  const char* name;
  std::vector<EventRow> events;
  Request request;
  int passes;
  const char* forecast;  // AMSET_ENTREG_PREV after the job
};

// TOP (forecast date) > K: a made item with lead time 10 and a quantity.
std::vector<EventRow> TopAndLead10(int qtd = 5) {
  return {Top("K"), EventRow{.num = "K", .lead_time = 10, .qtd_nec = qtd, .superior = "TOP"}};
}

Request Req(std::uint32_t forecast, char antecipa, char reajuste) {
  Request r;
  r.forecast = forecast;
  r.antecipa = antecipa;
  r.reajuste = reajuste;
  return r;
}

const std::vector<PassCase>& PassCases() {
  static const std::vector<PassCase> cases = {
      // K starts on 5 June, in the past: the 11 production days of
      // [5 June, 22 June) move the delivery from 19 June to 6 July, and K
      // then starts on 22 June; no third pass.
      {"an earliest start in the past moves the delivery later", TopAndLead10(),
       Req(20260619, 'N', 'S'), 2, "20260706"},
      {"bringing forward is not tried after a later shift", TopAndLead10(), Req(20260619, 'S', 'S'),
       2, "20260706"},
      {"readjustment N makes one pass and still rewrites the date", TopAndLead10(),
       Req(20260619, 'N', 'N'), 1, "20260619"},
      // K starts on 18 June: before LIMIAR but not in the past; the shift is
      // stored and not applied.
      {"a shift decided while the start is not in the past is not applied", TopAndLead10(),
       Req(20260702, 'N', 'S'), 1, "20260702"},
      // K starts on 17 July, 19 production days after LIMIAR: with "S" the
      // delivery comes 19 days earlier, to 6 July (K then starts on 22 June).
      {"with S the date is brought forward in the second pass", TopAndLead10(),
       Req(20260731, 'S', 'S'), 2, "20260706"},
      {"without S the date is never brought forward", TopAndLead10(), Req(20260731, 'N', 'S'), 1,
       "20260731"},
      {"no event with a quantity makes one pass", TopAndLead10(0), Req(20260619, 'S', 'S'), 1,
       "20260619"},
  };
  return cases;
}

TEST_P(MrppevdtTest, ReadjustmentPasses) {
  for (const PassCase& c : PassCases()) {
    SCOPED_TRACE(c.name);
    ClearEvents();
    InsertEvents(c.events);
    Run(c.request);
    EXPECT_EQ(params_.cod_mensagem.View(), "00000");
    EXPECT_EQ(Passes(), c.passes);
    EXPECT_EQ(Forecast(), c.forecast);
  }
}

TEST_P(MrppevdtTest, TheLaterShiftMovesTheTreeByExactlyTheWorkingDaysTheStartLacked) {
  InsertEvents(TopAndLead10());
  Run(Req(20260619, 'N', 'S'));
  // 6 July is the 11th production day after 19 June.
  const std::uint32_t top = Day(20260706);
  EXPECT_EQ(Dates("TOP"), (EventDates{top, top, top}));
  // K ends on the last working day before 6 July and starts on LIMIAR.
  EXPECT_EQ(Dates("K"), (EventDates{Day(20260622), Day(20260703), Day(20260622)}));
}

TEST_P(MrppevdtTest, AFixedEventEndsTheReadjustmentAfterItsPass) {
  std::vector<EventRow> events = TopAndLead10();
  events[1].direita = "FX";
  events.push_back(EventRow{.num = "FX",
                            .qtd_nec = 1,
                            .superior = "TOP",
                            .flag_repl = 'N',
                            .inicio = Day(20260601),
                            .termino = Day(20260603)});
  InsertEvents(events);
  Run(Req(20260619, 'N', 'S'));
  EXPECT_EQ(Passes(), 1);
  EXPECT_EQ(Forecast(), "20260619");
  EXPECT_EQ(Dates("FX"), (EventDates{Day(20260601), Day(20260603), Day(20260601)}));
}

TEST_P(MrppevdtTest, NeverMoreThanSixPasses) {
  // An anticipation beyond the calendar keeps K on the first cached day.
  InsertEvents(
      {Top("K"),
       EventRow{
           .num = "K", .lead_time = 2, .dias_antecip = 9999, .qtd_nec = 1, .superior = "TOP"}});
  Run(Req(20260619, 'N', 'S'));
  EXPECT_EQ(Passes(), 6);
  EXPECT_EQ(params_.cod_mensagem.View(), "00000");
}

// ---------------------------------------------------------------------------
// The statements, the slots and the calendar cache.

bool IsOwnStatement(const std::string& s) {
  for (const char* prefix : {"SELECT ACALE_DATA,ACALE_ANO2,", "SELECT AEVEN_", "SELECT APEST_",
                             "UPDATE PLNAEVEN", "UPDATE VNDAMSET"})
    if (s.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST_P(MrppevdtTest, SendsTheFiveStatementsExactly) {
  InsertEvents({Top("K"), EventRow{.num = "K", .lead_time = 1, .superior = "TOP"}});
  Run(Req(20260619, 'N', 'N'));
  std::vector<std::string> own;
  for (const std::string& s : Statements())
    if (IsOwnStatement(s)) own.push_back(s);
  const std::string key = "AEVEN_EMPRESA = '01' AND AEVEN_UNIDADE = 'SP01    ' AND ";
  const std::string read =
      "SELECT AEVEN_NUM_EVENTO,AEVEN_PRIORIDADE,AEVEN_COD_ITEM,AEVEN_REVISAO_ITEM,"
      "AEVEN_DATA_INICIO,AEVEN_PROCEDENCIA,AEVEN_LEAD_TIME,AEVEN_DIAS_ANTECIP,AEVEN_DIAS_MINIMO,"
      "AEVEN_DATA_TERMINO,AEVEN_DATA_LIMITE,AEVEN_QTD_NEC,AEVEN_TIPO_ITEM,AEVEN_P_SUPERIOR,"
      "AEVEN_P_INFERIOR,AEVEN_P_DIREITA,AEVEN_TIPO_EVENTO,AEVEN_FLAG_REPL FROM PLNAEVEN WHERE " +
      key + "AEVEN_NUM_EVENTO = ";
  const std::string period =
      "SELECT APEST_PER_PEDIDOS FROM ADMAPEST WHERE APEST_EMPRESA = '01' AND APEST_UNIDADE = "
      "'SP01    ' AND APEST_COD_ITEM = 'ITEM-F          '";
  const std::string calendar =
      "SELECT ACALE_DATA,ACALE_ANO2,ACALE_SEQ_PROD,ACALE_SEQ_ADM,ACALE_SEQ_ANO,ACALE_DATA_SEQ,"
      "ACALE_PERIODO FROM CPRACALE WHERE ACALE_DATA >= '20240000' ORDER BY ACALE_DATA";
  const std::string schedule_line =
      "UPDATE VNDAMSET SET AMSET_ENTREG_PREV = '20260619' WHERE AMSET_EMPRESA = '01' AND "
      "AMSET_UNIDADE = 'SP01    ' AND AMSET_APLICACAO = 'APL-1          ' AND AMSET_PRODUTO = "
      "'PA-1000         ' AND AMSET_REV = '01' AND AMSET_ENTRE_CONT = '20260630' AND "
      "AMSET_PRIORIDADE = '1'";
  const std::string top = DayText(20260619);
  const std::string k = DayText(20260618);
  EXPECT_EQ(own, (std::vector<std::string>{
                     calendar,
                     read + "'TOP       '",
                     period,
                     "UPDATE PLNAEVEN SET AEVEN_DATA_INICIO = '" + top +
                         "',AEVEN_DATA_TERMINO = '" + top + "',AEVEN_DATA_LIMITE = '" + top +
                         "' WHERE " + key + "AEVEN_NUM_EVENTO = 'TOP       '",
                     read + "'K         '",
                     period,
                     "UPDATE PLNAEVEN SET AEVEN_DATA_INICIO = '" + k + "',AEVEN_DATA_TERMINO = '" +
                         k + "',AEVEN_DATA_LIMITE = '" + k + "' WHERE " + key +
                         "AEVEN_NUM_EVENTO = 'K         '",
                     read + "'TOP       '",  // climbing back from K
                     read + "'TOP       '",
                     schedule_line,
                 }));
}

TEST_P(MrppevdtTest, ReadsTheCalendarOncePerLoadAndAgainAfterAnUnload) {
  InsertEvents(TopAndLead10());
  auto calendar_reads = [this] {
    const std::vector<std::string> sent = Statements();
    return std::count_if(sent.begin(), sent.end(), [](const std::string& s) {
      return s.rfind("SELECT ACALE_DATA,ACALE_ANO2,", 0) == 0;
    });
  };
  Run(Req(20260619, 'N', 'N'));
  EXPECT_EQ(calendar_reads(), 1);
  Run(Req(20260619, 'N', 'N'));
  EXPECT_EQ(calendar_reads(), 0);
  UnloadModule("PGMS\\MRP\\MRPPEVDT");
  Run(Req(20260619, 'N', 'N'));
  EXPECT_EQ(calendar_reads(), 1);
}

// A calendar that cannot answer for today or the delivery date would turn
// every date into zeros: the job ends with a message before writing anything.
TEST_P(MrppevdtTest, ACalendarWithoutDaysIsReportedAndTheJobStillEnds) {
  QuietReports quiet;
  Exec("DELETE FROM CPRACALE");  // the next test's set-up loads it again
  InsertEvents(TopAndLead10());
  Run(Req(20260619, 'N', 'N'), "0");
  EXPECT_EQ(params_.cod_mensagem.View(), "09081");
  EXPECT_EQ(ReadFile(flag_file_), "1");
  for (const std::string& sent : Statements())
    EXPECT_EQ(sent.rfind("UPDATE ", 0), std::string::npos) << sent;
  bool reported = false;
  for (const std::string& line : RecentReports()) {
    reported = reported || line ==
                               "MRPPEVDT: CPRACALE holds no day from 20240000 on: every date "
                               "falls outside the calendar";
  }
  EXPECT_TRUE(reported);
}

// Requests the job cannot serve end it with a message before any statement
// that changes something: a key holding a NUL byte (it would cut the texts
// short) or a delivery date outside the calendar.
TEST_P(MrppevdtTest, ARequestItCannotServeEndsTheJobBeforeAnythingIsWritten) {
  InsertEvents(TopAndLead10());
  const std::string record = RequestRecord(Req(20260619, 'N', 'N'));
  struct Refused {
    const char* name;
    std::string record;
    const char* message;
  };
  std::string nul_in_root = record;
  nul_in_root[393] = '\0';  // second character of the top event
  std::string nul_in_product = record;
  nul_in_product[356] = '\0';
  const Refused cases[] = {
      {"a NUL in the top event", nul_in_root, "09080"},
      {"a NUL in the product", nul_in_product, "09080"},
      {"a delivery after the calendar", RequestRecord(Req(20290115, 'N', 'N')), "09081"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    QuietReports quiet;
    WriteFile(flag_file_, "0");
    WriteFile(request_file_, c.record + "\n");
    const std::string forecast = Forecast();
    Call(request_file_);
    EXPECT_EQ(params_.cod_mensagem.View(), c.message);
    EXPECT_EQ(ReadFile(flag_file_), "1");
    for (const std::string& sent : Statements()) {
      EXPECT_EQ(sent.rfind("UPDATE ", 0), std::string::npos) << sent;
      EXPECT_EQ(sent.find('\0'), std::string::npos);
    }
    EXPECT_EQ(Forecast(), forecast);
  }
}

TEST_P(MrppevdtTest, LeavesNoStatementOpenWhicheverWayTheCallEnds) {
  InsertEvents(TopAndLead10());
  const std::size_t before = LiveHandleCount(HandleKind::kStatement);
  // The first call leaves the calendar cursor open (1,826 rows read of
  // 1,827) and the event cursors too, until its end.
  Run(Req(20260619, 'N', 'S'));
  EXPECT_EQ(LiveHandleCount(HandleKind::kStatement), before);
  Run(Req(20260619, 'N', 'S'));
  EXPECT_EQ(LiveHandleCount(HandleKind::kStatement), before);
  QuietReports quiet;
  Run(Req(20260619, 'N', 'S'), "");  // no completion-flag file
  EXPECT_EQ(LiveHandleCount(HandleKind::kStatement), before);
}

// ---------------------------------------------------------------------------
// The completion flag and file errors.

TEST_P(MrppevdtTest, WritesOnlyItsOwnFlagRecordAfterTheScheduleLineUpdate) {
  InsertEvents(TopAndLead10());
  Request request = Req(20260619, 'N', 'N');
  request.slot = 3;
  Run(request, "0000");
  EXPECT_EQ(ReadFile(flag_file_), "0010");
  EXPECT_EQ(Forecast(), "20260619");
  EXPECT_EQ(params_.texto_retorno.View(), std::string(48, ' '));
  EXPECT_EQ(params_.cod_mensagem.View(), "00000");
}

TEST_P(MrppevdtTest, AMissingFlagFileIsReportedAndLeavesTheDatabaseUpdates) {
  QuietReports quiet;
  InsertEvents(TopAndLead10());
  Run(Req(20260619, 'N', 'N'), "");
  EXPECT_EQ(Forecast(), "20260619");
  EXPECT_EQ(Dates("TOP").termino, Day(20260619));
  EXPECT_EQ(RecentReports().back(), "SYENVR: file MRPWEVDC: status 35 (file not found)");
  // Neither the message nor the return text is written.
  EXPECT_EQ(params_.cod_mensagem.View(), "99999");
  EXPECT_EQ(params_.texto_retorno.Trimmed(), "texto do chamador");
}

TEST_P(MrppevdtTest, AFlagRecordPastTheEndOfTheFileIsAFileError) {
  QuietReports quiet;
  InsertEvents(TopAndLead10());
  Request request = Req(20260619, 'N', 'N');
  request.slot = 5;
  const std::uint64_t reports = ReportCount();
  Run(request, "0000");
  EXPECT_EQ(ReadFile(flag_file_), "0000");
  // Status 23 is not one that is reported.
  EXPECT_EQ(ReportCount(), reports);
  EXPECT_EQ(params_.cod_mensagem.View(), "99999");
}

struct RequestFault {
  const char* name;
  std::string contents;  // of the request file; "<none>" for no file
  const char* report;    // "" when nothing is reported
};

TEST_P(MrppevdtTest, ABadRequestFileEndsTheCallAndChangesNothing) {
  InsertEvents(TopAndLead10());
  WriteFile(flag_file_, "0");
  const std::string record = RequestRecord(Req(20260619, 'N', 'N'));
  const std::vector<RequestFault> faults = {
      {"no request file", "<none>", "SYENVR: file MRPLEVDT: status 35 (file not found)"},
      {"a record shorter than 402", record.substr(0, 401) + "\n",
       "SYENVR: file MRPLEVDT: status 39 (record shorter than the file's record length)"},
      {"an empty file", "", ""},
  };
  for (const RequestFault& f : faults) {
    SCOPED_TRACE(f.name);
    QuietReports quiet;
    std::remove(request_file_.c_str());
    if (f.contents != "<none>") WriteFile(request_file_, f.contents);
    const std::uint64_t reports = ReportCount();
    Call(request_file_);
    EXPECT_TRUE(Statements().empty());
    EXPECT_EQ(ReadFile(flag_file_), "0");
    EXPECT_EQ(params_.cod_mensagem.View(), "99999");
    EXPECT_EQ(params_.texto_retorno.Trimmed(), "texto do chamador");
    if (*f.report == '\0') {
      EXPECT_EQ(ReportCount(), reports);
    } else {
      ASSERT_EQ(ReportCount(), reports + 1);
      EXPECT_EQ(RecentReports().back(), f.report);
    }
  }
  EXPECT_EQ(Forecast(), "20260101");
}

// ---------------------------------------------------------------------------
// Trees that cannot be walked.

struct TreeFault {
  const char* name;
  std::vector<EventRow> events;
  const char* code;
  std::vector<std::string> updated;  // events written before the fault
};

// The event at depth d of a chain: "L<d>", "TOP" at depth 1.
std::string Level(int d) {
  if (d == 1) return "TOP";
  std::string name = std::to_string(d);
  name.insert(name.begin(), 'L');
  return name;
}

std::vector<EventRow> DeepChain(int depth) {
  std::vector<EventRow> events = {Top(Level(2))};
  for (int d = 2; d <= depth; ++d)
    events.push_back(EventRow{
        .num = Level(d), .superior = Level(d - 1), .inferior = d < depth ? Level(d + 1) : ""});
  return events;
}

std::vector<std::string> Levels(int to) {
  std::vector<std::string> names;
  for (int d = 1; d <= to; ++d) names.push_back(Level(d));
  return names;
}

TEST_P(MrppevdtTest, ATreeThatCannotBeWalkedEndsThePassWithAMessage) {
  EventRow looping_a = Leaf("A", "TOP", "B");
  EventRow looping_b = Leaf("B", "TOP", "A");
  const std::vector<TreeFault> faults = {
      {"a child that is not on file", {Top("GHOST")}, "09020", {"TOP"}},
      {"a sibling that is not on file",
       {Top("A"), Leaf("A", "TOP", "GHOST")},
       "09020",
       {"TOP", "A"}},
      {"a parent that is not on file",
       {Top("A"), Leaf("A", "GHOST2"), Leaf("B", "TOP")},
       "09020",
       {"TOP", "A"}},
      {"siblings that loop", {Top("A"), looping_a, looping_b}, "09021", {"TOP", "A", "B"}},
      {"a child that is its own ancestor",
       {Top("A"), EventRow{.num = "A", .superior = "TOP", .inferior = "TOP"}},
       "09021",
       {"TOP", "A"}},
      {"30 levels are walked", DeepChain(30), "00000", Levels(30)},
      {"31 levels are refused", DeepChain(31), "09022", Levels(30)},
  };
  for (const TreeFault& f : faults) {
    SCOPED_TRACE(f.name);
    QuietReports quiet;
    ClearEvents();
    Exec("UPDATE VNDAMSET SET AMSET_ENTREG_PREV = '20260101'");
    InsertEvents(f.events);
    const std::uint64_t reports = ReportCount();
    Run(Req(20260619, 'N', 'N'), "0");
    EXPECT_EQ(params_.cod_mensagem.View(), f.code);
    EXPECT_EQ(UpdatedEvents(), f.updated);
    EXPECT_EQ(ReadFile(flag_file_), "1");
    if (std::string(f.code) == "00000") {
      EXPECT_EQ(Forecast(), "20260619");
    } else {
      // The forecast date is left as it was, and the fault is reported.
      EXPECT_EQ(Forecast(), "20260101");
      ASSERT_GT(ReportCount(), reports);
      EXPECT_NE(RecentReports().back().find(f.code), std::string::npos) << RecentReports().back();
    }
  }
}

TEST_P(MrppevdtTest, ATopEventNotOnFileChangesNothing) {
  QuietReports quiet;
  InsertEvents(TopAndLead10());
  Request request = Req(20260619, 'N', 'S');
  request.root = "NOPE";
  Run(request, "0");
  EXPECT_EQ(params_.cod_mensagem.View(), "09023");
  EXPECT_TRUE(UpdatedEvents().empty());
  EXPECT_EQ(Forecast(), "20260101");
  EXPECT_EQ(ReadFile(flag_file_), "1");
  EXPECT_NE(RecentReports().back().find("\"NOPE      \" is not on file"), std::string::npos)
      << RecentReports().back();
}

TEST_P(MrppevdtTest, AnOriginNotOnFileIsPlannedAsMadeAndReported) {
  InsertEvents(
      {Top("K"), EventRow{.num = "K", .procedencia = 'Z', .lead_time = 2, .superior = "TOP"}});
  Run(Req(20261019, 'N', 'N'));
  EXPECT_EQ(params_.cod_mensagem.View(), "09024");
  // Production days: 16 and 17 October.
  EXPECT_EQ(Dates("K"), (EventDates{Day(20261016), Day(20261017), Day(20261016)}));
}

FAB_INSTANTIATE_DB_TEST(MrppevdtTest);

}  // namespace
}  // namespace fab::test
