/*
 * Offers C callers database connections and module calls. Connecting allocates an environment and
 * a connection, adjusts the connection string, connects, sets the encoding and only then registers
 * both handles; a failure on the way frees what was allocated and leaves both tokens 0.
 * Disconnecting starts from the tokens and undoes this in reverse order. Module calls resolve
 * their path in the registry each time and keep no slot between calls.
 */
#include "frame/db/host_api.h"

#include <sql.h>
#include <sqlext.h>

#include <cctype>
#include <string>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/driver_logs.h"
#include "frame/db/handles.h"
#include "frame/db/odbc.h"
#include "frame/db/service_connection.h"

namespace fab {
namespace {

// The fallback text keeps a report from ending without a reason when there is no diagnostic.
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string out = odbc::HandleDiagnostic(type, handle);
  return out.empty() ? "no diagnostic from the driver manager" : out;
}

}  // namespace

namespace {

// Records hold Latin-1 bytes; a PostgreSQL connection would otherwise take
// them for the database's encoding (UTF-8, usually) and refuse or garble
// them. The SQLite driver stores and returns the bytes as they are.
bool SetLatin1ClientEncoding(SQLHDBC hdbc) {
  // True means the connection can be used: a database that is not PostgreSQL, or does not give its
  // name, needs no setting. False comes from a failed statement allocation or a failed SET.
  SQLCHAR name[64] = {0};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetInfo(hdbc, SQL_DBMS_NAME, name, sizeof(name), &length))) return true;
  if (std::string_view(reinterpret_cast<const char*>(name)) != "PostgreSQL") return true;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt))) return false;
  static const char kSet[] = "SET client_encoding TO 'LATIN1'";
  const SQLRETURN rc =
      SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kSet)), SQL_NTS);
  // Reported before the statement is freed, because the diagnostics belong to its handle.
  if (!SQL_SUCCEEDED(rc))
    Report("fabrica",
           "cannot set the client encoding to LATIN1: " + Diagnostics(SQL_HANDLE_STMT, stmt));
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return SQL_SUCCEEDED(rc);
}

// The driver of a data source, as the driver manager lists it.
std::string DataSourceDriverOf(SQLHENV henv, std::string_view dsn) {
  SQLCHAR name[SQL_MAX_DSN_LENGTH + 1];
  SQLCHAR driver[256];
  SQLSMALLINT name_length = 0;
  SQLSMALLINT driver_length = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  // The first call starts the driver manager's list and later ones continue it. An unknown name
  // runs to the end of the list, where the call no longer succeeds, and gives "".
  while (SQL_SUCCEEDED(SQLDataSources(henv, direction, name, sizeof(name), &name_length, driver,
                                      sizeof(driver), &driver_length))) {
    direction = SQL_FETCH_NEXT;
    const std::string_view listed(reinterpret_cast<const char*>(name));
    // Names are compared without regard to case; equal lengths are required first, so the index
    // below stays inside both.
    if (listed.size() != dsn.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < dsn.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(listed[i])) ==
             std::toupper(static_cast<unsigned char>(dsn[i]));
    if (same) return reinterpret_cast<const char*>(driver);
  }
  return "";
}

}  // namespace

}  // namespace fab

// Returns 0 when connected and -1 otherwise. Both outputs must point to writable storage, since
// they are zeroed before anything is checked.
extern "C" int32_t fab_connect(const char* connection_string, int32_t* env, int32_t* conn) {
  using fab::HandleKind;
  *env = 0;
  *conn = 0;
  if (connection_string == nullptr) {
    fab::Report("fabrica", "no connection string given");
    return -1;
  }
  SQLHENV henv = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv))) {
    fab::Report("fabrica", "cannot allocate an ODBC environment (is unixODBC installed?)");
    return -1;
  }
  // ODBC requires the version to be set before a connection can be allocated from the environment.
  SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC hdbc = SQL_NULL_HDBC;
  // On failure there is no connection handle to ask, so the diagnostics are read from the
  // environment.
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc))) {
    fab::Report("fabrica",
                "cannot allocate an ODBC connection: " + fab::Diagnostics(SQL_HANDLE_ENV, henv));
    SQLFreeHandle(SQL_HANDLE_ENV, henv);
    return -1;
  }
  // The lookup needs only the environment, so a DSN's driver can be found before connecting.
  std::string text = fab::WithDriverLogsOff(connection_string, [henv](std::string_view dsn) {
    return fab::DataSourceDriverOf(henv, dsn);
  });
  SQLCHAR out[1024];
  SQLSMALLINT out_length = 0;
  // With no window and SQL_DRIVER_NOPROMPT, an incomplete connection string fails instead of
  // opening a dialog.
  const SQLRETURN rc =
      SQLDriverConnect(hdbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, out,
                       sizeof(out), &out_length, SQL_DRIVER_NOPROMPT);
  // The diagnostics are read while the connection handle exists; then the connection is freed
  // before the environment it belongs to.
  if (!SQL_SUCCEEDED(rc)) {
    fab::ReportFailure("fabrica",
                       "cannot connect to the database: " + fab::Diagnostics(SQL_HANDLE_DBC, hdbc));
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
    SQLFreeHandle(SQL_HANDLE_ENV, henv);
    return -1;
  }
  if (!fab::SetLatin1ClientEncoding(hdbc)) {
    // The connection is open by now, and ODBC does not free an open connection's handle, so it is
    // disconnected first.
    SQLDisconnect(hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
    SQLFreeHandle(SQL_HANDLE_ENV, henv);
    return -1;
  }
  *env = fab::RegisterHandle(HandleKind::kEnvironment, henv);
  *conn = fab::RegisterHandle(HandleKind::kConnection, hdbc);
  // Receives the tokens, not the ODBC handles, so it has to follow the registration.
  fab::SetServiceConnection(*env, *conn);
  return 0;
}

extern "C" void fab_disconnect(int32_t env, int32_t conn) {
  using fab::HandleKind;
  // Done first, while the token still finds its connection.
  fab::ForgetServiceConnection(conn);
  SQLHANDLE hdbc = fab::LookupHandle(HandleKind::kConnection, conn);
  // A token that is 0 or already forgotten finds no handle, so a repeated disconnect does not free
  // one twice.
  if (hdbc != SQL_NULL_HANDLE) {
    SQLDisconnect(hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
    fab::ForgetHandle(HandleKind::kConnection, conn);
  }
  // The environment comes second because ODBC refuses to free it while a connection is allocated
  // in it.
  SQLHANDLE henv = fab::LookupHandle(HandleKind::kEnvironment, env);
  if (henv != SQL_NULL_HANDLE) {
    SQLFreeHandle(SQL_HANDLE_ENV, henv);
    fab::ForgetHandle(HandleKind::kEnvironment, env);
  }
}

// The C constants are defined apart from the C++ ones; the build stops if the two sets differ.
static_assert(FAB_NOT_RESOLVED == fab::kNotResolved && FAB_REENTERED == fab::kReentered);

// A null path returns without a report; for other unresolved paths ResolveModule has reported the
// reason.
extern "C" int16_t fab_call(const char* path, int32_t argc, void** argv) {
  if (path == nullptr) return FAB_NOT_RESOLVED;
  fab::ModuleSlot* slot = fab::ResolveModule(path);
  if (slot == nullptr) return FAB_NOT_RESOLVED;
  return fab::CallModule(*slot, argc, argv);
}

// The caller is not told whether the module was unloaded at once, will be when its running call
// returns, or was not loaded.
extern "C" void fab_cancel(const char* path) {
  if (path != nullptr) fab::UnloadModule(path);
}
