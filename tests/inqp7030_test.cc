// INQP7030, the stock-lot inquiry window, on both databases through the
// scripted screen: the whole conversation (location texts, the list loaded
// and paged, the item and location inquiries opened and returned from, one
// not registered), the title of every filter and order, the filter and order
// sent to the list, settings kept per user, the look-up at start and its
// failure; and the stock location reader RTN50340 it calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "frame/base/clock.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "rtn/rtn50340.h"
#include "tests/window_fixture.h"

namespace fab {
namespace {

using test::Lit;
using test::PageRow;

constexpr const char* kWindow = "PGMS\\INQ\\INQP7030";
constexpr const char* kNested = test::kNestedWindow;
constexpr std::size_t kRowWidth = 122;
constexpr const char* kTitle = "Itens armazenados na Localiza\xE7\xE3o ";

std::string Padded(std::string_view s, std::size_t width) {
  std::string out(s);
  out.resize(width, ' ');
  return out;
}

// "IT-07": item n of the fixture.
std::string ItemCode(int n) {
  char code[8];
  std::snprintf(code, sizeof code, "IT-%02d", n);
  return code;
}

// The item code of a page row.
std::string ItemOf(const ScreenCall& call, std::size_t row) {
  return PageRow(call, row, kRowWidth).substr(1, 16);
}

class Inqp7030Test : public test::WindowTest<> {
 protected:
  void SetUp() override {
    WindowTest<>::SetUp();
    if (IsSkipped() || HasFailure()) return;
    fab::SetClockForTesting("20261216");
    for (const char* table : {"ADMAESTQ", "CGQARCRD", "CGQAMDLC", "ENGAITCD", "ADMALOCA"})
      Exec(std::string("DELETE FROM ") + table);
    Location("ALM-01", "ALMOXARIFADO CENTRAL", "GALPAO 1");
    Location("ALM-02", "ALMOXARIFADO PECAS", "GALPAO 2");
    // 25 lots in ALM-01, items IT-01 to IT-25 entered on days 1 to 25; the
    // lot of IT-01 has expired, that of IT-02 has not; the others have no
    // lot record. One lot in ALM-02.
    for (int n = 1; n <= 25; ++n) {
      Exec("INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA) VALUES (" +
           Lit(ItemCode(n), 16) + ", " + Lit("PECA " + ItemCode(n), 55) + ", 'PC  ')");
      char entrada[9];
      std::snprintf(entrada, sizeof entrada, "202611%02d", n);
      Stock("ALM-01", ItemCode(n), "L" + ItemCode(n), entrada);
    }
    Stock("ALM-02", ItemCode(3), "OUTRO", "20261110");
    Exec(
        "INSERT INTO CGQARCRD (ARCRD_EMPRESA, ARCRD_UNIDADE, ARCRD_COD_ITEM, ARCRD_NS_MP, "
        "ARCRD_DATA_ENTR, ARCRD_DATA_VAL) VALUES ('01', 'SP01    ', " +
        Lit(ItemCode(1), 16) + ", " + Lit("LIT-01", 15) + ", '20261101', '20261215')");
    Exec(
        "INSERT INTO CGQARCRD (ARCRD_EMPRESA, ARCRD_UNIDADE, ARCRD_COD_ITEM, ARCRD_NS_MP, "
        "ARCRD_DATA_ENTR, ARCRD_DATA_VAL) VALUES ('01', 'SP01    ', " +
        Lit(ItemCode(2), 16) + ", " + Lit("LIT-02", 15) + ", '20261102', '20271231')");
    SetUpWindow(kWindow, {"INQP7200", "INQP7010"}, {"INQP7300"});
    for (const char* path :
         {kWindow, kNested, "PGMS\\INQ\\INQV7030", "PGMS\\RTN\\RTN50340", "PGMS\\SYBUSY"})
      UnloadModule(path);
  }
  void TearDown() override {
    JournalStatements(false);
    fab::SetClockForTesting("");
    WindowTest<>::TearDown();
  }

