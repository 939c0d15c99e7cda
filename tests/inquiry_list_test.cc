// The inquiry list protocol on both databases, through the test data service
// TSTLISTA over a fixture table of as many rows as each test writes: loading,
// the counters, the first page, repositioning (rows shown, rows formatted,
// no statement), the 5,000-row limit, failures, function codes, clamping.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "frame/window/inquiry_list.h"
#include "tests/modules/tstlista.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;

constexpr const char* kModule = "PGMS\\TST\\TSTLISTA";
// Compared with the journal as exact text, so a changed space, comma or column order in the
// service's statement fails the tests that use it.
constexpr const char* kListStatement =
    "SELECT TLIST_NUMERO,TLIST_TEXTO,TLIST_VALOR FROM TSTALIST ORDER BY 1";

// Counters are nine-digit text, so 50 becomes "000000050". The argument must fit nine digits: with
// ten, the unsigned subtraction wraps round and the string constructor throws.
std::string Nine(std::uint64_t n) {
  std::string s = std::to_string(n);
  return std::string(9 - s.size(), '0') + s;
}

// The list rows a page shows, top to bottom; 0 for a reset row.
std::vector<int> Shown(const TstlistaParams::Values& v) {
  std::vector<int> rows;
  for (const TstlistaRow& row : v.pagina_consulta.entries)
    rows.push_back(static_cast<int>(row.numero.Scaled()));
  return rows;
}

// Rows first..last, then zeros up to 22.
std::vector<int> Rows(int first, int last) {
  std::vector<int> rows;
  for (int n = first; n <= last; ++n) rows.push_back(n);
  // Brings the list to the page height, so it can be compared directly with Shown. Rows(1, 0)
  // never enters the loop above and gives 22 zeros, the expected page of an empty list.
  rows.resize(kPageRows, 0);
  return rows;
}

// Each test fills TSTALIST, builds a parameter block with Window and sends it through Call, which
// also measures the formatting work. What the service did is read from three sides: the returned
// block, the statement journal and the formatted-row count. The block is reused between calls, so
// counters from one call are the input of the next.
class InquiryListTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A skip or failure in the base SetUp only returns from that function, so it has to be tested
    // here before the database is used.
    if (IsSkipped() || HasFailure()) return;
    Exec("DROP TABLE IF EXISTS TSTALIST");
    Exec(kTstlistaFixture);
    // Every test starts from fresh program storage, as a new window does.
    UnloadModule(kModule);
    // Journaling starts after the table is rebuilt, so each test begins with an empty journal.
    // Fill still runs with it on, and tests that count one statement afterwards rely on Exec
    // leaving no entry.
    JournalStatements(true);
    ClearJournal();
  }
  void TearDown() override { JournalStatements(false); }

  // Rows 1..count: text "LINHA n" (shorter than its column), value n.
  void Fill(int count) {
    // The recursive query yields its first row unconditionally, so a count of 0 would still insert
    // row 1.
    if (count == 0) return;
    Exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
         std::to_string(count) +
         ") INSERT INTO TSTALIST (TLIST_NUMERO, TLIST_TEXTO, TLIST_VALOR) SELECT I, 'LINHA ' || "
         "I, I FROM N");
  }

  TstlistaParams::Values Window() {
    TstlistaParams::Values v;
    v.pos_pagina.SetZero();
    v.qtd_linhas.SetZero();
    v.qtd_pagina.SetZero();
    v.pgm_proprio.Set("INQPTEST");
    FillTrailing(v);
    return v;
  }

  // One call with that function code and position; returns how many rows it
  // formatted.
  std::uint64_t Call(TstlistaParams::Values& v, const char* funcao, std::uint64_t position) {
    v.funcao_consulta.Set(funcao);
    v.pos_pagina.SetScaled(position);
    // A value no test expects back, so reading "00000" afterwards proves that the service wrote
    // the message during this call.
    SetMessage(v.cod_mensagem, "99999");
    // The count keeps running across calls, so only the difference taken around the call belongs
    // to it.
    const std::uint64_t before = InquiryRowsFormatted();
    auto argv = v.Argv();
    module_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
    return InquiryRowsFormatted() - before;
  }

  // Checks the position (the list number of the last row shown), the rows held in the cache and
  // the rows filled on the page. Comparing views instead of numbers checks the leading zeros as
  // well.
  static void ExpectCounters(const TstlistaParams::Values& v, int pos, int linhas, int pagina) {
    EXPECT_EQ(v.pos_pagina.View(), Nine(pos));
    EXPECT_EQ(v.qtd_linhas.View(), Nine(linhas));
    EXPECT_EQ(v.qtd_pagina.View(), Nine(pagina));
  }

  CallSite module_{kModule};
};

