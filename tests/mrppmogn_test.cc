// MRPPMOGN, the production-order generation window, on both databases
// through the scripted screen with the real routines and engine: the checks
// run as each field is left (their messages, the fields kept as entered),
// the default quantity, the related inquiries with their option and key and
// what comes back, a generation and its lists (at most 999 rows, the full
// counts), the list events, the lock release and the saved settings.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frame/call/module.h"
#include "frame/window/screen_operation.h"
#include "frame/window/screen_services.h"
#include "frame/window/scripted_screen.h"
#include "tests/receipt_note_fixture.h"
#include "tests/window_fixture.h"

namespace fab {
namespace {

using test::kNestedWindow;
using test::Lit;
using test::Pad;
using Fields = std::map<std::string, std::string>;

constexpr const char* kWindow = "PGMS\\MRP\\MRPPMOGN";
constexpr const char* kEngine = "PGMS\\MRP\\MRPVMOGN";
constexpr const char* kNestedPath = "PGMS\\TST\\TSTJ7002.DLL";
constexpr const char* kRelated[] = {"INQP7080", "INQP7220", "INQP7040", "INQP7010", "INQP7150"};

// Runs `probe` with the number of screen operations before each one, so that
// a test can look at the database between two events.
class ProbedScreen : public ScreenOperation {
 public:
  ProbedScreen(ScriptedScreen& screen, std::function<void(std::size_t)> probe)
      : screen_(screen), probe_(std::move(probe)) {}
  void Run(ControleTela& control, const RecordView& record, AreaTelaAux& aux) override {
    probe_(count_++);
    screen_.Run(control, record, aux);
  }

 private:
  ScriptedScreen& screen_;
  std::function<void(std::size_t)> probe_;
  std::size_t count_ = 0;
};

class MrppmognTest : public test::WindowTest<> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    SetUpWindow(kWindow, {}, {});
    UnloadModule(kWindow);
    UnloadModule(kEngine);
    for (const char* table :
         {"CPRAOPSF", "ADMAALOC", "ENGAITCD", "ENGAITDT", "ADMAPEST", "GRLASTDC", "ENGAESTE",
          "ENGAIREV", "GRLALOCK", "CPRAOPPA", "GRLANUOP", "CPRACALE", "ENGAAPLI", "CPRAOPAP",
          "GRLAPERM", "GRLAPARM", "GRLAAPLC"})
      Exec(std::string("DELETE FROM ") + table);
    Exec("INSERT INTO GRLASTDC VALUES ('AT', 'N')");
    Permissions("SSSSSSSSSSS");
    Exec("INSERT INTO GRLAPARM (APARM_EMPRESA, APARM_UNIDADE) VALUES ('01', 'SP01    ')");
    PlanningParameters(Planning{});
    Application("PROJ-BOMBAS", "SSSSSSSSSSSSN");
    Application("ASSIST-TECNICA", "SSSNSSSSSSSSN");
    // 20/06/2026 is a production day, 21/06/2026 is not.
    Exec("INSERT INTO CPRACALE (ACALE_DATA, ACALE_SEQ_PROD) VALUES ('20260620', '120')");
    Exec("INSERT INTO CPRACALE (ACALE_DATA, ACALE_SEQ_PROD) VALUES ('20260621', '000')");
    Item("PG-LOTE", "F", 50, 12);
    Item("PG-MULT", "F", 0, 12);
    Item("PG-LIVRE", "F", 0, 0);
    Item("PG-COMPRA", "C", 0, 0);
    // PG-TOPO needs PG-A (2 each) and PG-B (1 each): three orders.
    Item("PG-TOPO", "F", 0, 0);
    Item("PG-A", "F", 0, 0);
    Item("PG-B", "F", 0, 0);
    Uses("PG-TOPO", {"PG-A", "PG-B"}, "2");
    // A registered revision without engineering codes.
    Item("PG-SEMENG", "F", 0, 0);
    Exec("UPDATE ENGAIREV SET AIREV_REV_FO = '  ', AIREV_CODIGO_FO_1 = " + Lit("", 15) +
         ", AIREV_CODIGO_FO_2 = " + Lit("", 15) +
         " WHERE AIREV_COD_ITEM = " + Lit("PG-SEMENG", 16));
    Exec("INSERT INTO ENGAAPLI VALUES (" + Lit("PG-TOPO", 16) + ", " + Lit("PROJ-BOMBAS", 15) +
         ", 'S', 'S')");
  }
  void TearDown() override {
    UnloadModule(kWindow);
    UnloadModule(kEngine);
    WindowTest::TearDown();
  }

  // The flags of the window's user (the sixth: may generate orders).
  void Permissions(const char* flags) {
    Exec("DELETE FROM GRLAPERM");
    Exec("INSERT INTO GRLAPERM VALUES ('01', 'SP01    ', " + Lit(test::kWindowUser, 15) + ", '" +
         flags + "')");
  }
  // The planning-parameter characters the window reads.
  struct Planning {
    char lot_required = 'N';         // record 1, 84
    char refuses_bought = 'N';       // record 1, 85
    char ignores_engineering = 'N';  // record 1, 118
    char uses_item_reference = 'N';  // record 3, 31
    char registers_reference = 'N';  // record 3, 39
  };
  void PlanningParameters(const Planning& p) {
    std::string planej_1(124, ' ');
    planej_1[83] = p.lot_required;
    planej_1[84] = p.refuses_bought;
    planej_1[117] = p.ignores_engineering;
    std::string planej_3 = Pad("PROJ-BOMBAS", 50);
    planej_3[30] = p.uses_item_reference;
    planej_3[38] = p.registers_reference;
    Exec("UPDATE GRLAPARM SET APARM_PLANEJ_1 = '" + planej_1 + "', APARM_PLANEJ_3 = '" + planej_3 +
         "'");
  }
  void Application(const char* code, const char* flags) {
    Exec("INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_INDICADORES) VALUES (" +
         Lit(code, 15) + ", " + Lit(std::string("APLICACAO ") + code, 40) + ", '" + flags + "')");
  }

