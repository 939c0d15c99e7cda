// The outside routines of the production-order generation window on both
// databases: user permissions (RTN50310), the three planning-parameter
// records (RTN50250, RTN50230, RTN50220), the application register
// (RTN50130), document statuses (RTN50160), revision validity (RTN50140),
// and the date services SYCONVM, SYTSTAMP and RTN50190. Each refusal leaves
// the output fields as they were; each routine names the statement it sends.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "db/database.h"
#include "frame/base/clock.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"
#include "rtn/planning_parameters.h"
#include "rtn/rtn50120.h"
#include "rtn/rtn50130.h"
#include "rtn/rtn50140.h"
#include "rtn/rtn50150.h"
#include "rtn/rtn50160.h"
#include "rtn/rtn50170.h"
#include "rtn/rtn50310.h"
#include "sys/date_services.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::Lit;

// Runs the routines through their call sites against prepared tables and compares the whole
// answer: return code, message, output fields and the SQL that was journaled. A database test
// inserts its rows, clears the journal, fills the outputs of a fresh parameter record with '#',
// makes the call and checks what came back. The '#' marks tell a field left alone from one written
// as blank, zero or N. The tests share the fixed clock, the journal and the tables emptied by
// SetUp, so a test has to insert what it expects to find, apart from the document statuses and the
// demo data.
class PlanningRoutinesTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A skip or failure inside the base SetUp returns from that function alone, so this one has to
    // stop by itself before it touches the tables.
    if (IsSkipped() || HasFailure()) return;
    // Today becomes 16 December 2026, 09:30:15. The revision test depends on it: a revision
    // effective on 20261216 is accepted and one effective on 20261217 is refused.
    fab::SetClockForTesting("20261216093015");
    // These are the tables the tests fill themselves, and emptying them makes the not-registered
    // cases certain. GRLASTDC is left out because the status test relies on rows already in it.
    for (const char* table : {"GRLAPERM", "GRLAPARM", "GRLAAPLC", "ENGAIREV", "CPRACALE"})
      Exec(std::string("DELETE FROM ") + table);
    // Switched on after the deletes and then cleared, so that a test which inserts nothing can
    // expect an empty journal.
    JournalStatements(true);
    ClearJournal();
  }
  // GoogleTest calls this even after SetUp has failed or skipped, so nothing here may depend on
  // SetUp having reached its end.
  void TearDown() override {
    JournalStatements(false);
    fab::SetClockForTesting("");
  }

  // One call site per routine, named by its module path with the backslashes escaped. A test
  // passes the routine's own Values record to CallWith, which fills in the answer and returns the
  // code.
  CallSite rtn50310_{"PGMS\\RTN\\RTN50310.DLL"};
  CallSite rtn50250_{"PGMS\\RTN\\RTN50250.DLL"};
  CallSite rtn50230_{"PGMS\\RTN\\RTN50230.DLL"};
  CallSite rtn50220_{"PGMS\\RTN\\RTN50220.DLL"};
  CallSite rtn50130_{"PGMS\\RTN\\RTN50130.DLL"};
  CallSite rtn50160_{"PGMS\\RTN\\RTN50160.DLL"};
  CallSite rtn50140_{"PGMS\\RTN\\RTN50140.DLL"};
  CallSite rtn50190_{"PGMS\\RTN\\RTN50190.DLL"};
  CallSite syconvm_{"PGMS\\SYCONVM.DLL"};
  CallSite sytstamp_{"PGMS\\SYTSTAMP.DLL"};
  CallSite rtn50150_{"PGMS\\RTN\\RTN50150.DLL"};
  CallSite rtn50120_{"PGMS\\RTN\\RTN50120.DLL"};
  CallSite rtn50170_{"PGMS\\RTN\\RTN50170.DLL"};
};

// --- RTN50310 ---------------------------------------------------------------

TEST_P(PlanningRoutinesTest, Rtn50310GivesOnlyTheFlagsRegisteredAsS) {
  // The flags column holds finished SQL text, quotes included, so that one row can store NULL.
  // Unit and user are plain text and go through Lit, which has to cope with the quote in O'BRIEN.
  const struct {
    const char* unit;
    const char* user;
    const char* flags;
  } rows[] = {{"SP01", "ANA", "'SSSSSSSSSNN'"},
              {"SP01", "VISITANTE", "'SNNNSNNNNNN'"},
              {"SP01", "O'BRIEN", "'S S'"},
              {"SP01", "SEM-FLAGS", "NULL"},
              {"SP02", "PEDRO", "'SSSSSSSSSSS'"}};
  for (const auto& row : rows) {
    Exec(
        "INSERT INTO GRLAPERM (APERM_EMPRESA, APERM_UNIDADE, APERM_MATRICULA, "
        "APERM_PERMISSOES) VALUES ('01', " +
        Lit(row.unit, 8) + ", " + Lit(row.user, 15) + ", " + row.flags + ")");
  }
  // One call and its whole expected answer. The flags are joined into one string in the order of
  // the stored characters, so a shifted flag shows up as a difference.
  struct Case {
    const char* funcao;
    const char* user;
    const char* message;
    const char* flags;  // the eleven flags after the call
  };
  // A character counts as granted when it is S; a blank, a missing position or a NULL column gives
  // N. 'S S' therefore becomes S, N, S and then eight N. PEDRO is registered under SP02 while the
  // call asks for SP01, so he is refused like an unknown user, and both leave the eleven marks in
  // place.
  const Case cases[] = {
      {"2", "ANA", "00000", "SSSSSSSSSNN"},
      {"2", "VISITANTE", "00000", "SNNNSNNNNNN"},  // the sixth flag refuses generation
      {"2", "O'BRIEN", "00000", "SNSNNNNNNNN"},    // a short value grants nothing more
      {"2", "SEM-FLAGS", "00000", "NNNNNNNNNNN"},
      {"2", "PEDRO", kRtn50310UserNotRegistered, "###########"},  // another unit's user
      {"2", "NINGUEM", kRtn50310UserNotRegistered, "###########"},
      {"1", "ANA", kUnknownFunction, "###########"},
  };
  // Drops the inserts from the journal, so that index 0 is the statement of the first call.
  ClearJournal();
  for (const Case& c : cases) {
    // A new record for each case, so no answer can be carried over from the case before.
    Rtn50310Params::Values v;
    v.funcao.Set(c.funcao);
    v.cod_usuario.Set(c.user);
    // The order matches the character positions in APERM_PERMISSOES: the sixth pointer,
    // perm_gera_op, belongs to the sixth character. Reordering this list would break the
    // comparison with the expected strings.
    Text<1>* flags[] = {&v.perm_consulta,   &v.perm_inclusao,   &v.perm_alteracao,
                        &v.perm_exclusao,   &v.perm_impressao,  &v.perm_gera_op,
                        &v.perm_libera_op,  &v.perm_encerra_op, &v.perm_reprograma,
                        &v.perm_parametros, &v.perm_administra};
    for (Text<1>* f : flags) f->Set("#");
    // Completes the inputs that the test does not set itself. The statements checked below show
    // company 01 and unit SP01 in the key.
    FillTrailing(v);
    // A refusal is an ordinary answer: the return code stays 0 and the message carries the reason.
    // A non-zero return belongs to a read that failed.
    EXPECT_EQ(rtn50310_.CallWith(v), 0) << c.user;
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.user;
    std::string got;
    for (const Text<1>* f : flags) got += f->View();
    EXPECT_EQ(got, c.flags) << c.user;
  }
  EXPECT_EQ(JournaledStatements()[0],
            "SELECT APERM_PERMISSOES FROM GRLAPERM WHERE APERM_EMPRESA = '01' AND APERM_UNIDADE "
            "= 'SP01    ' AND APERM_MATRICULA = 'ANA            '");
  // The third case shows how the key is built: the seven characters of O'BRIEN are padded to the
  // field's fifteen, and the quote is doubled in the SQL text without counting towards that width.
  EXPECT_EQ(JournaledStatements()[2],
            "SELECT APERM_PERMISSOES FROM GRLAPERM WHERE APERM_EMPRESA = '01' AND APERM_UNIDADE "
            "= 'SP01    ' AND APERM_MATRICULA = 'O''BRIEN        '");
  // Seven calls were made and the one with function 1 stops before its read, which leaves six
  // statements.
  EXPECT_EQ(JournaledStatements().size(), 6u) << "an unknown function reads nothing";
}

