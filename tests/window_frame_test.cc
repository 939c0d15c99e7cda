// The window frame, driven through the test windows TSTJ7001/TSTJ7003 and
// their nested window TSTJ7002 (tests/modules/tstjanel.h) by the scripted
// screen, on both databases; and the window data records of the inquiry
// windows, read and written by name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/base/clock.h"
#include "frame/base/record.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/service_connection.h"
#include "frame/db/statement_cycle.h"
#include "frame/window/screen_operation.h"
#include "frame/window/screen_services.h"
#include "frame/window/scripted_screen.h"
#include "frame/window/window.h"
#include "frame/window/window_records.h"
#include "inq/inqp7030_tela.h"
#include "inq/inqp7110_tela.h"
#include "inq/inqp7170_tela.h"
#include "inq/inqp7180_tela.h"
#include "inq/inqp7280_tela.h"
#include "mrp/mrppmogn/mrppmogn_tela.h"
#include "tests/modules/tstjanel.h"
#include "tests/support/test_db.h"

// A record whose page rows are plain text.
#define TEXT_PAGE_TELA(X) X(pagina_consulta, "PAGINA-CONSULTA", fab::Table<fab::Text<10>, 22>)
FAB_DECLARE_RECORD(TextPageTela, TEXT_PAGE_TELA);

namespace fab {
namespace {

using test::DbTest;
using test::Lit;

constexpr const char* kParent = "PGMS\\TST\\TSTJ7001";
constexpr const char* kKeeper = "PGMS\\TST\\TSTJ7003";
constexpr const char* kChild = "PGMS\\TST\\TSTJ7002";
constexpr const char* kUser = "JANELA";

std::string Padded(std::string_view text, std::size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

class WindowFrameTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    SetServiceConnection(env().Get(), conn().Get());
    // The test windows, and the nested one also as INQP7200; INQP7999 is not
    // registered.
    const struct {
      const char* program;
      const char* path;
    } kRegister[] = {
        {"TSTJ7001", "PGMS\\TST\\TSTJ7001.DLL"}, {"TSTJ7002", "PGMS\\TST\\TSTJ7002.DLL"},
        {"TSTJ7003", "PGMS\\TST\\TSTJ7003.DLL"}, {"INQP7200", "PGMS\\TST\\TSTJ7002.DLL"},
        {"INQP7010", "PGMS\\TST\\TSTJ7002.DLL"},
    };
    for (const auto& r : kRegister) {
      Exec("DELETE FROM GRLATASK WHERE ATASK_PROGRAMA = " + Lit(r.program, 8));
      Exec("INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES (" + Lit(r.program, 8) +
           ", " + Lit(r.path, 40) + ")");
    }
    Exec("DELETE FROM GRLAPREF WHERE APREF_MATRICULA = " + Lit(kUser, 15));
    Exec("DELETE FROM GRLATLOG WHERE ATLOG_MATRICULA = " + Lit(kUser, 15));
    for (const char* path : {kParent, kKeeper, kChild, "PGMS\\SYBUSY"}) UnloadModule(path);
    ClearShownOnScreen();
    ready_ = true;
  }
  void TearDown() override {
    SetScreenOperation(nullptr);
    if (ready_) ForgetServiceConnection(conn().Get());
  }

  // Calls a window as the menu host does; `modo` is MODO-INICIO.
  WindowParams::Values Context(const char* path, const char* modo = " ",
                               const char* opcao = " ") const {
    WindowParams::Values v;
    ContextoChamada& c = v.contexto_chamada;
    ViewOf(c).Reset();
    c.pgm_chamado.Set(path);
    c.cod_empresa.Set("01");
    c.cod_unidade.Set("SP01");
    c.tipo_sgbd = kind();
    c.cod_usuario.Set(kUser);
    c.nivel_usuario.Set("5");
    c.modo_inicio.Set(modo);
    c.opcao_chamada.Set(opcao);
    v.ambiente_odbc = env();
    v.conexao_odbc = conn();
    return v;
  }

  // Runs a window on a script; the script must be played whole, no failure.
  ScriptedScreen Play(const char* path, std::vector<ScreenStep> steps,
                      WindowParams::Values* values = nullptr) {
    ScriptedScreen screen(std::move(steps));
    InstalledScreen installed(screen);
    WindowParams::Values local = Context(path);
    WindowParams::Values& v = values != nullptr ? *values : local;
    EXPECT_NE(CallWindow(path, v), kNotResolved);
    EXPECT_TRUE(screen.failures().empty()) << screen.failures().front();
    EXPECT_TRUE(screen.Finished());
    return screen;
  }

  // Calls a window module as the menu host does.
  static std::int16_t CallWindow(const char* path, WindowParams::Values& v) {
    ModuleSlot* slot = ResolveModule(path);
    if (slot == nullptr) return kNotResolved;
    auto argv = v.Argv();
    return CallModule(*slot, static_cast<std::int32_t>(argv.size()), argv.data());
  }