  void Location(const char* local, const char* descricao, const char* area) {
    Exec(
        "INSERT INTO ADMALOCA (ALOCA_EMPRESA, ALOCA_UNIDADE, ALOCA_LOCALIZACAO, ALOCA_DESCRICAO, "
        "ALOCA_AREA) VALUES ('01', 'SP01    ', " +
        Lit(local, 10) + ", " + Lit(descricao, 20) + ", " + Lit(area, 20) + ")");
  }
  void Stock(const char* local, const std::string& item, const std::string& lote,
             const char* entrada) {
    Exec(
        "INSERT INTO ADMAESTQ (AESTQ_EMPRESA, AESTQ_UNIDADE, AESTQ_COD_ITEM, AESTQ_LOCALIZACAO, "
        "AESTQ_LOTE, AESTQ_DATA_ENTRADA, AESTQ_QTD_ESTOQUE) VALUES ('01', 'SP01    ', " +
        Lit(item, 16) + ", " + Lit(local, 10) + ", " + Lit(lote, 15) + ", '" + entrada + "', 10)");
  }
};

// The whole conversation: the location's texts, the list loaded and paged,
// the item inquiry opened with the selected row's item, the location inquiry
// handing another location back, a related window the register does not list
// opening nothing, and the about box.
TEST_P(Inqp7030Test, WholeConversation) {
  WindowParams::Values v = Context(" ", "ALM-01");
  JournalStatements(true);
  ClearJournal();
  ScriptedScreen screen = Play(
      v, {Returns(kWindow, "C", "LOCAL-ESTOQUE"), Returns(kWindow, "C", "CARREGA-GRUPO"),
          Returns(kWindow, "C", "MONTA-GRUPO", {{"POS-PAGINA", "25"}}),
          Returns(kWindow, "C", "WIN-INQP7010", {{"LINHA-SELEC", "03"}}), Closes(kNested),
          Returns(kWindow, "C", "WIN-INQP7200"), Closes(kNested, {{"CHAVE-TELA", "ALM-02"}}),
          Returns(kWindow, "C", "WIN-INQP7300"), Returns(kWindow, "C", "SOBRE"), Closes(kWindow)});
  JournalStatements(false);
  EXPECT_EQ(screen.Conversation(), (std::vector<std::string>{
                                       "PGMS\\INQ\\INQP7030 C -> C LOCAL-ESTOQUE",
                                       "PGMS\\INQ\\INQP7030 C -> C CARREGA-GRUPO",
                                       "PGMS\\INQ\\INQP7030 C -> C MONTA-GRUPO",
                                       "PGMS\\INQ\\INQP7030 C -> C WIN-INQP7010",
                                       "PGMS\\TST\\TSTJ7002 S -> F",
                                       "PGMS\\INQ\\INQP7030 C -> C WIN-INQP7200",
                                       "PGMS\\TST\\TSTJ7002 S -> F",
                                       "PGMS\\INQ\\INQP7030 C -> C WIN-INQP7300",
                                       "PGMS\\INQ\\INQP7030 C -> C SOBRE",
                                       "PGMS\\INQ\\INQP7030 C -> F",
                                   }));
  const auto& calls = screen.calls();
  // At start: the key's location, default settings, nothing looked up yet.
  EXPECT_EQ(calls[0].fields.at("LOCALIZACAO"), "ALM-01    ");
  EXPECT_EQ(calls[0].fields.at("ORDEM-LISTA"), "1");
  EXPECT_EQ(calls[0].fields.at("FILTRO-LOTE"), "T");
  EXPECT_EQ(calls[0].fields.at("TEXTO-LOCAL-1"), Padded("", 20));
  EXPECT_EQ(calls[0].fields.at("QTD-LINHAS"), "000000000");
  // The location's texts.
  EXPECT_EQ(calls[1].fields.at("TEXTO-LOCAL-1"), Padded("ALMOXARIFADO CENTRAL", 20));
  EXPECT_EQ(calls[1].fields.at("TEXTO-LOCAL-2"), Padded("GALPAO 1", 20));
  EXPECT_EQ(calls[1].fields.at("COD-MENSAGEM"), "00000");
  // The first page: lots 1 to 22 in item order.
  EXPECT_EQ(calls[2].fields.at("QTD-LINHAS"), "000000025");
  EXPECT_EQ(calls[2].fields.at("QTD-PAGINA"), "000000022");
  EXPECT_EQ(calls[2].fields.at("POS-PAGINA"), "000000022");
  EXPECT_EQ(ItemOf(calls[2], 1), Padded(ItemCode(1), 16));
  EXPECT_EQ(ItemOf(calls[2], 22), Padded(ItemCode(22), 16));
  // Paged to the end: lots 4 to 25.
  EXPECT_EQ(calls[3].fields.at("POS-PAGINA"), "000000025");
  EXPECT_EQ(ItemOf(calls[3], 1), Padded(ItemCode(4), 16));
  EXPECT_EQ(ItemOf(calls[3], 22), Padded(ItemCode(25), 16));
  // The item inquiry gets option "3" and the item of row 3 at 218-233.
  const std::string item_context = calls[4].fields.at("CONTEXTO-RECEBIDO");
  EXPECT_EQ(item_context.substr(0, 40), Padded("PGMS\\TST\\TSTJ7002.DLL", 40));
  EXPECT_EQ(item_context.substr(93, 2), "NS");
  EXPECT_EQ(item_context.substr(215), Padded("3 " + ItemCode(6), 200));
  // The location inquiry gets option "1" and the location at 218-227; the
  // location it handed back is the window's now, the list stays.
  EXPECT_EQ(calls[6].fields.at("CONTEXTO-RECEBIDO").substr(215), Padded("1 ALM-01", 200));
  EXPECT_EQ(calls[7].fields.at("LOCALIZACAO"), "ALM-02    ");
  EXPECT_EQ(calls[7].fields.at("QTD-LINHAS"), "000000025");
  // INQP7300 is not registered: nothing opened, no message.
  EXPECT_EQ(calls[8].fields.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(LogLines("INQP7030", "I"), "2");
  EXPECT_EQ(LogLines("INQP7030", "E"), "1");
  EXPECT_EQ(LogLines("TSTJ7002", "E"), "2");
  // The wait indicator at start and around the load; the about box.
  EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                 {"SYBUSY", {"S", "2286"}},
                                 {"SYBUSY", {"N", "2286"}},
                                 {"SYBUSY", {"S", "2286"}},
                                 {"SYBUSY", {"N", "2286"}},
                                 {"SYABOUT", {"01.02", "03/07/01", "INQP7030"}},
                             }));
  // The location read, exactly; the data service was unloaded at close.
  const std::vector<std::string> sent = JournaledStatements();
  EXPECT_NE(std::find(sent.begin(), sent.end(),
                      "SELECT ALOCA_DESCRICAO,ALOCA_AREA FROM ADMALOCA WHERE ALOCA_EMPRESA = '01' "
                      "AND ALOCA_UNIDADE = 'SP01    ' AND ALOCA_LOCALIZACAO = 'ALM-01    '"),
            sent.end());
  EXPECT_FALSE(IsModuleMapped("PGMS/INQ/INQV7030"));
  EXPECT_FALSE(IsModuleMapped("PGMS/TST/TSTJ7002"));
}

