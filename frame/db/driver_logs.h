// The logs of the PostgreSQL ODBC driver (psqlodbc), kept off on the
// connections fabrica opens.
//
// The driver writes a communication log (CommLog: every statement, and the
// connection's password in clear) and a debug log (Debug) as files under
// /tmp, one pair per process, never removed, when the data source or the
// connection string turns them on. A connection string that names the
// driver (DRIVER=, or a DSN= whose data source uses it) gets "CommLog=0"
// and "Debug=0" added, each only when the string does not set it already
// (by name or by the driver's short keys B3 and B2): a caller who asks for a
// log to find a fault gets it.
#ifndef FABRICA_FRAME_DB_DRIVER_LOGS_H_
#define FABRICA_FRAME_DB_DRIVER_LOGS_H_

#include <functional>
#include <string>
#include <string_view>

namespace fab {

// The driver a data source uses ("PostgreSQL ANSI"), or "" when there is no
// such data source.
using DataSourceDriver = std::function<std::string(std::string_view dsn)>;

// The connection string with the driver's logs switched off as above; any
// other string as it came. A string whose braces do not close is left as it
// came too: what is added could end up inside a value.
std::string WithDriverLogsOff(std::string_view connection_string,
                              const DataSourceDriver& data_source_driver);

}  // namespace fab

#endif  // FABRICA_FRAME_DB_DRIVER_LOGS_H_
