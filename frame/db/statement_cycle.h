// The statement cycle every module runs for each statement:
//
//   - HANDLE-COMANDO to zero; the text is in TEXTO-SQL, NUL after it;
//   - SQLAllocStmt;
//   - SQLSetStmtOption static cursor, only for "SQLSERVER";
//   - SQLExecDirect (0 or 1 is success);
//   - SQLBindCol of every column, as character data, width + 1;
//   - the fetch loop: reset the row fields, SQLFetch (0 a row, 100 no
//     more), stop when the current return code is not 0;
//   - SQLFreeStmt with drop; HANDLE-COMANDO to zero.
//
// Every failing call is handed to the error reporter SYSQLER and the cycle
// goes on; the reporter's (non-zero) return code becomes the module's current
// return code, which is what ends the fetch loops. A fetch that returns 1
// counts as a failure.
//
// Each column is fetched into a buffer of its own and copied into its field:
// a full-width value fills the field; a shorter value is followed by one NUL,
// the rest of the field keeping its reset content; a NULL leaves the field as
// reset (text fields spaces, digit fields zeros).
#ifndef FABRICA_FRAME_DB_STATEMENT_CYCLE_H_
#define FABRICA_FRAME_DB_STATEMENT_CYCLE_H_

#include <sql.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "frame/base/fields.h"
#include "frame/call/module.h"
#include "frame/db/dialect.h"
#include "frame/db/sql_text.h"

namespace fab {

// The database side of one module call: the trailing parameters, the cache
// cell of the error reporter and the module's current return code.
class DbSession {
 public:
  DbSession(const TipoSgbd& tipo_sgbd, Binary4& ambiente_odbc, Binary4& conexao_odbc,
            CallSite& sysqler, std::int16_t& status)
      : tipo_sgbd_(tipo_sgbd),
        ambiente_odbc_(ambiente_odbc),
        conexao_odbc_(conexao_odbc),
        sysqler_(sysqler),
        status_(status) {}

  // Takes the trailing group from a parameter list.
  template <class Params>
  static DbSession Of(Params& params, CallSite& sysqler, std::int16_t& status) {
    return DbSession(params.tipo_sgbd, params.ambiente_odbc, params.conexao_odbc, sysqler, status);
  }

  // Hands a failure to SYSQLER; its return code becomes the current one.
  void ReportFailure(Binary4& handle_comando);
  // A text that must not be sent: reported, and the current code an error.
  void RefuseStatement(const std::string& why);
  // How many failures this session met (reported or refused).
  std::uint32_t failures() const { return failures_; }

  // The transaction bracket: autocommit off before the first change, then
  // commit (result not tested) and autocommit back on. There is no rollback.
  void AutocommitOff();
  void CommitAndAutocommitOn();
  // The bracket's two ends apart, for a writer that must know whether its
  // change was committed: true when it was.
  bool Commit();
  void AutocommitOn();

  const TipoSgbd& tipo_sgbd() const { return tipo_sgbd_; }
  Binary4& ambiente_odbc() { return ambiente_odbc_; }
  Binary4& conexao_odbc() { return conexao_odbc_; }
  std::int16_t& status() { return status_; }

 private:
  void SetAutocommit(SQLULEN value);

  const TipoSgbd& tipo_sgbd_;
  Binary4& ambiente_odbc_;
  Binary4& conexao_odbc_;
  CallSite& sysqler_;
  std::int16_t& status_;
  std::uint32_t failures_ = 0;
};

// One column's field in the row area.
struct Column {
  char* field;
  std::size_t width;
  char reset;
};

template <class Field>
Column Col(Field& field) {
  return Column{reinterpret_cast<char*>(&field), sizeof(Field), Field::kReset};
}

// Where a module's statements follow other rules than the cycle above. The
// rescheduling program's keyed reads, for one: an execution that returns 100
// (no row) is a result and one that returns 1 a failure, and a fetch that
// finds no row leaves the row area as it was.
struct CycleRules {
  bool execute_accepts_no_data = false;  // 0 or 100 accepted; otherwise 0 or 1
  bool reset_row_before_fetch = true;
};

// What a read of one row found.
enum class Lookup { kFound, kNotFound, kFailed };

class StatementCycle {
 public:
  StatementCycle(DbSession& db, Binary4& handle_comando, CycleRules rules = {})
      : db_(db), handle_(handle_comando), rules_(rules) {}
  ~StatementCycle() { Drop(); }
  StatementCycle(const StatementCycle&) = delete;
  StatementCycle& operator=(const StatementCycle&) = delete;

  // Allocates, executes the text and binds the columns.
  template <std::size_t Capacity>
  void Open(const SqlText<Capacity>& text, std::span<const Column> columns) {
    Open(text.c_str(), text.Refusal(), columns);
  }
  template <std::size_t Capacity>
  void Open(const SqlText<Capacity>& text, std::initializer_list<Column> columns) {
    Open(text.c_str(), text.Refusal(), std::span<const Column>(columns));
  }

  // One turn of the fetch loop: true when a row was fetched and the current
  // return code is 0.
  bool Fetch();
  // One fetch, for a read that wants one row: it was found, there was
  // none, or the statement or the fetch failed (and was reported).
  Lookup FetchOne();

  // A change (INSERT, UPDATE, DELETE): the cycle without binding or fetching. The execution's
  // 100 (nothing matched) is a result, not a failure. True when it ran
  // without a failure. Drivers differ in whether they say that nothing
  // matched, so callers that must know read the row first.
  template <std::size_t Capacity>
  bool Execute(const SqlText<Capacity>& text) {
    return Execute(text.c_str(), text.Refusal());
  }

  // What SQLExecDirect returned at the last Open (SQL_ERROR when not sent).
  std::int16_t execute_result() const { return execute_result_; }
  // What SQLFetch returned last.
  std::int16_t fetch_result() const { return fetch_result_; }
  bool is_open() const { return open_; }

  // Frees the statement. Safe to call more than once.
  void Drop();
  // Drop without the error reporter, for a statement kept open between
  // calls whose program storage is being discarded (the module unloaded):
  // the reporter may be gone by then, and the statement of a connection
  // already closed is gone with it.
  void DropQuietly();

 private:
  // `refusal`: why the text must not be sent, or "" (SqlText::Refusal).
  void Open(const char* text, const std::string& refusal, std::span<const Column> columns);
  bool Execute(const char* text, const std::string& refusal);
  bool Begin();
  bool Send(const char* text, const std::string& refusal, bool change);
  void Check(std::int16_t rc, bool also_ok_1);

  DbSession& db_;
  Binary4& handle_;
  CycleRules rules_;
  std::int16_t execute_result_ = SQL_ERROR;
  std::int16_t fetch_result_ = SQL_NO_DATA;
  std::vector<Column> columns_;
  std::vector<char> buffers_;
  std::vector<SQLLEN> indicators_;
  bool open_ = false;
};

// The statement journal: while on, every text the cycle executes is kept
// (the last 256), so a test can read exactly what a module sent. Off by
// default, at no cost.
void JournalStatements(bool on);
std::vector<std::string> JournaledStatements();
void ClearJournal();

// A function told of every text the cycle executes, for a host that reports
// what a job did (one at a time; null to stop). Costs one load when unset.
using StatementObserver = void (*)(const char* text, void* context);
void ObserveStatements(StatementObserver observer, void* context);

// Replaces every NUL of a row area by a space (the list loaders do this after
// each fetch).
void ReplaceNuls(char* area, std::size_t size);

}  // namespace fab

#endif  // FABRICA_FRAME_DB_STATEMENT_CYCLE_H_