  std::string Log() {
    return QueryOne("SELECT COUNT(*) FROM GRLATLOG WHERE ATLOG_MATRICULA = " + Lit(kUser, 15));
  }
  std::string LogLines(const char* program, const char* function) {
    return QueryOne("SELECT COUNT(*) FROM GRLATLOG WHERE ATLOG_MATRICULA = " + Lit(kUser, 15) +
                    " AND ATLOG_PROGRAMA = " + Lit(program, 8) + " AND ATLOG_FUNCAO = '" +
                    function + "'");
  }

 private:
  bool ready_ = false;
};

// The whole conversation of a window that opens one nested window: the
// nested window starts its screenset, gets the copied context with its key,
// and hands a field back.
TEST_P(WindowFrameTest, ConversationWithOneNestedWindow) {
  ScriptedScreen screen =
      Play(kParent, {Returns(kParent, "C", "WIN-INQP7200", {{"CHAVE-TELA", "LOC-01"}}),
                     Returns(kChild, "C", "SOBRE"), Closes(kChild, {{"CHAVE-TELA", "LOC-02"}}),
                     Closes(kParent)});
  EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                       "PGMS\\TST\\TSTJ7001 C -> C WIN-INQP7200",
                                       "PGMS\\TST\\TSTJ7002 S -> C SOBRE",
                                       "PGMS\\TST\\TSTJ7002 C -> F",
                                       "PGMS\\TST\\TSTJ7001 C -> F",
                                   }));
  const auto& calls = screen.calls();
  // The nested window's context: the path at 1-40, "NS" at 94-95, option and
  // key from 216, the rest of 216-415 spaces; company to user unchanged.
  const std::string received = calls[1].fields.at("CONTEXTO-RECEBIDO");
  EXPECT_EQ(received.substr(0, 40), Padded("PGMS\\TST\\TSTJ7002.DLL", 40));
  EXPECT_EQ(received.substr(40, 41),
            "01SP01    " + Padded(std::string(kind().Trimmed()), 15) + Padded(kUser, 15) + "5");
  EXPECT_EQ(received.substr(93, 2), "NS");
  EXPECT_EQ(received.substr(215), Padded("1 LOC-01", 200));
  EXPECT_EQ(calls[1].fields.at("CHAVE-TELA"), Padded("LOC-01", 10));
  // What the nested window left in its context came back; its frame had set
  // MODO-INICIO to "N".
  EXPECT_EQ(calls[3].fields.at("CHAVE-TELA"), Padded("LOC-02", 10));
  EXPECT_EQ(calls[3].fields.at("RETORNO"), "NN");
  EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                 {"SYBUSY", {"S", "2286"}},
                                 {"SYBUSY", {"N", "2286"}},
                                 {"SYABOUT", {"01.00", "16/12/26", "TSTJ7002"}},
                             }));
  EXPECT_EQ(LogLines("TSTJ7001", "I"), "1");
  EXPECT_EQ(LogLines("TSTJ7002", "E"), "1");
  EXPECT_EQ(LogLines("TSTJ7001", "E"), "1");
}

// Events are compared on their 18 characters; unknown events and actions
// change nothing and the screen is asked again.
TEST_P(WindowFrameTest, OnlyTheExactEventNameOrListedActionActs) {
  const struct {
    const char* action;
    const char* event;
    bool opens;
  } kCases[] = {
      {"C", "WIN-INQP7200", true},  {"C", "WIN-INQP7200X", false}, {"C", "WIN-INQP720", false},
      {"C", "win-inqp7200", false}, {"C", " WIN-INQP7200", false}, {"C", "CARREGA-GRUPO", false},
      {"X", "WIN-INQP7200", false}, {"P", "WIN-INQP7200", false},  {" ", "", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.action) + "/" + c.event);
    UnloadModule(kParent);
    std::vector<ScreenStep> steps = {Returns(kParent, c.action, c.event)};
    if (c.opens) steps.push_back(Closes(kChild));
    steps.push_back(Closes(kParent));
    ScriptedScreen screen = Play(kParent, steps);
    const auto& calls = screen.calls();
    ASSERT_EQ(calls.size(), c.opens ? 3u : 2u);
    EXPECT_EQ(calls[0].screenset, "PGMS\\TST\\TSTJ7001");
    if (c.opens) {
      EXPECT_EQ(calls[1].screenset, "PGMS\\TST\\TSTJ7002");
      continue;
    }
    auto before = calls[0].fields;
    auto after = calls[1].fields;
    before.erase("ACAO-TELA");
    before.erase("EVENTO-TELA");
    after.erase("ACAO-TELA");
    after.erase("EVENTO-TELA");
    EXPECT_EQ(after, before);
    EXPECT_EQ(calls[1].mode, calls[0].mode);
  }
}

