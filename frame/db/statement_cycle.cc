/*
 * Runs one SQL statement at a time from allocation to drop and turns each driver result into the
 * module's current return code. Begin allocates, Send executes, Open binds the columns to private
 * buffers and Fetch copies these into the row fields. Failures go through DbSession to the
 * reporter, whose answer replaces the shared status. A failed step in Open does not stop the next
 * ones. Each text sent also passes a process-wide observer and journal.
 */
#include "frame/db/statement_cycle.h"

#include <sqlext.h>

#include <atomic>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include "frame/base/report.h"
#include "frame/db/odbc.h"

namespace fab {
namespace {

// The mutex guards the texts alone; the switch and the observer are atomics, so an unwatched
// statement takes no lock.
struct Journal {
  std::atomic<bool> on{false};
  std::atomic<StatementObserver> observer{nullptr};
  std::atomic<void*> context{nullptr};
  std::mutex mu;
  std::deque<std::string> texts;
};

Journal& TheJournal() {
  // Never deleted, so it stays usable while other static objects are destroyed at exit.
  static Journal* journal = new Journal;
  return *journal;
}

void Journalize(const char* text) {
  Journal& journal = TheJournal();
  if (StatementObserver observer = journal.observer.load(std::memory_order_acquire))
    observer(text, journal.context.load(std::memory_order_relaxed));
  if (!journal.on.load(std::memory_order_relaxed)) return;
  std::lock_guard<std::mutex> lock(journal.mu);
  journal.texts.emplace_back(text);
  if (journal.texts.size() > 256) journal.texts.pop_front();
}

}  // namespace

void JournalStatements(bool on) {
  TheJournal().on.store(on);
}

std::vector<std::string> JournaledStatements() {
  Journal& journal = TheJournal();
  std::lock_guard<std::mutex> lock(journal.mu);
  return {journal.texts.begin(), journal.texts.end()};
}

void ObserveStatements(StatementObserver observer, void* context) {
  Journal& journal = TheJournal();
  // The context is stored before the function, whose release pairs with the acquire in Journalize:
  // a thread that sees this function also sees its context.
  journal.context.store(context, std::memory_order_relaxed);
  journal.observer.store(observer, std::memory_order_release);
}

void ClearJournal() {
  Journal& journal = TheJournal();
  std::lock_guard<std::mutex> lock(journal.mu);
  journal.texts.clear();
}

// When the reporter answers 0 the status no longer shows the failure, but failures() still counts
// it.
void DbSession::ReportFailure(Binary4& handle_comando) {
  ++failures_;
  status_ = sysqler_(handle_comando, ambiente_odbc_, conexao_odbc_);
}

void DbSession::RefuseStatement(const std::string& why) {
  ++failures_;
  fab::ReportFailure("fabrica", why);
  // The driver never saw this text and has no diagnostic for it, so SYSQLER is not called and the
  // code is set here.
  status_ = SQL_ERROR;
}

void DbSession::SetAutocommit(SQLULEN value) {
  status_ = odbc::SetConnectOption(conexao_odbc_, SQL_AUTOCOMMIT, value);
  if (status_ != SQL_SUCCESS) {
    Binary4 no_statement(0);
    ReportFailure(no_statement);
  }
}

void DbSession::AutocommitOff() {
  SetAutocommit(SQL_AUTOCOMMIT_OFF);
}

void DbSession::CommitAndAutocommitOn() {
  Commit();
  AutocommitOn();
}

bool DbSession::Commit() {
  status_ = odbc::Transact(ambiente_odbc_, conexao_odbc_, SQL_COMMIT);
  return SQL_SUCCEEDED(status_);
}

void DbSession::AutocommitOn() {
  SetAutocommit(SQL_AUTOCOMMIT_ON);
}

void StatementCycle::Check(std::int16_t rc, bool also_ok_1) {
  // A success is stored too, so after several steps the status speaks of the latest one alone.
  db_.status() = rc;
  if (rc == SQL_SUCCESS || (also_ok_1 && rc == SQL_SUCCESS_WITH_INFO)) return;
  db_.ReportFailure(handle_);
}

bool StatementCycle::Begin() {
  Drop();
  handle_.Set(0);
  Check(odbc::AllocStmt(db_.conexao_odbc(), handle_), false);
  open_ = true;
  // Taken now because the cursor option below overwrites the status; a refused option is reported
  // but does not keep the statement from running.
  const bool allocated = db_.status() == SQL_SUCCESS;
  // The static cursor, for SQL Server only.
  if (UsesStaticCursor(db_.tipo_sgbd()))
    Check(odbc::SetStmtOption(handle_, SQL_CURSOR_TYPE, SQL_CURSOR_STATIC), false);
  return allocated;
}

// Executes the text. One that did not fit its area, or that a NUL would cut
// short, is never sent. A change takes 100 (nothing matched) as a result; so
// do the cursors whose rules say so, which in turn count 1 as a failure. True
// when the execution was accepted.
bool StatementCycle::Send(const char* text, const std::string& refusal, bool change) {
  if (!refusal.empty()) {
    db_.RefuseStatement(refusal);
    execute_result_ = SQL_ERROR;
    return false;
  }
  Journalize(text);
  execute_result_ = odbc::ExecDirect(handle_, text);
  if (change && execute_result_ == SQL_NO_DATA) {
    db_.status() = SQL_SUCCESS;
    return true;
  }
  if (rules_.execute_accepts_no_data) {
    db_.status() = execute_result_;
    if (execute_result_ == SQL_SUCCESS || execute_result_ == SQL_NO_DATA) return true;
    db_.ReportFailure(handle_);
    return false;
  }
  Check(execute_result_, true);
  return execute_result_ == SQL_SUCCESS || execute_result_ == SQL_SUCCESS_WITH_INFO;
}

bool StatementCycle::Execute(const char* text, const std::string& refusal) {
  const bool ran = Begin() && Send(text, refusal, /*change=*/true);
  Drop();
  // By now Drop has put its own result in the status, so this asks for both: the execution was
  // accepted and the statement was freed without an error.
  return ran && db_.status() == SQL_SUCCESS;
}

void StatementCycle::Open(const char* text, const std::string& refusal,
                          std::span<const Column> columns) {
  Begin();
  Send(text, refusal, /*change=*/false);
  // Every column bound as character data, one byte more for the NUL.
  columns_.assign(columns.begin(), columns.end());
  std::size_t total = 0;
  for (const Column& column : columns_) total += column.width + 1;
  // Sized in full before the first bind, because the driver keeps addresses into both vectors
  // until the statement is dropped. Widths 6 and 10 take 7 + 11 = 18 bytes, the second column
  // starting at offset 7.
  buffers_.assign(total, '\0');
  indicators_.assign(columns_.size(), SQL_NULL_DATA);
  std::size_t offset = 0;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    Check(odbc::BindCol(handle_, static_cast<std::uint16_t>(i + 1), SQL_C_CHAR,
                        buffers_.data() + offset, static_cast<SQLLEN>(columns_[i].width + 1),
                        &indicators_[i]),
          false);
    offset += columns_[i].width + 1;
  }
}

