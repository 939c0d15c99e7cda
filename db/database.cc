/*
 * Cuts SQL scripts into statements and runs them one by one over ODBC to create or recreate a
 * database. Initialize drives it: it drops or probes the tables, then runs the schema, the base
 * rows and, on request, the demo data, stopping at the first failed Status. SplitStatements feeds
 * both ExecuteScript and SchemaTables, so the tables dropped and probed follow from the schema
 * text and need no list of their own. No transaction is opened or committed here, so statements
 * run before a failure are not undone by this code.
 */
#include "db/database.h"

#include <sql.h>
#include <sqlext.h>

#include "db/demo_calendar.h"
#include "frame/base/latin1.h"
#include "frame/db/odbc.h"

namespace fab::db {
namespace {

std::string FirstLine(std::string_view statement) {
  const std::size_t end = statement.find('\n');
  std::string line(statement.substr(0, end));
  // Keeps the message line within 80 characters: 77 of the text and three dots.
  if (line.size() > 80) line = line.substr(0, 77) + "...";
  return line;
}

}  // namespace

std::vector<std::string> SplitStatements(std::string_view script) {
  std::vector<std::string> statements;
  std::string current;
  bool quoted = false;
  bool line_start = true;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    // Only a "--" at the very start of a line, outside quotes, is a comment; later in a line it
    // stays in the statement.
    if (!quoted && line_start && script.substr(i, 2) == "--") {
      const std::size_t end = script.find('\n', i);
      if (end == std::string_view::npos) break;
      // Lands on the newline, which the loop then steps over. line_start is still true, so a
      // comment on the following line is recognized too.
      i = end;
      continue;
    }
    line_start = c == '\n';
    // A doubled quote inside a literal flips this twice and leaves it as it was, so the semicolon
    // in 'a''b;c' does not split.
    if (c == '\'') quoted = !quoted;
    if (c == ';' && !quoted) {
      if (current.find_first_not_of(" \t\r\n") != std::string::npos) {
        // Leading blanks are trimmed because SchemaTables compares from the first character.
        const std::size_t first = current.find_first_not_of(" \t\r\n");
        statements.push_back(current.substr(first));
      }
      current.clear();
      continue;
    }
    current += c;
  }
  // A last statement without a closing semicolon still counts.
  if (current.find_first_not_of(" \t\r\n") != std::string::npos)
    statements.push_back(current.substr(current.find_first_not_of(" \t\r\n")));
  return statements;
}

std::vector<std::string_view> DemoScripts() {
  return {DemoSql(),           DemoProductionSql(),     DemoPlanningSql(),
          DemoGenerationSql(), DemoPlanningWindowSql(), DemoReceiptsSql(),
          DemoStockSql(),      DemoReceiptLinesSql(),   DemoRequisitionsSql(),
          DemoUsersSql(),      DemoShelvesSql(),        DemoLongNoteSql()};
}

std::vector<std::string> SchemaTables() {
  std::vector<std::string> tables;
  constexpr std::string_view kCreate = "CREATE TABLE ";
  for (const std::string& statement : SplitStatements(SchemaSql())) {
    // The match is exact in case and spacing, and the name ends at the first blank or parenthesis:
    // "CREATE TABLE CPRACALE (" yields CPRACALE.
    if (statement.compare(0, kCreate.size(), kCreate) != 0) continue;
    const std::size_t end = statement.find_first_of(" (", kCreate.size());
    tables.push_back(statement.substr(kCreate.size(), end - kCreate.size()));
  }
  return tables;
}

Status Execute(const Binary4& connection, std::string_view statement) {
  Binary4 handle(0);
  std::int16_t rc = odbc::AllocStmt(connection, handle);
  if (rc != SQL_SUCCESS) {
    return Status::Database("cannot allocate a statement: " +
                            odbc::Diagnostic(Binary4(0), Binary4(0), connection));
  }
  // A string_view need not end in a null character, which c_str() guarantees.
  const std::string text(statement);
  rc = odbc::ExecDirect(handle, text.c_str());
  Status status;
  // SQL_NO_DATA is what ODBC reports for an update or delete that touched no row, so it is not an
  // error.
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO && rc != SQL_NO_DATA) {
    status = Status::Database("statement failed: " + FirstLine(statement) + ": " +
                              odbc::Diagnostic(handle, Binary4(0), connection));
  }
  // Dropping the handle discards its diagnostics, so the message is built first; success and
  // failure both pass here.
  odbc::FreeStmt(handle, SQL_DROP);
  return status;
}

Status ExecuteScript(const Binary4& connection, std::string_view script) {
  for (const std::string& statement : SplitStatements(script)) {
    // The scripts are UTF-8 files; the databases hold Latin-1.
    std::string latin1;
    std::string why;
    if (!Utf8ToLatin1(statement, &latin1, &why))
      return Status::InvalidInput("the script holds " + why + " of: " + statement.substr(0, 120));
    Status status = Execute(connection, latin1);
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

int CountSchemaTables(const Binary4& connection) {
  int count = 0;
  for (const std::string& table : SchemaTables()) {
    Binary4 handle(0);
    if (odbc::AllocStmt(connection, handle) != SQL_SUCCESS) continue;
    // The condition is never true, so the probe returns no rows and succeeds only if the table can
    // be queried. Any failure counts as an absent table.
    const std::string probe = "SELECT 1 FROM " + table + " WHERE 1 = 0";
    const std::int16_t rc = odbc::ExecDirect(handle, probe.c_str());
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) ++count;
    odbc::FreeStmt(handle, SQL_DROP);
  }
  return count;
}

Status Initialize(const Binary4& connection, bool reset, bool demo) {
  if (reset) {
    for (const std::string& table : SchemaTables()) {
      // IF EXISTS lets a reset work on an empty or half-built database.
      Status status = Execute(connection, "DROP TABLE IF EXISTS " + table);
      if (!status.ok()) return status;
    }
  } else if (CountSchemaTables(connection) > 0) {
    return Status::Refused(
        "the database already holds fabrica tables; use --reset to drop and recreate them");
  }
  Status status = ExecuteScript(connection, SchemaSql());
  if (status.ok()) status = ExecuteScript(connection, BaseSql());
  if (!demo) return status;
  for (std::string_view script : DemoScripts()) {
    // Tested before each script, so a failed schema or base script also keeps the demo data from
    // starting.
    if (!status.ok()) break;
    status = ExecuteScript(connection, script);
  }
  // The calendar is computed around the current year instead of read from a script, and goes into
  // a table that must exist by now.
  if (status.ok()) status = InsertDemoCalendar(connection);
  return status;
}

}  // namespace fab::db