// --- RTN50250, RTN50230, RTN50220 -------------------------------------------

TEST_P(PlanningRoutinesTest, PlanningParameterRoutinesEachGiveTheirRecordOfTheUnit) {
  // Each record is built to its exact column width: 83 + 3 + 38 = 124 here, then 20 + 60 = 80, 20,
  // and 15 + 35 = 50. The filler differs between records, so a routine that returned a neighbour's
  // record would be noticed.
  const std::string p1 = std::string(83, '1') + "SSN" + std::string(38, '1');
  const std::string p2a = "PLANEJAMENTO O'BRIEN" + std::string(60, '2');
  const std::string p2b = std::string(20, 'b');
  const std::string p3 = "LINHA-AGRO     " + std::string(35, '3');
  Exec(
      "INSERT INTO GRLAPARM (APARM_EMPRESA, APARM_UNIDADE, APARM_PLANEJ_1, APARM_PLANEJ_2A, "
      "APARM_PLANEJ_2B, APARM_PLANEJ_3) VALUES ('01', 'SP01    ', " +
      Lit(p1, 124) + ", " + Lit(p2a, 80) + ", " + Lit(p2b, 20) + ", " + Lit(p3, 50) + ")");
  // A unit whose third record was never filled in.
  Exec(
      "INSERT INTO GRLAPARM (APARM_EMPRESA, APARM_UNIDADE, APARM_PLANEJ_1) VALUES ('01', "
      "'RJ01    ', " +
      Lit("S", 124) + ")");
  // One row drives all three routines. RTN50230 needs its own expected message because it takes no
  // function code and so cannot refuse one.
  struct Case {
    const char* unit;
    const char* funcao;  // of RTN50250 and RTN50220
    const char* message;
    const char* message_2;  // RTN50230's, which has no function
    std::string record_1, record_2a, record_2b, record_3;
  };
  const std::string untouched_1(124, '#'), untouched_2a(80, '#'), untouched_2b(20, '#'),
      untouched_3(50, '#');
  // For RJ01 the NULL columns come back as blanks over their full width, with message 00000: a
  // record never filled in is not an error. For SP02 there is no row, so all the outputs keep
  // their marks. In the last case function 2 is refused by RTN50250 and RTN50220, while RTN50230
  // still answers with its two records.
  const Case cases[] = {
      {"SP01", "1", "00000", "00000", p1, p2a, p2b, p3},
      {"RJ01", "1", "00000", "00000", "S" + std::string(123, ' '), std::string(80, ' '),
       std::string(20, ' '), std::string(50, ' ')},
      {"SP02", "1", kPlanningParametersNotRegistered, kPlanningParametersNotRegistered, untouched_1,
       untouched_2a, untouched_2b, untouched_3},
      {"SP01", "2", kUnknownFunction, "00000", untouched_1, p2a, p2b, untouched_3},
  };
  ClearJournal();
  for (const Case& c : cases) {
    Rtn50250Params::Values a;
    a.funcao.Set(c.funcao);
    a.param_planej_1.Fill('#');
    FillTrailing(a);
    // Set after FillTrailing, so that the unit of the case is the one that counts whatever
    // FillTrailing has put there. The same order is kept for the other two routines.
    a.cod_unidade.Set(c.unit);
    EXPECT_EQ(rtn50250_.CallWith(a), 0);
    EXPECT_EQ(a.cod_mensagem.View(), c.message) << c.unit << c.funcao;
    EXPECT_EQ(a.param_planej_1.View(), c.record_1) << c.unit << c.funcao;

    // This record has two output fields, the 80 and the 20 characters of the second parameter
    // record, and both are marked.
    Rtn50230Params::Values b;
    b.param_planej_2a.Fill('#');
    b.param_planej_2b.Fill('#');
    FillTrailing(b);
    b.cod_unidade.Set(c.unit);
    EXPECT_EQ(rtn50230_.CallWith(b), 0);
    EXPECT_EQ(b.cod_mensagem.View(), c.message_2) << c.unit;
    EXPECT_EQ(b.param_planej_2a.View(), c.record_2a) << c.unit;
    EXPECT_EQ(b.param_planej_2b.View(), c.record_2b) << c.unit;

    Rtn50220Params::Values d;
    d.funcao.Set(c.funcao);
    d.param_planej_3.Fill('#');
    FillTrailing(d);
    d.cod_unidade.Set(c.unit);
    EXPECT_EQ(rtn50220_.CallWith(d), 0);
    EXPECT_EQ(d.cod_mensagem.View(), c.message) << c.unit << c.funcao;
    EXPECT_EQ(d.param_planej_3.View(), c.record_3) << c.unit << c.funcao;
  }
  // All three routines send this same statement: each reads all four columns by company and unit,
  // then hands out its own part.
  const std::string sp01 =
      "SELECT APARM_PLANEJ_1,APARM_PLANEJ_2A,APARM_PLANEJ_2B,APARM_PLANEJ_3 FROM GRLAPARM WHERE "
      "APARM_EMPRESA = '01' AND APARM_UNIDADE = 'SP01    '";
  const std::vector<std::string> journal = JournaledStatements();
  // Three calls for each of four cases make twelve, less the two refused for function 2, which
  // gives ten. It is an ASSERT because the checks below index up to 9, the read RTN50230 made in
  // the last case.
  ASSERT_EQ(journal.size(), 10u);
  EXPECT_EQ(journal[0], sp01);
  EXPECT_EQ(journal[1], sp01);
  EXPECT_EQ(journal[2], sp01);
  EXPECT_EQ(journal[9], sp01);
}

