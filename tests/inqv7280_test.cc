// INQV7280 on both databases: the note header, the transfers statement for
// all lines and for one, its date-and-time order and filters, the page row
// layout, the clearing of the window's temporary storage through SYSCRAT, and
// a load and a page move. Also SYSCRAT itself.
#include "inq/inqv7280.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "frame/window/inquiry_list.h"
#include "sys/syscrat.h"
#include "tests/receipt_note_fixture.h"

namespace fab {
namespace {

using test::Lit;
using test::Pad;
using test::PageText;

// Expected text of the clearing statement, compared character for character. It has no key
// condition, so it covers whatever keys the program has stored, and its program name must match
// the one Request puts in pgm_proprio.
constexpr const char* kClearStorage = "DELETE FROM GRLASCRT WHERE ASCRT_PROGRAMA = 'INQP7280'";

// The page row of a transfer.
std::string Row(const char* line, const char* item, const char* unit, const char* origin,
                const char* description, const char* document, const char* number,
                const char* location, const char* lot, const char* date, const char* quantity) {
  // Only the padded columns adjust themselves; line (3), origin (1), number (10), date (8) and
  // quantity (11) must arrive at full width. The row then comes to 138 characters:
  // 3+16+4+1+55+5+10+10+15+8+11.
  return std::string(line) + Pad(item, 16) + Pad(unit, 4) + origin + Pad(description, 55) +
         Pad(document, 5) + number + Pad(location, 10) + Pad(lot, 15) + date + quantity;
}

// Same 138 characters as a filled row: three zeros for the line, 116 blanks for the text columns
// from item to lot, then 19 zeros for the 8-digit date and 11-digit quantity.
const std::string kEmptyRow = "000" + std::string(116, ' ') + std::string(19, '0');

// Note 0000005300's transfers as the page shows them, in date and time order.
const std::string kRowC = Row("005", "O'RING-50", "PC", "C", "ANEL", "TRF", "0000080013", "C-01-05",
                              "L2026-0128D", "29012026", "00000012500");
// Shares its date with kRowC, so only the time separates them: 07:30 for kRowC, 14:30 here. A sort
// by date alone could swap the two.
const std::string kRowB = Row("001", "MP-3000", "KG", "C", "BARRA ACO SAE 1045 D=50MM", "TRF",
                              "0000080011", "A-01-02", "L2026-0128B", "29012026", "00000749500");
const std::string kRowA = Row("001", "MP-3000", "KG", "C", "BARRA ACO SAE 1045 D=50MM", "TRF",
                              "0000080012", "A-01-01", "L2026-0128A", "30012026", "00001250500");
// The quantity carries three implied decimals: 0.125 is shown as 00000000125, and the 12.5 of
// kRowC as 00000012500. The stored date 20260202 turns into day, month, year: 02022026.
const std::string kRowD = Row("005", "O'RING-50", "PC", "C", "ANEL", "DEV", "0000080014", "QUARENT",
                              "L2026-0128D", "02022026", "00000000125");

// Drives the service through its parameter block and compares texts: the statements journaled and
// the rows on the page. The records SetUp inserts and the kRow constants describe the same
// transfers, so a change to one needs the same change in the other.
class Inqv7280Test : public test::ReceiptNoteTest {
 protected:
  void SetUp() override {
    ReceiptNoteTest::SetUp();
    // A skip or failure in the base SetUp only returns from that function, so it has to be checked
    // here before anything is inserted.
    if (IsSkipped() || HasFailure()) return;
    // The inserts are kept out of the journal, which is turned on again and emptied at the end, so
    // that a test comparing the whole journal sees only what the service ran.
    JournalStatements(false);
    Exec(
        "INSERT INTO ENGAITCD VALUES ('MP-3000         ', "
        "'BARRA ACO SAE 1045 D=50MM                              ', 'KG  ', '01')");
    // A description shorter than its column: SQLite hands it back unpadded.
    Exec("INSERT INTO ENGAITCD VALUES (" + Lit("O'RING-50", 16) + ", 'ANEL', 'PC  ', '01')");
    Exec("INSERT INTO ENGAITCD VALUES ('PE-4000         ', " + Lit("TAMPA", 55) +
         ", 'PC  ', '01')");
    Exec(
        "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, AITDT_PROCEDENCIA) "
        "VALUES ('01', 'SP01    ', 'MP-3000         ', 'C')");
    Exec(
        "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, AITDT_PROCEDENCIA) "
        "VALUES ('01', 'SP01    ', " +
        Lit("O'RING-50", 16) + ", 'C')");
    // PE-4000 has no data in this unit: its transfer is not listed.
    Exec(
        "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, AITDT_PROCEDENCIA) "
        "VALUES ('01', 'RJ01    ', 'PE-4000         ', 'F')");
    // Inserted out of date order on purpose of the check: this transfer of the 30th goes in before
    // the two of the 29th, so rows returned in insertion order would not match the expected page.
    Transfer("01", "SP01    ", "0000005300", "001", "MP-3000", "TRF", "0000080012", "A-01-01",
             "L2026-0128A", "20260130", "0815000000", "1250.5");
    Transfer("01", "SP01    ", "0000005300", "001", "MP-3000", "TRF", "0000080011", "A-01-02",
             "L2026-0128B", "20260129", "1430000000", "749.5");
    Transfer("01", "SP01    ", "0000005300", "005", "O'RING-50", "TRF", "0000080013", "C-01-05",
             "L2026-0128D", "20260129", "0730000000", "12.5");
    Transfer("01", "SP01    ", "0000005300", "005", "O'RING-50", "DEV", "0000080014", "QUARENT",
             "L2026-0128D", "20260202", "1000000000", "0.125");
    Transfer("01", "SP01    ", "0000005300", "002", "PE-4000", "TRF", "0000080015", "B-02-01",
             "L2026-0128C", "20260129", "0900000000", "40");
    // Same company, note and line in another unit, with the earliest date of all. If the unit
    // condition were lost, this transfer would appear as the first row.
    Transfer("01", "RJ01    ", "0000005300", "001", "MP-3000", "TRF", "0000090001", "R-01-01",
             "L2026-0128R", "20260101", "0000000000", "1");
    JournalStatements(true);
    ClearJournal();
  }