// Started nested ("S"), a window sets MODO-INICIO of its caller's record to
// "N" and starts its screenset; each nested call gets a fresh copy of the
// context and starts nested again. Windows that unload their nested windows
// give them fresh program storage on every call.
TEST_P(WindowFrameTest, NestedWindowsStartNestedEveryTimeAndAreUnloadedWhereTheWindowDoes) {
  const struct {
    const char* window;
    const char* second_count;
    bool child_stays_loaded;
  } kCases[] = {
      {kParent, "0001", false},
      {kKeeper, "0002", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.window);
    UnloadModule(kChild);
    WindowParams::Values v = Context(c.window, "S");
    ScriptedScreen screen =
        Play(c.window,
             {Returns(c.window, "C", "WIN-INQP7200"), Closes(kChild),
              Returns(c.window, "C", "WIN-INQP7200"), Closes(kChild), Closes(c.window)},
             &v);
    EXPECT_EQ(v.contexto_chamada.modo_inicio.View(), "N");
    EXPECT_EQ(v.contexto_chamada.ind_chamada.View(), " ");
    const auto& calls = screen.calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].mode, "S");
    EXPECT_EQ(calls[1].mode, "S");
    EXPECT_EQ(calls[2].mode, "C");
    EXPECT_EQ(calls[3].mode, "S");
    EXPECT_EQ(calls[1].fields.at("CHAMADAS"), "0001");
    EXPECT_EQ(calls[3].fields.at("CHAMADAS"), c.second_count);
    EXPECT_EQ(IsModuleMapped("PGMS/TST/TSTJ7002"), c.child_stays_loaded);
  }
}

// A failed opening step: the message goes to a message box, the screen is
// never asked, and the task still ends and the user's locks are released.
TEST_P(WindowFrameTest, FailedOpeningEndsTheTaskAndReleasesTheLocks) {
  for (const char* program : {"TSTJ7001", "OUTRO   "}) {
    Exec("DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = " + Lit(kUser, 15) +
         " AND ALOCK_PROGRAMA = " + Lit(program, 8));
    Exec(
        "INSERT INTO GRLALOCK (ALOCK_MATRICULA, ALOCK_PROGRAMA, ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, "
        "ALOCK_MODO, ALOCK_DATA, ALOCK_HORA) VALUES (" +
        Lit(kUser, 15) + ", " + Lit(program, 8) + ", 'CPRAOPSF', " + Lit("0000000001", 80) +
        ", 'M', '20261216', '120000')");
  }
  WindowParams::Values v = Context(kParent, " ", "F");
  fab::SetClockForTesting("20261216134501");
  JournalStatements(true);
  ClearJournal();
  ScriptedScreen screen = Play(kParent, {}, &v);
  JournalStatements(false);
  fab::SetClockForTesting("");
  EXPECT_TRUE(screen.calls().empty());
  std::string text = QueryOne("SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = '00370'");
  text.erase(text.find_last_not_of(' ') + 1);
  EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{{"SYALERT", {text}}}));
  EXPECT_EQ(LogLines("TSTJ7001", "E"), "1");
  EXPECT_EQ(Log(), "1");
  const std::string locks =
      "SELECT COUNT(*) FROM GRLALOCK WHERE ALOCK_MATRICULA = " + Lit(kUser, 15) +
      " AND ALOCK_PROGRAMA = ";
  EXPECT_EQ(QueryOne(locks + Lit("TSTJ7001", 8)), "0");
  EXPECT_EQ(QueryOne(locks + Lit("OUTRO", 8)), "1");
  // The message text, the end of the task, the release of the locks; the
  // settings were never read, so they are not written either.
  const std::vector<std::string> sent = JournaledStatements();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0], "SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = '00370'");
  EXPECT_EQ(sent[1],
            "INSERT INTO GRLATLOG (ATLOG_MATRICULA,ATLOG_PROGRAMA,ATLOG_DESTINO,ATLOG_FUNCAO,"
            "ATLOG_DATA,ATLOG_HORA) VALUES ('JANELA         ','TSTJ7001','        ','E',"
            "'20261216','13450100')");
  EXPECT_EQ(sent[2],
            "DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = 'JANELA         ' AND "
            "ALOCK_PROGRAMA = 'TSTJ7001'");
}

// SYTASKS refusing a window: nothing opens and its code is cleared, so no
// message is shown.
TEST_P(WindowFrameTest, RefusedWindowOpensNothingAndClearsTheCode) {
  ScriptedScreen screen = Play(kParent, {Returns(kParent, "C", "WIN-INQP7999"), Closes(kParent)});
  EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                       "PGMS\\TST\\TSTJ7001 C -> C WIN-INQP7999",
                                       "PGMS\\TST\\TSTJ7001 C -> F",
                                   }));
  EXPECT_EQ(screen.calls()[1].fields.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(screen.calls()[1].fields.at("TEXTO-MENSAGEM"), std::string(62, ' '));
  EXPECT_EQ(LogLines("TSTJ7001", "I"), "0");
}

// Saved settings: defaults and an insert the first time, the stored values
// and an update afterwards.
TEST_P(WindowFrameTest, SettingsAreReadAtStartAndStoredAtClose) {
  const struct {
    const char* shown_ordem;
    const char* shown_filtro;
    const char* new_ordem;
    const char* new_filtro;
  } kRuns[] = {
      {"1", "T", "5", "A"},
      {"5", "A", "2", "V"},
      {"2", "V", "2", "V"},
  };
  for (const auto& run : kRuns) {
    SCOPED_TRACE(run.shown_ordem);
    ScriptedScreen screen =
        Play(kParent, {Closes(kParent, {{"ORDEM", run.new_ordem}, {"FILTRO", run.new_filtro}})});
    EXPECT_EQ(screen.calls()[0].fields.at("ORDEM"), run.shown_ordem);
    EXPECT_EQ(screen.calls()[0].fields.at("FILTRO"), run.shown_filtro);
    EXPECT_EQ(screen.calls()[0].fields.at("COD-MENSAGEM"), "00000");
    EXPECT_EQ(QueryOne("SELECT APREF_PREFERENCIAS FROM GRLAPREF WHERE APREF_MATRICULA = " +
                       Lit(kUser, 15) + " AND APREF_PROGRAMA = 'TSTJ7001'"),
              Padded(std::string(run.new_ordem) + run.new_filtro, 80));
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLAPREF WHERE APREF_MATRICULA = " + Lit(kUser, 15)),
              "1");
  }
}

