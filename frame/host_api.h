/* The frame's C interface for any program that hosts modules: our `fabrica`
 * command, the tests, or a program written in another language.
 *
 * fab_connect opens an ODBC environment and connection and returns their
 * tokens (the values the 4-byte handle fields of the records carry). On
 * failure it returns non-zero and writes the driver's diagnostic to standard
 * error; the connection string, which may hold a password, is never printed.
 *
 * fab_call calls a module by path with argc parameter addresses and returns
 * its return code, or FAB_NOT_RESOLVED (-32768) when the path is refused or
 * the module cannot be loaded (the reason is reported). fab_cancel unloads a
 * module: its next call starts from fresh program storage. */
#ifndef FABRICA_FRAME_HOST_API_H_
#define FABRICA_FRAME_HOST_API_H_

#include <stdint.h>  // NOLINT(modernize-deprecated-headers): also a C header

#ifdef __cplusplus
extern "C" {
#endif

#define FAB_NOT_RESOLVED (-32768)

__attribute__((visibility("default"))) int32_t fab_connect(const char* connection_string,
                                                           int32_t* env, int32_t* conn);
__attribute__((visibility("default"))) void fab_disconnect(int32_t env, int32_t conn);
__attribute__((visibility("default"))) int16_t fab_call(const char* path, int32_t argc,
                                                        void** argv);
__attribute__((visibility("default"))) void fab_cancel(const char* path);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include "frame/redaction.h"  // IWYU pragma: export
#endif

#endif  // FABRICA_FRAME_HOST_API_H_