  void Transfer(const char* company, const char* unit, const char* nrm, const char* line,
                const char* item, const char* document, const char* number, const char* location,
                const char* lot, const char* date, const char* time, const char* quantity) {
    Exec(std::string("INSERT INTO ADMANRTR VALUES ('") + company + "', '" + unit + "', '" + nrm +
         "', '" + line + "', " + Lit(item, 16) + ", " + Lit(document, 5) + ", '" + number + "', " +
         Lit(location, 10) + ", " + Lit(lot, 15) + ", '" + date + "', '" + time + "', " + quantity +
         ")");
  }

  // The note must have at least 10 characters and the line at least 3, because those lengths are
  // copied as they are. Line "000" asks for the whole note. The message starts as "99999", so a
  // "00000" afterwards can only have been written by the call.
  Inqv7280Params::Values Request(const char* funcao, const char* nrm, const char* line = "000") {
    Inqv7280Params::Values v;
    v.funcao_consulta.Set(funcao);
    v.num_nrm.Fill('0');
    std::memcpy(v.num_nrm.bytes, nrm, 10);
    v.linha_nrm.Fill('0');
    std::memcpy(v.linha_nrm.bytes, line, 3);
    v.pos_pagina.SetZero();
    SetMessage(v.cod_mensagem, "99999");
    v.pgm_proprio.Set("INQP7280");
    FillTrailing(v);
    return v;
  }