TEST_P(InquiryListTest, FiftyRowsPageByMovingAndFormattingOnlyWhatComesIntoView) {
  Fill(50);
  TstlistaParams::Values v = Window();
  EXPECT_EQ(Call(v, "CARREGA-GRUPO", 0), 22U);
  ExpectCounters(v, 22, 50, 22);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(Shown(v), Rows(1, 22));

  // The position names the bottom row of the page, so with a full page the first row is position -
  // 21: position 30 shows 9 to 30.
  struct Move {
    int position;
    int first;
    std::uint64_t formatted;
  };
  // Order matters: each move starts where the one before ended, the first from 22 after the load.
  // A move of d rows keeps 22 - d rows on the page, so 22 to 43 keeps just row 22, and from a
  // distance of 22 on nothing can be kept.
  const Move moves[] = {
      {30, 9, 8},    // down 8: 14 rows move up, 8 formatted
      {25, 4, 5},    // up 5
      {50, 29, 22},  // a jump of 25 rebuilds the page
      {22, 1, 22},   // and so does one of 28
      {43, 22, 21},  // down 21, the most that still moves a row
      {22, 1, 21},   // up 21
      {22, 1, 0},    // staying changes nothing
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.position);
    EXPECT_EQ(Call(v, "MONTA-GRUPO", move.position), move.formatted);
    ExpectCounters(v, move.position, 50, 22);
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    EXPECT_EQ(Shown(v), Rows(move.first, move.position));
  }
  // Every row as the service formats it, fetched NULs turned to spaces.
  for (std::size_t i = 0; i < kPageRows; ++i) {
    // The last move ended at position 22, so page index i holds table row i + 1. Another final
    // move in the table above would break these checks.
    const TstlistaRow& row = v.pagina_consulta[i];
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(row.marca.View(), "S");
    // Twenty spaces are appended and the result cut at 20, which pads a text of any length to the
    // column width.
    EXPECT_EQ(row.texto.View(), ("LINHA " + n + std::string(20, ' ')).substr(0, 20));
    EXPECT_EQ(row.valor.Scaled(), i + 1);
  }
  // One statement for the load, none for the moves.
  EXPECT_EQ(JournaledStatements(), std::vector<std::string>{kListStatement});
}

TEST_P(InquiryListTest, EveryMoveOfUpToTwentyOneRowsFormatsOnlyTheRowsThatComeIntoView) {
  Fill(100);
  TstlistaParams::Values v = Window();
  Call(v, "CARREGA-GRUPO", 0);
  // From 22 to 50 is a jump of 28, so the page is rebuilt here and the loop starts from a complete
  // page of 29 to 50.
  Call(v, "MONTA-GRUPO", 50);
  // Each distance is tried down and back up, and returning to 50 gives every round the same start.
  // At 21 the pages are 50 to 71 and 29 to 50, which share only row 50.
  for (int d = 1; d <= 21; ++d) {
    SCOPED_TRACE(d);
    EXPECT_EQ(Call(v, "MONTA-GRUPO", 50 + d), static_cast<std::uint64_t>(d));
    EXPECT_EQ(Shown(v), Rows(29 + d, 50 + d));
    EXPECT_EQ(Call(v, "MONTA-GRUPO", 50), static_cast<std::uint64_t>(d));
    EXPECT_EQ(Shown(v), Rows(29, 50));
  }
  EXPECT_EQ(JournaledStatements().size(), 1U);
}