// --- RTN50130 ---------------------------------------------------------------

TEST_P(PlanningRoutinesTest, Rtn50130GivesTheApplicationAndItsFlags) {
  // The twenty columns in the order of the values inserted below. The routine reads nineteen of
  // them, since the code is its key.
  const std::string columns =
      "AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_SIGLA, AAPLC_TIPO, AAPLC_COD_CLIENTE, "
      "AAPLC_NOME_CLIENTE, AAPLC_PEDIDO_CLIENTE, AAPLC_COD_PROJETO, AAPLC_RESPONSAVEL, "
      "AAPLC_CENTRO_CUSTO, AAPLC_CONTA_CONTABIL, AAPLC_DATA_INICIO, AAPLC_DATA_FIM, "
      "AAPLC_DATA_CADASTRO, AAPLC_QTD_PREVISTA, AAPLC_VALOR_PREVISTO, AAPLC_MOEDA, "
      "AAPLC_PRIORIDADE, AAPLC_SITUACAO, AAPLC_INDICADORES";
  // The values follow the order of the column list, so a column added there needs its value at the
  // same place here. The description holds a quote, which has to come back single.
  Exec("INSERT INTO GRLAAPLC (" + columns + ") VALUES (" + Lit("PROJ-BOMBAS", 15) + ", " +
       Lit("IRRIGACAO D'OESTE", 40) + ", " + Lit("IRRIG-01", 10) + ", 'PJ', " + Lit("C000451", 10) +
       ", " + Lit("COOPERATIVA VALE", 40) + ", " + Lit("PV-2026/0187", 15) + ", " +
       Lit("PRJ-IRRIG-2026", 15) + ", " + Lit("ANA", 15) + ", " + Lit("CC-310", 10) + ", " +
       Lit("3.1.02.004", 20) +
       ", '20260901', '20270630', '20260815', 1200.5, 486000.25, 'BRL', '2', 'A', "
       "'SSSSSSSSSSNNN')");
  // Refused for production (fourth flag); no dates, amounts or priority;
  // flags cut short.
  Exec("INSERT INTO GRLAAPLC (AAPLC_CODIGO, AAPLC_DESCRICAO, AAPLC_INDICADORES) VALUES (" +
       Lit("ASSIST-TECNICA", 15) + ", " + Lit("ASSISTENCIA", 40) + ", 'SSSN')");
  // One call and its answer, with the outputs in one string. The separators keep a character that
  // slips from one field into the next from going unnoticed.
  struct Case {
    const char* funcao;
    const char* code;
    const char* message;
    std::string fields;  // every output field, joined by "|"
  };
  // The marks give each field at its full width: 8 for a date, 11 for the quantity, 15 for the
  // value, and 13 for the flags, which are joined without separators.
  const std::string untouched =
      std::string(40, '#') + "|##########|##|##########|" + std::string(40, '#') + "|" +
      std::string(15, '#') + "|" + std::string(15, '#') + "|" + std::string(15, '#') + "|" +
      std::string(10, '#') + "|" + std::string(20, '#') +
      "|########|########|########|###########|###############|###|#|#|#############";
  // Dates turn from 20260901 into 01092026. Amounts lose the decimal point and gain leading zeros:
  // 1200.5 becomes 00001200500, eleven digits with three decimals, and 486000.25 becomes
  // 000000048600025, fifteen digits with two. In the second row NULL gives zeros for dates,
  // amounts and priority and blanks for text, and the nine flags missing after SSSN are N.
  const Case cases[] = {
      {"1", "PROJ-BOMBAS", "00000",
       "IRRIGACAO D'OESTE" + std::string(23, ' ') + "|IRRIG-01  |PJ|C000451   |COOPERATIVA VALE" +
           std::string(24, ' ') + "|PV-2026/0187   |PRJ-IRRIG-2026 |ANA" + std::string(12, ' ') +
           "|CC-310    |3.1.02.004          |01092026|30062027|15082026|00001200500|"
           "000000048600025|BRL|2|A|SSSSSSSSSSNNN"},
      {"1", "ASSIST-TECNICA", "00000",
       "ASSISTENCIA" + std::string(29, ' ') + "|          |  |          |" + std::string(40, ' ') +
           "|" + std::string(15, ' ') + "|" + std::string(15, ' ') + "|" + std::string(15, ' ') +
           "|          |" + std::string(20, ' ') +
           "|00000000|00000000|00000000|00000000000|000000000000000|   |0| |SSSNNNNNNNNNN"},
      {"1", "NAO-EXISTE", kRtn50130NotRegistered, untouched},
      {"2", "PROJ-BOMBAS", kUnknownFunction, untouched},
  };
  ClearJournal();
  for (const Case& c : cases) {
    Rtn50130Params::Values v;
    v.funcao.Set(c.funcao);
    v.cod_aplicacao.Set(c.code);
    v.descricao.Fill('#');
    v.sigla.Fill('#');
    v.tipo_aplicacao.Fill('#');
    v.cod_cliente.Fill('#');
    v.nome_cliente.Fill('#');
    v.pedido_cliente.Fill('#');
    v.cod_projeto.Fill('#');
    v.responsavel.Fill('#');
    v.centro_custo.Fill('#');
    v.conta_contabil.Fill('#');
    v.data_inicio.Fill('#');
    v.data_fim.Fill('#');
    v.data_cadastro.Fill('#');
    v.qtd_prevista.Fill('#');
    v.valor_previsto.Fill('#');
    v.moeda.Fill('#');
    v.prioridade.Fill('#');
    v.situacao.Fill('#');
    // The thirteen flags in the order of the characters in AAPLC_INDICADORES. The fourth,
    // ind_producao, is the one that is N for ASSIST-TECNICA.
    Text<1>* flags[] = {&v.ind_ativa,     &v.ind_vendas,     &v.ind_compras,     &v.ind_producao,
                        &v.ind_estoque,   &v.ind_custos,     &v.ind_faturamento, &v.ind_engenharia,
                        &v.ind_qualidade, &v.ind_manutencao, &v.ind_exportacao,  &v.ind_garantia,
                        &v.ind_bloqueio};
    for (Text<1>* f : flags) f->Set("#");
    FillTrailing(v);
    EXPECT_EQ(rtn50130_.CallWith(v), 0) << c.code;
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.code;
    std::string got;
    for (std::string_view part :
         {v.descricao.View(), v.sigla.View(), v.tipo_aplicacao.View(), v.cod_cliente.View(),
          v.nome_cliente.View(), v.pedido_cliente.View(), v.cod_projeto.View(),
          v.responsavel.View(), v.centro_custo.View(), v.conta_contabil.View(),
          v.data_inicio.View(), v.data_fim.View(), v.data_cadastro.View(), v.qtd_prevista.View(),
          v.valor_previsto.View(), v.moeda.View(), v.prioridade.View(), v.situacao.View()}) {
      got += std::string(part) + "|";
    }
    // The flags go last and without separators, as in the expected strings.
    for (const Text<1>* f : flags) got += f->View();
    EXPECT_EQ(got, c.fields) << c.code;
  }
  EXPECT_EQ(JournaledStatements()[0],
            "SELECT AAPLC_DESCRICAO,AAPLC_SIGLA,AAPLC_TIPO,AAPLC_COD_CLIENTE,AAPLC_NOME_CLIENTE,"
            "AAPLC_PEDIDO_CLIENTE,AAPLC_COD_PROJETO,AAPLC_RESPONSAVEL,AAPLC_CENTRO_CUSTO,"
            "AAPLC_CONTA_CONTABIL,AAPLC_DATA_INICIO,AAPLC_DATA_FIM,AAPLC_DATA_CADASTRO,"
            "AAPLC_QTD_PREVISTA,AAPLC_VALOR_PREVISTO,AAPLC_MOEDA,AAPLC_PRIORIDADE,AAPLC_SITUACAO,"
            "AAPLC_INDICADORES FROM GRLAAPLC WHERE AAPLC_CODIGO = 'PROJ-BOMBAS    '");
}

