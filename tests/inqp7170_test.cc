// INQP7170, the freight billing window, on both databases through the
// scripted screen: the whole conversation (both headers at start, the title,
// the list loaded, paged and loaded again in the other order), the title of
// every ordering, the ordering kept per user, and the two failed starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "inq/inqv7170.h"
#include "tests/receipt_note_fixture.h"
#include "tests/window_fixture.h"

namespace fab {
namespace {

using test::Lit;
using test::Pad;
using test::PageRow;
using test::TwoDigits;

constexpr const char* kWindow = "PGMS\\INQ\\INQP7170";
constexpr std::size_t kRowWidth = 74;
constexpr const char* kAscending = " ORDER BY ANRFR_DATA_VENC     ";
constexpr const char* kDescending = " ORDER BY ANRFR_DATA_VENC DESC";
constexpr const char* kTitleAscending =
    "Faturamentos do Frete da NRM ordenados pela Data de Vencimento Crescente";
constexpr const char* kTitleDescending =
    "Faturamentos do Frete da NRM ordenados pela Data de Vencimento Decrescente";

// The due date of a page row, day-month-year.
std::string DueDate(const ScreenCall& call, std::size_t row) {
  return PageRow(call, row, kRowWidth).substr(1, 8);
}

class Inqp7170Test : public test::WindowTest<test::ReceiptNoteTest> {
 protected:
  void SetUp() override {
    WindowTest<test::ReceiptNoteTest>::SetUp();
    if (IsSkipped() || HasFailure()) return;
    Exec(
        "INSERT INTO ADMANRFE VALUES ('01', 'SP01    ', '0000005300', 'CT000004512', 'T', "
        "'00310', 'CTE', '1  ', '0000004512', '20260128', '20260126', '20260128', "
        "'0000000000', '1352')");
    // Freight document CT000004512 of note 0000005300 is billed in 25
    // instalments due on January 1 to 25.
    for (int day = 1; day <= 25; ++day) {
      Exec("INSERT INTO ADMANRFR VALUES ('01', 'SP01    ', '0000005300', 'CT000004512', '202601" +
           TwoDigits(day) + "', 'R$   ', " + std::to_string(100 + day) + ", " +
           Lit("BOLETO " + TwoDigits(day), 48) + ")");
    }
    SetUpWindow(kWindow, {}, {});
    for (const char* path : {kWindow, "PGMS\\INQ\\INQV7170", "PGMS\\SYBUSY"}) UnloadModule(path);
    ClearJournal();
  }
};

// The whole conversation: both headers read at start, the title built, the
// list loaded and paged, then the order switched and the list loaded anew;
// the new order is stored at close.
TEST_P(Inqp7170Test, WholeConversation) {
  WindowParams::Values v = Context("Y", "0000005300CT000004512");
  ScriptedScreen screen =
      Play(v, {Returns(kWindow, "C", "MNT-CAB-ORDER"), Returns(kWindow, "C", "CARREGA-GRUPO"),
               Returns(kWindow, "C", "MONTA-GRUPO", {{"POS-PAGINA", "25"}}),
               Returns(kWindow, "C", "MNT-CAB-ORDER", {{"ORDENACAO", "2"}}),
               Returns(kWindow, "C", "CARREGA-GRUPO", {{"POS-PAGINA", "0"}}),
               Returns(kWindow, "C", "SOBRE"), Closes(kWindow)});
  const auto& calls = screen.calls();
  ASSERT_EQ(calls.size(), 7u);
  // At start: option and key taken over, both headers read, the default order.
  EXPECT_EQ(calls[0].fields.at("OPCAO-TELA"), "Y");
  EXPECT_EQ(calls[0].fields.at("NUM-NRM"), "0000005300");
  EXPECT_EQ(calls[0].fields.at("NUM-CONHEC"), "CT000004512");
  EXPECT_EQ(calls[0].fields.at("NOME-FORNEC"), "ACOS PAULISTA       ");
  EXPECT_EQ(calls[0].fields.at("NOME-TRANSP"), "TRANSP RODOSUL      ");
  EXPECT_EQ(calls[0].fields.at("NUM-NF-CONHEC"), "0000004512");
  EXPECT_EQ(calls[0].fields.at("ORDENACAO"), "1");
  EXPECT_EQ(calls[0].fields.at("TITULO-JANELA"), Pad("", 100));
  EXPECT_EQ(calls[1].fields.at("TITULO-JANELA"), Pad(kTitleAscending, 100));
  // Loaded ascending, paged to the end, loaded again descending.
  EXPECT_EQ(calls[2].fields.at("QTD-LINHAS"), "000000025");
  EXPECT_EQ(DueDate(calls[2], 1), "01012026");
  EXPECT_EQ(DueDate(calls[3], 22), "25012026");
  EXPECT_EQ(calls[4].fields.at("TITULO-JANELA"), Pad(kTitleDescending, 100));
  EXPECT_EQ(calls[4].fields.at("QTD-LINHAS"), "000000025");
  EXPECT_EQ(DueDate(calls[4], 22), "25012026");
  EXPECT_EQ(DueDate(calls[5], 1), "25012026");
  EXPECT_EQ(calls[6].fields.at("COD-MENSAGEM"), "00000");
  const std::vector<std::string> sent = JournaledStatements();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), test::NoteHeaderStatement("0000005300")), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(),
                       test::InstalmentListStatement("CT000004512", kAscending)),
            1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(),
                       test::InstalmentListStatement("CT000004512", kDescending)),
            1);
  EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                 {"SYBUSY", {"S", "2286"}},
                                 {"SYBUSY", {"N", "2286"}},
                                 {"SYBUSY", {"S", "2286"}},
                                 {"SYBUSY", {"N", "2286"}},
                                 {"SYBUSY", {"S", "2286"}},
                                 {"SYBUSY", {"N", "2286"}},
                                 {"SYABOUT", {"01.00", "05/09/97", "INQP7170"}},
                             }));
  EXPECT_EQ(Settings("INQP7170"), Pad("2", 80));
  EXPECT_EQ(LogLines("INQP7170", "E"), "1");
  EXPECT_FALSE(IsModuleMapped("PGMS/INQ/INQV7170"));
}