// The about box and the wait indicator re-arm the control block: a window
// started nested goes on with "C" afterwards. Actions a window does not list
// leave it alone.
TEST_P(WindowFrameTest, AboutBoxAndWaitIndicatorReArm) {
  const struct {
    const char* window;
    const char* action;
    const char* event;
    const char* next_mode;
    std::vector<Shown> shown;
  } kCases[] = {
      {kParent, "C", "SOBRE", "C", {{"SYABOUT", {"01.00", "16/12/26", "TSTJ7001"}}}},
      {kKeeper, "C", "SOBRE", "C", {{"SYABOUT", {"02.01", "01/02/03", "TSTJ7003"}}}},
      {kParent, "T", "", "C", {{"SYBUSY", {"S", "2286"}}}},
      {kParent, "D", "", "C", {{"SYBUSY", {"N", "2286"}}}},
      {kKeeper, "T", "", "S", {}},
      {kParent, "C", "NADA", "S", {}},
      {kParent, "R", "", "S", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.action + c.event);
    UnloadModule(c.window);
    ClearShownOnScreen();
    WindowParams::Values v = Context(c.window, "S");
    ScriptedScreen screen =
        Play(c.window, {Returns(c.window, c.action, c.event), Closes(c.window)}, &v);
    ASSERT_EQ(screen.calls().size(), 2u);
    EXPECT_EQ(screen.calls()[0].mode, "S");
    EXPECT_EQ(screen.calls()[1].mode, c.next_mode);
    // TSTJ7001 shows and hides the wait indicator while it reads its settings.
    std::vector<Shown> expected;
    if (c.window == kParent) expected = {{"SYBUSY", {"S", "2286"}}, {"SYBUSY", {"N", "2286"}}};
    expected.insert(expected.end(), c.shown.begin(), c.shown.end());
    EXPECT_EQ(ShownOnScreen(), expected);
  }
}

// "R", "P" and "B" go to the window's own steps, in windows that list them.
TEST_P(WindowFrameTest, WindowActionsGoToTheWindowsSteps) {
  const struct {
    const char* window;
    const char* action;
    const char* chave;
  } kCases[] = {
      {kParent, "R", "ACAO R"},
      {kParent, "P", ""},
      {kParent, "B", ""},
      {kKeeper, "R", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.window) + " " + c.action);
    UnloadModule(c.window);
    ScriptedScreen screen = Play(c.window, {Returns(c.window, c.action, ""), Closes(c.window)});
    ASSERT_EQ(screen.calls().size(), 2u);
    EXPECT_EQ(screen.calls()[1].fields.at("CHAVE-TELA"), Padded(c.chave, 10));
  }
}

// After an event that leaves a message, SYNOTE fetches its text; the code
// stays. H, A and E go to their services.
TEST_P(WindowFrameTest, StandardActionsAndMessagesAfterAnEvent) {
  const std::string text =
      QueryOne("SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = '00236'");
  ScriptedScreen screen =
      Play(kKeeper, {Returns(kKeeper, "C", "MENSAGEM"),
                     Returns(kKeeper, "H", "", {{"NUM-AVISO", "17"}, {"TEXTO-AVISO", "Dica"}}),
                     Returns(kKeeper, "A", "CAMPO-X"), Closes(kKeeper)});
  const auto& calls = screen.calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].fields.at("COD-MENSAGEM"), "00236");
  EXPECT_EQ(calls[1].fields.at("TEXTO-MENSAGEM"), Padded(text, 62));
  EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                 {"SYHINT", {"0017", "Dica"}},
                                 {"SYGUIDE", {"A", "CAMPO-X", "TSTJ7003", kUser}},
                             }));
}

// The scripted screen never hangs: a step for another screenset fails and
// closes the window, and without steps every window is closed.
TEST_P(WindowFrameTest, ScriptedScreenClosesOnSurprises) {
  QuietReports quiet;
  {
    ScriptedScreen screen({Returns(kChild, "C", "SOBRE")});
    InstalledScreen installed(screen);
    WindowParams::Values v = Context(kKeeper);
    CallWindow(kKeeper, v);
    EXPECT_EQ(screen.Conversation(),
              (std::vector<std::string>{"PGMS\\TST\\TSTJ7003 C -> F (expected PGMS\\TST\\TSTJ7002, "
                                        "shown PGMS\\TST\\TSTJ7003)"}));
    EXPECT_EQ(screen.failures().size(), 1u);
  }
  {
    ScriptedScreen screen({Returns(kKeeper, "C", "WIN-INQP7200")});
    InstalledScreen installed(screen);
    WindowParams::Values v = Context(kKeeper);
    CallWindow(kKeeper, v);
    EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                         "PGMS\\TST\\TSTJ7003 C -> C WIN-INQP7200",
                                         "PGMS\\TST\\TSTJ7002 S -> F (no step left)",
                                         "PGMS\\TST\\TSTJ7003 C -> F (no step left)",
                                     }));
    EXPECT_TRUE(screen.failures().empty());
  }
  {
    // No screen at all: the window closes with a report.
    const std::uint64_t reports = ReportCount();
    WindowParams::Values v = Context(kKeeper);
    CallWindow(kKeeper, v);
    EXPECT_GT(ReportCount(), reports);
    EXPECT_EQ(LogLines("TSTJ7003", "E"), "3");
  }
}