TEST_P(InquiryListTest, AListShorterThanAPageLeavesTheOtherPageRowsReset) {
  Fill(5);
  TstlistaParams::Values v = Window();
  EXPECT_EQ(Call(v, "CARREGA-GRUPO", 0), 5U);
  ExpectCounters(v, 5, 5, 5);
  EXPECT_EQ(Shown(v), Rows(1, 5));
  for (std::size_t i = 5; i < kPageRows; ++i) {
    const TstlistaRow& row = v.pagina_consulta[i];
    // The raw bytes of a reset row: a blank mark, nine zeros, twenty spaces and five zeros, 35 in
    // all. The comparison also requires the record to have no padding between its fields.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row), sizeof(row)),
              " 000000000" + std::string(20, ' ') + "00000");
  }
  // Position 5 is where the page already ends.
  const auto before = v.pagina_consulta;
  EXPECT_EQ(Call(v, "MONTA-GRUPO", 5), 0U);
  ExpectCounters(v, 5, 5, 5);
  // A byte comparison, since equal row numbers alone would not show that the other fields stayed
  // as they were.
  EXPECT_EQ(std::memcmp(&before, &v.pagina_consulta, sizeof(before)), 0);
}

TEST_P(InquiryListTest, AnEmptyListLeavesTheCountersAtZeroWithoutAMessage) {
  TstlistaParams::Values v = Window();
  // Text left in the fourth row has to be gone after the load, which shows that the page is reset
  // even when no row arrives to overwrite it.
  v.pagina_consulta.entries[3].texto.Set("LEFT OVER");
  EXPECT_EQ(Call(v, "CARREGA-GRUPO", 0), 0U);
  ExpectCounters(v, 0, 0, 0);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(Shown(v), Rows(1, 0));
  EXPECT_TRUE(v.pagina_consulta.entries[3].texto.IsBlank());
}

TEST_P(InquiryListTest, TheCacheKeepsFiveThousandRowsAndSaysWhenThereWereMore) {
  struct Case {
    int rows;
    const char* message;
  };
  // Exactly 5,000 rows fit without a message; one more gives 00597 with the same counters, so the
  // message is the sole sign that rows were left out.
  for (const Case& c : {Case{5000, "00000"}, Case{5001, "00597"}}) {
    SCOPED_TRACE(c.rows);
    // The table lasts through both cases, and without the delete the second Fill would add its
    // numbers to those of the first. The service stays loaded too, so the second load must replace
    // the first one's rows.
    Exec("DELETE FROM TSTALIST");
    Fill(c.rows);
    TstlistaParams::Values v = Window();
    Call(v, "CARREGA-GRUPO", 0);
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
    ExpectCounters(v, 22, 5000, 22);
    EXPECT_EQ(Shown(v), Rows(1, 22));
    // The last kept row is the 5,000th; asking past it shows the same page.
    Call(v, "MONTA-GRUPO", 5000);
    EXPECT_EQ(Shown(v), Rows(4979, 5000));
    Call(v, "MONTA-GRUPO", 5001);
    EXPECT_EQ(v.pos_pagina.View(), "000005000");
    EXPECT_EQ(Shown(v), Rows(4979, 5000));
    // The limit message belongs to the load. Paging afterwards reports 00000 even when rows had
    // been left out.
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
  }
}