  // The arguments refer to the fields of v, so results come back in v itself. A test that pages
  // passes the same v again, with the counters and page of the earlier call still in it.
  void Call(Inqv7280Params::Values& v) {
    auto argv = v.Argv();
    inqv7280_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  CallSite inqv7280_{"PGMS\\INQ\\INQV7280.DLL"};
};

// The header is marked before each call so that a field left alone can be told from one filled
// with blanks. The journal must hold the header statement and nothing else, which also shows that
// INICIALIZA does not clear the temporary storage.
TEST_P(Inqv7280Test, InitializeReadsTheNoteHeaderOrLeavesItAlone) {
  struct Case {
    const char* nrm;
    const char* message;
    std::string header;
  } const cases[] = {
      {"0000005300", "00000", kHeader5300},
      {"0000005301", "00000", kHeader5301},
      {"0000009999", "00370", kUnchangedHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nrm);
    ClearJournal();
    auto v = Request("INICIALIZA", c.nrm);
    MarkNoteHeader(v);
    Call(v);
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
    EXPECT_EQ(NoteHeader(v), c.header);
    EXPECT_EQ(JournaledStatements(), std::vector<std::string>{test::NoteHeaderStatement(c.nrm)});
  }
}

// A read that fails ends with the same "00370" as a note not on file; only the report count tells
// the two apart.
TEST_P(Inqv7280Test, AFailedHeaderReadIsReportedAndGivesNotFound) {
  auto v = Request("INICIALIZA", "0000005300");
  MarkNoteHeader(v);
  const std::uint64_t reports = ReportCount();
  {
    // The table is hidden just for this block, so it is back before the checks run.
    test::HiddenTable hidden(database(), "SUPAEMPR");
    Call(v);
  }
  EXPECT_GT(ReportCount(), reports);
  EXPECT_EQ(v.cod_mensagem.View(), "00370");
  EXPECT_EQ(NoteHeader(v), kUnchangedHeader);
}

// Line "000" adds no condition, while "005" adds one on ANRTR_LINHA_NRM and keeps two of the four
// rows. A list with no rows still gives "00000".
TEST_P(Inqv7280Test, LoadListsTheTransfersOfTheNoteOrOfOneLineByDateAndTime) {
  struct Case {
    const char* nrm;
    const char* line;
    std::string condition;
    std::vector<std::string> rows;
  } const cases[] = {
      {"0000005300", "000", "'0000005300'", {kRowC, kRowB, kRowA, kRowD}},
      {"0000005300", "005", "'0000005300' AND ANRTR_LINHA_NRM = '005'", {kRowC, kRowD}},
      {"0000005300", "003", "'0000005300' AND ANRTR_LINHA_NRM = '003'", {}},
      {"0000005301", "000", "'0000005301'", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nrm) + " line " + c.line);
    ClearJournal();
    auto v = Request("CARREGA-GRUPO", c.nrm, c.line);
    Call(v);
    // The order matters in this comparison: the storage is cleared first, then the list is read,
    // with no separate count statement.
    EXPECT_EQ(JournaledStatements(),
              (std::vector<std::string>{kClearStorage, test::TransferListStatement(c.condition)}));
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    // Eight zeros and one digit make the 9-digit counter, 4 giving 000000004, so this holds for
    // cases of up to 9 rows. With less than a page listed, all three counters equal the number of
    // rows.
    const std::string count = std::string(8, '0') + std::to_string(c.rows.size());
    EXPECT_EQ(v.qtd_linhas.View(), count);
    EXPECT_EQ(v.qtd_pagina.View(), count);
    EXPECT_EQ(v.pos_pagina.View(), count);
    std::vector<std::string> expected = c.rows;
    expected.resize(kPageRows, kEmptyRow);
    EXPECT_EQ(PageText(v.pagina_consulta), expected);
  }
}

TEST_P(Inqv7280Test, LoadClearsOnlyTheCallingWindowsTemporaryStorage) {
  Exec("INSERT INTO GRLASCRT VALUES ('INQP7280', " + Lit("", 28) + ", '000000001', 'A')");
  Exec("INSERT INTO GRLASCRT VALUES ('INQP7280', " + Lit("OUTRA", 28) + ", '000000001', 'B')");
  Exec("INSERT INTO GRLASCRT VALUES ('INQP7170', " + Lit("", 28) + ", '000000001', 'C')");
  // MONTA-GRUPO on a fresh request at position zero loads the list as CARREGA-GRUPO does, as the
  // count of 4 shows, and so it clears the storage too.
  auto v = Request("MONTA-GRUPO", "0000005300");
  Call(v);
  EXPECT_EQ(v.qtd_linhas.View(), "000000004");
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLASCRT WHERE ASCRT_PROGRAMA = 'INQP7280'"), "0");
  EXPECT_EQ(QueryOne("SELECT ASCRT_PROGRAMA FROM GRLASCRT"), "INQP7170");
}

// The position names the last row shown. Moving from 22 to 30 on a 22-row page shows rows 9 to 30,
// but only rows 23 to 30 are new, hence 8 rows formatted; the other 14 were formatted by the load.
TEST_P(Inqv7280Test, APageMoveFormatsFromTheCacheWithoutAStatement) {
  JournalStatements(false);
  for (int day = 1; day <= 30; ++day) {
    const std::string dd = test::TwoDigits(day);
    Transfer("01", "SP01    ", "0000005400", "001", "MP-3000", "TRF", ("00000800" + dd).c_str(),
             "A-01-01", "L1", ("202601" + dd).c_str(), "0800000000", "1");
  }
  JournalStatements(true);
  auto v = Request("CARREGA-GRUPO", "0000005400");
  Call(v);
  ASSERT_EQ(v.qtd_linhas.View(), "000000030");
  ClearJournal();
  // Taken after the load, so the difference counts the rows of the move alone.
  const std::uint64_t formatted = InquiryRowsFormatted();
  v.funcao_consulta.Set("MONTA-GRUPO");
  v.pos_pagina.SetScaled(30);
  Call(v);
  EXPECT_TRUE(JournaledStatements().empty());
  EXPECT_EQ(InquiryRowsFormatted() - formatted, 8u);
  EXPECT_EQ(v.pos_pagina.View(), "000000030");
  const auto page = PageText(v.pagina_consulta);
  for (int row = 1; row <= 22; ++row) {
    // The first row of the moved page is transfer 9, since 30 - 22 = 8 lie above it; row 22 is day
    // 30.
    const int day = row + 8;
    const std::string dd = test::TwoDigits(day);
    EXPECT_EQ(page[row - 1], Row("001", "MP-3000", "KG", "C", "BARRA ACO SAE 1045 D=50MM", "TRF",
                                 ("00000800" + dd).c_str(), "A-01-01", "L1",
                                 (dd + "012026").c_str(), "00000001000"))
        << "page row " << row;
  }
}

FAB_INSTANTIATE_DB_TEST(Inqv7280Test);

// SYSCRAT: records stored, read back and cleared per program and key.
class SyscratTest : public test::ReceiptNoteTest {
 protected:
  SyscratParams::Values Request(const char* funcao, const char* program, const char* key,
                                std::int32_t sequence, const std::string& record = "") {
    SyscratParams::Values v;
    v.funcao.Set(funcao);
    v.pgm_proprio.Set(program);
    v.chave_temp.Set(key);
    v.registro_temp.Set(record);
    v.seq_temp.Set(sequence);
    FillDatabase(v);
    return v;
  }
  // Returns the whole parameter block after the call, so a caller can look at the record and
  // sequence handed back.
  SyscratParams::Values Call(const char* funcao, const char* program, const char* key,
                             std::int32_t sequence, const std::string& record = "") {
    auto v = Request(funcao, program, key, sequence, record);
    auto argv = v.Argv();
    syscrat_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
    return v;
  }
  // Gives "record/sequence". The record goes in as "#", so the "/0" expected for a record not
  // found proves that the service blanked it and set the sequence to zero.
  std::string Stored(const char* program, const char* key, std::int32_t sequence) {
    auto v = Call("L", program, key, sequence, "#");
    return std::string(v.registro_temp.Trimmed()) + "/" + std::to_string(v.seq_temp.Get());
  }
  std::string Count() { return QueryOne("SELECT COUNT(*) FROM GRLASCRT"); }

