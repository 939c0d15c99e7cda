// INQP7280, the receipt-note transfers window, on both databases through the
// scripted screen: the whole conversation (the note's header at start, the
// list loaded and paged, both related windows opened with the selected
// transfer and returned from), one line or all, related windows the register
// does not list, and a note that does not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "tests/receipt_note_fixture.h"
#include "tests/window_fixture.h"

namespace fab {
namespace {

using test::Lit;
using test::Pad;
using test::PageRow;

constexpr const char* kWindow = "PGMS\\INQ\\INQP7280";
constexpr const char* kNested = test::kNestedWindow;
constexpr std::size_t kRowWidth = 138;

// The document number of transfer n of the fixture's note.
std::string TransferNumber(int n) {
  return "00000" + std::to_string(80000 + n);
}

// The key a related window gets for transfer n of the fixture's note.
std::string TransferKey(int n) {
  const bool first_line = n <= 25;
  return " " + Pad(first_line ? "MP-3000" : "O'RING-50", 16) + Pad(first_line ? "TRF" : "DEV", 5) +
         TransferNumber(n) + Pad("A-01-" + std::to_string(n), 10) +
         Pad("L-" + std::to_string(n), 15);
}

class Inqp7280Test : public test::WindowTest<test::ReceiptNoteTest> {
 protected:
  void SetUp() override {
    WindowTest<test::ReceiptNoteTest>::SetUp();
    if (IsSkipped() || HasFailure()) return;
    Exec("INSERT INTO ENGAITCD VALUES (" + Lit("MP-3000", 16) + ", " +
         Lit("BARRA ACO SAE 1045 D=50MM", 55) + ", 'KG  ', '01')");
    Exec("INSERT INTO ENGAITCD VALUES (" + Lit("O'RING-50", 16) + ", " + Lit("ANEL", 55) +
         ", 'PC  ', '01')");
    for (const char* item : {"MP-3000", "O'RING-50"}) {
      Exec(
          "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, "
          "AITDT_PROCEDENCIA) VALUES ('01', 'SP01    ', " +
          Lit(item, 16) + ", 'C')");
    }
    // Note 0000005300: transfers 1 to 25 of line 001 in January, 26 to 30 of
    // line 005 in February, one a day.
    for (int n = 1; n <= 30; ++n) {
      const bool first_line = n <= 25;
      const int day = first_line ? n : n - 25;
      const std::string date = (first_line ? "202601" : "202602") + test::TwoDigits(day);
      Exec(std::string("INSERT INTO ADMANRTR VALUES ('01', 'SP01    ', '0000005300', '") +
           (first_line ? "001" : "005") + "', " + Lit(first_line ? "MP-3000" : "O'RING-50", 16) +
           ", " + Lit(first_line ? "TRF" : "DEV", 5) + ", '" + TransferNumber(n) + "', " +
           Lit("A-01-" + std::to_string(n), 10) + ", " + Lit("L-" + std::to_string(n), 15) + ", '" +
           date + "', '0800000000', 10)");
    }
    SetUpWindow(kWindow, {"INQP7240", "INQP7230"}, {});
    for (const char* path : {kWindow, kNested, "PGMS\\INQ\\INQV7280", "PGMS\\SYBUSY"})
      UnloadModule(path);
    ClearJournal();
  }
};

// The whole conversation: the header read at start, the list loaded and
// paged to its end, each related window opened with the selected transfer
// and returned from, the about box.
TEST_P(Inqp7280Test, WholeConversation) {
  WindowParams::Values v = Context("X", "0000005300000");
  ScriptedScreen screen =
      Play(v, {Returns(kWindow, "C", "CARREGA-GRUPO"),
               Returns(kWindow, "C", "MONTA-GRUPO", {{"POS-PAGINA", "30"}}),
               Returns(kWindow, "C", "WIN-INQP7240", {{"LINHA-SELEC", "01"}}), Closes(kNested),
               Returns(kWindow, "C", "WIN-INQP7230", {{"LINHA-SELEC", "22"}}), Closes(kNested),
               Returns(kWindow, "C", "SOBRE"), Closes(kWindow)});
  EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                       "PGMS\\INQ\\INQP7280 C -> C CARREGA-GRUPO",
                                       "PGMS\\INQ\\INQP7280 C -> C MONTA-GRUPO",
                                       "PGMS\\INQ\\INQP7280 C -> C WIN-INQP7240",
                                       "PGMS\\TST\\TSTJ7002 S -> F",
                                       "PGMS\\INQ\\INQP7280 C -> C WIN-INQP7230",
                                       "PGMS\\TST\\TSTJ7002 S -> F",
                                       "PGMS\\INQ\\INQP7280 C -> C SOBRE",
                                       "PGMS\\INQ\\INQP7280 C -> F",
                                   }));
  const auto& calls = screen.calls();
  // At start: option and key taken over, the note's header read.
  EXPECT_EQ(calls[0].fields.at("OPCAO-TELA"), "X");
  EXPECT_EQ(calls[0].fields.at("NUM-NRM"), "0000005300");
  EXPECT_EQ(calls[0].fields.at("LINHA-NRM"), "000");
  EXPECT_EQ(calls[0].fields.at("NOME-FORNEC"), "ACOS PAULISTA       ");
  EXPECT_EQ(calls[0].fields.at("CGC-FORNEC"), "612345670001890");
  EXPECT_EQ(calls[0].fields.at("NUM-NF"), "0000045210");
  EXPECT_EQ(calls[0].fields.at("QTD-LINHAS"), "000000000");
  // Loaded: transfers 1 to 22; paged to the end: 9 to 30.
  EXPECT_EQ(calls[1].fields.at("QTD-LINHAS"), "000000030");
  EXPECT_EQ(calls[1].fields.at("POS-PAGINA"), "000000022");
  EXPECT_EQ(PageRow(calls[1], 1, kRowWidth).substr(0, 3), "001");
  EXPECT_EQ(calls[2].fields.at("POS-PAGINA"), "000000030");
  EXPECT_EQ(PageRow(calls[2], 22, kRowWidth).substr(79, 15), "DEV  0000080030");
  // Both related windows get the selected transfer, option a space.
  const std::string first = calls[3].fields.at("CONTEXTO-RECEBIDO");
  EXPECT_EQ(first.substr(0, 40), Pad("PGMS\\TST\\TSTJ7002.DLL", 40));
  EXPECT_EQ(first.substr(93, 2), "NS");
  EXPECT_EQ(first.substr(215), Pad(" " + TransferKey(9), 200));
  EXPECT_EQ(calls[5].fields.at("CONTEXTO-RECEBIDO").substr(215), Pad(" " + TransferKey(30), 200));
  EXPECT_EQ(calls[6].fields.at("COD-MENSAGEM"), "00000");
  // The header read, the list read once; paging runs no statement.
  const std::vector<std::string> sent = JournaledStatements();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), test::NoteHeaderStatement("0000005300")), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), test::TransferListStatement("'0000005300'")), 1);
  EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                 {"SYBUSY", {"S", "2286"}},
                                 {"SYBUSY", {"N", "2286"}},
                                 {"SYBUSY", {"S", "2286"}},
                                 {"SYBUSY", {"N", "2286"}},
                                 {"SYABOUT", {"01.00", "29/01/07", "INQP7280"}},
                             }));
  EXPECT_EQ(LogLines("INQP7280", "I"), "2");
  EXPECT_EQ(LogLines("INQP7280", "E"), "1");
  EXPECT_FALSE(IsModuleMapped("PGMS/INQ/INQV7280"));
  EXPECT_FALSE(IsModuleMapped("PGMS/TST/TSTJ7002"));
}

