// The standard window services and the routines the window frame calls, on
// both databases: the call shapes and what callers rely on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frame/base/clock.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/service_connection.h"
#include "frame/db/statement_cycle.h"
#include "frame/window/screen_services.h"
#include "rem/rem63010.h"
#include "rtn/rtn50290.h"
#include "sys/window_services.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::Lit;

// Builds the pointer array from the parameter block and passes its size as the argument count, so
// a test never counts parameters by hand. The array is a named local because the module reads it
// through a raw pointer for the whole call. Results are read from the same `v` afterwards, which
// is why it is taken by non-const reference.
template <class Values>
std::int16_t CallModule(CallSite& site, Values& v) {
  auto argv = v.Argv();
  return site.Call(static_cast<std::int32_t>(argv.size()), argv.data());
}

// Sets FABRICA_TODAY for the life of the object.
class FixedToday {
 public:
  // The final 1 makes setenv overwrite a value that is already there, so the test's date wins over
  // one inherited from the shell.
  explicit FixedToday(const char* value) { setenv("FABRICA_TODAY", value, 1); }
  // Removes the variable instead of restoring an earlier value, so of two nested objects the inner
  // one's end leaves no setting for the outer.
  ~FixedToday() { unsetenv("FABRICA_TODAY"); }
  // A copy's destructor would unset the variable while the original still counts on it.
  FixedToday(const FixedToday&) = delete;
  FixedToday& operator=(const FixedToday&) = delete;
};

// --- The clock and SYTODAY ---------------------------------------------------