// The ordering's text and the title: a NUL ends an ordering without text, so
// the title holds only its fixed part.
TEST_P(Inqp7170Test, TitleOfEveryOrdering) {
  const std::string kNul(1, '\0');
  const struct {
    const char* ordenacao;
    std::string descricao;
    std::string titulo;
  } kCases[] = {
      {"1", "ordenados pela Data de Vencimento Crescente", kTitleAscending},
      {"2", "ordenados pela Data de Vencimento Decrescente", kTitleDescending},
      {"3", kNul, "Faturamentos do Frete da NRM "},
      {" ", kNul, "Faturamentos do Frete da NRM "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ordenacao);
    UnloadModule(kWindow);
    WindowParams::Values v = Context(" ", "0000005300CT000004512");
    ScriptedScreen screen = Play(
        v, {Returns(kWindow, "C", "MNT-CAB-ORDER", {{"ORDENACAO", c.ordenacao}}), Closes(kWindow)});
    ASSERT_EQ(screen.calls().size(), 2u);
    EXPECT_EQ(screen.calls()[1].fields.at("DESCR-ORDENACAO"), Pad(c.descricao, 45));
    EXPECT_EQ(screen.calls()[1].fields.at("TITULO-JANELA"), Pad(c.titulo, 100));
    EXPECT_EQ(screen.calls()[1].fields.at("QTD-LINHAS"), "000000000");
  }
}

// The ordering is kept per user: ascending the first time, then what the
// window was closed with, and the list follows it.
TEST_P(Inqp7170Test, OrderingIsKeptPerUser) {
  const struct {
    const char* shown;
    const char* clause;
    const char* first_due;
    const char* closed_with;
  } kRuns[] = {
      {"1", kAscending, "01012026", "2"},
      {"2", kDescending, "25012026", "1"},
      {"1", kAscending, "01012026", "1"},
  };
  for (const auto& run : kRuns) {
    SCOPED_TRACE(run.shown);
    UnloadModule(kWindow);
    ClearJournal();
    WindowParams::Values v = Context(" ", "0000005300CT000004512");
    ScriptedScreen screen = Play(v, {Returns(kWindow, "C", "CARREGA-GRUPO"),
                                     Closes(kWindow, {{"ORDENACAO", run.closed_with}})});
    ASSERT_EQ(screen.calls().size(), 2u);
    EXPECT_EQ(screen.calls()[0].fields.at("ORDENACAO"), run.shown);
    EXPECT_EQ(DueDate(screen.calls()[1], 1), run.first_due);
    const std::vector<std::string> sent = JournaledStatements();
    EXPECT_EQ(std::count(sent.begin(), sent.end(),
                         test::InstalmentListStatement("CT000004512", run.clause)),
              1);
    EXPECT_EQ(Settings("INQP7170"), Pad(run.closed_with, 80));
  }
}

// A note that does not exist, or a freight document that is not the note's,
// ends the window before it is shown, with the message in a message box; a
// key holding a quote is only a key that matches nothing.
TEST_P(Inqp7170Test, MissingNoteOrFreightDocumentEndsTheWindowUnseen) {
  const struct {
    const char* key;
    const char* code;
  } kCases[] = {
      {"0000009999CT000004512", "00370"},
      {"0000005300CT999999999", kInqv7170FreightNotFound},
      {"0000005301CT000004512", kInqv7170FreightNotFound},
      {"0000005300CT'; DROP X", kInqv7170FreightNotFound},
      {"", "00370"},
  };
  int ended = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    UnloadModule(kWindow);
    ClearShownOnScreen();
    WindowParams::Values v = Context(" ", c.key);
    ScriptedScreen screen = Play(v, {});
    EXPECT_TRUE(screen.calls().empty());
    EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                   {"SYBUSY", {"S", "2286"}},
                                   {"SYBUSY", {"N", "2286"}},
                                   {"SYALERT", {MessageText(c.code)}},
                               }));
    EXPECT_EQ(LogLines("INQP7170", "E"), std::to_string(++ended));
    EXPECT_FALSE(IsModuleMapped("PGMS/INQ/INQV7170"));
  }
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ADMANRFR"), "25");
}

FAB_INSTANTIATE_DB_TEST(Inqp7170Test);

}  // namespace
}  // namespace fab
