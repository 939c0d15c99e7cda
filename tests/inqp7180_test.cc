// INQP7180, the receipt-note lines window, on both databases through the
// scripted screen: its start from the note handed by the caller, the title
// events, the list loaded and paged through INQV7180 (whose statement is
// closed when the window closes), the settings kept, each related window
// with its option and key (test windows registered under their ids; the
// ones not registered open nothing), "DEVOLVE", and a failed start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/handles.h"
#include "frame/window/screen_operation.h"
#include "frame/window/screen_services.h"
#include "frame/window/scripted_screen.h"
#include "frame/window/window.h"
#include "tests/inquiry_window_fixture.h"
#include "tests/receipt_lines_fixture.h"

namespace fab {
namespace {

using test::kNestedWindow;
using test::Pad;

constexpr const char* kWindow = "PGMS\\INQ\\INQP7180";
constexpr const char* kNestedPath = "PGMS\\TST\\TSTJ7002.DLL";
// The caller's key: note 0000005300 of supplier F 00120.
const std::string kNoteKey = "10000005300F00120ACOS PAULISTA       ";

class Inqp7180Test : public test::InquiryWindowTest<test::ReceiptLinesTest> {
 protected:
  void SetUp() override {
    InquiryWindowTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    JournalStatements(false);
    UnloadModule(kWindow);
    UnloadModule("PGMS\\INQ\\INQV7180");
  }
  void TearDown() override {
    UnloadModule(kWindow);
    InquiryWindowTest::TearDown();
  }

  ScriptedScreen Run(std::vector<ScreenStep> steps, const std::string& key = kNoteKey) {
    WindowParams::Values v = Context("PGMS\\INQ\\INQP7180.DLL", key);
    return Play(kWindow, std::move(steps), v);
  }
};

// From the caller's key to the closed window: the header read at start, the
// three title events, a load with the filters chosen, the statement closed
// at the end and the settings stored, then read back by the next start.
TEST_P(Inqp7180Test, WholeConversation) {
  const std::size_t live = LiveHandleCount(HandleKind::kStatement);
  ScriptedScreen screen = Run({Returns(kWindow, "C", "MNT-CAB-TPLN", {{"FILTRO-OC", "C"}}),
                               Returns(kWindow, "C", "MNT-CAB-STS", {{"FILTRO-SITUACAO", "A"}}),
                               Returns(kWindow, "C", "MNT-CAB-ORDER", {{"ORDEM-LISTA", "2"}}),
                               Returns(kWindow, "C", "CARREGA-GRUPO"),
                               Returns(kWindow, "C", "SOBRE"), Closes(kWindow)});
  EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                       "PGMS\\INQ\\INQP7180 C -> C MNT-CAB-TPLN",
                                       "PGMS\\INQ\\INQP7180 C -> C MNT-CAB-STS",
                                       "PGMS\\INQ\\INQP7180 C -> C MNT-CAB-ORDER",
                                       "PGMS\\INQ\\INQP7180 C -> C CARREGA-GRUPO",
                                       "PGMS\\INQ\\INQP7180 C -> C SOBRE",
                                       "PGMS\\INQ\\INQP7180 C -> F",
                                   }));
  const auto& calls = screen.calls();
  // The key taken from the context and the header INQV7180 read.
  const auto& first = calls[0].fields;
  EXPECT_EQ(first.at("OPCAO-TELA"), "1");
  EXPECT_EQ(first.at("NUM-NRM"), "0000005300");
  EXPECT_EQ(first.at("CAB-NRM-1") + first.at("CAB-NRM-2") + first.at("CAB-NRM-3") +
                first.at("CAB-NRM-4") + first.at("CAB-NRM-5") + first.at("CAB-NRM-6") +
                first.at("CAB-NRM-7") + first.at("CAB-NRM-8") + first.at("CAB-NRM-9"),
            kHeader5300);
  EXPECT_EQ(first.at("CAB-NRM-10"), "CT000000877    ");
  // Default settings.
  EXPECT_EQ(first.at("FILTRO-SITUACAO") + first.at("ORDEM-LISTA") + first.at("IND-LISTA-1") +
                first.at("IND-LISTA-2") + first.at("FILTRO-OC"),
            "T1EST");
  EXPECT_EQ(first.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(first.at("POS-PAGINA") + first.at("QTD-PAGINA") + first.at("QTD-LINHAS"),
            std::string(27, '0'));
  // The title grows with each event.
  EXPECT_EQ(calls[1].fields.at("TEXTO-TIPO"), "com OC, ");
  EXPECT_EQ(calls[1].fields.at("TITULO-LISTA"), Pad("NRM's com OC, ", 100));
  EXPECT_EQ(calls[2].fields.at("TEXTO-SITUACAO"), std::string("abertas, \0   ", 13));
  EXPECT_EQ(calls[3].fields.at("TITULO-LISTA"),
            Pad("NRM's com OC, abertas, ordenadas pela OC/Linha/Entrega", 100));
  // The list with these filters: line 004 alone.
  const auto& loaded = calls[4].fields;
  EXPECT_EQ(loaded.at("QTD-LINHAS"), "000000001");
  EXPECT_EQ(loaded.at("QTD-PAGINA"), "000000001");
  EXPECT_EQ(loaded.at("POS-PAGINA"), "000000001");
  EXPECT_EQ(loaded.at("PAGINA-CONSULTA").substr(0, 237), LineRow(4));
  EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                 {"SYBUSY", {"S", ""}},
                                 {"SYBUSY", {"N", ""}},
                                 {"SYBUSY", {"S", ""}},
                                 {"SYBUSY", {"N", ""}},
                                 {"SYABOUT", {"01.00", "09/09/97", "INQP7180"}},
                             }));
  EXPECT_EQ(LiveHandleCount(HandleKind::kStatement), live);
  EXPECT_EQ(StoredSettings("INQP7180"), Pad("A2ESC", 80));
  EXPECT_EQ(LogLines("INQP7180", "E"), "1");

  // The next start shows the stored settings; a change is stored again.
  ScriptedScreen again = Run({Closes(kWindow, {{"IND-LISTA-1", "A"}, {"IND-LISTA-2", "N"}})});
  const auto& shown = again.calls()[0].fields;
  EXPECT_EQ(shown.at("FILTRO-SITUACAO") + shown.at("ORDEM-LISTA") + shown.at("IND-LISTA-1") +
                shown.at("IND-LISTA-2") + shown.at("FILTRO-OC"),
            "A2ESC");
  EXPECT_EQ(StoredSettings("INQP7180"), Pad("A2ANC", 80));
}