// --- RTN50160 ---------------------------------------------------------------

TEST_P(PlanningRoutinesTest, Rtn50160TellsAnInactiveStatusByItsMessage) {
  // The statuses every database holds: "01" and "02" active, "09" inactive.
  Exec("DELETE FROM GRLASTDC WHERE ASTDC_CODIGO = 'X1'");
  // SetUp does not empty GRLASTDC. The delete just above removes an X1 left by a run that stopped
  // early, and the last statement of this test removes the one inserted here.
  Exec("INSERT INTO GRLASTDC (ASTDC_CODIGO, ASTDC_INATIVO) VALUES ('X1', NULL)");
  struct Case {
    const char* funcao;
    const char* status;
    const char* message;
    const char* inativo;
  };
  // An inactive status differs from the other refusals: the row was found, so the flag is written
  // as S although the message refuses. With an unknown code or function the mark stays.
  const Case cases[] = {
      {"1", "01", "00000", "N"},
      {"1", "09", kRtn50160StatusInactive, "S"},
      {"1", "X1", "00000", "N"},  // no flag: not inactive
      {"1", "77", kRtn50160StatusNotRegistered, "#"},
      {"2", "09", kUnknownFunction, "#"},
  };
  ClearJournal();
  for (const Case& c : cases) {
    Rtn50160Params::Values v;
    v.funcao.Set(c.funcao);
    v.sts_docum.Set(c.status);
    v.ind_inativo.Set("#");
    FillDatabase(v);
    EXPECT_EQ(rtn50160_.CallWith(v), 0) << c.status;
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.status;
    EXPECT_EQ(v.ind_inativo.View(), c.inativo) << c.status;
  }
  EXPECT_EQ(JournaledStatements()[0],
            "SELECT ASTDC_INATIVO FROM GRLASTDC WHERE ASTDC_CODIGO = '01'");
  EXPECT_EQ(JournaledStatements().size(), 4u) << "an unknown function reads nothing";
  // Puts the table back as it was, because no other step of the fixture does so.
  Exec("DELETE FROM GRLASTDC WHERE ASTDC_CODIGO = 'X1'");
}

// --- RTN50140 ---------------------------------------------------------------