  // A made ("F") or bought ("C") item of revision "01" with engineering data.
  void Item(const std::string& code, const char* procedencia, int lot, int multiple) {
    Items({code}, procedencia, lot, multiple);
  }
  void Items(const std::vector<std::string>& codes, const char* procedencia, int lot,
             int multiple) {
    std::string itcd, itdt, pest, irev;
    for (const std::string& code : codes) {
      const char* comma = itcd.empty() ? "" : ", ";
      itcd += comma + ("(" + Lit(code, 16) + ", " + Lit("PECA " + code, 55) + ", 'PC  ', 'AT')");
      itdt += comma + ("('01', 'SP01    ', " + Lit(code, 16) + ", '" + procedencia + "', " +
                       Lit("", 15) + ", '01')");
      pest += comma + ("('01', 'SP01    ', " + Lit(code, 16) + ", 1, 2, " + std::to_string(lot) +
                       ", " + std::to_string(multiple) + ")");
      irev += comma + ("(" + Lit(code, 16) + ", '01', '20260101', 'R1', " + Lit("FO-" + code, 15) +
                       ", " + Lit("FO2-" + code, 15) + ", '20260101', '20260101')");
    }
    Exec("INSERT INTO ENGAITCD VALUES " + itcd);
    Exec("INSERT INTO ENGAITDT VALUES " + itdt);
    Exec(
        "INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM, "
        "APEST_PRZ_ENTREGA, APEST_CICLO_FAB, APEST_LT_ECONOMICO, APEST_PED_MULTIPLO) VALUES " +
        pest);
    Exec("INSERT INTO ENGAIREV VALUES " + irev);
  }
  // `parent` needs each component, `quantity` of the first and 1 of the rest,
  // all in one assembly step so that they are read in code order.
  void Uses(const std::string& parent, const std::vector<std::string>& components,
            const char* quantity) {
    std::string rows;
    for (std::size_t i = 0; i < components.size(); ++i)
      rows += (rows.empty() ? "(" : ", (") + Lit(parent, 16) + ", '01', " + Lit(components[i], 16) +
              ", '01', " + (i == 0 ? quantity : "1") + ", '001', '001', '001', '000')";
    Exec("INSERT INTO ENGAESTE VALUES " + rows);
  }

  ScriptedScreen Run(std::vector<ScreenStep> steps) {
    UnloadModule(kWindow);
    WindowParams::Values v = Context("", "");
    return Play(v, std::move(steps));
  }
  // As Run, looking at the database before each screen operation.
  ScriptedScreen RunProbed(std::vector<ScreenStep> steps, std::function<void(std::size_t)> probe) {
    UnloadModule(kWindow);
    WindowParams::Values v = Context("", "");
    ScriptedScreen screen(std::move(steps));
    ProbedScreen probed(screen, std::move(probe));
    PlayThrough(kWindow, screen, probed, v);
    return screen;
  }

  std::string Locks(const char* table) {
    return QueryOne(
        "SELECT COUNT(*) FROM GRLALOCK WHERE ALOCK_MATRICULA = " + Lit(test::kWindowUser, 15) +
        " AND ALOCK_PROGRAMA = 'MRPPMOGN' AND " + "ALOCK_ARQUIVO = " + Lit(table, 8));
  }
  // The numbers of the orders made, in creation order.
  std::vector<std::string> OrderNumbers() {
    std::vector<std::string> numbers;
    const int count = std::stoi(QueryOne("SELECT COUNT(*) FROM CPRAOPSF"));
    numbers.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      numbers.push_back(QueryOne("SELECT AOPSF_NUM_OP FROM CPRAOPSF ORDER BY AOPSF_NUM_OP " +
                                 std::string("LIMIT 1 OFFSET ") + std::to_string(i)));
    return numbers;
  }
};

// The first 113 characters of a row of LISTA-ORDENS: number, item,
// revision, description, unit, quantity and reference.
std::string OrderRow(const std::string& number, const std::string& item,
                     const std::string& quantity, const std::string& reference = "") {
  return number + Pad(item, 16) + "01" + Pad("PECA " + item, 55) + "PC  " + quantity +
         Pad(reference, 15);
}

std::string ListRow(const Fields& f, const char* list, std::size_t n, std::size_t width) {
  return f.at(list).substr((n - 1) * width, width);
}

// A row of LISTA-ORDENS: 155 characters, the published 113 first, then
// start date, need date, parent order and parent item.
constexpr std::size_t kOrderRow = 155;
std::string OrderListRow(const Fields& f, std::size_t n) {
  return ListRow(f, "LISTA-ORDENS", n, kOrderRow).substr(0, 113);
}