// The person closing the window (IND-FIM "F") runs the closing sequence and
// nothing else, whatever the screen left in ACAO-TELA and EVENTO-TELA: the
// statements sent are those of a plain close.
TEST_P(WindowFrameTest, ClosingRunsOnlyTheClosingSequenceWhateverTheActionSays) {
  fab::SetClockForTesting("20261216134501");
  auto statements_after_close = [&](const char* action, const char* event) {
    UnloadModule(kParent);
    ClearShownOnScreen();
    Exec("DELETE FROM GRLAPREF WHERE APREF_MATRICULA = " + Lit(kUser, 15));
    ScriptedScreen screen(
        {Closes(kParent, {{"ACAO-TELA", action}, {"EVENTO-TELA", event}, {"CHAVE-TELA", "2"}})});
    InstalledScreen installed(screen);
    WindowParams::Values v = Context(kParent);
    JournalStatements(true);
    ClearJournal();
    CallWindow(kParent, v);
    JournalStatements(false);
    EXPECT_EQ(screen.Conversation(), std::vector<std::string>{"PGMS\\TST\\TSTJ7001 C -> F"});
    EXPECT_EQ(ShownOnScreen(),
              (std::vector<Shown>{{"SYBUSY", {"S", "2286"}}, {"SYBUSY", {"N", "2286"}}}));
    return JournaledStatements();
  };
  const std::vector<std::string> plain = statements_after_close("", "");
  ASSERT_FALSE(plain.empty());
  const struct {
    const char* action;
    const char* event;
  } kStale[] = {
      {"C", "WIN-INQP7200"},
      {"C", "MENSAGEM"},
      {"C", "SOBRE"},
      {"C", "DEVOLVE"},
      {"R", ""},
      {"T", ""},
      {"E", ""},
      {"H", ""},
  };
  for (const auto& c : kStale) {
    SCOPED_TRACE(std::string(c.action) + " " + c.event);
    EXPECT_EQ(statements_after_close(c.action, c.event), plain);
  }
  fab::SetClockForTesting("");
  EXPECT_EQ(LogLines("TSTJ7001", "I"), "0");
}

// A window entered again while it runs (itself, or through the window it
// opened) is refused by the loader: it never starts, the caller gets 09040
// and goes on with its own record untouched, and nothing is unloaded.
TEST_P(WindowFrameTest, WindowEnteredAgainWhileRunningIsRefused) {
  QuietReports quiet;
  const std::string text =
      QueryOne("SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = '09040'");
  {
    SCOPED_TRACE("TSTJ7001 opens itself");
    const std::uint64_t reports = ReportCount();
    ScriptedScreen screen = Play(
        kParent, {Returns(kParent, "C", "WIN-TSTJ7001", {{"CHAVE-TELA", "MINHA"}, {"ORDEM", "4"}}),
                  Closes(kParent)});
    EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                         "PGMS\\TST\\TSTJ7001 C -> C WIN-TSTJ7001",
                                         "PGMS\\TST\\TSTJ7001 C -> F",
                                     }));
    const auto& after = screen.calls()[1].fields;
    EXPECT_EQ(after.at("COD-MENSAGEM"), "09040");
    EXPECT_EQ(after.at("TEXTO-MENSAGEM"), Padded(text, 62));
    EXPECT_EQ(after.at("CHAVE-TELA"), Padded("MINHA", 10));
    EXPECT_EQ(after.at("ORDEM"), "4");
    EXPECT_EQ(after.at("RETORNO"), "  ");
    EXPECT_GT(ReportCount(), reports);
    EXPECT_NE(RecentReports().back().find("PGMS/TST/TSTJ7001 entered again"), std::string::npos)
        << RecentReports().back();
    EXPECT_TRUE(IsModuleMapped("PGMS/TST/TSTJ7001"));
  }
  {
    SCOPED_TRACE("TSTJ7001 opens TSTJ7002, which opens TSTJ7001");
    UnloadModule(kParent);
    ScriptedScreen screen =
        Play(kParent, {Returns(kParent, "C", "WIN-INQP7200", {{"CHAVE-TELA", "LOC-01"}}),
                       Returns(kChild, "C", "WIN-TSTJ7001"), Closes(kChild), Closes(kParent)});
    EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                         "PGMS\\TST\\TSTJ7001 C -> C WIN-INQP7200",
                                         "PGMS\\TST\\TSTJ7002 S -> C WIN-TSTJ7001",
                                         "PGMS\\TST\\TSTJ7002 C -> F",
                                         "PGMS\\TST\\TSTJ7001 C -> F",
                                     }));
    const auto& calls = screen.calls();
    EXPECT_EQ(calls[2].fields.at("COD-MENSAGEM"), "09040");
    // The outer window's record is as its own events left it.
    auto before = calls[0].fields;
    auto after = calls[3].fields;
    for (const char* changed : {"ACAO-TELA", "EVENTO-TELA", "CHAVE-TELA", "RETORNO"}) {
      before.erase(changed);
      after.erase(changed);
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(calls[3].fields.at("CHAVE-TELA"), Padded("LOC-01", 10));
    EXPECT_EQ(calls[3].fields.at("RETORNO"), "NN");
    EXPECT_EQ(LogLines("TSTJ7002", "I"), "1");
  }
}