TEST(ClockTest, AcceptsOnlyRealDatesAndTimes) {
  // The table pairs limits with near misses. 1900 divides by 100 but not by 400, so it has no 29
  // February, while 2000 has one. Then come month 13, day 00, seven and nine digits, hour 24,
  // minute 60, punctuation, nothing at all, and year 0000.
  const struct {
    const char* text;
    bool valid;
  } kCases[] = {
      {"20261216", true},        {"20240229", true},
      {"20230229", false},       {"19000229", false},
      {"20000229", true},        {"20261301", false},
      {"20261200", false},       {"2026121", false},
      {"202612161", false},      {"20261216235959", true},
      {"20261216240000", false}, {"20261216126000", false},
      {"2026-12-16", false},     {"", false},
      {"00001216", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsValidClockSetting(c.text), c.valid) << c.text;
}

TEST(ClockTest, FixedDateAndTimeComeFromTheSetting) {
  {
    // A setting of eight digits carries no time, and the clock then reads midnight instead of the
    // machine's time.
    FixedToday today("20270102");
    const Now now = ClockNow();
    EXPECT_EQ(now.Date(), "20270102");
    EXPECT_EQ(now.Time(), "000000");
  }
  {
    FixedToday today("20270102134501");
    EXPECT_EQ(ClockNow().Time(), "134501");
  }
}

// The tests' own setting is read ahead of FABRICA_TODAY, which takes over again
// once it is lifted.
TEST(ClockTest, TestSettingComesBeforeTheEnvironment) {
  FixedToday today("20270102");
  SetClockForTesting("20261216093000");
  // The reading is kept in a local so that the test setting can be lifted before anything is
  // checked. The last ClockNow then has only the environment to go by.
  const Now fixed = ClockNow();
  SetClockForTesting("");
  EXPECT_EQ(fixed.Date(), "20261216");
  EXPECT_EQ(fixed.Time(), "093000");
  EXPECT_EQ(ClockNow().Date(), "20270102");
}

TEST(ClockTest, MalformedSettingFallsBackToTheMachineWithAReport) {
  QuietReports quiet;
  // The digits form a real date and only the dashes make it malformed. The check against 20270102
  // below shows that the setting is dropped whole, not repaired.
  FixedToday today("2027-01-02");
  const Now now = ClockNow();
  EXPECT_TRUE(IsValidClockSetting(now.Date()));
  EXPECT_NE(now.Date(), "20270102");
  bool reported = false;
  // Searches all the recent reports for the variable's name, so neither the position nor the exact
  // wording of the report matters.
  for (const std::string& line : RecentReports())
    reported = reported || line.find("FABRICA_TODAY") != std::string::npos;
  EXPECT_TRUE(reported);
}

TEST(SytodayTest, DateFirstInTheDatabaseFormThenTimeHundredthsAndOffset) {
  FixedToday today("20270315081530");
  SytodayParams::Values v;
  CallSite sytoday("PGMS\\SYTODAY.DLL");
  EXPECT_EQ(CallModule(sytoday, v), 0);
  const std::string_view out = v.data_hora.View();
  // Sixteen characters: the date 20270315, the time 081530 and hundredths 00. The setting has no
  // hundredths, so they come out as zeros. The offset's sign follows at index 16, and either sign
  // is accepted because it depends on the machine's time zone.
  EXPECT_EQ(out.substr(0, 16), "2027031508153000");
  EXPECT_TRUE(out[16] == '+' || out[16] == '-') << out;
  EXPECT_EQ(v.cod_empresa.View(), "  ") << "inputs untouched";
}

// --- Screen services -----------------------------------------------------------

TEST(ScreenServicesTest, EachServiceShowsWhatItWasGiven) {
  // The record of shown items outlives a single test, so it is emptied before the exact comparison
  // at the end.
  ClearShownOnScreen();
  CallSite sybusy("PGMS\\SYBUSY.DLL");
  Text<1> show("S");
  Text<1> hide("N");
  Digits<4> number;
  number.SetScaled(2286);
  EXPECT_EQ(sybusy(show, number), 0);
  // The number is left out of the call altogether, not passed as blank. The record must then hold
  // an empty string in its place, as the second expected entry shows.
  EXPECT_EQ(sybusy(hide), 0) << "windows that pass no number";

  SyhintParams::Values hint;
  // The field keeps its four digits when shown: 42 is recorded as 0042.
  hint.num_aviso.SetScaled(42);
  hint.texto_aviso.Set("Informe o local");
  CallSite syhint("PGMS\\SYHINT.DLL");
  CallModule(syhint, hint);

  SyguideParams::Values guide;
  guide.acao_tela.Set("H");
  guide.evento_tela.Set("CARREGA-GRUPO");
  guide.pgm_proprio.Set("INQP7030");
  guide.cod_usuario.Set("ana");
  CallSite syguide("PGMS\\SYGUIDE.DLL");
  CallModule(syguide, guide);

  SyalertParams::Values alert;
  alert.texto_mensagem.Set("Registro nao encontrado");
  CallSite syalert("PGMS\\SYALERT.DLL");
  CallModule(syalert, alert);

  SyaboutParams::Values about;
  about.versao.Set("1.02");
  about.data_versao.Set("20261216");
  about.pgm_proprio.Set("INQP7030");
  CallSite syabout("PGMS\\SYABOUT.DLL");
  CallModule(syabout, about);

  // Entries are compared in call order, with the values as the screen receives them: padding is
  // gone from the text fields, but leading zeros stay on numbers.
  const std::vector<Shown> expected = {
      {"SYBUSY", {"S", "2286"}},
      {"SYBUSY", {"N", ""}},
      {"SYHINT", {"0042", "Informe o local"}},
      {"SYGUIDE", {"H", "CARREGA-GRUPO", "INQP7030", "ana"}},
      {"SYALERT", {"Registro nao encontrado"}},
      {"SYABOUT", {"1.02", "20261216", "INQP7030"}},
  };
  EXPECT_EQ(ShownOnScreen(), expected);
  EXPECT_EQ(alert.texto_mensagem.Trimmed(), "Registro nao encontrado") << "text untouched";
}

TEST(ScreenServicesTest, AnInstalledScreenReplacesTheRecorder) {
  // Only Alert counts. The other overrides are empty because the interface needs them before the
  // class can be instantiated.
  class Counting : public ScreenServices {
   public:
    void Busy(bool, std::string_view) override {}
    void Hint(std::string_view, std::string_view) override {}
    void Guide(std::string_view, std::string_view, std::string_view, std::string_view) override {}
    void Alert(std::string_view) override { ++alerts; }
    void About(std::string_view, std::string_view, std::string_view) override {}
    int alerts = 0;
  } screen;
  ClearShownOnScreen();
  // The services are handed the address of a local, so it must be uninstalled before this test
  // returns. Otherwise a later call would go through a dangling pointer.
  SetScreenServices(&screen);
  SyalertParams::Values alert;
  CallSite syalert("PGMS\\SYALERT.DLL");
  CallModule(syalert, alert);
  SetScreenServices(nullptr);
  EXPECT_EQ(screen.alerts, 1);
  // The recorder must stay empty: an installed screen takes the call instead of sharing it.
  EXPECT_TRUE(ShownOnScreen().empty());
}

TEST(ScreenServicesTest, SybusyWithoutParametersIsRefused) {
  QuietReports quiet;
  CallSite sybusy("PGMS\\SYBUSY.DLL");
  // With no arguments there is no show flag to read, so the call must return -1 instead of
  // touching the null array.
  EXPECT_EQ(sybusy.Call(0, nullptr), -1);
}

// --- SYNOTE ----------------------------------------------------------------------

class SynoteTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A skip or fatal failure inside DbTest::SetUp returns only from that function, so it has to
    // be tested for here before the connection is used.
    if (IsSkipped() || HasFailure()) return;
    // The SYNOTE block built in Text carries no connection handles. The service finds its database
    // through this registration, which TearDown withdraws.
    SetServiceConnection(env().Get(), conn().Get());
  }
  void TearDown() override { ForgetServiceConnection(conn().Get()); }

  // Returns the field at full width, padding included, so callers can check the blanks too. The
  // area starts as "#", so a blank result proves that the service wrote it.
  std::string Text(const char* code) {
    SynoteParams::Values v;
    SetMessage(v.cod_mensagem, code);
    v.texto_mensagem.Set("#");
    EXPECT_EQ(CallModule(synote_, v), 0);
    EXPECT_EQ(v.cod_mensagem.View(), code) << "the code is not changed";
    return std::string(v.texto_mensagem.View());
  }

  CallSite synote_{"PGMS\\SYNOTE.DLL"};
};