// Leaving the item: its description, unit, origin, revision and planning
// data come in, and the quantity takes the economic lot, else the order
// multiple, else stays as entered.
TEST_P(MrppmognTest, TheItemBringsItsDataAndTheDefaultQuantity) {
  const struct {
    const char* item;
    const char* lot;
    const char* multiple;
    const char* quantity;
  } kCases[] = {
      {"PG-LOTE", "00000050000", "00000012000", "00000050000"},
      {"PG-MULT", "00000000000", "00000012000", "00000012000"},
      {"PG-LIVRE", "00000000000", "00000000000", "00000007000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.item);
    ScriptedScreen screen =
        Run({Returns(kWindow, "C", "CODIGO-ITEM", {{"COD-ITEM", c.item}, {"QTD-FABRICAR", "7000"}}),
             Closes(kWindow)});
    ASSERT_EQ(screen.calls().size(), 2u);
    const Fields& f = screen.calls()[1].fields;
    EXPECT_EQ(f.at("COD-MENSAGEM"), "00000");
    EXPECT_EQ(f.at("COD-ITEM"), Pad(c.item, 16));
    EXPECT_EQ(f.at("DESCRICAO"), Pad(std::string("PECA ") + c.item, 55));
    EXPECT_EQ(f.at("UNID-MEDIDA"), "PC  ");
    EXPECT_EQ(f.at("PROCEDENCIA"), "F");
    EXPECT_EQ(f.at("TIPO-PROC"), "F");
    EXPECT_EQ(f.at("REVISAO"), "01");
    EXPECT_EQ(f.at("PRZ-ENTREGA"), "0001");
    EXPECT_EQ(f.at("CICLO-FAB"), "0002");
    EXPECT_EQ(f.at("LT-ECONOMICO"), c.lot);
    EXPECT_EQ(f.at("PED-MULTIPLO"), c.multiple);
    EXPECT_EQ(f.at("QTD-FABRICAR"), c.quantity);
  }
}

// The window's own quantity checks: the message, and the three quantities
// kept as the person entered them.
TEST_P(MrppmognTest, QuantityChecks) {
  const struct {
    const char* event;
    char lot_required;
    const char* quantity;
    const char* lot;
    const char* multiple;
    const char* code;
  } kCases[] = {
      {"QTD-FABRICAR-OP", 'N', "00000000000", "00000000000", "00000000000", "00239"},
      {"QTD-FABRICAR-OP", 'S', "00000000000", "00000050000", "00000012000", "00239"},
      {"QTD-FABRICAR-OP", 'S', "00000030000", "00000050000", "00000000000", "00240"},
      {"QTD-FABRICAR-OP", 'S', "00000050000", "00000050000", "00000000000", "00000"},
      {"QTD-FABRICAR-OP", 'N', "00000030000", "00000050000", "00000000000", "00000"},
      // "LOTE-ECONOMICO" refuses below the lot when the lot is not required.
      {"LOTE-ECONOMICO", 'N', "00000030000", "00000050000", "00000000000", "00240"},
      {"LOTE-ECONOMICO", 'N', "00000050000", "00000050000", "00000000000", "00000"},
      {"LOTE-ECONOMICO", 'N', "00000050001", "00000050000", "00000000000", "00000"},
      {"LOTE-ECONOMICO", 'S', "00000030000", "00000050000", "00000000000", "00000"},
      {"PEDIDO-MULTIPLO", 'N', "00000030000", "00000000000", "00000012000", "00236"},
      {"PEDIDO-MULTIPLO", 'N', "00000036000", "00000000000", "00000012000", "00000"},
      {"PEDIDO-MULTIPLO", 'N', "00000036500", "00000000000", "00000012000", "00236"},
      {"PEDIDO-MULTIPLO", 'N', "00000030000", "00000000000", "00000000000", "00000"},
      // An exact multiple whose quotient has more than 8 digits.
      {"PEDIDO-MULTIPLO", 'N', "00100000000", "00000000000", "00000000001", "00000"},
      {"PEDIDO-MULTIPLO", 'N', "00100000001", "00000000000", "00000000002", "00236"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.event) + " " + c.lot_required + " " + c.quantity + " " + c.lot +
                 " " + c.multiple);
    Planning planning;
    planning.lot_required = c.lot_required;
    PlanningParameters(planning);
    ScriptedScreen screen = Run(
        {Returns(
             kWindow, "C", c.event,
             {{"QTD-FABRICAR", c.quantity}, {"LT-ECONOMICO", c.lot}, {"PED-MULTIPLO", c.multiple}}),
         Closes(kWindow)});
    ASSERT_EQ(screen.calls().size(), 2u);
    const Fields& f = screen.calls()[1].fields;
    EXPECT_EQ(f.at("COD-MENSAGEM"), c.code);
    EXPECT_EQ(f.at("QTD-FABRICAR"), c.quantity);
    EXPECT_EQ(f.at("LT-ECONOMICO"), c.lot);
    EXPECT_EQ(f.at("PED-MULTIPLO"), c.multiple);
    if (std::string(c.code) != "00000") {
      EXPECT_EQ(f.at("TEXTO-MENSAGEM"), Pad(MessageText(c.code), 62));
    }
  }
}