TEST_P(PlanningRoutinesTest, Rtn50140AcceptsOnlyARevisionEffectiveByToday) {
  // Holds the start of the INSERT up to and including the item code, not just the column names.
  // Each call below adds the remaining seven values and the closing bracket.
  const std::string columns =
      "INSERT INTO ENGAIREV (AIREV_COD_ITEM, AIREV_REV_ITEM, AIREV_DATA_EFE, AIREV_REV_FO, "
      "AIREV_CODIGO_FO_1, AIREV_CODIGO_FO_2, AIREV_DATA_LIB, AIREV_DATA_ALT) VALUES (" +
      Lit("O'RING", 16);
  Exec(columns +
       ", 'A ', '20260105', '01', 'FO-1           ', 'RT-1           ', '20260110', "
       "'20260301')");
  Exec(columns + ", 'B ', '20261216', '02', 'FO-2           ', NULL, NULL, NULL)");
  Exec(columns +
       ", 'C ', '20261217', '03', 'FO-3           ', 'RT-3           ', '20261201', "
       "NULL)");
  Exec(columns + ", 'D ', NULL, NULL, NULL, NULL, NULL, NULL)");
  // One call and its answer, with the two dates, the two codes and the note joined by "|".
  struct Case {
    const char* funcao;
    const char* rev;
    const char* message;
    std::string fields;  // dates, codes and note after the call
  };
  const std::string untouched = "########|########|" + std::string(15, '#') + "|" +
                                std::string(15, '#') + "|" + std::string(80, '#');
  // Pads a note to the eighty characters of the field. The text must not be longer than that: the
  // subtraction is unsigned and would wrap round to a huge count.
  auto note = [](const std::string& text) { return text + std::string(80 - text.size(), ' '); };
  // A revision counts from its effective date onwards, that day included, and a NULL date never
  // makes it effective. The release date does not decide the matter: B is accepted without one and
  // C is refused with one. The fields hold 05012026 for the stored 20260105 while the note writes
  // 05/01/2026, and a missing date is eight zeros.
  const Case cases[] = {
      {"6", "A ", "00000",
       "05012026|10012026|FO-1           |RT-1           |" +
           note("REVISAO A EFETIVA DESDE 05/01/2026, LIBERADA EM 10/01/2026")},
      // Effective today, not released.
      {"6", "B ", "00000",
       "16122026|00000000|FO-2           |               |" +
           note("REVISAO B EFETIVA DESDE 16/12/2026, SEM LIBERACAO")},
      // Effective tomorrow: refused, its data given.
      {"6", "C ", kRtn50140RevisionNotEffective,
       "17122026|01122026|FO-3           |RT-3           |" +
           note("REVISAO C EFETIVA A PARTIR DE 17/12/2026")},
      {"6", "D ", kRtn50140RevisionNotEffective,
       "00000000|00000000|               |               |" + note("REVISAO D SEM DATA EFETIVA")},
      {"6", "Z ", kRtn50140RevisionNotRegistered, untouched},
      {"4", "A ", kUnknownFunction, untouched},
  };
  ClearJournal();
  for (const Case& c : cases) {
    Rtn50140Params::Values v;
    v.funcao.Set(c.funcao);
    v.cod_item.Set("O'RING");
    v.revisao.Set(c.rev);
    v.data_efetiva.Fill('#');
    v.data_liberacao.Fill('#');
    v.codigo_fo_1.Fill('#');
    v.codigo_fo_2.Fill('#');
    v.observacao.Fill('#');
    FillTrailing(v);
    EXPECT_EQ(rtn50140_.CallWith(v), 0) << c.rev;
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.rev;
    EXPECT_EQ(std::string(v.data_efetiva.View()) + "|" + std::string(v.data_liberacao.View()) +
                  "|" + std::string(v.codigo_fo_1.View()) + "|" +
                  std::string(v.codigo_fo_2.View()) + "|" + std::string(v.observacao.View()),
              c.fields)
        << c.rev;
  }
  // Item and revision are padded to sixteen and two characters in the key. The effective date is
  // not part of the condition, so a revision that is not yet effective is still found and its data
  // can be given.
  EXPECT_EQ(JournaledStatements()[0],
            "SELECT AIREV_DATA_EFE,AIREV_DATA_LIB,AIREV_CODIGO_FO_1,AIREV_CODIGO_FO_2 FROM "
            "ENGAIREV WHERE AIREV_COD_ITEM = 'O''RING          ' AND AIREV_REV_ITEM = 'A '");
  EXPECT_EQ(JournaledStatements().size(), 5u) << "an unknown function reads nothing";
}

// --- SYCONVM, SYTSTAMP --------------------------------------------------------

TEST(DateServicesTest, SyconvmAcceptsOnlyRealCalendarDates) {
  // These cases need no database, so the test stands outside the fixture and makes its own call
  // site.
  struct Case {
    const char* data;
    const char* message;
  };
  // The leap year rows cover the whole rule: 2024 divides by 4, 2100 divides by 100 but not by
  // 400, and 2000 divides by 400. Year 0000 is refused and 0001 is the first accepted. Letters,
  // dashes and blanks are refused as dates, without a failure code from the call.
  const Case cases[] = {
      {"16122026", "00000"},      {"31122026", "00000"},      {"31022026", kInvalidDate},
      {"29022024", "00000"},      {"29022100", kInvalidDate}, {"29022000", "00000"},
      {"29022026", kInvalidDate}, {"31042026", kInvalidDate}, {"32012026", kInvalidDate},
      {"15132026", kInvalidDate}, {"00122026", kInvalidDate}, {"01002026", kInvalidDate},
      {"01010000", kInvalidDate}, {"01010001", "00000"},      {"00000000", kInvalidDate},
      {"1612202A", kInvalidDate}, {"16-12-26", kInvalidDate}, {"        ", kInvalidDate},
  };
  CallSite syconvm{"PGMS\\SYCONVM.DLL"};
  for (const Case& c : cases) {
    SyconvmParams::Values v;
    // Copies the eight bytes exactly as they are, so that malformed input reaches the routine
    // unaltered. Each literal in the table must therefore be at least eight characters long.
    std::memcpy(v.data.bytes, c.data, 8);
    // A value the routine has to replace, so that 00000 can only be its own answer.
    SetMessage(v.cod_mensagem, "?????");
    EXPECT_EQ(syconvm.CallWith(v), 0) << c.data;
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.data;
    EXPECT_EQ(v.data.View(), c.data) << "the date is not changed";
  }
}