TEST_P(SynoteTest, EveryCodeTheSystemSetsHasAText) {
  const char* kCodes[] = {"00019", "00063", "00195", "00231", "00236", "00239", "00240", "00241",
                          "00255", "00330", "00370", "00597", "00931", "01813", "01956", "02078",
                          "02088", "02089", "02122", "02124", "09001", "09002", "09003", "09010",
                          "09011", "09020", "09021", "09022", "09023", "09024"};
  for (const char* code : kCodes) {
    const std::string text = Text(code);
    // 62 is the full width of the text field. The checks after it rule out the fallback wording
    // for unknown codes, stray NUL bytes and an all-blank text, any of which would show the user
    // nothing useful.
    EXPECT_EQ(text.size(), 62u);
    EXPECT_EQ(text.find("n\xe3o cadastrada"), std::string::npos) << code;
    EXPECT_EQ(text.find('\0'), std::string::npos) << code;
    EXPECT_NE(text.find_first_not_of(' '), std::string::npos) << code;
  }
  // The accented letters are single bytes, so these 32 characters are also 32 bytes. A text
  // delivered as UTF-8 would fail here.
  EXPECT_EQ(Text("00195").substr(0, 32), "Ordem de produ\xe7\xe3o n\xe3o encontrada");
}

TEST_P(SynoteTest, UnknownCodeGetsATextNamingItsNumber) {
  // Recording is switched on and cleared just before the call and off just after it, so the
  // journal holds this lookup alone. The entries remain readable once recording stops.
  JournalStatements(true);
  ClearJournal();
  const std::string text = Text("04711");
  JournalStatements(false);
  // The fallback sentence with its five-digit code is 29 characters long, and the next check wants
  // blanks from there to the end of the field.
  EXPECT_EQ(text.substr(0, 29), "Mensagem 04711 n\xe3o cadastrada");
  EXPECT_EQ(text.find_first_not_of(' ', 29), std::string::npos);
  ASSERT_EQ(JournaledStatements().size(), 1u);
  EXPECT_EQ(JournaledStatements()[0],
            "SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = '04711'");
}