// The item inquiry takes its key from a row of the list: a selection that
// shows no lot (none, past the page, past the list, no list yet) opens
// nothing and says so; the location inquiries need no row.
TEST_P(Inqp7030Test, ItemInquiryNeedsARowOfTheList) {
  const struct {
    const char* local;
    bool load;
    const char* event;
    const char* linha;
    bool opens;
  } kCases[] = {
      {"ALM-01", true, "WIN-INQP7010", "22", true},  {"ALM-01", true, "WIN-INQP7010", "00", false},
      {"ALM-01", true, "WIN-INQP7010", "23", false}, {"ALM-02", true, "WIN-INQP7010", "01", true},
      {"ALM-02", true, "WIN-INQP7010", "02", false}, {"ALM-01", false, "WIN-INQP7010", "01", false},
      {"ALM-01", false, "WIN-INQP7200", "00", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.local) + " " + c.event + " " + c.linha);
    UnloadModule(kWindow);
    Exec("DELETE FROM GRLATLOG WHERE ATLOG_MATRICULA = " + Lit(kUser, 15));
    std::vector<ScreenStep> steps;
    if (c.load) steps.push_back(Returns(kWindow, "C", "CARREGA-GRUPO"));
    steps.push_back(Returns(kWindow, "C", c.event, {{"LINHA-SELEC", c.linha}}));
    if (c.opens) steps.push_back(Closes(kNested));
    steps.push_back(Closes(kWindow));
    WindowParams::Values v = Context(" ", c.local);
    ScriptedScreen screen = Play(v, steps);
    const ScreenCall& last = screen.calls().back();
    EXPECT_EQ(last.fields.at("COD-MENSAGEM"), c.opens ? "00000" : "09041");
    EXPECT_EQ(LogLines("INQP7030", "I"), c.opens ? "1" : "0");
  }
}

