// The database side of MRPPEVDT on both databases: the keyed-read protocol
// and its outcomes, what a read that finds nothing leaves in the row area,
// the conversion of the numeric columns, the statements each cursor keeps
// open, and the end-of-call drop of every slot.
#include <gtest/gtest.h>

#include <string>

#include "frame/base/report.h"
#include "frame/db/handles.h"
#include "mrp/mrppevdt/evdt_database.h"
#include "tests/mrp/evdt_fixture.h"

namespace fab::test {
namespace {

using mrp::EvdtDatabase;
using mrp::ModoLeitura;

// Drives EvdtDatabase through real statements and judges it by three things: the two-character
// status, the fields left in the row area, and how many statement handles remain live. The session
// is constructed before SetUp fills the kind, environment and connection fields, so these cases
// rely on it seeing later changes to them. Handles are counted against a baseline taken after
// StartCall, which makes the counts independent of anything opened earlier. The tests share no
// rows through the class; each inserts what it reads, apart from the calendar.
class EvdtDatabaseTest : public EvdtTest {
 protected:
  void SetUp() override {
    EvdtTest::SetUp();
    // The base set-up can skip or fail without leaving this function, so its result is tested
    // before the connection is used.
    if (IsSkipped() || HasFailure()) return;
    tipo_sgbd_ = kind();
    ambiente_ = env();
    conexao_ = conn();
    db_.StartCall(Text<2>("01"), Text<8>("SP01"));
    before_ = LiveHandleCount(HandleKind::kStatement);
  }
  void TearDown() override {
    // Googletest runs TearDown even after an early return from SetUp, so DropAll must also cope
    // with slots that were never opened.
    db_.DropAll();
    EvdtTest::TearDown();
  }

  // The subtraction is unsigned: fewer handles than at the baseline would wrap to a huge number
  // and fail the comparisons.
  std::size_t Open() const { return LiveHandleCount(HandleKind::kStatement) - before_; }