// Each part of the title from its filter, and the title made of the parts
// up to their NULs, never longer than 100.
TEST_P(Inqp7180Test, TitleFromFiltersAndOrder) {
  const struct {
    const char* filtro_oc;
    const char* filtro_situacao;
    const char* ordem;
    std::string tipo;
    std::string situacao;
    std::string title;
  } kCases[] = {
      {"T", "C", "3", std::string("\0       ", 8), "confirmadas, ",
       "NRM's confirmadas, ordenadas pelo C\363digo do Item"},
      {"C", "A", "1", "com OC, ", std::string("abertas, \0   ", 13),
       "NRM's com OC, abertas, ordenadas pela linha da NRM"},
      {"I", "T", "4", "sem OC, ", std::string("\0            ", 13),
       "NRM's sem OC, ordenadas pela Aplica\347\343o"},
      {"X", "X", "5", std::string("\0       ", 8), std::string("\0            ", 13), "NRM's "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.filtro_oc) + c.filtro_situacao + c.ordem);
    UnloadModule(kWindow);
    ScriptedScreen screen = Run({Returns(kWindow, "C", "MNT-CAB-TPLN",
                                         {{"FILTRO-OC", c.filtro_oc},
                                          {"FILTRO-SITUACAO", c.filtro_situacao},
                                          {"ORDEM-LISTA", c.ordem}}),
                                 Returns(kWindow, "C", "MNT-CAB-STS"),
                                 Returns(kWindow, "C", "MNT-CAB-ORDER"), Closes(kWindow)});
    const auto& last = screen.calls()[3].fields;
    EXPECT_EQ(last.at("TEXTO-TIPO"), c.tipo);
    EXPECT_EQ(last.at("TEXTO-SITUACAO"), c.situacao);
    EXPECT_EQ(last.at("TITULO-LISTA"), Pad(c.title, 100));
    // The order part is space-padded, with a NUL when the order is unknown.
    const char order = c.ordem[0];
    EXPECT_EQ(last.at("TEXTO-ORDEM")[0] == '\0', order < '1' || order > '4');
  }
}