// A window unloaded while one of its calls is running (by the window it
// opened) keeps its storage until that call returns; then it is unloaded.
TEST_P(WindowFrameTest, UnloadingARunningWindowWaitsForItsCallToReturn) {
  QuietReports quiet;
  const std::uint64_t loads = ModuleLoadCount();
  ScriptedScreen screen =
      Play(kKeeper, {Returns(kKeeper, "C", "WIN-INQP7200", {{"CHAVE-TELA", "LOC-07"}}),
                     Returns(kChild, "C", "DESCARREGA"), Closes(kChild),
                     Returns(kKeeper, "C", "SOBRE"), Closes(kKeeper)});
  EXPECT_EQ(screen.calls().size(), 5u);
  EXPECT_EQ(screen.calls()[3].fields.at("CHAVE-TELA"), Padded("LOC-07", 10));
  EXPECT_EQ(screen.calls()[4].fields.at("CHAVE-TELA"), Padded("LOC-07", 10));
  bool reported = false;
  for (const std::string& line : RecentReports()) {
    reported =
        reported || line.find("PGMS/TST/TSTJ7003 is unloaded when its running call returns") !=
                        std::string::npos;
  }
  EXPECT_TRUE(reported);
  EXPECT_FALSE(IsModuleMapped("PGMS/TST/TSTJ7003"));
  // Called again, it starts from fresh storage.
  ScriptedScreen again = Play(kKeeper, {Closes(kKeeper)});
  EXPECT_EQ(again.calls()[0].fields.at("CHAVE-TELA"), Padded("", 10));
  EXPECT_GT(ModuleLoadCount(), loads);
}

// LINHA-SELEC is read by the frame once per event and checked against the
// rows the page shows: a window whose key comes from the selected row opens
// only with such a row, and gets its number; otherwise 09041 and nothing is
// asked of SYTASKS.
TEST_P(WindowFrameTest, RelatedWindowFromTheSelectedRowNeedsARowOnThePage) {
  const struct {
    const char* loaded;
    const char* selected;
    const char* key;  // empty: refused
  } kCases[] = {
      {"3", "01", "ITEM-1"},   {"3", "03", "ITEM-3"}, {"3", "00", ""}, {"3", "04", ""},
      {"30", "22", "ITEM-22"}, {"30", "23", ""},      {"0", "01", ""}, {"3", "99", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.loaded) + " rows, row " + c.selected);
    UnloadModule(kKeeper);
    Exec("DELETE FROM GRLATLOG WHERE ATLOG_MATRICULA = " + Lit(kUser, 15));
    const bool opens = c.key[0] != '\0';
    std::vector<ScreenStep> steps = {
        Returns(kKeeper, "C", "CARREGA-GRUPO", {{"CHAVE-TELA", c.loaded}}),
        Returns(kKeeper, "C", "WIN-INQP7010", {{"LINHA-SELEC", c.selected}})};
    if (opens) steps.push_back(Closes(kChild));
    steps.push_back(Closes(kKeeper));
    ScriptedScreen screen = Play(kKeeper, steps);
    const auto& calls = screen.calls();
    const auto& last = calls.back().fields;
    if (opens) {
      ASSERT_EQ(calls.size(), 4u);
      EXPECT_EQ(calls[2].fields.at("CHAVE-TELA"), Padded(c.key, 10));
      EXPECT_EQ(last.at("LINHA-VISTA"), c.selected);
      EXPECT_EQ(last.at("COD-MENSAGEM"), "00000");
      EXPECT_EQ(LogLines("TSTJ7003", "I"), "1");
    } else {
      ASSERT_EQ(calls.size(), 3u);
      EXPECT_EQ(last.at("COD-MENSAGEM"), "09041");
      EXPECT_EQ(last.at("LINHA-VISTA"), "00");
      EXPECT_EQ(LogLines("TSTJ7003", "I"), "0");
    }
  }
}

// A step may cancel an opening after SYTASKS agreed: nothing is called.
TEST_P(WindowFrameTest, PreparedOpeningCanBeCancelled) {
  ScriptedScreen screen =
      Play(kKeeper,
           {Returns(kKeeper, "C", "WIN-INQP7200", {{"CHAVE-TELA", "CANCELA"}}), Closes(kKeeper)});
  EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                       "PGMS\\TST\\TSTJ7003 C -> C WIN-INQP7200",
                                       "PGMS\\TST\\TSTJ7003 C -> F",
                                   }));
  EXPECT_EQ(screen.calls()[1].fields.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(screen.calls()[1].fields.at("RETORNO"), "  ");
}

