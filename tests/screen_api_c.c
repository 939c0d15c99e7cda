/* A host written in C drives the test window TSTJ7003 through the screen
 * interface of host_api.h: it reads the record through the field table
 * (typed page rows included), edits bytes, answers actions and events, opens
 * the nested window TSTJ7002 from a selected row and receives the about box
 * through its services. The first thing that differs is described in
 * `failure`. */
#include <stdio.h>
#include <string.h>

#include "frame/db/host_api.h"

/* State that outlives single callbacks: it is passed as the context pointer, so each call of the
   screen finds where the conversation stands. An empty failure means that no check has failed yet. */
typedef struct script {
  int step;
  char failure[256];
  char about[64];
} script;

/* Keeps the first failure, because later ones find the text already set. The result is 1 so that a
   callback can return it directly as its own non-zero result. The step was already advanced when a
   check runs, so a failure in case 0 reads "step 1: ...". */
static int fail(script* s, const char* what) {
  if (s->failure[0] == '\0') snprintf(s->failure, sizeof s->failure, "step %d: %s", s->step, what);
  return 1;
}

/* Works on the window's table and on a page's entry_fields alike; a name that is not in the table
   gives NULL. */
static const fab_screen_field* find(const fab_screen_field* fields, int32_t count,
                                    const char* name) {
  for (int32_t i = 0; i < count; ++i)
    if (strcmp(fields[i].name, name) == 0) return &fields[i];
  return NULL;
}

/* The field holds `text` padded with spaces to its width. */
static int holds(const char* bytes, const fab_screen_field* f, const char* text) {
  const size_t n = strlen(text);
  if (f == NULL || n > (size_t)f->width) return 0;
  if (memcmp(bytes + f->offset, text, n) != 0) return 0;
  /* The rest of the width must be blank, so an empty text matches only a field made entirely of
     spaces. */
  for (int32_t i = (int32_t)n; i < f->width; ++i)
    if (bytes[f->offset + i] != ' ') return 0;
  return 1;
}

/* The field must exist and the text must fit its width, since neither is tested here. No
   terminator is written: "3" in the ten bytes of CHAVE-TELA becomes "3" and nine spaces. */
static void put(char* bytes, const fab_screen_field* f, const char* text) {
  const size_t n = strlen(text);
  memset(bytes + f->offset, ' ', (size_t)f->width);
  memcpy(bytes + f->offset, text, n);
}

static void answer(fab_screen_answer* a, char action, const char* event) {
  a->action = action;
  snprintf(a->event, sizeof a->event, "%s", event);
}

static int32_t screen(void* context, const fab_screen_call* call, fab_screen_answer* a) {
  script* s = (script*)context;
  const fab_screen_field* fields = call->fields;
  const int32_t count = call->field_count;
  char* r = call->record;
  /* Each call plays one case and moves on, so the order of the cases is the order in which the
     windows must ask for a screen. */
  switch (s->step++) {
    case 0: {
      if (strcmp(call->screenset, "PGMS\\TST\\TSTJ7003") != 0 || call->mode != 'C')
        return fail(s, "not TSTJ7003 going on");
      if (strcmp(call->program, "TSTJ7003") != 0 || call->related_count != 4 ||
          strcmp(call->related[1].program, "INQP7999") != 0 || call->related[1].exists != 0 ||
          call->related[0].exists == 0)
        return fail(s, "related windows");
      const fab_screen_field* chave = find(fields, count, "CHAVE-TELA");
      if (chave == NULL || chave->kind != FAB_FIELD_TEXT || chave->width != 10)
        return fail(s, "CHAVE-TELA");
      put(r, chave, "3");
      answer(a, 'C', "CARREGA-GRUPO");
      return 0;
    }
    case 1: {
      const fab_screen_field* page = find(fields, count, "PAGINA-CONSULTA");
      if (page == NULL || page->entry_count != 22 || page->entry_width != 24 ||
          page->entry_field_count != 3)
        return fail(s, "PAGINA-CONSULTA is not 22 typed rows of 24");
      const fab_screen_field* item = find(page->entry_fields, 3, "COD-ITEM");
      const fab_screen_field* qty = find(page->entry_fields, 3, "QUANTIDADE");
      if (item == NULL || qty == NULL || qty->kind != FAB_FIELD_DIGITS || qty->decimals != 2)
        return fail(s, "row columns");
      /* Rows lie entry_width bytes apart, so with 24 bytes row 2 starts 24 bytes into the page and
         row 4 at 72. Column offsets count from the start of the row, which is why holds gets a row
         pointer instead of the record. */
      const char* row2 = r + page->offset + 1 * page->entry_width;
      const char* row4 = r + page->offset + 3 * page->entry_width;
      if (!holds(row2, item, "ITEM-2") || !holds(row2, qty, "0000200")) return fail(s, "row 2");
      /* A reset row has spaces in its text column but zeros in its digits column. */
      if (!holds(row4, item, "") || !holds(row4, qty, "0000000"))
        return fail(s, "row 4 is not reset");
      /* Picks row 2, whose ITEM-2 must then arrive as the nested window's key in the next step. */
      put(r, find(fields, count, "LINHA-SELEC"), "02");
      answer(a, 'C', "WIN-INQP7010");
      return 0;
    }
    case 2:
      if (strcmp(call->screenset, "PGMS\\TST\\TSTJ7002") != 0 || call->mode != 'S' ||
          strcmp(call->program, "TSTJ7002") != 0)
        return fail(s, "not TSTJ7002 starting");
      if (!holds(r, find(fields, count, "CHAVE-TELA"), "ITEM-2"))
        return fail(s, "the nested window's key");
      a->close = 1;
      return 0;
    case 3:
      if (!holds(r, find(fields, count, "LINHA-VISTA"), "02") ||
          !holds(r, find(fields, count, "RETORNO"), "NN"))
        return fail(s, "back in TSTJ7003");
      answer(a, 'C', "SOBRE");
      return 0;
    case 4:
      a->close = 1;
      return 0;
    default:
      return fail(s, "a screen after the last step");
  }
}