// Loading shows the wait indicator, paging does not; a page further down
// comes from INQV7180's open statement.
TEST_P(Inqp7180Test, ListLoadedAndPaged) {
  Exec("DELETE FROM ADMANRMI");
  for (int n = 1; n <= 30; ++n) {
    std::string line = std::to_string(n);
    line.insert(0, 3 - line.size(), '0');
    Insert({"SP01", "0000005300", line.c_str(), "PE-4000", "01", "", "", "", "", "ESTOQUE", "",
            "00000000", "", "A", "00000000", "1", "0"});
  }
  Register("INQP7320", kNestedPath);
  ClearShownOnScreen();
  // A related window opened while the list statement is still open writes
  // the task log on the same connection.
  ScriptedScreen screen =
      Run({Returns(kWindow, "C", "CARREGA-GRUPO"),
           Returns(kWindow, "C", "MONTA-GRUPO", {{"POS-PAGINA", "25"}}),
           Returns(kWindow, "C", "WIN-INQP7320", {{"LINHA-SELEC", "22"}}), Closes(kNestedWindow),
           Returns(kWindow, "C", "MONTA-GRUPO", {{"POS-PAGINA", "30"}}),
           Returns(kWindow, "C", "MONTA-GRUPO", {{"POS-PAGINA", "25"}}), Closes(kWindow)});
  const auto& calls = screen.calls();
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[3].fields.at("CONTEXTO-RECEBIDO").substr(215), Pad(" 0000005300025", 200));
  EXPECT_EQ(LogLines("INQP7180", "I"), "1");
  const struct {
    const char* pos;
    const char* first_line;
  } kPages[] = {{"000000022", "001"}, {"000000030", "009"}, {"000000025", "004"}};
  const std::size_t kAfter[] = {1, 5, 6};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto& f = calls[kAfter[i]].fields;
    EXPECT_EQ(f.at("QTD-LINHAS"), "000000030");
    EXPECT_EQ(f.at("QTD-PAGINA"), "000000022");
    EXPECT_EQ(f.at("POS-PAGINA"), kPages[i].pos);
    EXPECT_EQ(f.at("PAGINA-CONSULTA").substr(0, 3), kPages[i].first_line);
  }
  EXPECT_EQ(ShownOnScreen().size(), 4u) << "SYBUSY around the start and the load only";
}

// Every related window gets its option and key from the selected line or
// the note; INQP7200 hands its key back into CAB-NRM-10.
TEST_P(Inqp7180Test, RelatedWindowsGetTheirOptionAndKey) {
  const std::string ref = Pad("TAMPA TR FUND", 24);
  const std::string item = Pad("PE-4000", 16);
  const std::string description = Pad("TAMPA TRASEIRA FUNDIDA", 55);
  const std::string note = "0000005300F00120ACOS PAULISTA       ";
  const std::string order_line =
      "N0000004711" + ref + "02" + item + "28012026" + description + "01";
  const struct {
    const char* target;
    std::string key;  // positions 216 onwards
  } kCases[] = {
      {"INQP7200", "1CT000000877"},
      {"INQP7190", "1" + note + "002"},
      {"INQP7320", " 0000005300002"},
      {"INQP7210", "2 00000008150000005300"},
      {"INQP7310", "1" + note + "002 00000000000"},
      {"INQP7280", " 0000005300002"},
      {"INQP7050", "N0000004711"},
      {"INQP7290", order_line},
      {"INQP7130", "1N0000004711" + ref},
      {"INQP7330", " N0000004711"},
      {"INQP7070", " N000000471102"},
      {"INQP7020", "2 " + item + "02"},
      {"INQP7060", " N000000471102"},
      {"INQP7270", "N0000004711" + ref + "02"},
      {"INQP7120", order_line},
      {"INQP7090", "1F00120"},
      {"INQP7100", "1ALMOX-CENTRAL"},
      {"INQP7010", "3 " + item},
      {"INQP7250", "2" + std::string(10, '0') + "0000005300002"},
      {"INQP7140", "3 N0000004711"},
  };
  for (const auto& c : kCases) Register(c.target, kNestedPath);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    UnloadModule(kWindow);
    ScriptedScreen screen =
        Run({Returns(kWindow, "C", "CARREGA-GRUPO"),
             Returns(kWindow, "C", std::string("WIN-") + c.target, {{"LINHA-SELEC", "2"}}),
             Closes(kNestedWindow, {{"CHAVE-TELA", "X123456789"}}), Closes(kWindow)});
    const auto& calls = screen.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].screenset, kNestedWindow);
    EXPECT_EQ(calls[2].mode, "S");
    const std::string received = calls[2].fields.at("CONTEXTO-RECEBIDO");
    EXPECT_EQ(received.substr(0, 40), Pad(kNestedPath, 40));
    EXPECT_EQ(received.substr(93, 2), "NS");
    EXPECT_EQ(received.substr(215), Pad(c.key, 200));
    EXPECT_EQ(calls[3].fields.at("CAB-NRM-10"),
              std::string(c.target) == "INQP7200" ? "CX123456789    " : "CT000000877    ");
    EXPECT_EQ(calls[3].mode, "C");
  }
}