TEST_P(SynoteTest, NothingToReportIsABlankText) {
  EXPECT_EQ(Text("00000"), std::string(62, ' '));
}

TEST_P(SynoteTest, WithoutAConnectionTheCodeIsStillNamed) {
  QuietReports quiet;
  // Withdraws the registration made in SetUp. Code 00195 does have a text in the table, so getting
  // the fallback shows that no lookup took place.
  ForgetServiceConnection(conn().Get());
  EXPECT_EQ(Text("00195").substr(0, 29), "Mensagem 00195 n\xe3o cadastrada");
}

// TEST_P only defines test patterns. Without this line none of them would be run.
FAB_INSTANTIATE_DB_TEST(SynoteTest);

// --- SYTASKS ----------------------------------------------------------------------

class SytasksTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    Exec("DELETE FROM GRLATLOG");
    // Removes only the programs that the refused-path test inserts, so leftovers cannot clash with
    // its inserts. Other registrations stay, since the tests need INQP7030 to be registered.
    Exec("DELETE FROM GRLATASK WHERE ATASK_PROGRAMA IN ('EVILP001', 'TSTP0001')");
  }

  // Only fills the block; the test makes the call itself and can alter fields first. The path
  // starts as "#" and the message as 00000, so a test can tell a field the service wrote from one
  // it left alone.
  SytasksParams::Values Request(const char* funcao, const char* target) {
    SytasksParams::Values v;
    v.funcao_tarefa.Set(funcao);
    v.pgm_proprio.Set("INQP7280");
    v.pgm_destino.Set(target);
    v.caminho_destino.Set("#");
    v.cod_usuario.Set("ana");
    SetMessage(v.cod_mensagem, "00000");
    v.ambiente_odbc = env();
    v.conexao_odbc = conn();
    return v;
  }

  std::string LogCount() { return QueryOne("SELECT COUNT(*) FROM GRLATLOG"); }

  CallSite sytasks_{"PGMS\\SYTASKS.DLL"};
};

TEST_P(SytasksTest, OpeningARegisteredProgramGivesItsPathAndIsLogged) {
  FixedToday today("20261216093000");
  auto v = Request("I", "INQP7030");
  EXPECT_EQ(CallModule(sytasks_, v), 0);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.caminho_destino.Trimmed(), "PGMS\\INQ\\INQP7030.DLL");
  // The columns are joined into one string to compare the row at once: INQP7280 as the caller,
  // INQP7030 as the target, function I, date 20261216 and time 09300000, which is 093000 plus
  // hundredths.
  EXPECT_EQ(QueryOne("SELECT ATLOG_PROGRAMA || ATLOG_DESTINO || ATLOG_FUNCAO || ATLOG_DATA || "
                     "ATLOG_HORA FROM GRLATLOG WHERE ATLOG_MATRICULA = " +
                     Lit("ana", 15)),
            "INQP7280INQP7030I2026121609300000");
}

TEST_P(SytasksTest, UnknownProgramIsRefusedAndNothingIsOpened) {
  auto v = Request("I", "INQP9999");
  CallModule(sytasks_, v);
  EXPECT_EQ(v.cod_mensagem.View(), kTaskNotRegistered);
  EXPECT_EQ(v.caminho_destino.Trimmed(), "#") << "no path handed back";
  EXPECT_EQ(LogCount(), "0");
}

TEST_P(SytasksTest, RegisteredPathOutsideThePgmsTreeIsRefused) {
  QuietReports quiet;
  // The first path starts with PGMS but climbs out through "..", so checking the prefix alone
  // would let it pass. The second is absolute and never names the tree.
  const struct {
    const char* program;
    const char* path;
  } kCases[] = {{"EVILP001", "PGMS\\..\\..\\tmp\\EVIL.DLL"}, {"TSTP0001", "/tmp/evil.so"}};
  for (const auto& c : kCases) {
    Exec("INSERT INTO GRLATASK (ATASK_PROGRAMA, ATASK_CAMINHO) VALUES (" + Lit(c.program, 8) +
         ", " + Lit(c.path, 40) + ")");
    auto v = Request("I", c.program);
    CallModule(sytasks_, v);
    EXPECT_EQ(v.cod_mensagem.View(), kTaskPathRefused) << c.path;
    EXPECT_EQ(v.caminho_destino.Trimmed(), "#") << c.path;
  }
  EXPECT_EQ(LogCount(), "0");
}

