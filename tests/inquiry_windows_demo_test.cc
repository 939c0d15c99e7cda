// The inquiry windows on the demo database, on both databases: each one
// started as the menu host starts it, with the demo's keys, shows its header
// and lists something when asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "frame/base/clock.h"
#include "frame/call/module.h"
#include "frame/window/screen_operation.h"
#include "frame/window/window.h"
#include "tests/window_fixture.h"

namespace fab {
namespace {

class InquiryWindowsDemoTest : public test::WindowTest<> {
 protected:
  void SetUp() override {
    WindowTest<>::SetUp();
    if (IsSkipped() || HasFailure()) return;
    UseDemoDatabase();
    if (HasFailure()) return;
    fab::SetClockForTesting("20261216");
    SetUpWindow("", {}, {});
  }
  void TearDown() override {
    fab::SetClockForTesting("");
    WindowTest<>::TearDown();
  }
};

TEST_P(InquiryWindowsDemoTest, EveryWindowAnswers) {
  const struct {
    const char* window;
    const char* opcao;
    const char* chave;
    const char* field;
    const char* value;
    const char* linhas;
  } kCases[] = {
      {"PGMS\\INQ\\INQP7030", "*", "ALM-01", "TEXTO-LOCAL-1", "ALMOXARIFADO CENTRAL", "000000006"},
      // Location, texts and lots with accents, ISO-8859-1 in the record.
      {"PGMS\\INQ\\INQP7030", "*", "DEP\xD3SITO-A", "TEXTO-LOCAL-2", "GALP\xC3O 3 - P\xC1TIO",
       "000000002"},
      {"PGMS\\INQ\\INQP7280", " ", "0000005300000", "NUM-NF", "0000045210", "000000005"},
      {"PGMS\\INQ\\INQP7170", " ", "0000005300CT000004512", "NUM-NF-CONHEC", "0000004512",
       "000000003"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.window);
    UseWindow(c.window);
    UnloadModule(c.window);
    WindowParams::Values v = Context(c.opcao, c.chave);
    ScriptedScreen screen = Play(v, {Returns(c.window, "C", "CARREGA-GRUPO"), Closes(c.window)});
    ASSERT_EQ(screen.calls().size(), 2u);
    EXPECT_EQ(screen.calls()[0].fields.at(c.field).substr(0, std::string(c.value).size()), c.value);
    EXPECT_EQ(screen.calls()[1].fields.at("QTD-LINHAS"), c.linhas);
    EXPECT_EQ(screen.calls()[1].fields.at("COD-MENSAGEM"), "00000");
  }
}

// The demo's long note fills more than one page in each of its three lists;
// scrolled to its end, the last page row shows the last row.
TEST_P(InquiryWindowsDemoTest, TheLongNoteScrolls) {
  const struct {
    const char* window;
    const char* chave;
    const char* linhas;
    std::size_t row_width;
    const char* last_row_start;
  } kCases[] = {
      {"PGMS\\INQ\\INQP7280", "0000005400000", "000000030", 138, "030O'RING-50"},
      {"PGMS\\INQ\\INQP7180", "0000005400", "000000030", 237, "030 O'RING-50"},
      {"PGMS\\INQ\\INQP7170", "0000005400CT000005400", "000000026", 74, "S10042028R$"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.window);
    UseWindow(c.window);
    UnloadModule(c.window);
    WindowParams::Values v = Context(" ", c.chave);
    ScriptedScreen screen = Play(
        v, {Returns(c.window, "C", "CARREGA-GRUPO"),
            Returns(c.window, "C", "MONTA-GRUPO", {{"POS-PAGINA", c.linhas}}), Closes(c.window)});
    ASSERT_EQ(screen.calls().size(), 3u);
    EXPECT_EQ(screen.calls()[1].fields.at("QTD-LINHAS"), c.linhas);
    EXPECT_EQ(screen.calls()[1].fields.at("QTD-PAGINA"), "000000022");
    const std::string last = test::PageRow(screen.calls()[2], 22, c.row_width);
    EXPECT_EQ(last.substr(0, std::string(c.last_row_start).size()), c.last_row_start);
    EXPECT_EQ(screen.calls()[2].fields.at("COD-MENSAGEM"), "00000");
  }
}

// What a screen learns of the running window's related windows.
class RelatedWindowsScreen : public ScreenOperation {
 public:
  void Run(ControleTela& /*control*/, const RecordView& record, AreaTelaAux& /*aux*/) override {
    if (const Window* window = RunningWindow(); window != nullptr)
      for (const RelatedWindow& related : window->definition().related)
        exists[related.program] = related.exists;
    record.Set("IND-FIM", "F");
  }
  std::map<std::string, bool> exists;
};

// Each window's definition says of its related windows what the task
// register says: none of them is part of the system.
TEST_P(InquiryWindowsDemoTest, RelatedWindowsExistAsTheRegisterSays) {
  const struct {
    const char* window;
    const char* chave;
    std::vector<std::string> related;
  } kCases[] = {
      {"PGMS\\INQ\\INQP7030", "ALM-01", {"INQP7010", "INQP7200", "INQP7300"}},
      {"PGMS\\INQ\\INQP7280", "0000005300000", {"INQP7230", "INQP7240"}},
      {"PGMS\\INQ\\INQP7170", "0000005300CT000004512", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.window);
    UseWindow(c.window);
    UnloadModule(c.window);
    RelatedWindowsScreen screen;
    InstalledScreen installed(screen);
    WindowParams::Values v = Context(" ", c.chave);
    ModuleSlot* slot = ResolveModule(c.window);
    ASSERT_NE(slot, nullptr);
    auto argv = v.Argv();
    CallModule(*slot, static_cast<std::int32_t>(argv.size()), argv.data());
    std::vector<std::string> listed;
    for (const auto& [program, exists] : screen.exists) {
      listed.push_back(program);
      EXPECT_EQ(exists, QueryOne("SELECT COUNT(*) FROM GRLATASK WHERE ATASK_PROGRAMA = '" +
                                 program + "'") == "1")
          << program;
    }
    EXPECT_EQ(listed, c.related);
  }
}

FAB_INSTANTIATE_DB_TEST(InquiryWindowsDemoTest);

}  // namespace
}  // namespace fab