// The stamp is a count of days since 1 January 1970 times 86400, written as ten digits. For 16
// December 2026 that is 20803 days, or 1797379200. For 20 November 2286 it is 115740 days, or
// 9999936000; one day more gives 10000022400, which needs eleven digits and is refused, as is a
// date before 1970.
TEST(DateServicesTest, SytstampCountsSecondsToTheDatesMidnight) {
  struct Case {
    const char* funcao;
    const char* data;
    const char* message;
    const char* carimbo;
  };
  const Case cases[] = {
      {"3", "01011970", "00000", "0000000000"},
      {"3", "02011970", "00000", "0000086400"},
      {"3", "01012000", "00000", "0946684800"},
      {"3", "16122026", "00000", "1797379200"},
      {"3", "20112286", "00000", "9999936000"},  // the last date ten digits hold
      {"3", "21112286", kDateOutOfStampRange, "##########"},
      {"3", "31121969", kDateOutOfStampRange, "##########"},
      {"3", "31022026", kInvalidDate, "##########"},
      {"3", "ABCDEFGH", kInvalidDate, "##########"},
      {"1", "16122026", kUnknownFunction, "##########"},
  };
  CallSite sytstamp{"PGMS\\SYTSTAMP.DLL"};
  for (const Case& c : cases) {
    SytstampParams::Values v;
    v.funcao.Set(c.funcao);
    std::memcpy(v.data.bytes, c.data, 8);
    // Filled with marks because 0000000000 is a proper answer, the one for 1 January 1970, and
    // could not serve as a sign of an untouched field.
    v.carimbo.Fill('#');
    v.cod_empresa.Set("01");
    v.cod_unidade.Set("SP01");
    EXPECT_EQ(sytstamp.CallWith(v), 0) << c.data;
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.data;
    EXPECT_EQ(v.carimbo.View(), c.carimbo) << c.data;
  }
}

// --- RTN50190 -----------------------------------------------------------------

TEST_P(PlanningRoutinesTest, Rtn50190GivesTheCalendarDayAndRefusesADayWithoutProduction) {
  const char* insert =
      "INSERT INTO CPRACALE (ACALE_DATA, ACALE_ANO2, ACALE_SEQ_PROD, ACALE_SEQ_ADM, "
      "ACALE_SEQ_ANO, ACALE_DATA_SEQ, ACALE_PERIODO) VALUES ";
  // The values are, in order, the date, the year, the sequences for production, administration and
  // the year, the day number and the period.
  Exec(std::string(insert) + "('20261216', '2026', '241', '238', '350', '00009847', '050')");
  // The first Saturday of the month: production works, the office does not.
  Exec(std::string(insert) + "('20261205', '2026', '233', '000', '339', '00009836', '049')");
  Exec(std::string(insert) + "('20261219', '2026', '000', '000', '353', '00009850', '051')");
  struct Case {
    const char* funcao;
    const char* data;
    const char* message;
    std::string fields;  // year, sequences, day number, period, the two days, description
  };
  // The mark for each field at its width, ending with the 72 characters of the description.
  const std::string untouched = "####|###|###|###|########|###|#|#|" + std::string(72, '#');
  // Pads a description to 72 bytes. The accented letters are single Latin-1 bytes, so bytes and
  // characters agree; a text over 72 would make the unsigned subtraction wrap.
  auto text = [](const std::string& s) { return s + std::string(72 - s.size(), ' '); };
  // The two day marks follow from the sequences: 241 and 238 give 1 and 1, 233 and 000 give 1 and
  // 0, and 000 twice gives 0 and 0. The last of these is refused, yet its fields are filled
  // because the day exists. The accented A is written in octal since a hex escape would also
  // swallow the B, A and D that follow it.
  const Case cases[] = {
      {"F", "16122026", "00000",
       "2026|241|238|350|00009847|050|1|1|" +
           text("QUARTA-FEIRA 16/12/2026 - PRODU\xc7\xc3O E ADMINISTRA\xc7\xc3O")},
      {"F", "05122026", "00000",
       "2026|233|000|339|00009836|049|1|0|" + text("S\301BADO 05/12/2026 - S\xd3 PRODU\xc7\xc3O")},
      {"F", "19122026", kNotProductionDay,
       "2026|000|000|353|00009850|051|0|0|" + text("S\301BADO 19/12/2026 - SEM EXPEDIENTE")},
      {"F", "01012031", kDateNotInCalendar, untouched},
      {"F", "31022026", kInvalidDate, untouched},
      {"F", "20261216", kInvalidDate, untouched},  // year first is not DDMMYYYY
      {"3", "16122026", kUnknownFunction, untouched},
  };
  ClearJournal();
  for (const Case& c : cases) {
    Rtn50190Params::Values v;
    v.funcao.Set(c.funcao);
    // Copied as raw bytes, so that the impossible date and the one written year first arrive
    // exactly as listed.
    std::memcpy(v.data.bytes, c.data, 8);
    v.ano_planej.Fill('#');
    v.seq_prod.Fill('#');
    v.seq_adm.Fill('#');
    v.seq_ano.Fill('#');
    v.data_seq.Fill('#');
    v.periodo.Fill('#');
    v.dia_producao.Fill('#');
    v.dia_administrativo.Fill('#');
    v.descricao_dia.Fill('#');
    FillTrailing(v);
    EXPECT_EQ(rtn50190_.CallWith(v), 0) << c.data;
    EXPECT_EQ(v.cod_mensagem.View(), c.message) << c.data;
    std::string got;
    for (std::string_view part : {v.ano_planej.View(), v.seq_prod.View(), v.seq_adm.View(),
                                  v.seq_ano.View(), v.data_seq.View(), v.periodo.View(),
                                  v.dia_producao.View(), v.dia_administrativo.View()}) {
      got += std::string(part) + "|";
    }
    got += v.descricao_dia.View();
    EXPECT_EQ(got, c.fields) << c.data;
  }
  // Four reads for seven calls. The date turns into YYYYMMDD for the key, and the two invalid
  // dates and the unknown function stop before any read. 20310101 is a real date, so it is looked
  // up and found missing.
  EXPECT_EQ(JournaledStatements(),
            (std::vector<std::string>{
                "SELECT ACALE_ANO2,ACALE_SEQ_PROD,ACALE_SEQ_ADM,ACALE_SEQ_ANO,ACALE_DATA_SEQ,"
                "ACALE_PERIODO FROM CPRACALE WHERE ACALE_DATA = '20261216'",
                "SELECT ACALE_ANO2,ACALE_SEQ_PROD,ACALE_SEQ_ADM,ACALE_SEQ_ANO,ACALE_DATA_SEQ,"
                "ACALE_PERIODO FROM CPRACALE WHERE ACALE_DATA = '20261205'",
                "SELECT ACALE_ANO2,ACALE_SEQ_PROD,ACALE_SEQ_ADM,ACALE_SEQ_ANO,ACALE_DATA_SEQ,"
                "ACALE_PERIODO FROM CPRACALE WHERE ACALE_DATA = '20261219'",
                "SELECT ACALE_ANO2,ACALE_SEQ_PROD,ACALE_SEQ_ADM,ACALE_SEQ_ANO,ACALE_DATA_SEQ,"
                "ACALE_PERIODO FROM CPRACALE WHERE ACALE_DATA = '20310101'",
            }));
}