// Each event's checks through the routines, with the planning parameters
// that steer them: the message, the fields the person entered kept as they
// were, and what the event fills in.
TEST_P(MrppmognTest, ValidationEvents) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  Planning refuses_bought;
  refuses_bought.refuses_bought = 'S';
  Planning uses_reference;
  uses_reference.uses_item_reference = 'S';
  Planning registers_reference;
  registers_reference.registers_reference = 'S';
  Planning ignores_engineering;
  ignores_engineering.ignores_engineering = 'S';
  const std::string user = Pad(test::kWindowUser, 15);
  const struct {
    const char* event;
    Planning planning;
    Pairs entered;
    const char* code;
    Pairs filled;  // fields the event sets
  } kCases[] = {
      {"APLICACAO", {}, {{"COD-APLICACAO", "PROJ-BOMBAS"}}, "00000", {}},
      {"APLICACAO", {}, {{"COD-APLICACAO", "ASSIST-TECNICA"}}, "00241", {}},
      {"APLICACAO", {}, {{"COD-APLICACAO", "NAO-EXISTE"}}, "09084", {}},
      {"CODIGO-ITEM",
       {},
       {{"COD-ITEM", "PG-NENHUM"}, {"QTD-FABRICAR", "00000005000"}},
       "09034",
       {{"DESCRICAO", ""}, {"REVISAO", ""}, {"TIPO-PROC", ""}}},
      {"CODIGO-ITEM",
       refuses_bought,
       {{"COD-ITEM", "PG-COMPRA"}, {"QTD-FABRICAR", "00000005000"}},
       "00019",
       {{"TIPO-PROC", ""}, {"REVISAO", ""}, {"DESCRICAO", ""}}},
      {"CODIGO-ITEM",
       {},
       {{"COD-ITEM", "PG-COMPRA"}, {"QTD-FABRICAR", "00000005000"}},
       "00000",
       {{"TIPO-PROC", "C"}, {"REVISAO", "01"}}},
      {"CODIGO-ITEM",
       uses_reference,
       {{"COD-ITEM", "PG-TOPO"}},
       "00000",
       {{"TIPO-PROC", "F"}, {"COD-REFERENCIA", "PROJ-BOMBAS"}}},
      {"CODIGO-ITEM", {}, {{"COD-ITEM", "PG-TOPO"}}, "00000", {{"COD-REFERENCIA", ""}}},
      {"REV-ITEM",
       {},
       {{"COD-ITEM", "PG-TOPO"}, {"REVISAO", "01"}, {"TIPO-PROC", "F"}},
       "00000",
       {{"IND-ESTRUTURA", "S"},
        {"COD-ENG-A", "R1"},
        {"COD-ENG-B", "FO-PG-TOPO"},
        {"COD-ENG-C", "FO2-PG-TOPO"}}},
      {"REV-ITEM",
       {},
       {{"COD-ITEM", "PG-TOPO"}, {"REVISAO", "02"}, {"TIPO-PROC", "F"}},
       "09087",
       {{"IND-ESTRUTURA", ""}, {"COD-ENG-B", ""}}},
      {"REV-ITEM",
       {},
       {{"COD-ITEM", "PG-SEMENG"}, {"REVISAO", "01"}, {"TIPO-PROC", "F"}},
       "09033",
       {{"IND-ESTRUTURA", "N"}, {"COD-ENG-B", ""}}},
      {"REV-ITEM",
       ignores_engineering,
       {{"COD-ITEM", "PG-SEMENG"}, {"REVISAO", "01"}, {"TIPO-PROC", "F"}},
       "00000",
       {{"IND-ESTRUTURA", ""}}},
      {"REV-ITEM",
       {},
       {{"COD-ITEM", "PG-COMPRA"}, {"REVISAO", ""}, {"TIPO-PROC", "C"}},
       "00000",
       {{"IND-ESTRUTURA", ""}}},
      {"VAL-REV-ITEM",
       ignores_engineering,
       {{"COD-ITEM", "PG-TOPO"}, {"REVISAO", "01"}, {"TIPO-PROC", "F"}},
       "00000",
       {{"IND-ESTRUTURA", "S"}, {"COD-ENG-B", "FO-PG-TOPO"}}},
      {"VAL-REV-ITEM",
       ignores_engineering,
       {{"COD-ITEM", "PG-SEMENG"}, {"REVISAO", "01"}, {"TIPO-PROC", "F"}},
       "09033",
       {{"IND-ESTRUTURA", "N"}, {"COD-ENG-B", user}, {"COD-ENG-C", user}}},
      {"VAL-REV-ITEM",
       {},
       {{"COD-ITEM", "PG-SEMENG"}, {"REVISAO", "01"}, {"TIPO-PROC", "F"}},
       "00000",
       {{"IND-ESTRUTURA", ""}, {"COD-ENG-B", ""}}},
      {"LOTE-ITEM", {}, {{"COD-ITEM", "PG-TOPO"}, {"COD-REFERENCIA", "OUTRA"}}, "09035", {}},
      {"LOTE-ITEM", {}, {{"COD-ITEM", "PG-TOPO"}, {"COD-REFERENCIA", "PROJ-BOMBAS"}}, "00000", {}},
      {"LOTE-ITEM",
       registers_reference,
       {{"COD-ITEM", "PG-TOPO"}, {"COD-REFERENCIA", "PROJ-BOMBAS"}},
       "00000",
       {}},
      {"LOTE-ITEM",
       registers_reference,
       {{"COD-ITEM", "PG-TOPO"}, {"COD-REFERENCIA", ""}},
       "00000",
       {}},
      {"DATA-NEC-OP", {}, {{"DATA-NEC", "20062026"}}, "00000", {}},
      {"DATA-NEC-OP", {}, {{"DATA-NEC", "31022026"}}, "09089", {}},
      {"DATA-NEC-OP", {}, {{"DATA-NEC", "21062026"}}, "09092", {}},
      {"DATA-NEC-OP", {}, {{"DATA-NEC", "20062031"}}, "09091", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.event) + " " + c.entered[0].second);
    PlanningParameters(c.planning);
    Exec("DELETE FROM CPRAOPAP");
    ScriptedScreen screen = Run({Returns(kWindow, "C", c.event, c.entered), Closes(kWindow)});
    ASSERT_EQ(screen.calls().size(), 2u);
    const Fields& before = screen.calls()[0].fields;
    const Fields& f = screen.calls()[1].fields;
    EXPECT_EQ(f.at("COD-MENSAGEM"), c.code);
    for (const Pairs* fields : {&c.entered, &c.filled})
      for (const auto& [name, value] : *fields)
        EXPECT_EQ(f.at(name), Pad(value, before.at(name).size())) << name;
    // The reference is registered only when the parameters ask for it.
    const bool registers = c.planning.registers_reference == 'S' &&
                           std::string(c.event) == "LOTE-ITEM" && c.entered[1].second != "";
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPAP"), registers ? "1" : "0");
  }
}

// A refused item, revision or check leaves none of the previous item's data
// on the screen; what the person typed stays, and the message names it.
TEST_P(MrppmognTest, ARefusedItemLeavesNoneOfThePreviousItemsData) {
  ScriptedScreen screen = Run(
      {Returns(kWindow, "C", "CODIGO-ITEM", {{"COD-ITEM", "PG-LOTE"}, {"QTD-FABRICAR", "7000"}}),
       Returns(kWindow, "C", "REV-ITEM"),
       Returns(kWindow, "C", "CODIGO-ITEM", {{"COD-ITEM", "PG-NENHUM"}}),
       Returns(kWindow, "C", "CODIGO-ITEM", {{"COD-ITEM", "PG-TOPO"}}),
       Returns(kWindow, "C", "REV-ITEM", {{"REVISAO", "02"}}), Closes(kWindow)});
  const auto& calls = screen.calls();
  ASSERT_EQ(calls.size(), 6u);
  const Fields& before = calls[2].fields;
  EXPECT_EQ(before.at("DESCRICAO"), Pad("PECA PG-LOTE", 55));
  EXPECT_EQ(before.at("COD-ENG-B"), Pad("FO-PG-LOTE", 15));
  const Fields& f = calls[3].fields;
  EXPECT_EQ(f.at("COD-MENSAGEM"), "09034");
  EXPECT_EQ(f.at("TEXTO-MENSAGEM"), Pad(MessageText("09034") + ": PG-NENHUM", 62));
  EXPECT_EQ(f.at("COD-ITEM"), Pad("PG-NENHUM", 16));
  EXPECT_EQ(f.at("QTD-FABRICAR"), "00000050000");
  for (const char* name : {"DESCRICAO", "UNID-MEDIDA", "PROCEDENCIA", "TIPO-PROC", "REVISAO",
                           "IND-ESTRUTURA", "COD-ENG-A", "COD-ENG-B", "COD-ENG-C"})
    EXPECT_EQ(f.at(name), std::string(before.at(name).size(), ' ')) << name;
  for (const char* name : {"LT-ECONOMICO", "PED-MULTIPLO"}) EXPECT_EQ(f.at(name), "00000000000");
  // A revision refused: the engineering data of the last one goes.
  const Fields& rev = calls[5].fields;
  EXPECT_EQ(rev.at("COD-MENSAGEM"), "09087");
  EXPECT_EQ(rev.at("TEXTO-MENSAGEM"), Pad(MessageText("09087") + ": 02", 62));
  EXPECT_EQ(rev.at("REVISAO"), "02");
  EXPECT_EQ(rev.at("DESCRICAO"), Pad("PECA PG-TOPO", 55));
  for (const char* name : {"IND-ESTRUTURA", "COD-ENG-A", "COD-ENG-B", "COD-ENG-C"})
    EXPECT_EQ(rev.at(name), std::string(before.at(name).size(), ' ')) << name;
}

