// The process-wide table of ODBC handles.
//
// Records carry database handles in 4-byte fields, and an ODBC handle does
// not fit 4 bytes on a 64-bit machine, so the fields hold 32-bit tokens of
// this table. A token carries the handle's kind and a generation, so a field
// holding spaces, a stale token or a token of the wrong kind finds no handle
// (the ODBC call then fails with an invalid handle, and is reported).
#ifndef FABRICA_FRAME_DB_HANDLES_H_
#define FABRICA_FRAME_DB_HANDLES_H_

#include <sql.h>

#include <cstddef>
#include <cstdint>

namespace fab {

enum class HandleKind : std::uint8_t { kEnvironment = 1, kConnection = 2, kStatement = 3 };

// Registers a handle; returns its token (never 0).
std::int32_t RegisterHandle(HandleKind kind, SQLHANDLE handle);

// The handle of a token of that kind, or SQL_NULL_HANDLE.
SQLHANDLE LookupHandle(HandleKind kind, std::int32_t token);

// Forgets a token; later lookups of it find nothing.
void ForgetHandle(HandleKind kind, std::int32_t token);

// How many handles of that kind are registered now; lets a test see that a
// module left no statement open.
std::size_t LiveHandleCount(HandleKind kind);

}  // namespace fab

#endif  // FABRICA_FRAME_DB_HANDLES_H_