bool StatementCycle::Fetch() {
  // a. Reset the row area.
  if (rules_.reset_row_before_fetch)
    for (const Column& column : columns_) std::memset(column.field, column.reset, column.width);
  // A column the driver does not write then counts as NULL instead of showing the length of the
  // previous row.
  for (SQLLEN& indicator : indicators_) indicator = SQL_NULL_DATA;
  // b. Fetch; 0 and 100 are results, anything else a failure.
  const std::int16_t rc = odbc::Fetch(handle_);
  fetch_result_ = rc;
  db_.status() = rc;
  if (rc != SQL_SUCCESS && rc != SQL_NO_DATA) db_.ReportFailure(handle_);
  // c. The current return code decides.
  if (db_.status() != 0) return false;
  if (rc != SQL_SUCCESS) return true;  // a failure the reporter let pass: reset fields
  std::size_t offset = 0;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column& column = columns_[i];
    const char* buffer = buffers_.data() + offset;
    // Moved on before the NULL test, so that a skipped column does not shift those after it.
    offset += column.width + 1;
    const SQLLEN indicator = indicators_[i];
    if (indicator == SQL_NULL_DATA) continue;
    // The indicator is the value's length, or SQL_NO_TOTAL when the driver cannot tell, and then
    // the buffer is measured up to its NUL. With width 10, an indicator of 4 copies 4 bytes and
    // puts a NUL in field[4]; 10 or more fills the field without a NUL.
    std::size_t length = indicator == SQL_NO_TOTAL || indicator < 0
                             ? strnlen(buffer, column.width)
                             : static_cast<std::size_t>(indicator);
    if (length > column.width) length = column.width;
    std::memcpy(column.field, buffer, length);
    if (length < column.width) column.field[length] = '\0';
  }
  return true;
}

Lookup StatementCycle::FetchOne() {
  if (Fetch()) return Lookup::kFound;
  // Asks the driver's own result, since the status may hold the reporter's code.
  return fetch_result_ == SQL_NO_DATA ? Lookup::kNotFound : Lookup::kFailed;
}

void StatementCycle::Drop() {
  if (!open_) return;
  // Cleared before the free, so a failed drop is not tried again. The handle is zeroed last
  // because the reporter still needs it.
  open_ = false;
  Check(odbc::FreeStmt(handle_, SQL_DROP), false);
  handle_.Set(0);
}

void StatementCycle::DropQuietly() {
  if (!open_) return;
  // The destructor's Drop then finds nothing to do. Neither the status nor the failure count
  // changes here.
  open_ = false;
  odbc::FreeStmt(handle_, SQL_DROP);
  handle_.Set(0);
}

// Removes the NUL that Fetch puts after a short value: in a field reset to spaces, "AB", NUL and
// two spaces become "AB" and three spaces.
void ReplaceNuls(char* area, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (area[i] == '\0') area[i] = ' ';
}

}  // namespace fab
