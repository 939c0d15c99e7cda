// INQV7180 on both databases: the note header and its first freight
// document, the lines statement with its filters and orders, the page row,
// and the list statement kept open between calls: pages fetched as they are
// reached, the statement dropped on "FECHAR-STMT", on "INICIALIZA", on a new
// load, when the list is exhausted and when the service is unloaded.
#include "inq/inqv7180.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/handles.h"
#include "frame/db/statement_cycle.h"
#include "tests/receipt_lines_fixture.h"

namespace fab {
namespace {

using test::Lit;
using test::PageText;

constexpr const char* kPath = "PGMS\\INQ\\INQV7180.DLL";

constexpr const char* kWhere =
    " FROM ADMANRMI,ENGAITCD WHERE ANRMI_EMPRESA = '01' AND ANRMI_UNIDADE = 'SP01    ' AND "
    "ANRMI_NUM_NRM = ";
constexpr const char* kSelect =
    "SELECT ANRMI_LINHA_NRM,ANRMI_COD_ITEM,ANRMI_REV_ITEM,ANRMI_TIPO_OC,ANRMI_NUM_OC,"
    "ANRMI_LINHA_OC,ANRMI_ENTREGA,ANRMI_APLICACAO,ANRMI_NUM_RC,AITCD_DESCRICAO,AITCD_UNID_MEDIDA,"
    "ANRMI_DATA_ENTREGA,ANRMI_QTD_RECEBIDA,ANRMI_QTD_ACEITA,ANRMI_REF_FORNEC,ANRMI_SITUACAO,"
    "ANRMI_DATA_CONF";

// The count and the list statement of note `nrm` with `conditions` after the
// join and `order` after them.
std::vector<std::string> LoadStatements(const std::string& nrm, const std::string& conditions,
                                        const std::string& order) {
  const std::string where =
      kWhere + ("'" + nrm + "'") + " AND AITCD_COD_ITEM = ANRMI_COD_ITEM" + conditions;
  return {"SELECT COUNT(*)" + where, kSelect + where + order};
}

std::size_t LiveStatements() {
  return LiveHandleCount(HandleKind::kStatement);
}

class Inqv7180Test : public test::ReceiptLinesTest {
 protected:
  void SetUp() override {
    UnloadModule(kPath);
    ReceiptLinesTest::SetUp();
  }
  void TearDown() override {
    UnloadModule(kPath);
    ReceiptLinesTest::TearDown();
  }

  Inqv7180Params::Values Request(const char* funcao, const char* nrm = "0000005300") {
    Inqv7180Params::Values v;
    v.funcao_consulta.Set(funcao);
    std::memcpy(v.num_nrm.bytes, nrm, 10);
    MarkNoteHeader(v);
    v.num_conhec.Fill('#');
    v.filtro_situacao.Set("T");
    v.filtro_oc.Set("T");
    v.ind_lista_2.Set("S");
    v.ind_lista_1.Set("E");
    v.ordem_lista.Set("1");
    v.pos_pagina.SetZero();
    v.qtd_linhas.SetZero();
    v.qtd_pagina.SetZero();
    SetMessage(v.cod_mensagem, "99999");
    v.pgm_proprio.Set("INQP7180");
    FillTrailing(v);
    return v;
  }

  void Call(Inqv7180Params::Values& v) {
    auto argv = v.Argv();
    inqv7180_.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  }

  // Moves the page of `v` to `position`, as the window's dialog asks.
  void Move(Inqv7180Params::Values& v, std::uint64_t position) {
    v.funcao_consulta.Set("MONTA-GRUPO");
    v.pos_pagina.SetScaled(position);
    Call(v);
  }

  // Note 0000005400 with `count` lines, 001 upwards, all alike.
  void ManyLines(int count) {
    JournalStatements(false);
    for (int n = 1; n <= count; ++n) {
      std::string line = std::to_string(n);
      line.insert(0, 3 - line.size(), '0');
      Insert({"SP01", "0000005400", line.c_str(), "MP-3000", "01", "N", "0000004712", "01", "01",
              "ESTOQUE", "", "20260301", "", "A", "00000000", "1", "0"});
    }
    JournalStatements(true);
    ClearJournal();
  }