TEST_P(SytasksTest, EndIsLoggedAndReadsNothingBack) {
  auto v = Request("E", "        ");
  // A nonzero code is set beforehand. Were the end call to reset the message as a successful open
  // does, 00370 would be lost.
  SetMessage(v.cod_mensagem, "00370");
  CallModule(sytasks_, v);
  EXPECT_EQ(v.cod_mensagem.View(), "00370") << "nothing read back";
  EXPECT_EQ(v.caminho_destino.Trimmed(), "#");
  // No WHERE is needed, because SetUp emptied the log and this call writes its only row.
  EXPECT_EQ(QueryOne("SELECT ATLOG_FUNCAO || ATLOG_PROGRAMA FROM GRLATLOG"), "EINQP7280");
}

TEST_P(SytasksTest, ALogThatCannotBeWrittenIsReportedAndTheWindowStillOpens) {
  QuietReports quiet;
  const std::uint64_t reports = ReportCount();
  // Makes the log table unavailable while the object lives. Opening still has to succeed, because
  // the path comes from GRLATASK and not from the log.
  test::HiddenTable hidden(database(), "GRLATLOG");
  auto v = Request("I", "INQP7030");
  CallModule(sytasks_, v);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.caminho_destino.Trimmed(), "PGMS\\INQ\\INQP7030.DLL");
  EXPECT_GT(ReportCount(), reports);
}

TEST_P(SytasksTest, UnusableConnectionIsRefusedWithItsOwnCode) {
  QuietReports quiet;
  auto v = Request("I", "INQP7030");
  // Replaces only the connection handle. The program is a registered one, so the refusal can come
  // from nothing but the connection.
  v.conexao_odbc.Set(12345);
  CallModule(sytasks_, v);
  EXPECT_EQ(v.cod_mensagem.View(), kTaskRegisterFailed);
  EXPECT_EQ(v.caminho_destino.Trimmed(), "#");
}

FAB_INSTANTIATE_DB_TEST(SytasksTest);

// --- REM63010 ---------------------------------------------------------------------

class Rem63010Test : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    Exec("DELETE FROM GRLALOCK");
    // The seven rows overlap on purpose: ana holds locks under two programs, bia holds the same
    // record as ana, and PA-1000 is locked under both of ana's programs. A release that ignores
    // one of its conditions therefore changes the counts the tests check.
    Lock("ana", "INQP7030", "CPRAOPSF", "0000000001");
    Lock("ana", "INQP7030", "CGQVSELO", "PA-1000");
    Lock("ana", "MRPPMOGN", "CPRAOPSF", "0000000002");
    Lock("ana", "MRPPMOGN", "CPRAOPSF", "0000000003");
    Lock("ana", "MRPPMOGN", "CGQVSELO", "PA-1000");
    Lock("bia", "INQP7030", "CPRAOPSF", "0000000001");
    Lock("o'hara", "MRPPMOGN", "CPRAOPSF", "0000000004");
    // Recording starts after the inserts, so the journal a test reads begins with its own release.
    JournalStatements(true);
    ClearJournal();
  }
  void TearDown() override { JournalStatements(false); }

  void Lock(const char* user, const char* program, const char* table, const char* key) {
    Exec(
        "INSERT INTO GRLALOCK (ALOCK_MATRICULA, ALOCK_PROGRAMA, ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ) "
        "VALUES (" +
        Lit(user, 15) + ", " + Lit(program, 8) + ", " + Lit(table, 8) + ", " + Lit(key, 80) + ")");
  }

  // Gives nothing back. Tests judge a release by the statements journaled and the rows left in
  // GRLALOCK.
  void Release(const char* funcao, const char* user, const char* program, const char* table,
               const char* key) {
    Rem63010Params::Values v;
    v.funcao_bloqueio.Set(funcao);
    v.cod_usuario.Set(user);
    v.pgm_proprio.Set(program);
    v.nome_tabela.Set(table);
    v.chave_registro.Set(key);
    FillDatabase(v);
    CallModule(rem63010_, v);
  }

  std::string Count(const std::string& where) {
    return QueryOne("SELECT COUNT(*) FROM GRLALOCK WHERE " + where);
  }

  CallSite rem63010_{"PGMS\\REM\\REM63010.DLL"};
};

