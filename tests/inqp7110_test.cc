// INQP7110, the purchase-requisition window, on both databases through the
// scripted screen: its start from the menu (the option list, no requisition)
// and from a caller (the requisition shown), reading a requisition, choosing
// an option and opening its window with the option's key (test windows
// registered under the options' ids; the ones not registered open nothing),
// the level check, INQP7260 and what it hands back, and a failed start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/call/module.h"
#include "frame/window/screen_services.h"
#include "frame/window/scripted_screen.h"
#include "tests/inquiry_window_fixture.h"
#include "tests/requisition_fixture.h"

namespace fab {
namespace {

using test::kNestedWindow;
using test::Pad;

constexpr const char* kWindow = "PGMS\\INQ\\INQP7110";
constexpr const char* kNestedPath = "PGMS\\TST\\TSTJ7002.DLL";

// The window's requisition fields, CAB-RC-1 to CAB-RC-16, as the screen saw them.
std::string RequisitionShown(const std::map<std::string, std::string>& f) {
  std::string s;
  for (const char* name :
       {"CAB-RC-1", "COD-ITEM", "CAB-RC-2", "CAB-RC-3", "CAB-RC-4", "TEXTO-RC", "CAB-RC-5",
        "CAB-RC-6", "CAB-RC-7", "CAB-RC-8", "COD-APLICACAO", "CAB-RC-9", "CAB-RC-10", "CAB-RC-11",
        "CAB-RC-12", "CAB-RC-13", "CAB-RC-14", "CAB-RC-15", "CAB-RC-16"})
    s += f.at(name);
  return s;
}

class Inqp7110Test : public test::InquiryWindowTest<test::RequisitionTest> {
 protected:
  void SetUp() override {
    InquiryWindowTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    UnloadModule(kWindow);
    UnloadModule("PGMS\\LST\\LSTP6010");
  }
  void TearDown() override {
    UnloadModule(kWindow);
    InquiryWindowTest::TearDown();
  }

  ScriptedScreen Run(std::vector<ScreenStep> steps, const std::string& key = "",
                     const char* level = "5") {
    WindowParams::Values v = Context("PGMS\\INQ\\INQP7110.DLL", key);
    v.contexto_chamada.nivel_usuario.Set(level);
    return Play(kWindow, std::move(steps), v);
  }
};

// From the menu: the option list and no requisition; then a requisition
// read, an option chosen by its text and its window opened with the
// requisition as key.
TEST_P(Inqp7110Test, WholeConversationFromTheMenu) {
  Register("INQP8480", kNestedPath);
  ScriptedScreen screen =
      Run({Returns(kWindow, "C", "NUMERO-RC", {{"NUM-RC", "812"}}),
           Returns(kWindow, "C", "OPCAO-CONSULTA", {{"TEXTO-OPCAO", "Ordens de Compra"}}),
           Returns(kWindow, "C", "PRIO-MATRICULA"), Returns(kWindow, "P", "WIN-INQP7110"),
           Closes(kNestedWindow), Returns(kWindow, "C", "SOBRE"), Closes(kWindow)});
  EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                       "PGMS\\INQ\\INQP7110 C -> C NUMERO-RC",
                                       "PGMS\\INQ\\INQP7110 C -> C OPCAO-CONSULTA",
                                       "PGMS\\INQ\\INQP7110 C -> C PRIO-MATRICULA",
                                       "PGMS\\INQ\\INQP7110 C -> P WIN-INQP7110",
                                       "PGMS\\TST\\TSTJ7002 S -> F",
                                       "PGMS\\INQ\\INQP7110 C -> C SOBRE",
                                       "PGMS\\INQ\\INQP7110 C -> F",
                                   }));
  const auto& calls = screen.calls();
  const auto& first = calls[0].fields;
  EXPECT_EQ(first.at("MARCA-AUTO"), " ");
  EXPECT_EQ(first.at("QTD-OPCOES"), "14");
  EXPECT_EQ(first.at("LISTA-OPCOES").substr(0, 56),
            Pad("Arquivos Externos Associados ao N\372mero da RC", 56));
  EXPECT_EQ(first.at("LISTA-OPCOES").substr(std::size_t{13} * 56, 56),
            Pad("\332ltima Cota\347\343o do Fornecedor para o Item", 56));
  EXPECT_EQ(first.at("LISTA-OPCOES").substr(std::size_t{14} * 56),
            std::string(std::size_t{85} * 56, ' '));
  EXPECT_EQ(first.at("PGM-OPCAO"), "INQP8410");
  EXPECT_EQ(first.at("NIVEL-OPCAO"), "9");
  EXPECT_EQ(first.at("TEXTO-OPCAO"), std::string(55, ' '));
  EXPECT_EQ(first.at("NUM-RC"), "0000000000");
  EXPECT_EQ(first.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(RequisitionShown(calls[1].fields), Shown812());
  EXPECT_EQ(calls[2].fields.at("FUNCAO-LISTA"), "D");
  EXPECT_EQ(calls[2].fields.at("PGM-OPCAO"), "INQP8480");
  EXPECT_EQ(calls[3].fields.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(calls[4].fields.at("CONTEXTO-RECEBIDO").substr(215), Pad("10000000812", 200));
  EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                 {"SYBUSY", {"S", ""}},
                                 {"SYBUSY", {"N", ""}},
                                 {"SYABOUT", {"01.00", "09/06/97", "INQP7110"}},
                             }));
  EXPECT_EQ(LogLines("INQP7110", "I"), "1");
  EXPECT_EQ(LogLines("INQP7110", "E"), "1");
  // The window keeps no settings.
  EXPECT_EQ(StoredSettings("INQP7110"), "<no row>");
}