  // The line numbers on the page, in page order, up to the first empty row.
  static std::vector<std::string> LinesShown(const Inqv7180Params::Values& v) {
    std::vector<std::string> lines;
    for (const std::string& row : PageText(v.pagina_consulta)) {
      if (row.substr(0, 3) == "000") break;
      lines.push_back(row.substr(0, 3));
    }
    return lines;
  }

  CallSite inqv7180_{kPath};
};

// "INICIALIZA": the note header and its first freight document; a note not
// on file gives "00370" and leaves every header field alone.
TEST_P(Inqv7180Test, InitializeReadsTheHeaderAndTheFirstFreightDocument) {
  const std::string kFreight =
      "SELECT MIN(ANRFE_CONHECIMENTO) FROM ADMANRFE WHERE ANRFE_EMPRESA = '01' AND "
      "ANRFE_UNIDADE = 'SP01    ' AND ANRFE_NUM_NRM = ";
  const struct {
    const char* nrm;
    const char* message;
    std::string header;
    std::string conhec;
    std::vector<std::string> sent;
  } kCases[] = {
      {"0000005300",
       "00000",
       kHeader5300,
       "CT000000877    ",
       {test::NoteHeaderStatement("0000005300"), kFreight + "'0000005300'"}},
      {"0000005301",
       "00000",
       kHeader5301,
       std::string(15, ' '),
       {test::NoteHeaderStatement("0000005301"), kFreight + "'0000005301'"}},
      {"0000009999",
       "00370",
       kUnchangedHeader,
       std::string(15, '#'),
       {test::NoteHeaderStatement("0000009999")}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.nrm);
    ClearJournal();
    auto v = Request("INICIALIZA", c.nrm);
    Call(v);
    EXPECT_EQ(v.cod_mensagem.View(), c.message);
    EXPECT_EQ(NoteHeader(v), c.header);
    EXPECT_EQ(v.num_conhec.View(), c.conhec);
    EXPECT_EQ(JournaledStatements(), c.sent);
  }
}

// The filters and the four orders, as statement pieces and as the lines
// they list.
TEST_P(Inqv7180Test, FiltersAndOrdersChooseTheLines) {
  const std::string kByLine = " ORDER BY ANRMI_LINHA_NRM";
  const struct {
    const char* filtro_oc;
    const char* filtro_situacao;
    const char* ind_lista_2;
    const char* ordem;
    std::string conditions;
    std::string order;
    std::vector<std::string> lines;
  } kCases[] = {
      {"T", "T", "S", "1", "", kByLine, {"001", "002", "003", "004"}},
      {"C", "T", "S", "1", " AND ANRMI_NUM_OC <> '          '", kByLine, {"001", "002", "004"}},
      {"I", "T", "S", "1", " AND ANRMI_NUM_OC = '          '", kByLine, {"003"}},
      {"T", "A", "S", "1", " AND ANRMI_SITUACAO = 'A'", kByLine, {"003", "004"}},
      {"T", "C", "S", "1", " AND ANRMI_SITUACAO = 'C'", kByLine, {"001", "002"}},
      {"T",
       "T",
       "N",
       "1",
       " AND ANRMI_QTD_ACEITA < ANRMI_QTD_RECEBIDA",
       kByLine,
       {"002", "003", "004"}},
      {"C",
       "A",
       "N",
       "1",
       " AND ANRMI_NUM_OC <> '          ' AND ANRMI_SITUACAO = 'A' AND ANRMI_QTD_ACEITA < "
       "ANRMI_QTD_RECEBIDA",
       kByLine,
       {"004"}},
      {"T",
       "T",
       "S",
       "2",
       "",
       " ORDER BY ANRMI_TIPO_OC,ANRMI_NUM_OC,ANRMI_LINHA_OC,ANRMI_ENTREGA,ANRMI_LINHA_NRM",
       {"003", "001", "004", "002"}},
      {"T",
       "T",
       "S",
       "3",
       "",
       " ORDER BY ANRMI_COD_ITEM,ANRMI_LINHA_NRM",
       {"001", "004", "003", "002"}},
      {"T",
       "T",
       "S",
       "4",
       "",
       " ORDER BY ANRMI_APLICACAO,ANRMI_LINHA_NRM",
       {"002", "001", "004", "003"}},
      {"X", "X", "X", "9", "", kByLine, {"001", "002", "003", "004"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.filtro_oc) + c.filtro_situacao + c.ind_lista_2 + c.ordem);
    ClearJournal();
    auto v = Request("CARREGA-GRUPO");
    v.filtro_oc.Set(c.filtro_oc);
    v.filtro_situacao.Set(c.filtro_situacao);
    v.ind_lista_2.Set(c.ind_lista_2);
    v.ordem_lista.Set(c.ordem);
    Call(v);
    EXPECT_EQ(JournaledStatements(), LoadStatements("0000005300", c.conditions, c.order));
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    EXPECT_EQ(LinesShown(v), c.lines);
    const std::uint64_t count = c.lines.size();
    EXPECT_EQ(v.qtd_linhas.Scaled(), count);
    EXPECT_EQ(v.qtd_pagina.Scaled(), count);
    EXPECT_EQ(v.pos_pagina.Scaled(), count);
  }
}

// The page rows of a short list; IND-LISTA-1 "A" shows the accepted quantity
// in place of the received one. Rows the list does not reach stay reset, and
// a short list leaves no statement open.
TEST_P(Inqv7180Test, PageRowsOfAShortList) {
  for (const char* ind_lista_1 : {"E", "A"}) {
    SCOPED_TRACE(ind_lista_1);
    const std::size_t live = LiveStatements();
    auto v = Request("MONTA-GRUPO");
    v.ind_lista_1.Set(ind_lista_1);
    std::memset(static_cast<void*>(&v.pagina_consulta), '#', sizeof v.pagina_consulta);
    Call(v);
    const bool accepted = ind_lista_1[0] == 'A';
    std::vector<std::string> expected = {LineRow(1, accepted), LineRow(2, accepted),
                                         LineRow(3, accepted), LineRow(4, accepted)};
    expected.resize(kPageRows, EmptyLineRow());
    EXPECT_EQ(PageText(v.pagina_consulta), expected);
    EXPECT_EQ(LiveStatements(), live);
    // A position within the short list changes nothing and runs nothing.
    ClearJournal();
    Move(v, 4);
    EXPECT_EQ(PageText(v.pagina_consulta), expected);
    EXPECT_TRUE(JournaledStatements().empty());
  }
}

// An empty list: counters zero, no message, no statement left open.
TEST_P(Inqv7180Test, EmptyListLeavesTheCountersAtZero) {
  const std::size_t live = LiveStatements();
  auto v = Request("CARREGA-GRUPO", "0000005301");
  Call(v);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.qtd_linhas.View(), "000000000");
  EXPECT_EQ(v.qtd_pagina.View(), "000000000");
  EXPECT_EQ(v.pos_pagina.View(), "000000000");
  EXPECT_EQ(PageText(v.pagina_consulta), std::vector<std::string>(kPageRows, EmptyLineRow()));
  EXPECT_EQ(LiveStatements(), live);
  // Paging an empty list hands back zero.
  Move(v, 7);
  EXPECT_EQ(v.pos_pagina.View(), "000000000");
}

// A long list: the first page is fetched and the statement stays open; a
// page further down fetches only what it lacks, without a new statement; a
// page already fetched is shown again from what was kept; the statement is
// dropped once every line counted has been fetched.
TEST_P(Inqv7180Test, TheListStatementStaysOpenWhilePagesAreFetched) {
  ManyLines(30);
  const std::size_t live = LiveStatements();
  auto v = Request("CARREGA-GRUPO", "0000005400");
  Call(v);
  EXPECT_EQ(JournaledStatements(), LoadStatements("0000005400", "", " ORDER BY ANRMI_LINHA_NRM"));
  EXPECT_EQ(v.qtd_linhas.View(), "000000030");
  EXPECT_EQ(v.qtd_pagina.View(), "000000022");
  EXPECT_EQ(v.pos_pagina.View(), "000000022");
  EXPECT_EQ(LiveStatements(), live + 1);
  const struct {
    std::uint64_t asked;
    std::uint64_t shown;
    bool open_after;
  } kMoves[] = {
      {26, 26, true},   {23, 23, true}, {22, 22, true},
      {999, 30, false}, {1, 22, false}, {29, 29, false},
  };
  for (const auto& m : kMoves) {
    SCOPED_TRACE(m.asked);
    ClearJournal();
    Move(v, m.asked);
    EXPECT_TRUE(JournaledStatements().empty());
    EXPECT_EQ(v.cod_mensagem.View(), "00000");
    EXPECT_EQ(v.pos_pagina.Scaled(), m.shown);
    EXPECT_EQ(v.qtd_linhas.View(), "000000030");
    const std::vector<std::string> lines = LinesShown(v);
    ASSERT_EQ(lines.size(), kPageRows);
    EXPECT_EQ(std::stoul(lines.front()), m.shown - 21);
    EXPECT_EQ(std::stoul(lines.back()), m.shown);
    EXPECT_EQ(LiveStatements(), m.open_after ? live + 1 : live);
  }
}

// Whatever ends the inquiry drops the statement left open: "FECHAR-STMT",
// "INICIALIZA" of a new one, a new load (one statement open, never two),
// unloading the service. Other codes leave it open.
TEST_P(Inqv7180Test, TheOpenStatementIsDroppedWhenTheInquiryEnds) {
  ManyLines(30);
  const std::size_t live = LiveStatements();
  const struct {
    const char* ending;
    std::size_t open_after;
    const char* message;
  } kCases[] = {
      {"FECHAR-STMT", 0, "00000"}, {"INICIALIZA", 0, "00370"}, {"CARREGA-GRUPO", 1, "00000"},
      {"unload", 0, ""},           {"OUTRA", 1, "00000"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ending);
    auto v = Request("CARREGA-GRUPO", "0000005400");
    Call(v);
    ASSERT_EQ(LiveStatements(), live + 1);
    const std::uint64_t reports = ReportCount();
    if (std::string(c.ending) == "unload") {
      UnloadModule(kPath);
    } else {
      auto end = Request(c.ending, "0000005400");
      Call(end);
      EXPECT_EQ(end.cod_mensagem.View(), c.message);
    }
    EXPECT_EQ(LiveStatements(), live + c.open_after);
    EXPECT_EQ(ReportCount(), reports);
    // Closing twice is harmless.
    auto close = Request("FECHAR-STMT");
    Call(close);
    EXPECT_EQ(LiveStatements(), live);
  }
}

// After "FECHAR-STMT" a page further down has nothing left to fetch: the
// list ends at the rows fetched, nothing is read out of bounds.
TEST_P(Inqv7180Test, PagingAfterTheStatementWasClosedStaysWithinWhatWasFetched) {
  ManyLines(30);
  auto v = Request("CARREGA-GRUPO", "0000005400");
  Call(v);
  auto close = Request("FECHAR-STMT");
  Call(close);
  Move(v, 30);
  EXPECT_EQ(v.qtd_linhas.View(), "000000000");
  EXPECT_EQ(v.pos_pagina.View(), "000000000");
}

// A count that fails is reported and lists nothing; nothing stays open.
TEST_P(Inqv7180Test, AFailedCountIsReportedAndListsNothing) {
  const std::size_t live = LiveStatements();
  const std::uint64_t reports = ReportCount();
  auto v = Request("CARREGA-GRUPO");
  {
    test::HiddenTable hidden(database(), "ADMANRMI");
    Call(v);
  }
  EXPECT_GT(ReportCount(), reports);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.qtd_linhas.View(), "000000000");
  EXPECT_EQ(LiveStatements(), live);
}