TEST_P(Rem63010Test, FunctionOneReleasesTheUsersLocksUnderTheProgramOnly) {
  Release("1", "ana", "INQP7030", "", "");
  // An ASSERT, because the next check reads element 0 and must not run on an empty journal.
  ASSERT_EQ(JournaledStatements().size(), 1u);
  EXPECT_EQ(JournaledStatements()[0], "DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = " +
                                          Lit("ana", 15) + " AND ALOCK_PROGRAMA = 'INQP7030'");
  EXPECT_EQ(Count("ALOCK_PROGRAMA = 'INQP7030' AND ALOCK_MATRICULA = " + Lit("ana", 15)), "0");
  // Seven rows less ana's two under INQP7030 leaves five.
  EXPECT_EQ(Count("1 = 1"), "5") << "bia's lock and the other program's stay";
}

TEST_P(Rem63010Test, FunctionTwoReleasesTheLocksOnOneTable) {
  Release("2", "ana", "MRPPMOGN", "CPRAOPSF", "");
  ASSERT_EQ(JournaledStatements().size(), 1u);
  EXPECT_EQ(JournaledStatements()[0],
            "DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = " + Lit("ana", 15) +
                " AND ALOCK_PROGRAMA = 'MRPPMOGN' AND ALOCK_ARQUIVO = 'CPRAOPSF'");
  EXPECT_EQ(Count("ALOCK_MATRICULA = " + Lit("ana", 15) + " AND ALOCK_PROGRAMA = 'MRPPMOGN'"), "1")
      << "the CGQVSELO lock stays";
  EXPECT_EQ(Count("1 = 1"), "5");
}

TEST_P(Rem63010Test, AKeyNarrowsTheReleaseToOneRecord) {
  // The table alone would match two of ana's locks, 0000000002 and 0000000003. With the key only
  // one row goes, leaving six of the seven.
  Release("2", "ana", "MRPPMOGN", "CPRAOPSF", "0000000003");
  EXPECT_EQ(Count("ALOCK_CHAVE_ARQ = " + Lit("0000000003", 80)), "0");
  EXPECT_EQ(Count("1 = 1"), "6");
}

TEST_P(Rem63010Test, AQuoteInTheUserCodeStaysInsideItsValue) {
  Release("1", "o'hara", "MRPPMOGN", "", "");
  // Exactly one row may go. Had the quote ended the literal early, the statement would have failed
  // or matched other rows.
  EXPECT_EQ(Count("1 = 1"), "6");
  EXPECT_EQ(Count("ALOCK_MATRICULA = " + Lit("o'hara", 15)), "0");
}

TEST_P(Rem63010Test, RefusedCallsReleaseNothing) {
  QuietReports quiet;
  Release("2", "ana", "MRPPMOGN", "", "") /* would be every lock of the program */;
  Release("9", "ana", "INQP7030", "", "");
  Release(" ", "ana", "INQP7030", "", "");
  // An empty journal says more than unchanged rows: the calls are refused before any statement is
  // issued, not sent and found to match nothing.
  EXPECT_TRUE(JournaledStatements().empty());
  EXPECT_EQ(Count("1 = 1"), "7");
}

FAB_INSTANTIATE_DB_TEST(Rem63010Test);

// --- RTN50290 ---------------------------------------------------------------------