  // Declaration order matters: session_ is built from the five members before it, and db_ from
  // session_.
  TipoSgbd tipo_sgbd_;
  Binary4 ambiente_;
  Binary4 conexao_;
  std::int16_t status_ = 0;
  CallSite sysqler_{"PGMS\\SYSQLER.DLL"};
  CallSite syauxd02_{"PGMS\\SYAUXD02.DLL"};
  DbSession session_{tipo_sgbd_, ambiente_, conexao_, sysqler_, status_};
  EvdtDatabase db_{session_, syauxd02_};
  std::size_t before_ = 0;
};

TEST_P(EvdtDatabaseTest, AnEventReadByKeyGivesItsFieldsAndKeepsItsStatementOpen) {
  InsertEvents({EventRow{.num = "E1",
                         .item = "ITEM-1",
                         .procedencia = 'C',
                         .lead_time = 12,
                         .dias_antecip = 12345,
                         .dias_minimo = 3,
                         .qtd_nec = 1500,
                         .superior = "P",
                         .inferior = "C1",
                         .direita = "S1",
                         .flag_repl = 'N',
                         .inicio = 9600,
                         .termino = 9610,
                         .limite = 9605}});
  EXPECT_EQ(db_.ReadEvent(Text<10>("E1")).View(), "00");
  const mrp::Evento& e = db_.event();
  EXPECT_EQ(e.aeven_num_evento.View(), "E1        ");
  EXPECT_EQ(e.aeven_cod_item.View(), "ITEM-1          ");
  EXPECT_EQ(e.aeven_procedencia.View(), "C");
  EXPECT_EQ(e.aeven_lead_time.View(), "0012");
  EXPECT_EQ(e.aeven_dias_antecip.View(), "2345");  // the last four digits
  EXPECT_EQ(e.aeven_dias_minimo.View(), "0003");
  EXPECT_EQ(e.aeven_qtd_nec.View(), "00000001500");
  EXPECT_EQ(e.aeven_data_inicio.View(), "00009600");
  EXPECT_EQ(e.aeven_data_termino.View(), "00009610");
  EXPECT_EQ(e.aeven_data_limite.View(), "00009605");
  EXPECT_EQ(e.aeven_p_superior.View(), "P         ");
  EXPECT_EQ(e.aeven_p_inferior.View(), "C1        ");
  EXPECT_EQ(e.aeven_p_direita.View(), "S1        ");
  EXPECT_EQ(e.aeven_flag_repl.View(), "N");
  EXPECT_EQ(Open(), 1u);
  // A second read drops the first statement before it opens its own.
  EXPECT_EQ(db_.ReadEvent(Text<10>("E1")).View(), "00");
  EXPECT_EQ(Open(), 1u);
}

TEST_P(EvdtDatabaseTest, AnEventNotOnFileGives23AndLeavesThePreviousEventsFields) {
  // A lead time of 7 is used so that a kept value (0007) can be told from a cleared one.
  InsertEvents({EventRow{.num = "E1", .item = "ITEM-1", .lead_time = 7, .qtd_nec = 2}});
  ASSERT_EQ(db_.ReadEvent(Text<10>("E1")).View(), "00");
  EXPECT_EQ(db_.ReadEvent(Text<10>("NOPE")).View(), "23");
  const mrp::Evento& e = db_.event();
  EXPECT_EQ(e.aeven_num_evento.View(), "E1        ");
  EXPECT_EQ(e.aeven_cod_item.View(), "ITEM-1          ");
  // The numeric texts were set to zeros before the fetch; nothing converted.
  EXPECT_EQ(e.texto_lead_time.View(), "00000");
  EXPECT_EQ(e.texto_qtd_nec.View(), "0000000000000");
  // The digit fields still hold E1's values, because conversion needs a fetched row. A caller must
  // check the status before using them.
  EXPECT_EQ(e.aeven_lead_time.View(), "0007");
  EXPECT_EQ(Open(), 0u);
}

TEST_P(EvdtDatabaseTest, TheCalendarIsReadRowByRowAndGives10AfterTheLast) {
  Digits<8> bound;
  // The bound is inclusive: 25 to 31 December 2028 makes seven rows.
  bound.SetScaled(20281225);
  EXPECT_EQ(db_.ReadCalendar(ModoLeitura::kPorChave, bound).View(), "00");
  EXPECT_EQ(db_.calendar_row().acale_data.View(), "20281225");
  EXPECT_EQ(db_.calendar_row().acale_data_seq.View(), DayText(20281225));
  EXPECT_EQ(db_.calendar_row().livre.View(), "00");
  // The keyed read already gave the 25th, so counting starts at 1; six further reads reach the
  // 31st and the next gives "10".
  int rows = 1;
  while (db_.ReadCalendar(ModoLeitura::kProxima, bound).Equals("00")) ++rows;
  EXPECT_EQ(rows, 7);
  EXPECT_EQ(db_.situacao().View(), "10");
  // The last row stays in the row area; the cursor is dropped.
  EXPECT_EQ(db_.calendar_row().acale_data.View(), "20281231");
  EXPECT_EQ(Open(), 0u);
}

TEST_P(EvdtDatabaseTest, AnItemWithoutStockParametersHasOrderPeriod9) {
  SetOrderPeriod("ITEM-6", '6');
  EXPECT_EQ(db_.ReadOrderPeriod(Text<16>("ITEM-6")).View(), "6");
  EXPECT_EQ(db_.situacao().View(), "00");
  // The default comes back as an ordinary value, so only situacao() separates a missing item from
  // a stored 9.
  EXPECT_EQ(db_.ReadOrderPeriod(Text<16>("ITEM-X")).View(), "9");
  EXPECT_EQ(db_.situacao().View(), "23");
}

TEST_P(EvdtDatabaseTest, UpdatesRunInSlot1AndAnUpdateThatMatchesNothingIsNoFailure) {
  InsertEvents({EventRow{.num = "E1"}});
  ASSERT_EQ(db_.ReadEvent(Text<10>("E1")).View(), "00");
  const std::uint64_t reports = ReportCount();
  Digits<8> inicio;
  inicio.SetScaled(9001);
  Digits<8> termino;
  termino.SetScaled(9002);
  Digits<8> limite;
  limite.SetScaled(9003);
  db_.UpdateEvent(Text<10>("E1"), inicio, termino, limite);
  db_.UpdateEvent(Text<10>("NOPE"), inicio, termino, limite);
  EXPECT_EQ(ReportCount(), reports);
  EXPECT_EQ(Dates("E1"), (EventDates{9001, 9002, 9003}));
  // An update frees its slot at once, unlike a successful read, whose statement stays open.
  EXPECT_EQ(db_.slot(mrp::kSlotComando).Get(), 0);
  // The event cursor kept its statement meanwhile.
  EXPECT_NE(db_.slot(mrp::kSlotEvento).Get(), 0);
  EXPECT_EQ(Open(), 1u);
}

TEST_P(EvdtDatabaseTest, DropAllDropsEveryOpenStatementAndZeroesTheSlots) {
  InsertEvents({EventRow{.num = "E1"}});
  SetOrderPeriod("ITEM-F", '2');
  Digits<8> bound;
  // The bound need not be a real date: 20240000 sorts just below 20240101, and the read takes the
  // first row from there on.
  bound.SetScaled(20240000);
  ASSERT_EQ(db_.ReadCalendar(ModoLeitura::kPorChave, bound).View(), "00");
  ASSERT_EQ(db_.ReadEvent(Text<10>("E1")).View(), "00");
  ASSERT_EQ(db_.ReadOrderPeriod(Text<16>("ITEM-F")).View(), "2");
  EXPECT_EQ(Open(), 3u);
  db_.DropAll();
  EXPECT_EQ(Open(), 0u);
  for (int n = 1; n <= mrp::kStatementSlots; ++n) EXPECT_EQ(db_.slot(n).Get(), 0) << n;
}

TEST_P(EvdtDatabaseTest, AFailedReadIsReportedAndGivesNotFound) {
  QuietReports quiet;
  // A fresh Binary4 holds four spaces, 0x20202020, not zero. It is replaced after session_ was
  // built, so the session must look at this member on each read.
  conexao_ = Binary4();  // no connection behind it
  const std::uint64_t reports = ReportCount();
  // The status is the same as for an absent key; only the report shows that the read itself
  // failed.
  EXPECT_EQ(db_.ReadEvent(Text<10>("E1")).View(), "23");
  EXPECT_GT(ReportCount(), reports);
  EXPECT_NE(RecentReports().back().find("SYSQLER: "), std::string::npos);
}

FAB_INSTANTIATE_DB_TEST(EvdtDatabaseTest);

}  // namespace
}  // namespace fab::test