// The title of every filter and order; changing them changes only the title,
// not the list.
TEST_P(Inqp7030Test, TitleOfEveryFilterAndOrder) {
  const std::string kNul(1, '\0');
  const struct {
    const char* filtro;
    const char* ordem;
    std::string texto_filtro;
    std::string texto_ordem;
    std::string titulo;
  } kCases[] = {
      {"V", "2", "com lote vencido, " + kNul, "ordenados pela Data de Entrada Crescente",
       "com lote vencido, ordenados pela Data de Entrada Crescente"},
      {"A", "1", "com lote a vencer, ",
       "ordenados pelo C\xF3"
       "digo de Item",
       "com lote a vencer, ordenados pelo C\xF3"
       "digo de Item"},
      {"T", "3", kNul, "ordenados pela Data de Entrada Decrescente",
       "ordenados pela Data de Entrada Decrescente"},
      {"T", "4", kNul, "ordenados pela Data de Validade Crescente",
       "ordenados pela Data de Validade Crescente"},
      {"A", "5", "com lote a vencer, ", "ordenados pela Data de Validade Decrescente",
       "com lote a vencer, ordenados pela Data de Validade Decrescente"},
      {"X", "6", kNul, "ordenados pelo Lote", "ordenados pelo Lote"},
      {"V", "7", "com lote vencido, " + kNul, kNul, "com lote vencido,"},
      {" ", " ", kNul, kNul, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.filtro) + c.ordem);
    UnloadModule(kWindow);
    WindowParams::Values v = Context(" ", "ALM-01");
    ScriptedScreen screen = Play(
        v, {Returns(kWindow, "C", "MNT-CAB-STS", {{"FILTRO-LOTE", c.filtro}}),
            Returns(kWindow, "C", "MNT-CAB-ORDER", {{"ORDEM-LISTA", c.ordem}}), Closes(kWindow)});
    const auto& calls = screen.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].fields.at("TEXTO-FILTRO"), Padded(c.texto_filtro, 19));
    EXPECT_EQ(calls[2].fields.at("TEXTO-ORDEM"), Padded(c.texto_ordem, 43));
    EXPECT_EQ(calls[2].fields.at("TITULO-LISTA"), Padded(kTitle + c.titulo, 100));
    EXPECT_EQ(calls[2].fields.at("QTD-LINHAS"), "000000000");
  }
}