// --- Failures -----------------------------------------------------------------

// A read that fails is reported and answered with the database failure code
// and a non-zero return, the output fields left as they were.
TEST_P(PlanningRoutinesTest, AFailedReadIsTheDatabaseFailureCode) {
  // What one call answered: its return code, COD-MENSAGEM, and whether the
  // output field it was given filled with '#' is still so.
  struct Answer {
    std::int16_t rc;
    std::string message;
    bool untouched;
  };
  // The message comes in by reference and the output as a view, so both are read in this body,
  // after the call has run. That matters because the call is itself an argument here and C++ does
  // not fix the order in which arguments are evaluated.
  auto answer = [](std::int16_t rc, const CodMensagem& message, std::string_view output) {
    return Answer{rc, std::string(message.View()),
                  output.find_first_not_of('#') == std::string_view::npos};
  };
  // Each record is completed before a table is hidden and marks one output field as a sample. The
  // keys need not exist, since the read is meant to fail before any row is looked at.
  Rtn50310Params::Values perm;
  perm.funcao.Set("2");
  perm.cod_usuario.Set("ANA");
  perm.perm_gera_op.Set("#");
  FillTrailing(perm);
  Rtn50250Params::Values p1;
  p1.funcao.Set("1");
  p1.param_planej_1.Fill('#');
  FillTrailing(p1);
  Rtn50230Params::Values p2;
  p2.param_planej_2a.Fill('#');
  FillTrailing(p2);
  Rtn50220Params::Values p3;
  p3.funcao.Set("1");
  p3.param_planej_3.Fill('#');
  FillTrailing(p3);
  Rtn50130Params::Values app;
  app.funcao.Set("1");
  app.cod_aplicacao.Set("PROJ-BOMBAS");
  app.ind_producao.Set("#");
  FillTrailing(app);
  Rtn50160Params::Values sts;
  sts.funcao.Set("1");
  sts.sts_docum.Set("01");
  sts.ind_inativo.Set("#");
  FillDatabase(sts);
  Rtn50140Params::Values rev;
  rev.funcao.Set("6");
  rev.cod_item.Set("GB-1000");
  rev.revisao.Set("A");
  rev.observacao.Fill('#');
  FillTrailing(rev);
  Rtn50190Params::Values cal;
  cal.funcao.Set("F");
  std::memcpy(cal.data.bytes, "16122026", 8);
  cal.dia_producao.Fill('#');
  FillTrailing(cal);
  // The parameter records have different types, so each call is wrapped in a function that returns
  // the common Answer. The lambdas refer to the records above and are run before those go out of
  // scope.
  const struct {
    const char* table;
    std::function<Answer()> call;
  } cases[] = {
      {"GRLAPERM",
       [&] {
         return answer(rtn50310_.CallWith(perm), perm.cod_mensagem, perm.perm_gera_op.View());
       }},
      {"GRLAPARM",
       [&] { return answer(rtn50250_.CallWith(p1), p1.cod_mensagem, p1.param_planej_1.View()); }},
      {"GRLAPARM",
       [&] { return answer(rtn50230_.CallWith(p2), p2.cod_mensagem, p2.param_planej_2a.View()); }},
      {"GRLAPARM",
       [&] { return answer(rtn50220_.CallWith(p3), p3.cod_mensagem, p3.param_planej_3.View()); }},
      {"GRLAAPLC",
       [&] { return answer(rtn50130_.CallWith(app), app.cod_mensagem, app.ind_producao.View()); }},
      {"GRLASTDC",
       [&] { return answer(rtn50160_.CallWith(sts), sts.cod_mensagem, sts.ind_inativo.View()); }},
      {"ENGAIREV",
       [&] { return answer(rtn50140_.CallWith(rev), rev.cod_mensagem, rev.observacao.View()); }},
      {"CPRACALE",
       [&] { return answer(rtn50190_.CallWith(cal), cal.cod_mensagem, cal.dia_producao.View()); }},
  };
  QuietReports quiet;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    // Lives for one turn of the loop, so that one case's table is no longer held when the next
    // begins; GRLAPARM comes up three times in a row.
    test::HiddenTable hidden(database(), c.table);
    const Answer got = c.call();
    EXPECT_NE(got.rc, 0);
    // Apart from GRLASTDC these tables are empty, so a read that did get through would return 0
    // with a not-registered message. This check therefore tells a failure from a missing row.
    EXPECT_EQ(got.message, kRoutineDatabaseFailure);
    EXPECT_TRUE(got.untouched);
  }
}

// A key holding a NUL byte is never sent: the call is refused as a failed
// read, nothing is read and the outputs stay as they were.
TEST_P(PlanningRoutinesTest, AKeyWithANulByteIsRefused) {
  QuietReports quiet;
  Rtn50310Params::Values v;
  v.funcao.Set("2");
  v.cod_usuario.Set("ANA");
  // Written straight into the bytes after Set: the user becomes A, NUL, A and the padding behind
  // it stays.
  v.cod_usuario.bytes[1] = '\0';
  v.perm_gera_op.Set("#");
  FillTrailing(v);
  EXPECT_NE(rtn50310_.CallWith(v), 0);
  EXPECT_EQ(v.cod_mensagem.View(), kRoutineDatabaseFailure);
  EXPECT_EQ(v.perm_gera_op.View(), "#");
  // This test inserts nothing, so the journal is still as SetUp cleared it and a statement sent by
  // the call would show.
  EXPECT_TRUE(JournaledStatements().empty());
}

// --- The demo data of the window ------------------------------------------------