// A related window the register does not hold opens nothing and shows no
// message; one opened twice gets a fresh copy of the received record.
TEST_P(Inqp7180Test, UnregisteredWindowsOpenNothingAndEachOpeningIsFresh) {
  Register("INQP7190", "");
  Register("INQP7320", kNestedPath);
  ScriptedScreen screen = Run({Returns(kWindow, "C", "CARREGA-GRUPO"),
                               Returns(kWindow, "C", "WIN-INQP7190", {{"LINHA-SELEC", "1"}}),
                               Returns(kWindow, "C", "WIN-INQP7320", {{"LINHA-SELEC", "3"}}),
                               Closes(kNestedWindow, {{"CHAVE-TELA", "##########"}}),
                               Returns(kWindow, "C", "WIN-INQP7320", {{"LINHA-SELEC", "4"}}),
                               Closes(kNestedWindow), Closes(kWindow)});
  EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                       "PGMS\\INQ\\INQP7180 C -> C CARREGA-GRUPO",
                                       "PGMS\\INQ\\INQP7180 C -> C WIN-INQP7190",
                                       "PGMS\\INQ\\INQP7180 C -> C WIN-INQP7320",
                                       "PGMS\\TST\\TSTJ7002 S -> F",
                                       "PGMS\\INQ\\INQP7180 C -> C WIN-INQP7320",
                                       "PGMS\\TST\\TSTJ7002 S -> F",
                                       "PGMS\\INQ\\INQP7180 C -> F",
                                   }));
  const auto& calls = screen.calls();
  EXPECT_EQ(calls[2].fields.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(calls[3].fields.at("CONTEXTO-RECEBIDO").substr(215), Pad(" 0000005300003", 200));
  EXPECT_EQ(calls[5].fields.at("CONTEXTO-RECEBIDO").substr(215), Pad(" 0000005300004", 200));
  EXPECT_EQ(LogLines("INQP7180", "I"), "2");
}

// A related window that takes its key from the line needs a line of the
// page selected: without one, or beyond the lines listed, the frame refuses
// it with "09041" and nothing opens; INQP7200 needs none.
TEST_P(Inqp7180Test, RelatedWindowsOfALineNeedALineSelected) {
  Register("INQP7320", kNestedPath);
  Register("INQP7200", kNestedPath);
  ScriptedScreen screen =
      Run({Returns(kWindow, "C", "CARREGA-GRUPO"),
           Returns(kWindow, "C", "WIN-INQP7320", {{"LINHA-SELEC", "0"}}),
           Returns(kWindow, "C", "WIN-INQP7320", {{"LINHA-SELEC", "5"}, {"COD-MENSAGEM", "0"}}),
           Returns(kWindow, "C", "WIN-INQP7200", {{"COD-MENSAGEM", "0"}}), Closes(kNestedWindow),
           Closes(kWindow)});
  EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                       "PGMS\\INQ\\INQP7180 C -> C CARREGA-GRUPO",
                                       "PGMS\\INQ\\INQP7180 C -> C WIN-INQP7320",
                                       "PGMS\\INQ\\INQP7180 C -> C WIN-INQP7320",
                                       "PGMS\\INQ\\INQP7180 C -> C WIN-INQP7200",
                                       "PGMS\\TST\\TSTJ7002 S -> F",
                                       "PGMS\\INQ\\INQP7180 C -> F",
                                   }));
  const auto& calls = screen.calls();
  EXPECT_EQ(calls[2].fields.at("COD-MENSAGEM"), "09041");
  EXPECT_EQ(calls[3].fields.at("COD-MENSAGEM"), "09041");
  EXPECT_EQ(LogLines("INQP7180", "I"), "1");
}