// Handing back: the key area of CONTEXTO-DESTINO (the received record as
// copied at start) goes over the caller's record, with the selected row's
// item in it; a window started by the menu host does it too. Without a
// selected row nothing is handed back.
TEST_P(WindowFrameTest, HandBackWritesTheKeyAreaOfTheCallersRecord) {
  const struct {
    const char* selected;
    const char* key;  // empty: refused
  } kCases[] = {{"02", "ITEM-2"}, {"05", ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.selected);
    UnloadModule(kKeeper);
    WindowParams::Values v = Context(kKeeper, " ", "7");
    v.contexto_chamada.chave_chamada.Set("ANTES");
    ScriptedScreen screen =
        Play(kKeeper,
             {Returns(kKeeper, "C", "CARREGA-GRUPO", {{"CHAVE-TELA", "4"}}),
              Returns(kKeeper, "C", "DEVOLVE", {{"LINHA-SELEC", c.selected}}), Closes(kKeeper)},
             &v);
    if (c.key[0] != '\0') {
      EXPECT_EQ(v.contexto_chamada.opcao_chamada.View(), "7");
      EXPECT_EQ(v.contexto_chamada.chave_chamada.View(),
                Padded(std::string("A") + Padded(c.key, 16), 199));
      EXPECT_EQ(screen.calls()[2].fields.at("COD-MENSAGEM"), "00000");
    } else {
      EXPECT_EQ(v.contexto_chamada.chave_chamada.View(), Padded("ANTES", 199));
      EXPECT_EQ(screen.calls()[2].fields.at("COD-MENSAGEM"), "09041");
    }
  }
}

// The start resets typed page rows column by column (digits to zeros); a
// screen sees which window it shows and which of its related windows exist.
TEST_P(WindowFrameTest, StartResetsTypedRowsAndTheScreenSeesTheRunningWindow) {
  class Observing : public ScriptedScreen {
   public:
    using ScriptedScreen::ScriptedScreen;
    void Run(ControleTela& control, const RecordView& record, AreaTelaAux& aux) override {
      const Window* window = RunningWindow();
      std::string seen = window != nullptr ? window->definition().program : "none";
      if (window != nullptr)
        for (const RelatedWindow& related : window->definition().related)
          seen.append(" ").append(related.program).append(related.exists ? "+" : "-");
      seen_.push_back(seen);
      ScriptedScreen::Run(control, record, aux);
    }
    std::vector<std::string> seen_;
  };
  Observing screen({Returns(kKeeper, "C", "WIN-INQP7200"), Closes(kChild), Closes(kKeeper)});
  {
    InstalledScreen installed(screen);
    WindowParams::Values v = Context(kKeeper);
    CallWindow(kKeeper, v);
  }
  EXPECT_EQ(screen.seen_, (std::vector<std::string>{
                              "TSTJ7003 INQP7200+ INQP7999- INQP7010+ TSTJ7001+",
                              "TSTJ7002 TSTJ7001+",
                              "TSTJ7003 INQP7200+ INQP7999- INQP7010+ TSTJ7001+",
                          }));
  EXPECT_EQ(RunningWindow(), nullptr);
  std::string row = Padded("", 16) + "0000000" + " ";
  std::string page;
  for (int i = 0; i < 22; ++i) page += row;
  EXPECT_EQ(screen.calls()[0].fields.at("PAGINA-CONSULTA"), page);
  EXPECT_EQ(screen.calls()[0].fields.at("LINHA-SELEC"), "00");
}

FAB_INSTANTIATE_DB_TEST(WindowFrameTest);

// --- Window data records -------------------------------------------------------

template <class Record>
std::string Bytes(const Record& record, std::size_t position, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(&record) + position - 1, width);
}

// A field set by name lands at its published position, by its kind.
TEST(WindowRecordTest, FieldsSetByNameLandAtTheirPositions) {
  Inqp7280Tela inqp7280;
  Inqp7170Tela inqp7170;
  Inqp7030Tela inqp7030;
  Inqp7180Tela inqp7180;
  Inqp7110Tela inqp7110;
  ContextoChamada contexto;
  const struct {
    RecordView record;
    const char* field;
    const char* value;
    std::size_t position;
    const char* stored;
  } kCases[] = {
      {ViewOf(inqp7280), "LINHA-NRM", "5", 437, "005"},
      {ViewOf(inqp7280), "EVENTO-TELA", "MONTA-GRUPO", 134, "MONTA-GRUPO       "},
      {ViewOf(inqp7170), "NUM-CONHEC", "123", 437, "123        "},
      {ViewOf(inqp7170), "ORDENACAO", "2", 132, "2"},
      {ViewOf(inqp7030), "LOCALIZACAO", "A-01", 379, "A-01      "},
      {ViewOf(inqp7030), "COD-MENSAGEM", "597", 168, "00597"},
      {ViewOf(inqp7180), "CAB-NRM-10", "X", 479, "X              "},
      {ViewOf(inqp7180), "LINHA-SELEC", "22", 391, "22"},
      {ViewOf(inqp7110), "NUM-RC", "42", 250, "0000000042"},
      {ViewOf(inqp7110), "QTD-OPCOES", "14", 500, "14"},
      {ViewOf(contexto), "MODO-INICIO", "S", 95, "S"},
      {ViewOf(contexto), "CHAVE-CHAMADA", "K", 217, "K"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.field);
    c.record.Reset();
    ASSERT_TRUE(c.record.Set(c.field, c.value));
    EXPECT_EQ(std::string(c.record.bytes + c.position - 1, std::strlen(c.stored)), c.stored);
    EXPECT_EQ(c.record.Get(c.field).substr(0, std::strlen(c.stored)), c.stored);
  }
  EXPECT_EQ(sizeof(Inqp7280Tela), 3475u);
  EXPECT_EQ(sizeof(Inqp7170Tela), 2151u);
  EXPECT_EQ(sizeof(Inqp7030Tela), 3112u);
  EXPECT_EQ(sizeof(Inqp7180Tela), 5707u);
  EXPECT_EQ(sizeof(Inqp7110Tela), 6045u);
  EXPECT_EQ(sizeof(ContextoChamada), 415u);
  EXPECT_EQ(sizeof(ControleTela), 400u);
}