static void about(void* context, const char* version, const char* date, const char* program) {
  script* s = (script*)context;
  snprintf(s->about, sizeof s->about, "%s %s %s", version, date, program);
}

static int32_t broken(void* context, const fab_screen_call* call, fab_screen_answer* a) {
  (void)call;
  (void)a;
  /* Counting before failing lets the caller tell one call from a repeated one. */
  ++((script*)context)->step;
  return 7;
}

/* The context record of a window started by the menu host. */
static void context_record(char* c, const char* tipo_sgbd) {
  /* The record is fixed-width bytes without a terminator, and every gap between the values stays
     blank. tipo_sgbd has 15 bytes, from 50 up to JANELA at 65. */
  memset(c, ' ', 415);
  memcpy(c, "PGMS\\TST\\TSTJ7003.DLL", 21);
  memcpy(c + 40, "01SP01", 6);
  memcpy(c + 50, tipo_sgbd, strlen(tipo_sgbd));
  memcpy(c + 65, "JANELA", 6);
  c[80] = '5';
}

int fab_c_screen_conversation(int32_t env, int32_t conn, const char* tipo_sgbd, char* failure,
                              size_t size) {
  script s;
  memset(&s, 0, sizeof s);
  fab_screen_services services;
  memset(&services, 0, sizeof services);
  services.context = &s;
  services.about = about;
  char context[415];
  void* argv[3] = {context, &env, &conn};

  context_record(context, tipo_sgbd);
  fab_set_screen(screen, &s);
  fab_set_screen_services(&services);
  const int16_t rc = fab_call("PGMS\\TST\\TSTJ7003", 3, argv);
  if (rc == FAB_NOT_RESOLVED || rc == FAB_REENTERED) fail(&s, "TSTJ7003 not called");
  /* Cases 0 to 4 advance the step once each, giving 5. A failure noted inside a callback still
     wins over this message, because the first text is kept. */
  if (s.step != 5) fail(&s, "the conversation stopped early");
  if (strcmp(s.about, "02.01 01/02/03 TSTJ7003") != 0) fail(&s, "no about box");

  /* A screen that fails closes its window: the call returns. */
  if (s.failure[0] == '\0') {
    s.step = 0;
    /* Filled again so that the second call starts from the same bytes, whatever the first one left
       there. */
    context_record(context, tipo_sgbd);
    fab_set_screen(broken, &s);
    fab_call("PGMS\\TST\\TSTJ7003", 3, argv);
    if (s.step != 1) fail(&s, "a failing screen did not close the window");
  }
  /* The script and the services live on this stack frame, so both registrations must be dropped
     before returning. */
  fab_set_screen(NULL, NULL);
  fab_set_screen_services(NULL);
  snprintf(failure, size, "%s", s.failure);
  return s.failure[0] == '\0' ? 0 : 1;
}