// "DEVOLVE" writes the chosen line into positions 253-255 of the record the
// caller passed, with 216-415 of the window's prepared context: the received
// one when nothing was opened, else the last related window's.
TEST_P(Inqp7180Test, DevolveHandsTheChosenLineBack) {
  Register("INQP7320", kNestedPath);
  const struct {
    const char* name;
    std::vector<ScreenStep> steps;
    std::string back;
  } kCases[] = {
      {"nothing opened",
       {Returns(kWindow, "C", "CARREGA-GRUPO"),
        Returns(kWindow, "C", "DEVOLVE", {{"LINHA-SELEC", "3"}}), Closes(kWindow)},
       kNoteKey + "003"},
      {"no line selected",
       {Returns(kWindow, "C", "CARREGA-GRUPO"),
        Returns(kWindow, "C", "DEVOLVE", {{"LINHA-SELEC", "5"}}), Closes(kWindow)},
       kNoteKey},
      {"after a related window",
       {Returns(kWindow, "C", "CARREGA-GRUPO"),
        Returns(kWindow, "C", "WIN-INQP7320", {{"LINHA-SELEC", "1"}}), Closes(kNestedWindow),
        Returns(kWindow, "C", "DEVOLVE", {{"LINHA-SELEC", "4"}}), Closes(kWindow)},
       Pad(" 0000005300001", 37) + "004"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    UnloadModule(kWindow);
    WindowParams::Values v = Context("PGMS\\INQ\\INQP7180.DLL", kNoteKey);
    Play(kWindow, c.steps, v);
    const std::string received(reinterpret_cast<const char*>(&v.contexto_chamada), 415);
    EXPECT_EQ(received.substr(215), Pad(c.back, 200));
    EXPECT_EQ(received.substr(0, 40), Pad("PGMS\\INQ\\INQP7180.DLL", 40));
  }
}

// A screen that reads which related windows the running window says the
// system has, then closes it.
class RelatedWindowsScreen : public ScreenOperation {
 public:
  void Run(ControleTela& /*control*/, const RecordView& record, AreaTelaAux& /*aux*/) override {
    if (const Window* window = RunningWindow(); window != nullptr) {
      for (const RelatedWindow& related : window->definition().related)
        (related.exists ? existing : missing).emplace_back(related.program);
    }
    record.Set("IND-FIM", "F");
  }
  std::vector<std::string> existing;
  std::vector<std::string> missing;
};

// The definition names the twenty related windows and which of them the
// system has, so that a screen can grey out the others.
TEST_P(Inqp7180Test, TheDefinitionSaysWhichRelatedWindowsExist) {
  RelatedWindowsScreen screen;
  InstalledScreen installed(screen);
  WindowParams::Values v = Context("PGMS\\INQ\\INQP7180.DLL", kNoteKey);
  ModuleSlot* slot = ResolveModule(kWindow);
  ASSERT_NE(slot, nullptr);
  auto argv = v.Argv();
  CallModule(*slot, static_cast<std::int32_t>(argv.size()), argv.data());
  EXPECT_EQ(screen.existing, std::vector<std::string>{"INQP7280"});
  EXPECT_EQ(screen.missing.size(), 19u);
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLATASK WHERE ATASK_PROGRAMA = 'INQP7280'"), "1");
}

// A note that is not on file: the start fails with INQV7180's message in a
// message box, the window is never shown, the task still ends.
TEST_P(Inqp7180Test, FailedStart) {
  ScriptedScreen screen = Run({}, "10000009999");
  EXPECT_TRUE(screen.calls().empty());
  std::string text = QueryOne("SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = '00370'");
  text.erase(text.find_last_not_of(' ') + 1);
  EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                 {"SYBUSY", {"S", ""}},
                                 {"SYBUSY", {"N", ""}},
                                 {"SYALERT", {text}},
                             }));
  EXPECT_EQ(LogLines("INQP7180", "E"), "1");
}

FAB_INSTANTIATE_DB_TEST(Inqp7180Test);

}  // namespace
}  // namespace fab