// Reset puts digits to zeros (gaps included) and text to spaces; a value
// that does not fit its field is refused and changes nothing.
TEST(WindowRecordTest, ResetAndRefusedValues) {
  QuietReports quiet;
  Inqp7030Tela record;
  const RecordView view = ViewOf(record);
  view.Reset();
  EXPECT_EQ(Bytes(record, 1, 2), "00");
  EXPECT_EQ(Bytes(record, 163, 5), "00000");
  EXPECT_EQ(Bytes(record, 168, 5), "00000");
  EXPECT_EQ(Bytes(record, 131, 10), std::string(10, ' '));
  EXPECT_EQ(Bytes(record, 350, 27), std::string(27, '0'));
  const std::string before(view.bytes, view.size);
  const struct {
    const char* field;
    const char* value;
  } kRefused[] = {
      {"NAO-EXISTE", "1"},
      {"", "1"},
      {"POS-PAGINA", "1234567890"},
      {"POS-PAGINA", "1A"},
      {"LOCALIZACAO", "12345678901"},
  };
  for (const auto& r : kRefused) {
    EXPECT_FALSE(view.Set(r.field, r.value)) << r.field;
    EXPECT_EQ(std::string(view.bytes, view.size), before) << r.field;
  }
  Inqp7030Tela fresh;
  EXPECT_EQ(Bytes(fresh, 1, 2), "  ") << "program storage starts as spaces";
  MrppmognTela mrp;
  EXPECT_EQ(ViewOf(mrp).Get("ITEM-SELEC").size(), 16u);
}

// A table of typed rows: reset column by column, each row read and written
// as a record of its own; no entry past the table.
TEST(WindowRecordTest, TypedRowsAreRecordsOfTheirOwn) {
  QuietReports quiet;
  TstjanelTela record;
  const RecordView view = ViewOf(record);
  view.Reset();
  const RecordView third = view.Entry("PAGINA-CONSULTA", 2);
  ASSERT_NE(third.bytes, nullptr);
  EXPECT_EQ(third.size, sizeof(TstjanelLinha));
  EXPECT_EQ(third.Get("QUANTIDADE"), "0000000");
  ASSERT_TRUE(third.Set("COD-ITEM", "A-3"));
  ASSERT_TRUE(third.Set("QUANTIDADE", "1250"));
  EXPECT_EQ(record.pagina_consulta[2].cod_item.Trimmed(), "A-3");
  EXPECT_EQ(record.pagina_consulta[2].quantidade.Scaled(), 1250u);
  EXPECT_EQ(record.pagina_consulta[1].quantidade.View(), "0000000");
  const RecordField* page = view.Find("PAGINA-CONSULTA");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->entry_count, 22u);
  EXPECT_EQ(page->entry_width, 24u);
  EXPECT_EQ(page->width, 22u * 24u);
  EXPECT_EQ(view.Entry("PAGINA-CONSULTA", 22).bytes, nullptr);
  EXPECT_EQ(view.Entry("ORDEM", 0).bytes, nullptr);
  EXPECT_EQ(view.Entry("NADA", 0).bytes, nullptr);
  // A page of plain text rows has entries but no columns.
  TextPageTela text_record;
  const RecordField* text_page = ViewOf(text_record).Find("PAGINA-CONSULTA");
  EXPECT_EQ(text_page->entry_count, 22u);
  EXPECT_EQ(text_page->entry_fields, nullptr);
  EXPECT_EQ(ViewOf(text_record).Entry("PAGINA-CONSULTA", 0).bytes, nullptr);
  // The stock-lot window's page is one of typed rows.
  Inqp7030Tela inqp7030;
  const RecordView lot = ViewOf(inqp7030).Entry("PAGINA-CONSULTA", 21);
  ASSERT_NE(lot.bytes, nullptr);
  EXPECT_EQ(lot.size, 122u);
  EXPECT_NE(lot.Find("COD-ITEM"), nullptr);
}

}  // namespace
}  // namespace fab