// More lines than the 5,000 kept: "00597", the first 5,000 listed.
TEST_P(Inqv7180Test, MoreThanFiveThousandLinesGiveTheLimitMessage) {
  JournalStatements(false);
  Exec(
      "INSERT INTO ADMANRMI (ANRMI_EMPRESA, ANRMI_UNIDADE, ANRMI_NUM_NRM, ANRMI_LINHA_NRM, "
      "ANRMI_COD_ITEM, ANRMI_SITUACAO, ANRMI_NUM_OC, ANRMI_QTD_RECEBIDA, ANRMI_QTD_ACEITA) "
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5001) "
      "SELECT '01', 'SP01    ', '0000005500', '001', " +
      Lit("MP-3000", 16) + ", 'A', '          ', 1, 0 FROM n");
  JournalStatements(true);
  auto v = Request("CARREGA-GRUPO", "0000005500");
  Call(v);
  EXPECT_EQ(v.cod_mensagem.View(), "00597");
  EXPECT_EQ(v.qtd_linhas.View(), "000005000");
  Move(v, 6000);
  EXPECT_EQ(v.cod_mensagem.View(), "00000");
  EXPECT_EQ(v.pos_pagina.View(), "000005000");
  EXPECT_EQ(LinesShown(v).size(), kPageRows);
}

FAB_INSTANTIATE_DB_TEST(Inqv7180Test);

}  // namespace
}  // namespace fab