class Rtn50290Test : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    Exec("DELETE FROM GRLAPREF");
  }

  // Unlike the SYTASKS helper of the same name, this one also makes the call and returns the block
  // with its outcome. A blank `funcao` reads, "I" inserts and "A" updates.
  Rtn50290Params::Values Request(const char* funcao, const char* user, const char* program,
                                 const std::string& settings) {
    Rtn50290Params::Values v;
    v.funcao.Set(funcao);
    v.cod_usuario.Set(user);
    v.pgm_proprio.Set(program);
    v.area_preferencias.Set(settings);
    SetMessage(v.cod_mensagem, "00000");
    FillDatabase(v);
    CallModule(rtn50290_, v);
    return v;
  }

  CallSite rtn50290_{"PGMS\\RTN\\RTN50290.DLL"};
};

TEST_P(Rtn50290Test, ReadWithoutSettingsGivesACodeAndKeepsTheArea) {
  auto v = Request(" ", "ana", "INQP7030", "defaults");
  EXPECT_EQ(v.cod_mensagem.View(), kSettingsNotFound);
  // The caller's defaults survive a read that finds nothing, so a window can fill the area first
  // and use it whatever the answer.
  EXPECT_EQ(v.area_preferencias.Trimmed(), "defaults");
}

TEST_P(Rtn50290Test, StoredSettingsComeBackWhole) {
  const std::string settings = "S10" + std::string(76, ' ') + "X";  // 80 characters, both ends
  // Each case has its own user, so the second starts with no row and really tests an update
  // without one.
  const struct {
    const char* store_with;
    const char* user;
  } kCases[] = {{"I", "ana"}, {"A", "bia"} /* update of a user with none: stored too */};
  for (const auto& c : kCases) {
    EXPECT_EQ(Request(c.store_with, c.user, "MRPPMOGN", settings).cod_mensagem.View(), "00000");
    auto read = Request(" ", c.user, "MRPPMOGN", "");
    EXPECT_EQ(read.cod_mensagem.View(), "00000") << c.store_with;
    // Compared with View, not Trimmed, so the inner blanks and the X in the last position must all
    // come back.
    EXPECT_EQ(read.area_preferencias.View(), settings) << c.store_with;
  }
}

TEST_P(Rtn50290Test, StoringAgainReplacesOnlyThatUsersProgram) {
  Request("I", "ana", "INQP7030", "1A");
  Request("I", "ana", "INQP7170", "2B");
  Request("I", "bia", "INQP7030", "3C");
  EXPECT_EQ(Request("A", "ana", "INQP7030", "4D").cod_mensagem.View(), "00000");
  EXPECT_EQ(Request("I", "bia", "INQP7030", "5E").cod_mensagem.View(), "00000")
      << "insert over an existing row still stores";
  EXPECT_EQ(Request(" ", "ana", "INQP7030", "").area_preferencias.Trimmed(), "4D");
  EXPECT_EQ(Request(" ", "ana", "INQP7170", "").area_preferencias.Trimmed(), "2B");
  EXPECT_EQ(Request(" ", "bia", "INQP7030", "").area_preferencias.Trimmed(), "5E");
  // Five stores leave three rows, one for each pair of user and program. The repeated stores must
  // replace a row, not add another.
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLAPREF"), "3");
}

TEST_P(Rtn50290Test, DatabaseFailureIsReportedWithItsOwnCode) {
  QuietReports quiet;
  // Filled by hand because Request makes the call at once and leaves no chance to put in an
  // unusable connection.
  Rtn50290Params::Values v;
  v.funcao.Set(" ");
  v.area_preferencias.Set("keep");
  SetMessage(v.cod_mensagem, "00000");
  v.tipo_sgbd = kind();
  v.ambiente_odbc = env();
  v.conexao_odbc.Set(12345);
  CallModule(rtn50290_, v);
  EXPECT_EQ(v.cod_mensagem.View(), kSettingsFailed);
  // A failed read, like one that finds nothing, must leave the caller's area as it was.
  EXPECT_EQ(v.area_preferencias.Trimmed(), "keep");
}

FAB_INSTANTIATE_DB_TEST(Rtn50290Test);

}  // namespace
}  // namespace fab