// Opened with line "000" the list holds every transfer of the note, with a
// line number only that line's.
TEST_P(Inqp7280Test, OneLineOrAll) {
  const struct {
    const char* key;
    const char* condition;
    const char* linhas;
    const char* first_line;
  } kCases[] = {
      {"0000005300000", "'0000005300'", "000000030", "001"},
      {"0000005300005", "'0000005300' AND ANRTR_LINHA_NRM = '005'", "000000005", "005"},
      {"0000005300002", "'0000005300' AND ANRTR_LINHA_NRM = '002'", "000000000", "000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    UnloadModule(kWindow);
    ClearJournal();
    WindowParams::Values v = Context(" ", c.key);
    ScriptedScreen screen = Play(v, {Returns(kWindow, "C", "CARREGA-GRUPO"), Closes(kWindow)});
    ASSERT_EQ(screen.calls().size(), 2u);
    EXPECT_EQ(screen.calls()[1].fields.at("QTD-LINHAS"), c.linhas);
    EXPECT_EQ(PageRow(screen.calls()[1], 1, kRowWidth).substr(0, 3), c.first_line);
    const std::vector<std::string> sent = JournaledStatements();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), test::TransferListStatement(c.condition)), 1);
  }
}

// Both related windows take their key from a row of the list: a selection
// that shows no transfer opens nothing and says so.
TEST_P(Inqp7280Test, RelatedWindowsNeedARowOfTheList) {
  const struct {
    const char* key;
    bool load;
    const char* linha;
    bool opens;
  } kCases[] = {
      {"0000005300005", true, "05", true},   {"0000005300005", true, "06", false},
      {"0000005300000", true, "00", false},  {"0000005300000", true, "23", false},
      {"0000005300000", false, "01", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.linha);
    UnloadModule(kWindow);
    Exec("DELETE FROM GRLATLOG WHERE ATLOG_MATRICULA = " + Lit(kUser, 15));
    std::vector<ScreenStep> steps;
    if (c.load) steps.push_back(Returns(kWindow, "C", "CARREGA-GRUPO"));
    steps.push_back(Returns(kWindow, "C", "WIN-INQP7230", {{"LINHA-SELEC", c.linha}}));
    if (c.opens) steps.push_back(Closes(kNested));
    steps.push_back(Closes(kWindow));
    WindowParams::Values v = Context(" ", c.key);
    ScriptedScreen screen = Play(v, steps);
    EXPECT_EQ(screen.calls().back().fields.at("COD-MENSAGEM"), c.opens ? "00000" : "09041");
    EXPECT_EQ(LogLines("INQP7280", "I"), c.opens ? "1" : "0");
  }
}