// Started by a window with option "1": the requisition it names is shown at
// once; without "1" the key is ignored.
TEST_P(Inqp7110Test, StartedWithARequisition) {
  const struct {
    std::string key;
    const char* num_rc;
    std::string shown;
  } kCases[] = {
      {"10000000815", "0000000815", Shown815()},
      {" 0000000815", "0000000000", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    UnloadModule(kWindow);
    ScriptedScreen screen = Run({Closes(kWindow)}, c.key);
    const auto& first = screen.calls()[0].fields;
    EXPECT_EQ(first.at("NUM-RC"), c.num_rc);
    EXPECT_EQ(first.at("QTD-OPCOES"), "14");
    EXPECT_EQ(first.at("COD-MENSAGEM"), "00000");
    if (!c.shown.empty()) {
      EXPECT_EQ(RequisitionShown(first), c.shown);
    }
  }
}

// Each option opens its window with its option character and key.
TEST_P(Inqp7110Test, EachOptionOpensItsWindowWithItsKey) {
  const std::string item = Pad("PE-4000", 16);
  const struct {
    const char* text;
    const char* target;
    std::string key;  // positions 216 onwards
  } kCases[] = {
      {"Arquivos Externos Associados ao N\372mero da RC", "INQP8410", " 0000000815"},
      {"Beneficiamentos Programados", "INQP8420", "2000000081500"},
      {"Coletas de Pre\347o por RC", "INQP8430", " 0000000815"},
      {"Consultas por Aplica\347\343o", "INQP7100", "1PEDIDO-4711"},
      {"Consultas por C\363digo de Item", "INQP7010", "3 " + item},
      {"Consultas por Comprador", "INQP8440", "1FUJOAO NUNES"},
      {"Dados Gerais da RC", "INQP8450", " 0000000815"},
      {"Descri\347\343o Detalhada do Item na RC", "INQP7020", "2 " + item + "02"},
      {"Eventos do MRP", "INQP8460", " 000000081500"},
      {"Observa\347\343o da RC", "INQP8470", " 0000000815"},
      {"Ordens de Compra", "INQP8480", "10000000815"},
      {"Parcelas da RC", "INQP8490", " 0000000815"},
      {"Solicita\347\365es de Materiais", "INQP8400", " 0000000815"},
      {"\332ltima Cota\347\343o do Fornecedor para o Item", "INQP8405", "  " + item},
  };
  for (const auto& c : kCases) Register(c.target, kNestedPath);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    UnloadModule(kWindow);
    ScriptedScreen screen =
        Run({Returns(kWindow, "C", "OPCAO-CONSULTA", {{"TEXTO-OPCAO", c.text}}),
             Returns(kWindow, "P", "WIN-INQP7110"), Closes(kNestedWindow), Closes(kWindow)},
            "10000000815");
    const auto& calls = screen.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].fields.at("PGM-OPCAO"), c.target);
    EXPECT_EQ(calls[2].screenset, kNestedWindow);
    EXPECT_EQ(calls[2].fields.at("CONTEXTO-RECEBIDO").substr(215), Pad(c.key, 200));
    // Nothing comes back from these windows.
    EXPECT_EQ(calls[3].fields.at("NUM-RC"), "0000000815");
  }
}

