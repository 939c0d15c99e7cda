/*
 * Runs the module MRPPEVDT for one schedule line and explains what it did to the dates of the
 * events under that line. Run builds or reads the request record, takes a picture of PLNAEVEN,
 * calls the module while Observe records its updates, then reads the tables again and has Describe
 * join the pictures and the updates into the result. The module works on the caller's connection,
 * so an open Transaction covers its changes and the later reads still see them. RunReschedule
 * rolls a preview back by that means, and ApplyReschedule repeats the run and commits it if the
 * dates match the preview. The request and flag files made here must outlive the call, and the
 * observer must be detached straight after it.
 */
#include "session/reschedule_job.h"

#include <sql.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "frame/base/clock.h"
#include "frame/base/dates.h"
#include "frame/base/file_handler.h"
#include "frame/base/latin1.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/odbc.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/mrppevdt/mrppevdt.h"
#include "mrp/mrppevdt/request_record.h"
#include "session/planning_calendar.h"
#include "session/row_reader.h"

namespace fab::host {
namespace {

constexpr int kDeepest = 30;  // the module walks no deeper
// Taken from the module's own parameter, so the length checks in Run follow that field if its size
// changes.
constexpr std::size_t kRequestNameWidth = sizeof(MrppevdtParams::Values::arq_pedido);

// An event as on file, with the day numbers of its dates.
struct EventRow {
  std::string item;
  std::string origin;
  // "N" marks the event as fixed, which also keeps it out of the search for a pass's earliest
  // start.
  std::string flag;
  std::string required;  // AEVEN_QTD_NEC as text
  // The children form a linked list: child leads to the first one, and that event's sibling leads
  // to the next.
  std::string child;
  std::string sibling;
  DayDates days;
};

// Both an empty text and ten zeros end a chain of events.
bool NoEvent(const std::string& pointer) {
  return pointer.empty() || pointer == "0000000000";
}

// Tests for a quantity other than zero without parsing it: one character outside zeros, point,
// signs and spaces is enough. "0.000" and "" give false, "-1.500" gives true.
bool Required(const std::string& quantity) {
  return quantity.find_first_not_of("0.+- ") != std::string::npos;
}

// One event's dates as a pass of the job sent them (day numbers).
struct Written {
  std::string event;
  DayDates days;
};

// What a job sent: the event updates of each pass, a pass beginning with
// the top event's update.
struct Observed {
  // Observe compares this byte for byte with the end of a statement to see where a pass begins.
  std::string root_literal;  // "AEVEN_NUM_EVENTO = '<root>'" as the module writes it
  std::vector<std::vector<Written>> passes;
};

// The quoted value after `name = '` in a statement, quotes undoubled.
std::string QuotedAfter(std::string_view s, std::string_view name, std::size_t* at = nullptr) {
  const std::string mark = std::string(name) + " = '";
  // Searching from the end finds the condition in the WHERE clause even when the same column is
  // also set earlier in the statement. Without a match the result is empty and *at keeps its
  // value.
  const std::size_t key = s.rfind(mark);
  if (key == std::string_view::npos) return "";
  if (at != nullptr) *at = key;
  std::string value;
  for (std::size_t i = key + mark.size(); i < s.size(); ++i) {
    // A doubled quote stands for one quote inside the value and a single one ends it, so 'A''B'
    // gives A'B.
    if (s[i] == '\'') {
      if (i + 1 < s.size() && s[i + 1] == '\'') {
        value += '\'';
        ++i;
        continue;
      }
      break;
    }
    value += s[i];
  }
  return value;
}

// Called with the text of a statement while the module runs; context must be the Observed given to
// ObserveStatements. Statements other than updates of PLNAEVEN are ignored.
void Observe(const char* text, void* context) {
  auto* seen = static_cast<Observed*>(context);
  const std::string_view s(text);
  if (s.rfind("UPDATE PLNAEVEN ", 0) != 0) return;
  std::size_t key = 0;
  const std::string num = QuotedAfter(s, "AEVEN_NUM_EVENTO", &key);
  // Zero means that no event number was found: a real match cannot be at position 0, because the
  // statement starts with UPDATE.
  if (key == 0) return;
  // The comparison runs to the end of the statement, so the event number has to be its last
  // condition for the top event to be recognised. Updates of root, A, B, root, A give two passes,
  // of three and two updates. An update that comes before the top event's still opens a pass, so
  // back() below has an element.
  if (s.substr(key) == seen->root_literal || seen->passes.empty()) seen->passes.emplace_back();
  // The dates are taken from the part before WHERE, so that a condition on a date column is not
  // mistaken for a new value. A date the statement does not set comes out empty.
  const std::string_view set = s.substr(0, s.find(" WHERE "));
  seen->passes.back().push_back(
      Written{Trim(num),
              {QuotedAfter(set, "AEVEN_DATA_INICIO"), QuotedAfter(set, "AEVEN_DATA_TERMINO"),
               QuotedAfter(set, "AEVEN_DATA_LIMITE")}});
}

// Reads all events of the unit, keyed by event number, because the tree below the top event is
// known only by following pointers from row to row. Run calls it before and after the module to
// have both states.
std::map<std::string, EventRow> ReadEvents(RowReader& reader, const Text<2>& company,
                                           const Text<8>& unit) {
  SqlText<600> sql;
  sql.Begin() << "SELECT AEVEN_NUM_EVENTO,AEVEN_DATA_INICIO,AEVEN_DATA_TERMINO,AEVEN_DATA_LIMITE,"
                 "AEVEN_COD_ITEM,AEVEN_PROCEDENCIA,AEVEN_FLAG_REPL,AEVEN_QTD_NEC,"
                 "AEVEN_P_INFERIOR,AEVEN_P_DIREITA FROM PLNAEVEN WHERE AEVEN_EMPRESA = "
              << Quoted(company) << " AND AEVEN_UNIDADE = " << Quoted(unit);
  std::map<std::string, EventRow> events;
  // The fields are filled in EventRow's order, not the query's: columns 4 to 9 first, then the
  // three day numbers from columns 1 to 3.
  for (auto& row : reader.Rows(sql, 10, 24))
    events[row[0]] =
        EventRow{row[4], row[5], row[6], row[7], row[8], row[9], {row[1], row[2], row[3]}};
  return events;
}

std::string ReadForecast(RowReader& reader, const Text<2>& company, const Text<8>& unit,
                         const mrp::RegPedido& r) {
  Digits<8> contracted;
  // The request holds the contracted date as DDMMYYYY while the table's key is compared as
  // YYYYMMDD; unconverted, the line would not be found.
  DmyToYmd(r.data_entre_cont, contracted);
  SqlText<600> sql;
  sql.Begin() << "SELECT AMSET_ENTREG_PREV FROM VNDAMSET WHERE AMSET_EMPRESA = " << Quoted(company)
              << " AND AMSET_UNIDADE = " << Quoted(unit)
              << " AND AMSET_APLICACAO = " << Quoted(r.aplicacao)
              << " AND AMSET_PRODUTO = " << Quoted(r.produto)
              << " AND AMSET_REV = " << Quoted(r.revisao)
              << " AND AMSET_ENTRE_CONT = " << Quoted(contracted)
              << " AND AMSET_PRIORIDADE = " << Quoted(r.prioridade);
  const auto rows = reader.Rows(sql, 1, 8);
  // An empty result means that no such line was found or read; Run refuses to start from it when
  // the caller gave no forecast.
  return rows.empty() ? "" : Latin1ToUtf8(rows[0][0]);
}

// A temporary file for this job; "" when none could be made.
std::string TemporaryFile(const char* stem) {
  const char* dir = std::getenv("TMPDIR");
  std::string path =
      std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + stem + ".XXXXXX";
  // mkstemp creates the file and writes the chosen name over the X's in path. The descriptor is
  // closed at once because later steps open the file by name; the file itself stays until an
  // OwnFile removes it.
  const int fd = mkstemp(path.data());
  if (fd < 0) return "";
  close(fd);
  return path;
}

// Removes the file when it goes out of scope, if this job made it.
class OwnFile {
 public:
  OwnFile() = default;
  ~OwnFile() {
    // An empty path means that nothing was taken, which is how a file supplied by the caller
    // escapes removal.
    if (!path_.empty()) std::remove(path_.c_str());
  }
  // Not copyable, since a copy would remove the file while the other object still relied on it.
  OwnFile(const OwnFile&) = delete;
  OwnFile& operator=(const OwnFile&) = delete;
  // Meant for one file per object: a second call would forget the first path without removing its
  // file.
  void Take(std::string path) { path_ = std::move(path); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Lays the request's fields out as the record the module reads. Run calls it twice, first with a
// zero forecast to get the key for looking the forecast up, then with the date found.
mrp::RegPedido RequestFrom(const RescheduleRequest& o, const std::string& flag_file,
                           const std::string& forecast) {
  mrp::RegPedido r;
  r.livre.Set("fabrica reschedule");
  r.num_slot.SetScaled(o.slot);
  r.arq_sinal.Set(flag_file);
  r.aplicacao.Set(o.application);
  r.produto.Set(o.product);
  r.revisao.Set(o.revision);
  // The conversion gets a bare pointer with no length, so contracted must hold its full eight
  // characters here, and likewise forecast below.
  YmdToDmy(o.contracted.data(), r.data_entre_cont.bytes);
  r.prioridade.Set(o.priority);
  r.ind_antecipa.Set(o.bring_forward ? "S" : "N");
  r.ind_reajuste.Set(o.readjust ? "S" : "N");
  YmdToDmy(forecast.data(), r.data_entreg_prev.bytes);
  r.num_evento_raiz.Set(o.root);
  return r;
}

// Turns 05032024 into 20240305.
std::string Ymd(const Digits<8>& dmy) {
  Digits<8> ymd;
  DmyToYmd(dmy, ymd);
  return std::string(ymd.View());
}

// The request as the file holds it, in the result's terms.
void DescribeRequest(const mrp::RegPedido& r, RescheduleRequest* o) {
  o->application = Trim(r.aplicacao.View());
  o->product = Trim(r.produto.View());
  o->revision = Trim(r.revisao.View());
  o->contracted = Ymd(r.data_entre_cont);
  o->priority = Trim(r.prioridade.View());
  o->root = Trim(r.num_evento_raiz.View());
  o->forecast = Ymd(r.data_entreg_prev);
  // The two options read an unexpected value differently: a blank leaves readjustment on but
  // bringing forward off.
  o->readjust = !r.ind_reajuste.Equals("N");
  o->bring_forward = r.ind_antecipa.Equals("S");
  o->slot = static_cast<int>(r.num_slot.Scaled());
}

// A day number missing from the calendar becomes an empty date, which the JSON form shows as null.
DayDates AsDates(const FactoryCalendar& calendar, const DayDates& days) {
  return {calendar.DateOf(days.start), calendar.DateOf(days.end), calendar.DateOf(days.limit)};
}

// Pre-order from the top event: an event, then its children (first child,
// then its next siblings). An event met twice or below the deepest level
// the module walks ends that branch.
void Walk(const std::map<std::string, EventRow>& events, const std::string& root,
          std::vector<RescheduledEvent>* walked) {
  std::set<std::string> met;
  struct Step {
    std::string event;
    std::string parent;
    int depth;
  };
  std::vector<Step> stack = {{root, "", 1}};
  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    const auto found = events.find(step.event);
    // Skipping an event already met stops a loop in the pointers from running forever, and
    // skipping an unknown one covers a pointer to a row that was not read.
    if (found == events.end() || !met.insert(step.event).second) continue;
    const EventRow& row = found->second;
    RescheduledEvent e;
    e.event = step.event;
    e.parent = step.parent;
    e.depth = step.depth;
    e.item = row.item;
    e.origin = row.origin;
    e.fixed = row.flag == "N";
    e.required = Required(row.required);
    walked->push_back(std::move(e));
    // An event at level 30 is still listed; its children are not.
    if (step.depth >= kDeepest) continue;
    // The children, pushed last first so that the first comes out first.
    std::vector<std::string> children;
    // Follows the sibling chain and stops at a null pointer, a repeated child or one without a
    // row. That last child is still in the list and is dropped when it comes off the stack.
    for (std::string child = row.child; !NoEvent(child) && children.size() < events.size();) {
      if (std::find(children.begin(), children.end(), child) != children.end()) break;
      children.push_back(child);
      const auto next = events.find(child);
      if (next == events.end()) break;
      child = next->second.sibling;
    }
    // The stack returns the last one pushed first. For a root with children A and B, and C under
    // A, the order is root, A, C, B.
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      stack.push_back({*child, step.event, step.depth + 1});
  }
}

// DD/MM/YYYY, as planners read dates.
std::string Spoken(const std::string& ymd) {
  // Text of another length, such as an empty date, is returned as it is; 20240305 becomes
  // 05/03/2024.
  if (ymd.size() != 8) return ymd;
  return ymd.substr(6, 2) + "/" + ymd.substr(4, 2) + "/" + ymd.substr(0, 4);
}

// Why each pass after the first happened: the module starts another pass
// when the earliest start of the pass before lies before today (the
// delivery is postponed), or to bring the delivery forward when asked.
std::string WhyReadjusted(const RescheduleResult& r) {
  std::string why;
  // Each sentence joins a pass with the one before it, so three passes give two sentences and a
  // single pass gives an empty text.
  for (std::size_t i = 1; i < r.passes.size(); ++i) {
    const ReschedulePass& was = r.passes[i - 1];
    const ReschedulePass& now = r.passes[i];
    std::string sentence = "A passada " + std::to_string(was.number);
    if (!was.earliest_event.empty()) {
      // The wording here is UTF-8 and the event number is Latin-1, so the number is converted
      // before they are joined.
      sentence += " encontrou o início mais cedo, " + Latin1ToUtf8(was.earliest_event) + " em " +
                  Spoken(was.earliest_date);
      if (was.earliest_date < r.today)
        sentence += ", no passado (hoje é " + Spoken(r.today) + ")";
      else
        sentence += ", depois de hoje (" + Spoken(r.today) + "), com antecipação pedida";
    } else {
      sentence += " não encontrou início de evento necessário recalculado";
    }
    sentence += ": a entrega foi ";
    // Comparing the texts compares the dates, as both are YYYYMMDD.
    if (now.delivery > was.delivery)
      sentence += "adiada de ";
    else if (now.delivery < was.delivery)
      sentence += "antecipada de ";
    else
      sentence += "mantida, de ";
    sentence += Spoken(was.delivery) + " para " + Spoken(now.delivery) + ".";
    if (!why.empty()) why += " ";
    why += sentence;
  }
  return why;
}

// What the reads after the run show, with what the job sent.
void Describe(const std::map<std::string, EventRow>& before,
              const std::map<std::string, EventRow>& after, const FactoryCalendar& calendar,
              const Observed& seen, RescheduleResult* r) {
  // The tree is taken from the state after the run, so an event may have no earlier row; its
  // earlier dates then stay empty.
  Walk(after, r->request.root, &r->events);
  std::set<std::string> rewritten;
  for (const std::vector<Written>& pass : seen.passes)
    for (const Written& w : pass) rewritten.insert(w.event);
  for (RescheduledEvent& e : r->events) {
    const auto old = before.find(e.event);
    if (old != before.end()) e.before_days = old->second.days;
    // at() cannot throw here, because Walk lists just those events it found in this same map.
    e.after_days = after.at(e.event).days;
    e.before = AsDates(calendar, e.before_days);
    e.after = AsDates(calendar, e.after_days);
    e.rewritten = rewritten.count(e.event) != 0;
  }
  for (std::size_t i = 0; i < seen.passes.size(); ++i) {
    ReschedulePass pass;
    pass.number = static_cast<int>(i + 1);
    for (const Written& w : seen.passes[i]) {
      // The delivery date of a pass is the end date it wrote for the top event.
      if (w.event == r->request.root) pass.delivery = calendar.DateOf(w.days.end);
      const auto row = after.find(w.event);
      // Fixed events and those with no quantity needed do not count towards the earliest start.
      // Both are judged by the rows read after the run.
      if (row == after.end() || row->second.flag == "N" || !Required(row->second.required))
        continue;
      const std::string start = calendar.DateOf(w.days.start);
      // A later or equal start does not replace the one held, so the first of equals stays. Starts
      // of 20240310, 20240305 and 20240305 leave the second event as the earliest.
      if (start.empty() || (!pass.earliest_date.empty() && start >= pass.earliest_date)) continue;
      pass.earliest_event = w.event;
      pass.earliest_date = start;
      pass.earliest_origin = row->second.origin;
    }
    r->passes.push_back(std::move(pass));
  }
  // Needs the passes complete and today already set, since it compares the earliest starts with
  // it.
  r->readjustment = WhyReadjusted(*r);
  // Empty dates may go in as well; Around drops them before it looks for the earliest and latest.
  std::vector<std::string> dates = {r->forecast_before, r->forecast_after};
  for (const RescheduledEvent& e : r->events)
    for (const DayDates* d : {&e.before, &e.after})
      dates.insert(dates.end(), {d->start, d->end, d->limit});
  r->calendar = calendar.Around(std::move(dates));
}

// Autocommit off for the life of the guard: what the job does is rolled
// back unless committed, and autocommit comes back whichever way it ends.
class Transaction {
 public:
  explicit Transaction(const Connection& connection) : connection_(connection) {
    ok_ = SQL_SUCCEEDED(
        odbc::SetConnectOption(connection_.connection(), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF));
  }
  ~Transaction() {
    // The rollback has to come before autocommit is switched on again, because ODBC commits an
    // open transaction at that switch. A failed commit leaves committed_ false and so is rolled
    // back too.
    if (ok_ && !committed_)
      odbc::Transact(connection_.environment(), connection_.connection(), SQL_ROLLBACK);
    odbc::SetConnectOption(connection_.connection(), SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool ok() const { return ok_; }
  bool Commit() {
    committed_ = SQL_SUCCEEDED(
        odbc::Transact(connection_.environment(), connection_.connection(), SQL_COMMIT));
    return committed_;
  }

 private:
  const Connection& connection_;
  bool ok_ = false;
  bool committed_ = false;
};

std::string FileFailure(const char* what, const std::string& file, const FileStatus& status) {
  return std::string(what) + " " + file + ": status " + std::string(status.View()) + " (" +
         std::string(FileStatusMeaning(status)) + ")";
}

// The job itself, its changes left as the connection's mode leaves them.
Status Run(const Connection& connection, const RescheduleRequest& asked, RescheduleResult* result) {
  *result = RescheduleResult();
  // The result was cleared just above, so asked must not refer to the request inside that same
  // result.
  result->request = asked;
  result->today = std::string(ClockNow().Date());
  RowReader reader(connection);
  const Text<2> company(asked.company);
  const Text<8> unit(asked.unit);

  // The request: from the fields, or as the given file holds it.
  mrp::RegPedido request;
  std::string request_file = asked.request_file;
  // These two are declared outside the branches so that the files last until Run returns: the
  // module opens them by name and the flag is read back afterwards.
  OwnFile temporary_request;
  OwnFile temporary_flag;
  // The module is given the request file's name in a field of its own width.
  if (request_file.size() > kRequestNameWidth)
    return Status::InvalidInput("request file " + request_file + ": its name is longer than " +
                                std::to_string(kRequestNameWidth) + " characters");
  if (!request_file.empty()) {
    std::string record;
    const FileStatus status = ReadFirstRecord(request_file, sizeof(request), &record);
    if (!status.ok()) return Status::IoError(FileFailure("request file", request_file, status));
    // The record's bytes are copied straight over the struct, so the layout of RegPedido is the
    // file format. Adding or reordering a field changes which files can be read.
    std::memcpy(&request, record.data(), sizeof(request));
  } else {
    std::string flag_file = asked.flag_file;
    if (flag_file.empty()) {
      temporary_flag.Take(TemporaryFile("fabrica-flag"));
      flag_file = temporary_flag.path();
    }
    // Serves only as the key for ReadForecast; the zero forecast is replaced once the real one is
    // known.
    request = RequestFrom(asked, flag_file, "00000000");
    std::string forecast = asked.forecast;
    if (forecast.empty()) forecast = ReadForecast(reader, company, unit, request);
    // Checked for a forecast given by the caller as well as for one read from the table.
    if (forecast.size() != 8 || !IsValidClockSetting(forecast))
      return Status::NotFound("the schedule line has no forecast delivery date on file");
    if (flag_file.size() > sizeof(request.arq_sinal)) {
      return Status::InvalidInput("completion-flag file " + flag_file +
                                  ": its name is longer than " +
                                  std::to_string(sizeof(request.arq_sinal)) + " characters");
    }
    request = RequestFrom(asked, flag_file, forecast);
    temporary_request.Take(TemporaryFile("fabrica-request"));
    request_file = temporary_request.path();
    if (request_file.size() > kRequestNameWidth)
      return Status::IoError("cannot write the request file: " + request_file +
                             " is a longer name than the job takes (set TMPDIR shorter)");
    // The stream closes at the end of this branch, which puts the whole record on disk before the
    // module opens it.
    std::ofstream out(request_file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&request), sizeof(request));
    out << '\n';
    // The name is empty when no temporary file could be made.
    if (request_file.empty() || !out) return Status::IoError("cannot write the request file");
  }
  // From here on the result shows what the record holds, not what was asked, which matters when a
  // request file was given.
  DescribeRequest(request, &result->request);
  // The flag file and slot come from the record, so this code and the module use the same ones.
  const std::string flag_file = Trim(request.arq_sinal.View());
  result->flag_file = flag_file;
  result->own_flag_file = !temporary_flag.path().empty();
  const auto slot = static_cast<std::uint32_t>(request.num_slot.Scaled());
  const FileStatus prepared = PrepareOneCharRecord(flag_file, slot, '0', "01");
  if (!prepared.ok())
    return Status::IoError(FileFailure("completion-flag file",
                                       flag_file + " record " + std::to_string(slot), prepared));

  // Both reads must come before the call; afterwards the old values are gone from what this
  // connection sees.
  result->forecast_before = ReadForecast(reader, company, unit, request);
  const std::map<std::string, EventRow> before = ReadEvents(reader, company, unit);

  // The job, as a caller runs it.
  Observed seen;
  // The top event's literal as the module writes it, quotes doubled.
  seen.root_literal = "AEVEN_NUM_EVENTO = '";
  // The field is not trimmed, because Observe compares the whole literal and any padding in it
  // counts. A number O'1 is written as O''1.
  for (char c : request.num_evento_raiz.View())
    seen.root_literal += c == '\'' ? "''" : std::string(1, c);
  seen.root_literal += "'";
  MrppevdtParams::Values v;
  v.area_chamador_1.Set("FABRICA");
  v.arq_pedido.Set(request_file);
  SetMessage(v.cod_mensagem, "00000");
  v.cod_empresa = company;
  v.cod_unidade = unit;
  v.tipo_sgbd = connection.kind();
  // The module is handed the session's own handles. Its updates therefore fall inside the caller's
  // Transaction, and on another connection a preview could not be rolled back.
  v.ambiente_odbc = connection.environment();
  v.conexao_odbc = connection.connection();
  // The job's failures and those of the reads that show its result.
  const FailureTally job_failures;
  ObserveStatements(Observe, &seen);
  CallSite mrppevdt("PGMS\\MRP\\MRPPEVDT.DLL");
  const std::int16_t rc = mrppevdt.CallWith(v);
  // seen is a local, so the observer must be gone before any return; left in place, it would later
  // write to an object that no longer exists.
  ObserveStatements(nullptr, nullptr);
  // No other return code is treated as a failure here. What went wrong inside the module shows in
  // the message and in the error count.
  if (rc == kNotResolved) return Status::Refused("MRPPEVDT could not be loaded (reason above)");

  char flag = ' ';
  // A flag record that cannot be read counts as not completed.
  result->completion_flag = ReadOneCharRecord(flag_file, slot, &flag).ok() && flag == '1';
  // Reads on the same connection before the caller's Transaction ends, so a preview sees the
  // changes that are about to be rolled back.
  const std::map<std::string, EventRow> after = ReadEvents(reader, company, unit);
  const FactoryCalendar calendar(reader);
  result->forecast_after = ReadForecast(reader, company, unit, request);
  if (HasMessage(v.cod_mensagem)) {
    result->message_code = std::string(v.cod_mensagem.View());
    result->message_text = MessageText(v.cod_mensagem);
  }
  Describe(before, after, calendar, seen, result);
  // Counted last so that failures of the reads above are included; ApplyReschedule commits nothing
  // unless this is zero.
  result->errors = job_failures.count();
  return Status::Ok();
}

bool SameDates(const RescheduleResult& a, const RescheduleResult& b) {
  // The equal sizes also make it valid to index b.events with a's positions below.
  if (a.forecast_after != b.forecast_after || a.events.size() != b.events.size()) return false;
  for (std::size_t i = 0; i < a.events.size(); ++i) {
    const RescheduledEvent& x = a.events[i];
    const RescheduledEvent& y = b.events[i];
    // Compares day numbers rather than dates: two different days missing from the calendar would
    // both be empty as dates and would look the same. The order of the events counts too.
    if (x.event != y.event || x.after_days.start != y.after_days.start ||
        x.after_days.end != y.after_days.end || x.after_days.limit != y.after_days.limit)
      return false;
  }
  return true;
}

nlohmann::json DatesJson(const DayDates& d) {
  return {{"start", JsonDate(d.start)}, {"end", JsonDate(d.end)}, {"limit", JsonDate(d.limit)}};
}

}  // namespace

nlohmann::json CalendarJson(const CalendarSpan& span) {
  // Started as arrays so that a span without days off gives [] and not null.
  nlohmann::json production = nlohmann::json::array();
  nlohmann::json administrative = nlohmann::json::array();
  for (const std::string& d : span.production_off) production.push_back(JsonDate(d));
  for (const std::string& d : span.administrative_off) administrative.push_back(JsonDate(d));
  return {{"from", JsonDate(span.from)},
          {"to", JsonDate(span.to)},
          {"production_off", production},
          {"administrative_off", administrative}};
}

Status RunReschedule(const Connection& connection, const RescheduleRequest& request,
                     RescheduleMode mode, RescheduleResult* result) {
  if (mode == RescheduleMode::kWrite) {
    Status status = Run(connection, request, result);
    // Tells that the run went through, not that it had no errors; those are in result->errors.
    result->written = status.ok();
    return status;
  }
  // Lives until the return, so the rollback happens after Run has filled the result from the
  // changed tables.
  Transaction transaction(connection);
  if (!transaction.ok()) return Status::Database("the connection cannot open a transaction");
  Status status = Run(connection, request, result);
  result->written = false;
  return status;
}

Status ApplyReschedule(const Connection& connection, const RescheduleResult& previewed,
                       RescheduleResult* result) {
  // The previewed request holds the values as run, including the forecast, so a run from fields
  // starts from the same input. A request file given by the caller is read again. previewed and
  // result must be different objects, because Run clears result first.
  RescheduleRequest request = previewed.request;
  // A request file of the preview's own was removed with it; run from the line.
  Transaction transaction(connection);
  if (!transaction.ok()) return Status::Database("the connection cannot open a transaction");
  Status status = Run(connection, request, result);
  result->written = false;
  if (!status.ok()) return status;
  // This return and the others before the commit leave the transaction uncommitted, and its
  // destructor rolls the job back.
  if (result->errors != 0)
    return Status::Database("the job met database or file errors; nothing was written");
  // The job has just run again on the current data. If the preview ended an event on day 1200 and
  // this run ends it on 1201, nobody has agreed to that date, so it is refused.
  if (!SameDates(previewed, *result))
    return Status::Refused("the dates changed since the preview; nothing was written");
  if (!transaction.Commit()) return Status::Database("the job's changes could not be committed");
  result->written = true;
  return Status::Ok();
}

nlohmann::json RescheduleJson(const RescheduleResult& r) {
  nlohmann::json passes = nlohmann::json::array();
  for (const ReschedulePass& p : r.passes) {
    // Stays null for a pass in which no required, unfixed event had a known start.
    nlohmann::json earliest = nullptr;
    if (!p.earliest_event.empty()) {
      earliest = {{"event", Latin1ToUtf8(p.earliest_event)},
                  {"date", JsonDate(p.earliest_date)},
                  {"origin", Latin1ToUtf8(p.earliest_origin)}};
    }
    passes.push_back(
        {{"pass", p.number}, {"delivery", JsonDate(p.delivery)}, {"earliest_start", earliest}});
  }
  nlohmann::json events = nlohmann::json::array();
  for (const RescheduledEvent& e : r.events) {
    events.push_back({{"event", Latin1ToUtf8(e.event)},
                      {"parent", e.parent.empty() ? nlohmann::json(nullptr)
                                                  : nlohmann::json(Latin1ToUtf8(e.parent))},
                      {"depth", e.depth},
                      {"item", Latin1ToUtf8(e.item)},
                      {"origin", Latin1ToUtf8(e.origin)},
                      {"fixed", e.fixed},
                      {"required", e.required},
                      {"rewritten", e.rewritten},
                      {"before", DatesJson(e.before)},
                      {"after", DatesJson(e.after)}});
  }
  const RescheduleRequest& q = r.request;
  // The events carry calendar dates here and not day numbers. The readjustment text goes in
  // unconverted because WhyReadjusted already builds it in UTF-8.
  return {{"job", "reschedule"},
          {"line",
           {{"application", Latin1ToUtf8(q.application)},
            {"product", Latin1ToUtf8(q.product)},
            {"revision", Latin1ToUtf8(q.revision)},
            {"contracted", JsonDate(q.contracted)},
            {"priority", Latin1ToUtf8(q.priority)},
            {"root", Latin1ToUtf8(q.root)}}},
          {"options", {{"readjust", q.readjust}, {"bring_forward", q.bring_forward}}},
          {"written", r.written},
          {"today", JsonDate(r.today)},
          {"passes", passes},
          {"readjustment", r.readjustment},
          {"forecast",
           {{"before", JsonDate(r.forecast_before)}, {"after", JsonDate(r.forecast_after)}}},
          {"events", events},
          {"calendar", CalendarJson(r.calendar)},
          {"completion_flag", r.completion_flag},
          {"message", {{"code", r.message_code}, {"text", r.message_text}}},
          {"errors", r.errors}};
}

}  // namespace fab::host