TEST_P(InquiryListTest, BothListCodesLoadAtPositionZeroAndOnlyThere) {
  Fill(30);
  for (const char* funcao : {"CARREGA-GRUPO", "MONTA-GRUPO"}) {
    SCOPED_TRACE(funcao);
    ClearJournal();
    TstlistaParams::Values v = Window();
    Call(v, funcao, 0);
    ExpectCounters(v, 22, 30, 22);
    EXPECT_EQ(Shown(v), Rows(1, 22));
    EXPECT_EQ(JournaledStatements(), std::vector<std::string>{kListStatement});
  }
  // With a position, the rows come from the cache even after the table changed.
  TstlistaParams::Values v = Window();
  Call(v, "CARREGA-GRUPO", 0);
  // Only ten rows remain in the table, so the page 9 to 30 expected below can come from nowhere
  // but the cache. CARREGA-GRUPO with a position pages just as MONTA-GRUPO does.
  Exec("DELETE FROM TSTALIST WHERE TLIST_NUMERO > 10");
  ClearJournal();
  Call(v, "CARREGA-GRUPO", 30);
  ExpectCounters(v, 30, 30, 22);
  EXPECT_EQ(Shown(v), Rows(9, 30));
  EXPECT_TRUE(JournaledStatements().empty());
}

TEST_P(InquiryListTest, AFailedLoadIsReportedAndKeepsTheRowsLoadedSoFar) {
  Fill(50);
  // Row 31 does not fit its field: its fetch fails.
  Exec("UPDATE TSTALIST SET TLIST_TEXTO = 'A TEXT LONGER THAN ITS FIELD' WHERE TLIST_NUMERO = 31");
  QuietReports quiet;
  const std::uint64_t reports = ReportCount();
  TstlistaParams::Values v = Window();
  Call(v, "CARREGA-GRUPO", 0);
  EXPECT_GT(ReportCount(), reports);
  EXPECT_NE(RecentReports().back().find("SYSQLER"), std::string::npos);
  // The caller gets no error code for a failed fetch: the message stays 00000 and the failure
  // shows only in the report. The 30 rows fetched before it count as the whole list, so position
  // 31 is later clamped to 30.
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  ExpectCounters(v, 22, 30, 22);
  Call(v, "MONTA-GRUPO", 31);
  EXPECT_EQ(v.pos_pagina.View(), "000000030");
  EXPECT_EQ(Shown(v), Rows(9, 30));
}

TEST_P(InquiryListTest, OtherFunctionCodesDoNothingButClearTheMessage) {
  Fill(30);
  // Near misses of the real codes: other case, one letter too many, a leading space. They show
  // that a code has to match exactly. Position 0 is used because there a list code would load.
  for (const char* funcao :
       {"", "FECHAR-STMT", "carrega-grupo", "CARREGA-GRUPOS", " MONTA-GRUPO", "INICIALIZAR"}) {
    SCOPED_TRACE(funcao);
    TstlistaParams::Values v = Window();
    v.pagina_consulta.entries[0].texto.Set("UNTOUCHED");
    const TstlistaParams::Values before = v;
    EXPECT_EQ(Call(v, funcao, 0), 0U);
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    EXPECT_EQ(
        std::memcmp(&before.pagina_consulta, &v.pagina_consulta, sizeof(before.pagina_consulta)),
        0);
    ExpectCounters(v, 0, 0, 0);
    EXPECT_EQ(v.titulo.View(), before.titulo.View());
  }
  EXPECT_TRUE(JournaledStatements().empty());
}

