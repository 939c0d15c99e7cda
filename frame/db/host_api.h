/* The frame's C interface for any program that hosts modules: our `fabrica`
 * command, the tests, or a program written in another language.
 *
 * fab_connect opens an ODBC environment and connection and returns their
 * tokens (the values the 4-byte handle fields of the records carry); on
 * PostgreSQL it sets the client encoding to LATIN1, the records' text. On
 * failure it returns non-zero and writes the driver's diagnostic to standard
 * error; the connection string, which may hold a password, is never printed.
 *
 * fab_call calls a module by path with argc parameter addresses and returns
 * its return code, or FAB_NOT_RESOLVED (-32768) when the path is refused or
 * the module cannot be loaded (the reason is reported), or FAB_REENTERED
 * (-32767) when one of the module's calls is still running (reported; the
 * module is not entered). fab_cancel unloads a module: its next call starts
 * from fresh program storage; a module with a call running is unloaded when
 * that call returns. */
#ifndef FABRICA_FRAME_DB_HOST_API_H_
#define FABRICA_FRAME_DB_HOST_API_H_

#include <stdint.h>  // NOLINT(modernize-deprecated-headers): also a C header

#ifdef __cplusplus
extern "C" {
#endif

#define FAB_NOT_RESOLVED (-32768)
#define FAB_REENTERED (-32767)

__attribute__((visibility("default"))) int32_t fab_connect(const char* connection_string,
                                                           int32_t* env, int32_t* conn);
__attribute__((visibility("default"))) void fab_disconnect(int32_t env, int32_t conn);
__attribute__((visibility("default"))) int16_t fab_call(const char* path, int32_t argc,
                                                        void** argv);
__attribute__((visibility("default"))) void fab_cancel(const char* path);

/* Screens for any language. A host installs the screen operation (what a
 * window calls to show its screenset) and the screen services (wait
 * indicator, hint, help, message box, about box) as C callbacks.
 *
 * A screen call hands over the screenset name, the mode ('S' start, 'C' go
 * on), a copy of the window data record's bytes and its field table, and the
 * window's related windows (so the screen can grey out those the system does
 * not have). The callback edits the bytes in place and fills the answer: the
 * action (ACAO-TELA), the event (EVENTO-TELA, at most 18 characters) and
 * whether the person closed the window (IND-FIM "F"). The frame then copies
 * the edited bytes back and sets those three fields. A non-zero return, or an
 * event longer than 18 characters, closes the window with a report. Text in
 * records is Latin-1, one byte a character. */

/* NOLINTBEGIN(modernize-use-using): also a C header */

/* Field kinds. */
#define FAB_FIELD_TEXT 0
#define FAB_FIELD_DIGITS 1        /* zero-padded ASCII digits, implied decimals */
#define FAB_FIELD_SIGNED_DIGITS 2 /* a sign character, then digits */
#define FAB_FIELD_BINARY4 3       /* 32-bit native order */
#define FAB_FIELD_RETURN_CODE 4   /* 16-bit native order */

typedef struct fab_screen_field {
  const char* name; /* "COD-MENSAGEM"; "" for a gap the program never names */
  int32_t offset;   /* bytes from the start of the record (or of the entry) */
  int32_t width;
  int32_t kind; /* FAB_FIELD_... */
  int32_t decimals;
  int32_t entry_width; /* tables and page rows: one entry's width; 0 otherwise */
  int32_t entry_count;
  const struct fab_screen_field* entry_fields; /* an entry's columns, or NULL */
  int32_t entry_field_count;
} fab_screen_field;

typedef struct fab_related_window {
  const char* program; /* "INQP7200": opened by the event "WIN-INQP7200" */
  int32_t exists;      /* non-zero when the system has it */
} fab_related_window;

typedef struct fab_screen_call {
  const char* program;   /* the window's program id */
  const char* screenset; /* NOME-TELA without trailing spaces */
  char mode;             /* 'S' or 'C' */
  char* record;          /* record_size bytes, edited in place */
  int32_t record_size;
  const fab_screen_field* fields;
  int32_t field_count;
  const fab_related_window* related;
  int32_t related_count;
} fab_screen_call;

typedef struct fab_screen_answer {
  char action;    /* ACAO-TELA; ' ' for none */
  char event[19]; /* EVENTO-TELA, NUL-ended */
  int32_t close;  /* non-zero: IND-FIM "F" */
} fab_screen_answer;

typedef int32_t (*fab_screen_operation)(void* context, const fab_screen_call* call,
                                        fab_screen_answer* answer);

/* The services; texts NUL-ended, trailing spaces removed. A NULL function
 * ignores that service. */
typedef struct fab_screen_services {
  void* context;
  void (*busy)(void* context, int32_t show, const char* number);
  void (*hint)(void* context, const char* number, const char* text);
  void (*guide)(void* context, const char* action, const char* event, const char* program,
                const char* user);
  void (*alert)(void* context, const char* text);
  void (*about)(void* context, const char* version, const char* version_date, const char* program);
} fab_screen_services;

/* NOLINTEND(modernize-use-using) */

/* Installs the screen operation (NULL: none, windows close at once). */
__attribute__((visibility("default"))) void fab_set_screen(fab_screen_operation operation,
                                                           void* context);
/* Installs the services, copied (NULL: back to the frame's recorder). */
__attribute__((visibility("default"))) void fab_set_screen_services(
    const fab_screen_services* services);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include "frame/base/redaction.h"  // IWYU pragma: export
#endif

#endif  // FABRICA_FRAME_DB_HOST_API_H_