// The filter and the order go to the list: expired lots, lots not yet
// expired (lots without a lot record are in every list), by item or by
// entry date.
TEST_P(Inqp7030Test, FilterAndOrderChooseTheList) {
  const struct {
    const char* filtro;
    const char* ordem;
    const char* linhas;
    int first;
    int second;
  } kCases[] = {
      {"T", "1", "000000025", 1, 2},
      {"V", "1", "000000024", 1, 3},
      {"A", "1", "000000024", 2, 3},
      {"T", "3", "000000025", 25, 24},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.filtro) + c.ordem);
    UnloadModule(kWindow);
    WindowParams::Values v = Context(" ", "ALM-01");
    ScriptedScreen screen = Play(v, {Returns(kWindow, "C", "CARREGA-GRUPO",
                                             {{"FILTRO-LOTE", c.filtro}, {"ORDEM-LISTA", c.ordem}}),
                                     Closes(kWindow)});
    const auto& calls = screen.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].fields.at("QTD-LINHAS"), c.linhas);
    EXPECT_EQ(ItemOf(calls[1], 1), Padded(ItemCode(c.first), 16));
    EXPECT_EQ(ItemOf(calls[1], 2), Padded(ItemCode(c.second), 16));
  }
}

// Order and filter are kept per user: defaults the first time, the values
// the window was closed with afterwards.
TEST_P(Inqp7030Test, SettingsAreKeptPerUser) {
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
    UnloadModule(kWindow);
    WindowParams::Values v = Context(" ", "ALM-01");
    ScriptedScreen screen = Play(
        v, {Closes(kWindow, {{"ORDEM-LISTA", run.new_ordem}, {"FILTRO-LOTE", run.new_filtro}})});
    EXPECT_EQ(screen.calls()[0].fields.at("ORDEM-LISTA"), run.shown_ordem);
    EXPECT_EQ(screen.calls()[0].fields.at("FILTRO-LOTE"), run.shown_filtro);
    EXPECT_EQ(Settings("INQP7030"), Padded(std::string(run.new_ordem) + run.new_filtro, 80));
  }
}

// Started with option "*", the window looks its location up before it is
// shown; a location that does not exist ends it unseen, with the reader's
// message in a message box, the task ended and the defaults stored.
TEST_P(Inqp7030Test, LookUpAtStart) {
  {
    WindowParams::Values v = Context("*", "ALM-02");
    ScriptedScreen screen = Play(v, {Closes(kWindow)});
    ASSERT_EQ(screen.calls().size(), 1u);
    EXPECT_EQ(screen.calls()[0].fields.at("MARCA-AUTO"), "*");
    EXPECT_EQ(screen.calls()[0].fields.at("TEXTO-LOCAL-1"), Padded("ALMOXARIFADO PECAS", 20));
    EXPECT_EQ(screen.calls()[0].fields.at("EVENTO-TELA"), Padded("LOCAL-ESTOQUE", 18));
  }
  UnloadModule(kWindow);
  ClearShownOnScreen();
  Exec("DELETE FROM GRLAPREF WHERE APREF_MATRICULA = " + Lit(kUser, 15));
  WindowParams::Values v = Context("*", "ALM-99");
  ScriptedScreen screen = Play(v, {});
  EXPECT_TRUE(screen.calls().empty());
  EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{
                                 {"SYBUSY", {"S", "2286"}},
                                 {"SYBUSY", {"N", "2286"}},
                                 {"SYALERT", {MessageText(kLocationNotFound)}},
                             }));
  EXPECT_EQ(LogLines("INQP7030", "E"), "2");
  EXPECT_EQ(Settings("INQP7030"), Padded("1T", 80));
}

// A location that does not exist leaves the reader's message; while a
// message stands, looking up does nothing; once cleared, it works again.
TEST_P(Inqp7030Test, MissingLocationAndAStandingMessage) {
  WindowParams::Values v = Context(" ", "ALM-99");
  ScriptedScreen screen = Play(
      v, {Returns(kWindow, "C", "LOCAL-ESTOQUE"),
          Returns(kWindow, "C", "LOCAL-ESTOQUE", {{"LOCALIZACAO", "ALM-01"}}),
          Returns(kWindow, "C", "LOCAL-ESTOQUE", {{"COD-MENSAGEM", "00000"}}), Closes(kWindow)});
  const auto& calls = screen.calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].fields.at("COD-MENSAGEM"), kLocationNotFound);
  EXPECT_EQ(calls[1].fields.at("TEXTO-MENSAGEM"), Padded(MessageText(kLocationNotFound), 62));
  EXPECT_EQ(calls[2].fields.at("COD-MENSAGEM"), kLocationNotFound);
  EXPECT_EQ(calls[2].fields.at("TEXTO-LOCAL-1"), Padded("", 20));
  EXPECT_EQ(calls[3].fields.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(calls[3].fields.at("TEXTO-LOCAL-1"), Padded("ALMOXARIFADO CENTRAL", 20));
}