TEST_P(InquiryListTest, InitializeReadsTheHeaderOnly) {
  Fill(30);
  struct Case {
    int chave;
    const char* message;
    const char* titulo;
  };
  // Key 7 exists among the 30 rows and fills the title; key 70 does not, which gives 00370 and
  // leaves the title the window passed in.
  for (const Case& c : {Case{7, "00000", "LINHA 7"}, Case{70, "00370", "AS THE WINDOW HAD IT"}}) {
    SCOPED_TRACE(c.chave);
    ClearJournal();
    TstlistaParams::Values v = Window();
    v.chave.SetScaled(static_cast<std::uint64_t>(c.chave));
    v.titulo.Set("AS THE WINDOW HAD IT");
    const auto page = v.pagina_consulta;
    Call(v, "INICIALIZA", 0);
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
    EXPECT_EQ(v.titulo.Trimmed(), c.titulo);
    ExpectCounters(v, 0, 0, 0);
    EXPECT_EQ(std::memcmp(&page, &v.pagina_consulta, sizeof(page)), 0);
    // The key is sent as a quoted nine-digit text, '000000007' for 7, and neither the list
    // statement nor any other is sent with it.
    EXPECT_EQ(JournaledStatements(),
              std::vector<std::string>{"SELECT TLIST_TEXTO FROM TSTALIST WHERE TLIST_NUMERO = '" +
                                       Nine(c.chave) + "'"});
  }
}

TEST_P(InquiryListTest, APositionOutsideTheListIsClampedIntoIt) {
  struct Case {
    int rows;
    std::uint64_t asked;
    int position;
  };
  // The lower bound is one full page and the upper bound the number of rows: with 50 rows, 10
  // becomes 22 and 51 becomes 50. With 5 rows both bounds are 5, and an empty list turns any
  // position into 0. The value 999999999 is the largest that nine digits hold.
  const Case cases[] = {
      {50, 10, 22}, {50, 21, 22}, {50, 51, 50}, {50, 999999999, 50}, {5, 1, 5},
      {5, 6, 5},    {5, 22, 5},   {0, 1, 0},    {0, 999999999, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, position " + std::to_string(c.asked));
    Exec("DELETE FROM TSTALIST");
    Fill(c.rows);
    TstlistaParams::Values v = Window();
    Call(v, "CARREGA-GRUPO", 0);
    const int page = c.rows < 22 ? c.rows : 22;
    Call(v, "MONTA-GRUPO", c.asked);
    ExpectCounters(v, c.position, c.rows, page);
    // With 50 rows at position 50 this expects 29 to 50. For an empty list it becomes Rows(1, 0),
    // a page of zeros.
    EXPECT_EQ(Shown(v), Rows(c.position - page + 1, c.position));
  }
}

TEST_P(InquiryListTest, APositionBeforeAnyLoadTouchesNothing) {
  Fill(30);
  TstlistaParams::Values v = Window();
  const auto page = v.pagina_consulta;
  // SetUp unloaded the service, so there is no cache to page from. A position other than zero does
  // not trigger a load; it is put back to zero and the page stays untouched.
  EXPECT_EQ(Call(v, "MONTA-GRUPO", 12), 0U);
  EXPECT_EQ(v.pos_pagina.View(), "000000000");
  EXPECT_EQ(std::memcmp(&page, &v.pagina_consulta, sizeof(page)), 0);
  EXPECT_TRUE(JournaledStatements().empty());
}

TEST_P(InquiryListTest, TheCacheHoldsFiveThousandRowRecordsUntilTheServiceIsUnloaded) {
  Fill(3);
  // Taken as a baseline because the total need not start at zero; only the growth is checked.
  const std::uint64_t before = InquiryCacheBytes();
  TstlistaParams::Values v = Window();
  // Three rows already cost the full 5,000 records of 49 bytes, 245,000 bytes: the cache is sized
  // for the limit, not for the rows found. The second load below must reuse that memory instead of
  // adding to it.
  Call(v, "CARREGA-GRUPO", 0);
  // The row record: number 9, text 20, value 20.
  EXPECT_EQ(InquiryCacheBytes() - before, kCachedRowsMax * 49);
  Call(v, "CARREGA-GRUPO", 0);
  EXPECT_EQ(InquiryCacheBytes() - before, kCachedRowsMax * 49);
  UnloadModule(kModule);
  EXPECT_EQ(InquiryCacheBytes(), before);
}

FAB_INSTANTIATE_DB_TEST(InquiryListTest);

}  // namespace
}  // namespace fab