// INQP7240 and INQP7230 are not in the register: nothing opens, no message.
TEST_P(Inqp7280Test, RelatedWindowsNotRegisteredOpenNothing) {
  Exec("DELETE FROM GRLATASK WHERE ATASK_PROGRAMA IN ('INQP7240', 'INQP7230')");
  WindowParams::Values v = Context(" ", "0000005300000");
  ScriptedScreen screen =
      Play(v, {Returns(kWindow, "C", "CARREGA-GRUPO"),
               Returns(kWindow, "C", "WIN-INQP7240", {{"LINHA-SELEC", "01"}}),
               Returns(kWindow, "C", "WIN-INQP7230", {{"LINHA-SELEC", "01"}}), Closes(kWindow)});
  EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                       "PGMS\\INQ\\INQP7280 C -> C CARREGA-GRUPO",
                                       "PGMS\\INQ\\INQP7280 C -> C WIN-INQP7240",
                                       "PGMS\\INQ\\INQP7280 C -> C WIN-INQP7230",
                                       "PGMS\\INQ\\INQP7280 C -> F",
                                   }));
  EXPECT_EQ(screen.calls()[3].fields.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(LogLines("INQP7280", "I"), "0");
}

// A note that does not exist ends the window before it is shown: the
// message in a message box, the task ended, the data service unloaded. A key
// that is no note number at all (letters, a quote, blank) is just that.
TEST_P(Inqp7280Test, MissingNoteEndsTheWindowUnseen) {
  int ended = 0;
  for (const char* key : {"0000009999000", "53'00 X;--000", ""}) {
    SCOPED_TRACE(key);
    UnloadModule(kWindow);
    ClearShownOnScreen();
    WindowParams::Values v = Context(" ", key);
    ScriptedScreen screen = Play(v, {});
    EXPECT_TRUE(screen.calls().empty());
    EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                   {"SYBUSY", {"S", "2286"}},
                                   {"SYBUSY", {"N", "2286"}},
                                   {"SYALERT", {MessageText("00370")}},
                               }));
    EXPECT_EQ(LogLines("INQP7280", "E"), std::to_string(++ended));
    EXPECT_FALSE(IsModuleMapped("PGMS/INQ/INQV7280"));
  }
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ADMANRTR"), "30");
}

FAB_INSTANTIATE_DB_TEST(Inqp7280Test);

}  // namespace
}  // namespace fab