// What the window finds in the demo database, through the routines it calls.
TEST_P(PlanningRoutinesTest, TheDemoDataGivesTheWindowItsCases) {
  // This process's database becomes the demo database, its calendar around
  // the fixed today.
  const Status loaded = db::Initialize(conn(), /*reset=*/true, /*demo=*/true);
  // Stops the test here, because each check below relies on the demo rows.
  ASSERT_TRUE(loaded.ok()) << loaded.message();

  // All four users are registered; VISITANTE is known but lacks the flag for generation, which is
  // a different case from an unknown user.
  for (const auto& [user, gera_op] : {std::pair{"FABRICA", "S"}, std::pair{"ANA", "S"},
                                      std::pair{"JANELA", "S"}, std::pair{"VISITANTE", "N"}}) {
    Rtn50310Params::Values v;
    v.funcao.Set("2");
    v.cod_usuario.Set(user);
    FillTrailing(v);
    rtn50310_.CallWith(v);
    EXPECT_EQ(v.cod_mensagem.View(), "00000") << user;
    EXPECT_EQ(v.perm_gera_op.View(), gera_op) << user;
  }

  Rtn50250Params::Values p1;
  p1.funcao.Set("1");
  FillTrailing(p1);
  rtn50250_.CallWith(p1);
  EXPECT_EQ(p1.cod_mensagem.View(), "00000");
  // Positions count from 0, so these are the 84th and 85th characters of the 124.
  EXPECT_EQ(p1.param_planej_1.View().substr(83, 2), "SS") << "lot required, bought refused";
  EXPECT_EQ(p1.param_planej_1.View().substr(117, 1), "N") << "engineering errors count";
  Rtn50220Params::Values p3;
  p3.funcao.Set("1");
  FillTrailing(p3);
  rtn50220_.CallWith(p3);
  EXPECT_EQ(p3.param_planej_3.View().substr(0, 15), "LINHA-AGRO     ");
  // Starts from a one-character string so that + joins the bytes as text. Adding the bare
  // characters would sum their numeric values.
  EXPECT_EQ(std::string(1, p3.param_planej_3.bytes[30]) + p3.param_planej_3.bytes[34] +
                p3.param_planej_3.bytes[37] + p3.param_planej_3.bytes[38],
            "NNNN");

  for (const auto& [code, producao] :
       {std::pair{"PROJ-BOMBAS", "S"}, std::pair{"ASSIST-TECNICA", "N"}}) {
    Rtn50130Params::Values v;
    v.funcao.Set("1");
    v.cod_aplicacao.Set(code);
    FillTrailing(v);
    rtn50130_.CallWith(v);
    EXPECT_EQ(v.cod_mensagem.View(), "00000") << code;
    EXPECT_EQ(v.ind_producao.View(), producao) << code;
    if (producao[0] == 'S') {
      // Stored in Latin-1.
      EXPECT_EQ(v.descricao.Trimmed(), "Projeto de irriga\xE7\xE3o - motobombas 2CV");
    }
  }

  // GB-2400: made, economic lot 50, order multiple 12, revision A valid.
  Rtn50150Params::Values lot;
  // The function code belongs to this routine: 7 here, 6 for the revision check and F for the
  // calendar.
  lot.funcao.Set("7");
  lot.cod_item.Set("GB-2400");
  FillTrailing(lot);
  rtn50150_.CallWith(lot);
  EXPECT_EQ(lot.cod_mensagem.View(), "00000");
  // Scaled gives the quantity in thousandths: 50 becomes 50000 and 12 becomes 12000.
  EXPECT_EQ(lot.lt_economico.Scaled(), 50000u);
  EXPECT_EQ(lot.ped_multiplo.Scaled(), 12000u);
  for (const auto& [item, rev, message] :
       {std::tuple{"GB-1000", "A", "00000"}, std::tuple{"GB-2400", "A", "00000"},
        std::tuple{"GB-1000", "Z", kRtn50140RevisionNotRegistered}}) {
    Rtn50140Params::Values v;
    v.funcao.Set("6");
    v.cod_item.Set(item);
    v.revisao.Set(rev);
    FillTrailing(v);
    rtn50140_.CallWith(v);
    EXPECT_EQ(v.cod_mensagem.View(), message) << item << rev;
  }

  // GB-4100 is bought: its origin classifies as "C".
  Rtn50120Params::Values item;
  // The two calls form a chain: RTN50120 reads the item, and the procedencia it returns is the
  // input that RTN50170 classifies.
  item.funcao.Set("1");
  item.cod_item.Set("GB-4100");
  FillTrailing(item);
  rtn50120_.CallWith(item);
  Rtn50170Params::Values origin;
  origin.funcao_class.Set("2");
  origin.procedencia = item.procedencia;
  // The message goes in as 00000, so finding 00000 afterwards means that no refusal has replaced
  // it.
  SetMessage(origin.cod_mensagem, "00000");
  FillDatabase(origin);
  rtn50170_.CallWith(origin);
  EXPECT_EQ(origin.tipo_origem.View(), "C");
  EXPECT_EQ(origin.cod_mensagem.View(), "00000");

  // GB-2300's document status is inactive.
  Rtn50160Params::Values status;
  // The status code is passed directly; the item itself is not read in this step.
  status.funcao.Set("1");
  status.sts_docum.Set("09");
  FillDatabase(status);
  rtn50160_.CallWith(status);
  EXPECT_EQ(status.cod_mensagem.View(), kRtn50160StatusInactive);

  // The calendar's days the docs name.
  for (const auto& [date, message] :
       {std::pair{"16122026", "00000"}, std::pair{"05122026", "00000"},
        std::pair{"19122026", kNotProductionDay}, std::pair{"20122026", kNotProductionDay},
        std::pair{"25122026", kNotProductionDay}, std::pair{"16122031", kDateNotInCalendar}}) {
    // The 19th and 20th are a Saturday and a Sunday and the 25th is Christmas Day, while Saturday
    // the 5th is worked. The same day five years on is a valid date outside the calendar, so it
    // gets a message of its own.
    Rtn50190Params::Values v;
    v.funcao.Set("F");
    std::memcpy(v.data.bytes, date, 8);
    FillTrailing(v);
    rtn50190_.CallWith(v);
    EXPECT_EQ(v.cod_mensagem.View(), message) << date;
  }
}

// A TEST_P suite has no runs until it is instantiated. The DateServicesTest cases are plain tests
// and do not depend on this.
FAB_INSTANTIATE_DB_TEST(PlanningRoutinesTest);

}  // namespace
}  // namespace fab
