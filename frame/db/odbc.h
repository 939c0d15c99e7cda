// The ODBC functions the modules use, reached through handle tokens.
//
// Each takes the 4-byte handle fields of the records, translates their tokens
// through the handle table and returns the ODBC result unchanged. An unknown
// token gives SQL_INVALID_HANDLE (-2) without reaching the driver.
#ifndef FABRICA_FRAME_DB_ODBC_H_
#define FABRICA_FRAME_DB_ODBC_H_

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <string>

#include "frame/base/fields.h"

namespace fab::odbc {

// SQLAllocStmt: allocates a statement on the connection and stores its token
// in `statement` (0 when the allocation failed).
std::int16_t AllocStmt(const Binary4& connection, Binary4& statement);
// SQLSetStmtOption.
std::int16_t SetStmtOption(const Binary4& statement, std::uint16_t option, SQLULEN value);
// SQLExecDirect with a NUL-terminated text (length SQL_NTS).
std::int16_t ExecDirect(const Binary4& statement, const char* text);
// SQLBindCol.
std::int16_t BindCol(const Binary4& statement, std::uint16_t column, std::int16_t c_type,
                     void* buffer, SQLLEN buffer_length, SQLLEN* indicator);
// SQLFetch.
std::int16_t Fetch(const Binary4& statement);
// SQLFreeStmt. With SQL_DROP the token is forgotten as well.
std::int16_t FreeStmt(const Binary4& statement, std::uint16_t option);
// SQLSetConnectOption.
std::int16_t SetConnectOption(const Binary4& connection, std::uint16_t option, SQLULEN value);
// SQLTransact.
std::int16_t Transact(const Binary4& environment, const Binary4& connection,
                      std::uint16_t completion);

// True when the driver knows the connection is gone (the server ended it, the
// link broke). A driver that cannot tell says it is alive.
bool ConnectionDead(const Binary4& connection);

// The driver's diagnostic for the last failed call on these handles: the
// statement's if it has one, else the connection's, else the environment's.
// Any of the three may be zero.
std::string Diagnostic(const Binary4& statement, const Binary4& environment,
                       const Binary4& connection);

// The diagnostic records of one raw handle, joined on one line; empty when it
// has none.
std::string HandleDiagnostic(SQLSMALLINT type, SQLHANDLE handle);

}  // namespace fab::odbc

#endif  // FABRICA_FRAME_DB_ODBC_H_