// More lots than the list keeps: the first 5,000 are listed and paged, and
// the message is shown after the event.
TEST_P(Inqp7030Test, MoreLotsThanTheListKeeps) {
  std::string values;
  for (int n = 1; n <= 25; ++n) {
    for (int lot = 1; lot <= 201; ++lot) {
      if (!values.empty()) values += ",";
      values += "('01', 'SP01    ', " + Lit(ItemCode(n), 16) + ", 'ALM-01    ', " +
                Lit("X" + std::to_string(1000 + lot), 15) + ", '20261201', 1)";
    }
  }
  Exec(
      "INSERT INTO ADMAESTQ (AESTQ_EMPRESA, AESTQ_UNIDADE, AESTQ_COD_ITEM, AESTQ_LOCALIZACAO, "
      "AESTQ_LOTE, AESTQ_DATA_ENTRADA, AESTQ_QTD_ESTOQUE) VALUES " +
      values);
  WindowParams::Values v = Context(" ", "ALM-01");
  ScriptedScreen screen =
      Play(v, {Returns(kWindow, "C", "CARREGA-GRUPO"),
               Returns(kWindow, "C", "MONTA-GRUPO", {{"POS-PAGINA", "5000"}}), Closes(kWindow)});
  const auto& calls = screen.calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].fields.at("COD-MENSAGEM"), "00597");
  EXPECT_EQ(calls[1].fields.at("TEXTO-MENSAGEM"), Padded(MessageText("00597"), 62));
  EXPECT_EQ(calls[1].fields.at("QTD-LINHAS"), "000005000");
  EXPECT_EQ(calls[2].fields.at("POS-PAGINA"), "000005000");
  EXPECT_EQ(ItemOf(calls[2], 22), Padded(ItemCode(25), 16));
}

// RTN50340 on its own: found, not found, another company's location, an
// unknown function, a failed read.
TEST_P(Inqp7030Test, StockLocationReader) {
  QuietReports quiet;
  const struct {
    const char* funcao;
    const char* local;
    const char* empresa;
    bool hidden;
    const char* code;
    const char* texto_1;
  } kCases[] = {
      {"1", "ALM-01", "01", false, "00000", "ALMOXARIFADO CENTRAL"},
      {"1", "ALM-09", "01", false, kLocationNotFound, "ANTES"},
      {"1", "ALM-01", "02", false, kLocationNotFound, "ANTES"},
      {"2", "ALM-01", "01", false, kLocationUnknownFunction, "ANTES"},
      {"1", "ALM-01", "01", true, kLocationReadFailed, "ANTES"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.funcao) + c.local + c.empresa);
    Rtn50340Params::Values p;
    p.funcao.Set(c.funcao);
    p.localizacao.Set(c.local);
    p.texto_local_1.Set("ANTES");
    p.codigo_1.Fill('9');
    FillTrailing(p);
    p.cod_empresa.Set(c.empresa);
    {
      std::unique_ptr<test::HiddenTable> hidden;
      if (c.hidden) hidden = std::make_unique<test::HiddenTable>(database(), "ADMALOCA");
      CallSite reader("PGMS\\RTN\\RTN50340.DLL");
      reader.CallWith(p);
    }
    EXPECT_EQ(p.cod_mensagem.View(), c.code);
    EXPECT_EQ(p.texto_local_1.View(), Padded(c.texto_1, 20));
    EXPECT_EQ(p.codigo_1.View(), std::string(c.code) == "00000" ? "00000" : "99999");
  }
}

FAB_INSTANTIATE_DB_TEST(Inqp7030Test);

}  // namespace
}  // namespace fab