// The level check: an option of a level lower than the user's is refused
// with "00255" on "PRIO-MATRICULA" and on confirming, and nothing opens.
TEST_P(Inqp7110Test, OptionsBelowTheUsersLevelAreRefused) {
  Register("INQP8410", kNestedPath);
  const struct {
    const char* user_level;
    const char* option_level;
    const char* code;
    bool opens;
  } kCases[] = {
      {"5", "9", "00000", true},  {"5", "5", "00000", true},  {"5", "4", "00255", false},
      {"9", "8", "00255", false}, {"A", "9", "00255", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.user_level) + "/" + c.option_level);
    UnloadModule(kWindow);
    std::vector<ScreenStep> steps = {
        Returns(kWindow, "C", "PRIO-MATRICULA", {{"NIVEL-OPCAO", c.option_level}}),
        Returns(kWindow, "P", "WIN-INQP7110", {{"COD-MENSAGEM", "00000"}})};
    if (c.opens) steps.push_back(Closes(kNestedWindow));
    steps.push_back(Closes(kWindow));
    ScriptedScreen screen = Run(steps, "", c.user_level);
    const auto& calls = screen.calls();
    ASSERT_EQ(calls.size(), c.opens ? 4u : 3u);
    EXPECT_EQ(calls[1].fields.at("COD-MENSAGEM"), c.code);
    EXPECT_EQ(calls.back().fields.at("COD-MENSAGEM"), c.code);
    EXPECT_EQ(calls[c.opens ? 2 : 1].screenset, c.opens ? kNestedWindow : kWindow);
  }
}

// A text that matches no option leaves the bound window (option 1's at
// start); an option whose window is not registered opens nothing.
TEST_P(Inqp7110Test, UnmatchedTextsAndUnregisteredWindows) {
  Register("INQP8410", kNestedPath);
  Register("INQP8450", "");
  ScriptedScreen screen =
      Run({Returns(kWindow, "C", "OPCAO-CONSULTA", {{"TEXTO-OPCAO", "ordens de compra"}}),
           Returns(kWindow, "P", "WIN-INQP7110"), Closes(kNestedWindow),
           Returns(kWindow, "C", "OPCAO-CONSULTA", {{"TEXTO-OPCAO", "Dados Gerais da RC"}}),
           Returns(kWindow, "P", "WIN-INQP7110"), Closes(kWindow)});
  EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                       "PGMS\\INQ\\INQP7110 C -> C OPCAO-CONSULTA",
                                       "PGMS\\INQ\\INQP7110 C -> P WIN-INQP7110",
                                       "PGMS\\TST\\TSTJ7002 S -> F",
                                       "PGMS\\INQ\\INQP7110 C -> C OPCAO-CONSULTA",
                                       "PGMS\\INQ\\INQP7110 C -> P WIN-INQP7110",
                                       "PGMS\\INQ\\INQP7110 C -> F",
                                   }));
  const auto& calls = screen.calls();
  EXPECT_EQ(calls[1].fields.at("PGM-OPCAO"), "INQP8410");
  EXPECT_EQ(calls[4].fields.at("PGM-OPCAO"), "INQP8450");
  EXPECT_EQ(calls[5].fields.at("COD-MENSAGEM"), "00000");
}

// INQP7260 gets the requisition and hands one back into NUM-RC; "R" with
// "WIN-INQP7110" reloads the option list with the function on screen.
TEST_P(Inqp7110Test, RequisitionWindowAndOptionListReload) {
  Register("INQP7260", kNestedPath);
  ScriptedScreen screen = Run(
      {Returns(kWindow, "C", "WIN-INQP7260"), Closes(kNestedWindow, {{"CHAVE-TELA", "000000812 "}}),
       Returns(kWindow, "R", "WIN-INQP7110",
               {{"FUNCAO-LISTA", "R"}, {"QTD-OPCOES", "0"}, {"PGM-OPCAO", "INQP8490"}}),
       Closes(kWindow)},
      "10000000815");
  const auto& calls = screen.calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].fields.at("CONTEXTO-RECEBIDO").substr(215), Pad("10000000815", 200));
  EXPECT_EQ(calls[2].fields.at("NUM-RC"), "0000000812");
  EXPECT_EQ(calls[3].fields.at("QTD-OPCOES"), "14");
  EXPECT_EQ(calls[3].fields.at("PGM-OPCAO"), "INQP8490");
  EXPECT_EQ(calls[3].fields.at("COD-MENSAGEM"), "00000");
}

// A requisition the caller names that is not on file: the start fails with
// INQV7110's message in a message box and the window is never shown.
TEST_P(Inqp7110Test, FailedStart) {
  ScriptedScreen screen = Run({}, "10000000999");
  EXPECT_TRUE(screen.calls().empty());
  std::string text = QueryOne("SELECT ANOTE_TEXTO FROM GRLANOTE WHERE ANOTE_CODIGO = '09060'");
  text.erase(text.find_last_not_of(' ') + 1);
  EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                 {"SYBUSY", {"S", ""}},
                                 {"SYBUSY", {"N", ""}},
                                 {"SYALERT", {text}},
                             }));
  EXPECT_EQ(LogLines("INQP7110", "E"), "1");
}

FAB_INSTANTIATE_DB_TEST(Inqp7110Test);

}  // namespace
}  // namespace fab