// "P" runs every check of the request on the values the window holds and
// stops at the first message: no order, no lock, the lists as they were.
TEST_P(MrppmognTest, GenerationRefusesARequestThatFailsItsChecks) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  Planning refuses_bought;
  refuses_bought.refuses_bought = 'S';
  Planning lot_required;
  lot_required.lot_required = 'S';
  const struct {
    Planning planning;
    Pairs at_generation;  // set with the "P" answer
    const char* code;
    const char* detail;  // shown after the text
  } kCases[] = {
      {{}, {{"COD-ITEM", "PG-NENHUM"}}, "09034", "PG-NENHUM"},
      {refuses_bought, {{"COD-ITEM", "PG-COMPRA"}}, "00019", "PG-COMPRA"},
      {{}, {{"REVISAO", "02"}}, "09087", "02"},
      {{}, {{"COD-APLICACAO", "ASSIST-TECNICA"}}, "00241", "ASSIST-TECNICA"},
      {{}, {{"COD-REFERENCIA", "OUTRA"}}, "09035", "OUTRA"},
      {{}, {{"DATA-NEC", "21062026"}}, "09092", "21/06/2026"},
      {{}, {{"DATA-NEC", "00000000"}}, "09089", "00/00/0000"},
      {{}, {{"DATA-NEC", "31022027"}}, "09089", "31/02/2027"},
      {{}, {{"QTD-FABRICAR", "00000000000"}}, "00239", ""},
      {{}, {{"QTD-FABRICAR", "00000007000"}}, "00236", ""},
      {lot_required, {{"COD-ITEM", "PG-LOTE"}, {"QTD-FABRICAR", "00000048000"}}, "00240", ""},
      // Economic lot and multiple come from the item, not from the answer.
      {{}, {{"QTD-FABRICAR", "00000007000"}, {"PED-MULTIPLO", "00000001000"}}, "00236", ""},
      // A reference that was never locked by this window.
      {{}, {{"COD-ITEM", "PG-TOPO"}, {"COD-REFERENCIA", "PROJ-BOMBAS"}}, "09094", "PROJ-BOMBAS"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.at_generation[0].first + " " + c.at_generation[0].second);
    PlanningParameters(c.planning);
    Pairs request = {{"DATA-NEC", "20062026"}};
    request.insert(request.end(), c.at_generation.begin(), c.at_generation.end());
    std::map<std::size_t, std::string> locks;
    ScriptedScreen screen = RunProbed(
        {Returns(kWindow, "C", "CODIGO-ITEM", {{"COD-ITEM", "PG-MULT"}, {"QTD-FABRICAR", "12000"}}),
         Returns(kWindow, "P", "WIN-MRPPMOGN", request), Closes(kWindow)},
        [&](std::size_t n) { locks[n] = QueryOne("SELECT COUNT(*) FROM GRLALOCK"); });
    ASSERT_EQ(screen.calls().size(), 3u);
    const Fields& f = screen.calls()[2].fields;
    EXPECT_EQ(f.at("COD-MENSAGEM"), c.code);
    const std::string detail = *c.detail ? std::string(": ") + c.detail : "";
    EXPECT_EQ(f.at("TEXTO-MENSAGEM"), Pad(MessageText(c.code) + detail, 62));
    EXPECT_EQ(f.at("QTD-LISTA-ORDENS"), "00000");
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPSF"), "0");
    EXPECT_EQ(locks[2], "0");
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPAP"), "0");
  }
}