  CallSite syscrat_{"PGMS\\SYSCRAT.DLL"};
};

// Four stores leave three records, because the second store under sequence 2 replaces the first.
// The same key and sequence under another program is a separate record, and the apostrophe in the
// first text must survive the SQL literal.
TEST_P(SyscratTest, StoresReadsBackAndReplacesRecords) {
  Call("G", "INQP7280", "NRM 5300", 1, "PRIMEIRO D'AGUA");
  Call("G", "INQP7280", "NRM 5300", 2, "SEGUNDO");
  Call("G", "INQP7280", "NRM 5300", 2, "SEGUNDO NOVO");
  Call("G", "INQP7170", "NRM 5300", 1, "OUTRO PROGRAMA");
  struct Case {
    const char* program;
    const char* key;
    std::int32_t sequence;
    const char* expected;
  } const cases[] = {
      {"INQP7280", "NRM 5300", 1, "PRIMEIRO D'AGUA/1"},
      {"INQP7280", "NRM 5300", 2, "SEGUNDO NOVO/2"},
      {"INQP7170", "NRM 5300", 1, "OUTRO PROGRAMA/1"},
      {"INQP7280", "NRM 5300", 3, "/0"},
      {"INQP7280", "NRM 5301", 1, "/0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Stored(c.program, c.key, c.sequence), c.expected)
        << c.program << " " << c.key << " " << c.sequence;
  EXPECT_EQ(Count(), "3");
}

// The clear of key A names no sequence in its statement, so it takes all sequences of that key.
// The second clear also removes B, while the record of INQP7170 under the same key A stays.
TEST_P(SyscratTest, ClearsTheProgramsRecordsOfOneKeyOrOfEveryKey) {
  Call("G", "INQP7280", "A", 1, "A1");
  Call("G", "INQP7280", "B", 1, "B1");
  Call("G", "INQP7170", "A", 1, "OUTRO");
  ClearJournal();
  Call("I", "INQP7280", "A", 0);
  EXPECT_EQ(JournaledStatements(),
            std::vector<std::string>{"DELETE FROM GRLASCRT WHERE ASCRT_PROGRAMA = 'INQP7280' AND "
                                     "ASCRT_CHAVE = " +
                                     Lit("A", 28)});
  EXPECT_EQ(Stored("INQP7280", "A", 1), "/0");
  EXPECT_EQ(Stored("INQP7280", "B", 1), "B1/1");
  Call("I", "INQP7280", "", 0);
  EXPECT_EQ(Stored("INQP7280", "B", 1), "/0");
  EXPECT_EQ(Stored("INQP7170", "A", 1), "OUTRO/1");
}

// Each refusal gives exactly one report, runs no statement and leaves the caller's record as
// "NOVO", unlike a read that finds nothing, which blanks it. "X" comes with a valid sequence, so
// only the function code can be the cause.
TEST_P(SyscratTest, RefusesAnUnknownFunctionAndANegativeSequence) {
  Call("G", "INQP7280", "A", 1, "A1");
  struct Case {
    const char* funcao;
    std::int32_t sequence;
  } const cases[] = {{"X", 1}, {"G", -1}, {"L", -1}};
  for (const auto& [funcao, sequence] : cases) {
    SCOPED_TRACE(std::string(funcao) + " " + std::to_string(sequence));
    ClearJournal();
    const std::uint64_t reports = ReportCount();
    auto v = Call(funcao, "INQP7280", "A", sequence, "NOVO");
    EXPECT_EQ(ReportCount(), reports + 1);
    EXPECT_TRUE(JournaledStatements().empty());
    EXPECT_EQ(v.registro_temp.Trimmed(), "NOVO");
  }
  // The refused store must not have touched the record saved at the start.
  EXPECT_EQ(Stored("INQP7280", "A", 1), "A1/1");
}

FAB_INSTANTIATE_DB_TEST(SyscratTest);

}  // namespace
}  // namespace fab
