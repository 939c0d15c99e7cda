/*
 * Each wrapper turns the 4-byte tokens of the records into driver handles, makes one ODBC call and
 * hands its 16-bit result back without reporting anything. A statement token is born in AllocStmt
 * and ends in FreeStmt with SQL_DROP; in between it is looked up again at every call. A caller
 * that wants the reason of a failure asks Diagnostic before another call on the same handle
 * replaces the records.
 */
#include "frame/db/odbc.h"

#include <string>

#include "frame/db/handles.h"

namespace fab::odbc {
namespace {

SQLHANDLE Env(const Binary4& field) {
  return LookupHandle(HandleKind::kEnvironment, field.Get());
}
SQLHANDLE Dbc(const Binary4& field) {
  return LookupHandle(HandleKind::kConnection, field.Get());
}
SQLHANDLE Stmt(const Binary4& field) {
  return LookupHandle(HandleKind::kStatement, field.Get());
}

}  // namespace

std::int16_t AllocStmt(const Binary4& connection, Binary4& statement) {
  // Cleared first, so that every failing return leaves 0 and the caller cannot go on with the
  // token of an earlier statement.
  statement.Set(0);
  SQLHANDLE dbc = Dbc(connection);
  if (dbc == SQL_NULL_HANDLE) return SQL_INVALID_HANDLE;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  const SQLRETURN rc = SQLAllocStmt(dbc, &stmt);
  if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
    const std::int32_t token = RegisterHandle(HandleKind::kStatement, stmt);
    if (token == 0) {
      // Without a token nothing could reach this statement again, so it is freed here. The caller
      // gets SQL_ERROR although the driver itself reported success.
      SQLFreeStmt(stmt, SQL_DROP);
      return SQL_ERROR;
    }
    statement.Set(token);
  }
  return rc;
}

std::int16_t SetStmtOption(const Binary4& statement, std::uint16_t option, SQLULEN value) {
  SQLHANDLE stmt = Stmt(statement);
  if (stmt == SQL_NULL_HANDLE) return SQL_INVALID_HANDLE;
  return SQLSetStmtOption(stmt, option, value);
}

std::int16_t ExecDirect(const Binary4& statement, const char* text) {
  SQLHANDLE stmt = Stmt(statement);
  if (stmt == SQL_NULL_HANDLE) return SQL_INVALID_HANDLE;
  // The cast is needed because ODBC declares the text non-const. With SQL_NTS the driver reads up
  // to the first NUL.
  return SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text)), SQL_NTS);
}

// The driver keeps both addresses and writes through them at each later Fetch, so buffer and
// indicator must stay in place while the column is bound.
std::int16_t BindCol(const Binary4& statement, std::uint16_t column, std::int16_t c_type,
                     void* buffer, SQLLEN buffer_length, SQLLEN* indicator) {
  SQLHANDLE stmt = Stmt(statement);
  if (stmt == SQL_NULL_HANDLE) return SQL_INVALID_HANDLE;
  return SQLBindCol(stmt, column, c_type, buffer, buffer_length, indicator);
}

std::int16_t Fetch(const Binary4& statement) {
  SQLHANDLE stmt = Stmt(statement);
  if (stmt == SQL_NULL_HANDLE) return SQL_INVALID_HANDLE;
  return SQLFetch(stmt);
}

std::int16_t FreeStmt(const Binary4& statement, std::uint16_t option) {
  SQLHANDLE stmt = Stmt(statement);
  if (stmt == SQL_NULL_HANDLE) return SQL_INVALID_HANDLE;
  const SQLRETURN rc = SQLFreeStmt(stmt, option);
  // Other options, such as SQL_CLOSE, leave the statement allocated, and after a failed drop it
  // may still exist; in both cases the token must go on working.
  if (option == SQL_DROP && (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO))
    ForgetHandle(HandleKind::kStatement, statement.Get());
  return rc;
}

std::int16_t SetConnectOption(const Binary4& connection, std::uint16_t option, SQLULEN value) {
  SQLHANDLE dbc = Dbc(connection);
  if (dbc == SQL_NULL_HANDLE) return SQL_INVALID_HANDLE;
  return SQLSetConnectOption(dbc, option, value);
}

std::int16_t Transact(const Binary4& environment, const Binary4& connection,
                      std::uint16_t completion) {
  SQLHANDLE env = Env(environment);
  SQLHANDLE dbc = Dbc(connection);
  // One missing handle is let through: ODBC takes an environment with a null connection as meaning
  // all connections of that environment.
  if (env == SQL_NULL_HANDLE && dbc == SQL_NULL_HANDLE) return SQL_INVALID_HANDLE;
  return SQLTransact(env, dbc, completion);
}

bool ConnectionDead(const Binary4& connection) {
  SQLHANDLE dbc = Dbc(connection);
  if (dbc == SQL_NULL_HANDLE) return true;
  SQLUINTEGER dead = SQL_CD_FALSE;
  const SQLRETURN rc = SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr);
  // An unknown token counts as dead, but a failed query counts as alive.
  return SQL_SUCCEEDED(rc) && dead == SQL_CD_TRUE;
}

std::string HandleDiagnostic(SQLSMALLINT type, SQLHANDLE handle) {
  std::string out;
  if (handle == SQL_NULL_HANDLE) return out;
  // ODBC numbers the records from 1. At most four are read, giving for example "[08001] first |
  // [HY000] second".
  for (SQLSMALLINT record = 1; record <= 4; ++record) {
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR text[1024] = {0};
    SQLSMALLINT length = 0;
    const SQLRETURN rc =
        SQLGetDiagRec(type, handle, record, state, &native, text, sizeof(text), &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) break;
    if (!out.empty()) out += " | ";
    out.append("[").append(reinterpret_cast<char*>(state)).append("] ");
    out.append(reinterpret_cast<char*>(text));
  }
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

std::string Diagnostic(const Binary4& statement, const Binary4& environment,
                       const Binary4& connection) {
  std::string out = HandleDiagnostic(SQL_HANDLE_STMT, Stmt(statement));
  // After a failed AllocStmt the statement token is 0, so the search moves on to the connection,
  // where ODBC leaves the reason.
  if (out.empty()) out = HandleDiagnostic(SQL_HANDLE_DBC, Dbc(connection));
  if (out.empty()) out = HandleDiagnostic(SQL_HANDLE_ENV, Env(environment));
  return out;
}

}  // namespace fab::odbc