// With a reference, "P" needs the lock on item and reference this window
// took as the reference was left; a lock held by someone else names the
// holder, and nothing is generated.
TEST_P(MrppmognTest, GenerationNeedsThisWindowsLockOnItemAndReference) {
  const std::string key = Lit(Pad("PG-TOPO", 16) + "PROJ-BOMBAS", 80);
  Exec("INSERT INTO GRLALOCK VALUES (" + Lit("BRUNO", 15) + ", 'MRPPMOGN', 'CGQVSELO', " + key +
       ", 'M', '20261217', '120000')");
  const std::vector<std::pair<std::string, std::string>> request = {
      {"COD-REFERENCIA", "PROJ-BOMBAS"}, {"DATA-NEC", "20062026"}};
  std::map<std::size_t, std::string> orders;
  ScriptedScreen screen = RunProbed(
      {Returns(kWindow, "C", "CODIGO-ITEM", {{"COD-ITEM", "PG-TOPO"}, {"QTD-FABRICAR", "3000"}}),
       Returns(kWindow, "C", "BLOQUEIO", request), Returns(kWindow, "P", "WIN-MRPPMOGN"),
       Returns(kWindow, "C", "BLOQUEIO"), Returns(kWindow, "P", "WIN-MRPPMOGN"),
       Returns(kWindow, "C", "BLOQUEIO", {{"COD-REFERENCIA", "OUTRA-REF"}}),
       Returns(kWindow, "P", "WIN-MRPPMOGN", {{"COD-REFERENCIA", "PROJ-BOMBAS"}}), Closes(kWindow)},
      [&](std::size_t n) {
        orders[n] = QueryOne("SELECT COUNT(*) FROM CPRAOPSF");
        // BRUNO gives his lock up after the first generation was refused.
        if (n == 3) Exec("DELETE FROM GRLALOCK WHERE ALOCK_MATRICULA = " + Lit("BRUNO", 15));
      });
  const auto& calls = screen.calls();
  ASSERT_EQ(calls.size(), 8u);
  const std::string held = Pad(MessageText("09093") + ": BRUNO em MRPPMOGN", 62);
  EXPECT_EQ(calls[2].fields.at("COD-MENSAGEM"), "09093");
  EXPECT_EQ(calls[2].fields.at("TEXTO-MENSAGEM"), held);
  EXPECT_EQ(calls[3].fields.at("COD-MENSAGEM"), "09093");
  EXPECT_EQ(calls[3].fields.at("TEXTO-MENSAGEM"), held);
  EXPECT_EQ(orders[3], "0");
  // Locked now by this window: the generation goes.
  EXPECT_EQ(calls[4].fields.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(calls[5].fields.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(orders[5], "3");
  // The lock moved to another reference: the first one is not held any more.
  EXPECT_EQ(calls[6].fields.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(calls[7].fields.at("COD-MENSAGEM"), "09094");
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPSF"), "3");
}

// A user without the permission to generate orders, or a unit without
// planning parameters: the window is not shown, the message goes to a
// message box.
TEST_P(MrppmognTest, StartRefused) {
  const struct {
    const char* permissions;  // "": no row
    bool parameters;
    const char* code;
  } kCases[] = {
      {"SSSSSNSSSSS", true, "01813"},
      {"NNNNNNNNNNN", true, "01813"},
      {"", true, "09082"},
      {"SSSSSSSSSSS", false, "09083"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.permissions) + " " + c.code);
    Permissions(c.permissions);
    if (c.permissions[0] == '\0') Exec("DELETE FROM GRLAPERM");
    if (!c.parameters) Exec("DELETE FROM GRLAPARM");
    ClearShownOnScreen();
    ScriptedScreen screen = Run({});
    EXPECT_TRUE(screen.calls().empty());
    EXPECT_EQ(ShownOnScreen().back(), (Shown{"SYALERT", {MessageText(c.code)}}));
  }
  // Allowed again, the window opens.
  Permissions("SSSSSSSSSSS");
  Exec("INSERT INTO GRLAPARM (APARM_EMPRESA, APARM_UNIDADE) VALUES ('01', 'SP01    ')");
  ScriptedScreen screen = Run({Closes(kWindow)});
  ASSERT_EQ(screen.calls().size(), 1u);
  EXPECT_EQ(screen.calls()[0].fields.at("COD-MENSAGEM"), "00000");
}

// Each related inquiry gets its option and key (every other position of
// 216-415 a space); INQP7080 and INQP7220 take the item and the application
// back (the test window hands back positions 218-227). Inquiries the system does not have open
// nothing.
TEST_P(MrppmognTest, RelatedInquiriesGetTheirOptionAndKey) {
  const std::vector<std::pair<std::string, std::string>> entered = {
      {"COD-ITEM", "PG-TOPO"},       {"COD-APLICACAO", "PROJ-BOMBAS"},
      {"DESCRICAO", "PECA PG-TOPO"}, {"UNID-MEDIDA", "PC"},
      {"PROCEDENCIA", "F"},          {"ITEM-SELEC", "PG-A"},
      {"NUM-OP-SELEC", "0000000042"}};
  const struct {
    const char* target;
    std::string key;  // positions 216 on
    const char* item_after;
    const char* application_after;
  } kCases[] = {
      {"INQP7080", "1 " + Pad("PG-TOPO", 16), "ITEM-2", "PROJ-BOMBAS"},
      {"INQP7220", "1PROJ-BOMBAS", "PG-TOPO", "PITEM-2"},
      {"INQP7040", "1 " + Pad("PG-TOPO", 16) + Pad("PECA PG-TOPO", 55) + "PC  F", "PG-TOPO",
       "PROJ-BOMBAS"},
      {"INQP7010", "3 PG-A", "PG-TOPO", "PROJ-BOMBAS"},
      {"INQP7150", "1 0000000042", "PG-TOPO", "PROJ-BOMBAS"},
  };
  for (const char* target : kRelated) Register(target, kNestedPath);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.target);
    ScriptedScreen screen =
        Run({Returns(kWindow, "C", std::string("WIN-") + c.target, entered),
             Closes(kNestedWindow, {{"CHAVE-TELA", "ITEM-2"}}), Closes(kWindow)});
    const auto& calls = screen.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].fields.at("CONTEXTO-RECEBIDO").substr(215), Pad(c.key, 200));
    EXPECT_EQ(calls[2].fields.at("COD-ITEM"), Pad(c.item_after, 16));
    EXPECT_EQ(calls[2].fields.at("COD-APLICACAO"), Pad(c.application_after, 15));
    EXPECT_EQ(calls[2].fields.at("COD-MENSAGEM"), "00000");
  }
  for (const char* target : kRelated) Register(target, "");
  for (const char* target : kRelated) {
    SCOPED_TRACE(target);
    ScriptedScreen screen =
        Run({Returns(kWindow, "C", std::string("WIN-") + target, entered), Closes(kWindow)});
    EXPECT_EQ(screen.Conversation(),
              (std::vector<std::string>{"PGMS\\MRP\\MRPPMOGN C -> C WIN-" + std::string(target),
                                        "PGMS\\MRP\\MRPPMOGN C -> F"}));
    EXPECT_EQ(screen.calls()[1].fields.at("COD-ITEM"), Pad("PG-TOPO", 16));
    EXPECT_EQ(screen.calls()[1].fields.at("COD-MENSAGEM"), "00000");
  }
}

// A whole session: the item, a reference locked, a generation shown with its
// counts, the list event that changes nothing, a second generation, "B"
// giving up every lock the user holds under the window, and the engine
// unloaded at the close.
TEST_P(MrppmognTest, GenerationListsTheOrdersAndReleaseGivesUpTheLocks) {
  std::map<std::size_t, std::pair<std::string, std::string>> locks;  // before call n
  bool engine_loaded = false;
  ScriptedScreen screen = RunProbed(
      {Returns(kWindow, "C", "CODIGO-ITEM", {{"COD-ITEM", "PG-TOPO"}, {"QTD-FABRICAR", "3000"}}),
       Returns(kWindow, "C", "BLOQUEIO", {{"COD-REFERENCIA", "PROJ-BOMBAS"}}),
       Returns(kWindow, "P", "WIN-MRPPMOGN", {{"DATA-NEC", "20062026"}, {"IND-ESTRUTURA", "S"}}),
       Returns(kWindow, "C", "LE-NUMERO-OP", {{"NUM-OP-SELEC", "0000000001"}}),
       Returns(kWindow, "P", "WIN-MRPPMOGN"), Returns(kWindow, "B", "CPRAOPSF"), Closes(kWindow)},
      [&](std::size_t n) {
        locks[n] = {Locks("CPRAOPSF"), Locks("CGQVSELO")};
        if (n == 3) engine_loaded = IsModuleMapped("PGMS/MRP/MRPVMOGN");
      });
  const auto& calls = screen.calls();
  ASSERT_EQ(calls.size(), 7u);
  for (const ScreenCall& call : calls) EXPECT_EQ(call.fields.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(locks[2], std::make_pair(std::string("0"), std::string("1")));
  // The first generation.
  std::vector<std::string> numbers = OrderNumbers();
  ASSERT_EQ(numbers.size(), 6u);
  const Fields& first = calls[3].fields;
  EXPECT_EQ(first.at("QTD-LISTA-ORDENS"), "00003");
  EXPECT_EQ(OrderListRow(first, 1), OrderRow(numbers[0], "PG-TOPO", "00000003000", "PROJ-BOMBAS"));
  EXPECT_EQ(OrderListRow(first, 2), OrderRow(numbers[1], "PG-A", "00000006000"));
  EXPECT_EQ(OrderListRow(first, 3), OrderRow(numbers[2], "PG-B", "00000003000"));
  EXPECT_EQ(first.at("LISTA-ORDENS").substr(std::size_t{3} * kOrderRow),
            std::string(std::size_t{996} * kOrderRow, ' '));
  // Each order's start and need dates, as written, and the order it was made
  // for with that order's item: PG-A and PG-B are needed when PG-TOPO starts.
  const std::string topo_start =
      QueryOne("SELECT AOPSF_DATA_INI FROM CPRAOPSF WHERE AOPSF_NUM_OP = '" + numbers[0] + "'");
  const std::string topo_start_dmy =
      topo_start.substr(6, 2) + topo_start.substr(4, 2) + topo_start.substr(0, 4);
  EXPECT_EQ(ListRow(first, "LISTA-ORDENS", 1, kOrderRow).substr(113),
            topo_start_dmy + "20062026" + std::string(26, ' '));
  for (std::size_t row : {2, 3}) {
    const std::string tail = ListRow(first, "LISTA-ORDENS", row, kOrderRow).substr(113);
    EXPECT_EQ(tail.substr(8), topo_start_dmy + numbers[0] + Pad("PG-TOPO", 16)) << row;
    EXPECT_NE(tail.substr(0, 8), "00000000") << row;
  }
  EXPECT_EQ(first.at("QTD-LISTA-MENSAGENS"), "00000");
  EXPECT_EQ(first.at("LISTA-MENSAGENS"), std::string(std::size_t{999} * 80, ' '));
  EXPECT_EQ(first.at("MARCAS-RESULTADO"), std::string(19, ' '));
  EXPECT_EQ(locks[3], std::make_pair(std::string("3"), std::string("1")));
  // "LE-NUMERO-OP" changes no list.
  const Fields& listed = calls[4].fields;
  for (const char* name :
       {"QTD-LISTA-ORDENS", "LISTA-ORDENS", "QTD-LISTA-MENSAGENS", "LISTA-MENSAGENS"})
    EXPECT_EQ(listed.at(name), first.at(name)) << name;
  // The second generation lists its own orders.
  const Fields& second = calls[5].fields;
  EXPECT_EQ(second.at("QTD-LISTA-ORDENS"), "00003");
  EXPECT_EQ(OrderListRow(second, 1), OrderRow(numbers[3], "PG-TOPO", "00000003000", "PROJ-BOMBAS"));
  EXPECT_EQ(OrderListRow(second, 3), OrderRow(numbers[5], "PG-B", "00000003000"));
  EXPECT_EQ(locks[5], std::make_pair(std::string("6"), std::string("1")));
  // "B" leaves no lock of the user under the window.
  EXPECT_EQ(locks[6], std::make_pair(std::string("0"), std::string("0")));
  // The engine stays loaded while the window is open and goes at its close.
  EXPECT_TRUE(engine_loaded);
  EXPECT_FALSE(IsModuleMapped("PGMS/MRP/MRPVMOGN"));
}

// The items the engine could not handle are listed with their messages:
// item, revision and the message text.
TEST_P(MrppmognTest, TheEnginesMessagesAreListed) {
  Item("PG-MSG", "F", 0, 0);
  Uses("PG-MSG", {"PG-A", "PG-SEMENG"}, "1");
  ScriptedScreen screen =
      Run({Returns(kWindow, "C", "CODIGO-ITEM", {{"COD-ITEM", "PG-MSG"}, {"QTD-FABRICAR", "1000"}}),
           Returns(kWindow, "P", "WIN-MRPPMOGN", {{"DATA-NEC", "20062026"}}), Closes(kWindow)});
  ASSERT_EQ(screen.calls().size(), 3u);
  const Fields& f = screen.calls()[2].fields;
  EXPECT_EQ(f.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(f.at("QTD-LISTA-ORDENS"), "00002");
  EXPECT_EQ(ListRow(f, "LISTA-ORDENS", 2, kOrderRow).substr(10, 16), Pad("PG-A", 16));
  EXPECT_EQ(f.at("QTD-LISTA-MENSAGENS"), "00001");
  EXPECT_EQ(ListRow(f, "LISTA-MENSAGENS", 1, 80),
            Pad("PG-SEMENG", 16) + "01" + Pad(MessageText("09033"), 62));
  EXPECT_EQ(f.at("LISTA-MENSAGENS").substr(80), std::string(std::size_t{998} * 80, ' '));
}

// "R" reads the planning parameters again ("WIN-MRPPMOGN") or the whole
// start again ("PRINCIPAL"): a change made meanwhile steers the next check.
TEST_P(MrppmognTest, ReloadReadsTheParametersAgain) {
  const std::vector<std::pair<std::string, std::string>> below_lot = {
      {"QTD-FABRICAR", "30000"}, {"LT-ECONOMICO", "50000"}, {"COD-MENSAGEM", "00000"}};
  for (const char* event : {"WIN-MRPPMOGN", "PRINCIPAL"}) {
    SCOPED_TRACE(event);
    PlanningParameters(Planning{});
    ClearShownOnScreen();
    ScriptedScreen screen = RunProbed(
        {Returns(kWindow, "C", "QTD-FABRICAR-OP", below_lot), Returns(kWindow, "R", event),
         Returns(kWindow, "C", "QTD-FABRICAR-OP", below_lot), Closes(kWindow)},
        [&](std::size_t n) {
          if (n != 1) return;
          Planning required;
          required.lot_required = 'S';
          PlanningParameters(required);
        });
    const auto& calls = screen.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[1].fields.at("COD-MENSAGEM"), "00000");
    EXPECT_EQ(calls[3].fields.at("COD-MENSAGEM"), "00240");
    // The wait indicator around the start and around the reload.
    EXPECT_EQ(ShownOnScreen(), (std::vector<Shown>{{"SYBUSY", {"S", ""}},
                                                   {"SYBUSY", {"N", ""}},
                                                   {"SYBUSY", {"S", ""}},
                                                   {"SYBUSY", {"N", ""}}}));
  }
}

// "P" generates only with "WIN-MRPPMOGN" and "B" releases only with
// "CPRAOPSF": with any other event they do nothing.
TEST_P(MrppmognTest, GenerationAndReleaseOnlyOnTheirEvents) {
  std::map<std::size_t, std::pair<std::string, std::string>> seen;  // before call n
  ScriptedScreen screen = RunProbed(
      {Returns(kWindow, "C", "CODIGO-ITEM", {{"COD-ITEM", "PG-TOPO"}, {"QTD-FABRICAR", "3000"}}),
       Returns(kWindow, "C", "BLOQUEIO", {{"COD-REFERENCIA", "PROJ-BOMBAS"}}),
       Returns(kWindow, "P", "PRINCIPAL", {{"DATA-NEC", "20062026"}}),
       Returns(kWindow, "P", "WIN-MRPPMOGNX"), Returns(kWindow, "B", "CGQVSELO"), Closes(kWindow)},
      [&](std::size_t n) {
        seen[n] = {QueryOne("SELECT COUNT(*) FROM CPRAOPSF"), Locks("CGQVSELO")};
      });
  const auto& calls = screen.calls();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(seen[5], std::make_pair(std::string("0"), std::string("1")));
  EXPECT_EQ(calls[5].fields.at("QTD-LISTA-ORDENS"), "00000");
  EXPECT_EQ(calls[5].fields.at("COD-MENSAGEM"), "00000");
}

// 1,200 orders: the list shows the first 999, the count all of them.
TEST_P(MrppmognTest, AGenerationOfMoreThan999OrdersShowsTheFirst999) {
  std::vector<std::string> components;
  for (int i = 1; i <= 1199; ++i) {
    char code[16];
    std::snprintf(code, sizeof code, "PG-C%04d", i);
    components.emplace_back(code);
  }
  Item("PG-GRANDE", "F", 0, 0);
  for (std::size_t from = 0; from < components.size(); from += 200) {
    const std::vector<std::string> part(
        components.begin() + static_cast<std::ptrdiff_t>(from),
        components.begin() + static_cast<std::ptrdiff_t>(std::min(from + 200, components.size())));
    Items(part, "F", 0, 0);
  }
  Uses("PG-GRANDE", components, "1");
  ScriptedScreen screen = Run(
      {Returns(kWindow, "C", "CODIGO-ITEM", {{"COD-ITEM", "PG-GRANDE"}, {"QTD-FABRICAR", "1000"}}),
       Returns(kWindow, "P", "WIN-MRPPMOGN", {{"DATA-NEC", "20062026"}}), Closes(kWindow)});
  ASSERT_EQ(screen.calls().size(), 3u);
  const Fields& f = screen.calls()[2].fields;
  EXPECT_EQ(f.at("COD-MENSAGEM"), "00000");
  EXPECT_EQ(f.at("QTD-LISTA-ORDENS"), "01200");
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPSF"), "1200");
  const std::string last = QueryOne("SELECT AOPSF_NUM_OP FROM CPRAOPSF WHERE AOPSF_COD_ITEM = " +
                                    Lit(components[997], 16));
  EXPECT_EQ(OrderListRow(f, 999), OrderRow(last, components[997], "00000001000"));
  for (std::size_t row = 1; row <= 999; ++row)
    ASSERT_NE(ListRow(f, "LISTA-ORDENS", row, kOrderRow).substr(0, 10), std::string(10, ' '))
        << row;
}

// The settings: defaults at the first start, saved at close, read back at
// the next; a merge option saved as anything but "1" or "0" is read as "0".
TEST_P(MrppmognTest, SettingsAreSavedAndReadBack) {
  ScriptedScreen first = Run({Closes(kWindow, {{"IND-SALDO", "N"},
                                               {"APLICA-LOTE-ECO", "1"},
                                               {"APLICA-MULTIPLO", "0"},
                                               {"AGLUTINA", "1"}})});
  const Fields& defaults = first.calls()[0].fields;
  EXPECT_EQ(defaults.at("IND-SALDO") + defaults.at("APLICA-LOTE-ECO") +
                defaults.at("APLICA-MULTIPLO") + defaults.at("AGLUTINA"),
            "S000");
  EXPECT_EQ(Settings("MRPPMOGN"), Pad("N101", 80));
  const struct {
    const char* stored;
    const char* shown;
    const char* saved;
  } kCases[] = {
      {"N101", "N101", "N101"},
      {"S11X", "S110", "S110"},
      {"N01 ", "N010", "N010"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    Exec("UPDATE GRLAPREF SET APREF_PREFERENCIAS = " + Lit(c.stored, 80) +
         " WHERE APREF_MATRICULA = " + Lit(test::kWindowUser, 15) +
         " AND APREF_PROGRAMA = 'MRPPMOGN'");
    ScriptedScreen screen = Run({Closes(kWindow)});
    const Fields& f = screen.calls()[0].fields;
    EXPECT_EQ(
        f.at("IND-SALDO") + f.at("APLICA-LOTE-ECO") + f.at("APLICA-MULTIPLO") + f.at("AGLUTINA"),
        c.shown);
    EXPECT_EQ(Settings("MRPPMOGN"), Pad(c.saved, 80));
  }
}

FAB_INSTANTIATE_DB_TEST(MrppmognTest);

}  // namespace
}  // namespace fab
