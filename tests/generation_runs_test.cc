// Generation runs that go wrong, through the engine (MRPVMOGN) and the
// multi-level routine (RTN50330): a connection that dies mid-run, a second
// run of the same user and program, and the stale locks of a dead run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/database.h"
#include "frame/base/report.h"
#include "frame/call/module.h"
#include "frame/db/host_api.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/run_register.h"
#include "mrp/mrpvmogn/mrpvmogn.h"
#include "rtn/rtn50330.h"
#include "tests/support/generation_requests.h"
#include "tests/support/test_db.h"

namespace fab {
namespace {

using test::DbTest;
using test::Lit;

constexpr const char* kUser = "PLANEJADOR";
constexpr const char* kProgram = "GERATEST";
constexpr const char* kComponents[] = {"RUN-C1", "RUN-C2", "RUN-C3", "RUN-C4"};

// Calls `action` when the cycle sends the n-th order insert.
struct OrderInsertTrigger {
  int countdown;
  std::function<void()> action;
};

void OnOrderInsert(const char* text, void* context) {
  auto* trigger = static_cast<OrderInsertTrigger*>(context);
  if (!std::string_view(text).starts_with("INSERT INTO CPRAOPSF")) return;
  if (--trigger->countdown == 0) trigger->action();
}

// A connection of its own, with the run register of the test's user and
// program on it.
struct OwnConnection {
  explicit OwnConnection(const test::TestDatabase& database) : kind(database.kind) {
    ok = fab_connect(database.connection_string.c_str(), &env_token, &conn_token) == 0;
    env.Set(env_token);
    conn.Set(conn_token);
  }
  ~OwnConnection() { fab_disconnect(env_token, conn_token); }
  OwnConnection(const OwnConnection&) = delete;
  OwnConnection& operator=(const OwnConnection&) = delete;

  bool ok = false;
  std::int32_t env_token = 0;
  std::int32_t conn_token = 0;
  Binary4 env, conn;
  TipoSgbd kind;
  std::int16_t status = 0;
  CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  DbSession db{kind, env, conn, sysqler, status};
  const Text<15> user{kUser};
  const Text<8> program{kProgram};
  RunRegister runs{db, user, program};
};

class GenerationRunsTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    for (const char* table :
         {"CPRAOPSF", "ADMAALOC", "ENGAITCD", "ENGAITDT", "ADMAPEST", "GRLASTDC", "ENGAESTE",
          "ENGAIREV", "GRLALOCK", "CPRAOPPA", "GRLANUOP", "CPRACALE", "GRLAGERA"})
      Exec(std::string("DELETE FROM ") + table);
    Exec("INSERT INTO GRLASTDC (ASTDC_CODIGO, ASTDC_INATIVO) VALUES ('AT', 'N')");
    // RUN-TOP needs four manufactured parts, each of which needs a bought
    // material: one order on top, four below it, each with allocations.
    Item("RUN-TOP", "F");
    Item("RUN-M", "C");
    for (const char* component : kComponents) {
      Item(component, "F");
      Uses("RUN-TOP", component);
      Uses(component, "RUN-M");
    }
  }

  void Item(const std::string& code, const char* origin) {
    Exec(
        "INSERT INTO ENGAITCD (AITCD_COD_ITEM, AITCD_DESCRICAO, AITCD_UNID_MEDIDA, "
        "AITCD_STS_DOCUM) VALUES (" +
        Lit(code, 16) + ", " + Lit("Peca " + code, 55) + ", 'PC  ', 'AT')");
    Exec(
        "INSERT INTO ENGAITDT (AITDT_EMPRESA, AITDT_UNIDADE, AITDT_COD_ITEM, "
        "AITDT_PROCEDENCIA, AITDT_COD_DESENHO, AITDT_REV_ATUAL) VALUES ('01', 'SP01    ', " +
        Lit(code, 16) + ", '" + origin + "', " + Lit("DES-1", 15) + ", '01')");
    Exec(
        "INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM, "
        "APEST_PRZ_ENTREGA, APEST_CICLO_FAB, APEST_LT_ECONOMICO, APEST_PED_MULTIPLO) VALUES "
        "('01', 'SP01    ', " +
        Lit(code, 16) + ", 1, 1, 0, 0)");
    Exec(
        "INSERT INTO ENGAIREV (AIREV_COD_ITEM, AIREV_REV_ITEM, AIREV_DATA_EFE, AIREV_REV_FO, "
        "AIREV_CODIGO_FO_1, AIREV_CODIGO_FO_2, AIREV_DATA_LIB, AIREV_DATA_ALT) VALUES (" +
        Lit(code, 16) + ", '01', '20260101', 'A1', " + Lit("FO1", 15) + ", " + Lit("FO2", 15) +
        ", '20260101', '20260101')");
  }

  void Uses(const std::string& product, const std::string& component) {
    static int line = 0;
    ++line;
    Exec(
        "INSERT INTO ENGAESTE (AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, "
        "AESTE_REV_COMP, AESTE_QTD_UTIL, AESTE_SEQ_MONTAGEM, AESTE_LISTA, AESTE_LINHA, "
        "AESTE_COMPL) VALUES (" +
        Lit(product, 16) + ", '01', " + Lit(component, 16) + ", '01', 2, '001', '001', " +
        Lit(std::to_string(100 + line % 800), 3) + ", '000')");
  }

  // The engine's request for two RUN-TOP, as its window makes it.
  static void EngineRequest(MrpvmognParams::Values& v) {
    test::MadeItemEngineRequest(v);
    v.cod_item.Set("RUN-TOP");
    v.descricao.Set("Peca RUN-TOP");
    v.qtd_fabricar.SetScaled(2000);
    v.data_nec.SetScaled(30062027);
    v.programa.Set(kProgram);
    v.matricula.Set(kUser);
  }

  // The routine's request for two RUN-TOP.
  static void RoutineRequest(Rtn50330Params::Values& v) {
    test::PlainRoutineRequest(v);
    v.cod_item.Set("RUN-TOP");
    v.data_nec.SetScaled(30062027);
    v.qtd_fabricar.SetScaled(2000);
    v.pgm_chamador.Set(kProgram);
    v.cod_usuario.Set(kUser);
  }

  // One run through the engine or the routine, on the handles given.
  struct Run {
    bool engine;
    MrpvmognParams::Values engine_values;
    Rtn50330Params::Values routine_values;

    const CodMensagem& message() const {
      return engine ? engine_values.cod_mensagem : routine_values.cod_mensagem;
    }
  };

  std::unique_ptr<Run> MakeRun(bool engine, std::int32_t env, std::int32_t conn) {
    auto run = std::make_unique<Run>();
    run->engine = engine;
    if (engine) {
      EngineRequest(run->engine_values);
      FillTrailing(run->engine_values);
      run->engine_values.ambiente_odbc.Set(env);
      run->engine_values.conexao_odbc.Set(conn);
    } else {
      RoutineRequest(run->routine_values);
      FillTrailing(run->routine_values);
      run->routine_values.ambiente_odbc.Set(env);
      run->routine_values.conexao_odbc.Set(conn);
    }
    return run;
  }

  static void Go(Run& run) {
    if (run.engine) {
      auto argv = run.engine_values.Argv();
      fab_call("PGMS\\MRP\\MRPVMOGN.DLL", static_cast<std::int32_t>(argv.size()), argv.data());
    } else {
      auto argv = run.routine_values.Argv();
      fab_call("PGMS\\RTN\\RTN50330.DLL", static_cast<std::int32_t>(argv.size()), argv.data());
    }
  }

  int Count(const std::string& sql) { return std::stoi(QueryOne(sql)); }

  // Every order in the database is whole: its allocations, its link (a
  // component's, to the top order), and, where `locked`, its lock.
  void ExpectOrdersWhole(int expected_orders, bool all_locked) {
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF"), expected_orders);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF WHERE AOPSF_NUM_OP = '0000000000'"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ADMAALOC, CPRAOPSF WHERE AALOC_NUM_OP = AOPSF_NUM_OP "
                    "AND AOPSF_COD_ITEM = " +
                    Lit("RUN-TOP", 16)),
              expected_orders > 0 ? 4 : 0);
    // Each component order: one allocation and one link to the top order.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF WHERE AOPSF_COD_ITEM <> " + Lit("RUN-TOP", 16) +
                    " AND (SELECT COUNT(*) FROM ADMAALOC WHERE AALOC_NUM_OP = AOPSF_NUM_OP) = 1 "
                    "AND (SELECT COUNT(*) FROM CPRAOPPA, CPRAOPSF T WHERE AOPPA_NUM_OP = "
                    "CPRAOPSF.AOPSF_NUM_OP AND T.AOPSF_NUM_OP = AOPPA_NUM_OP_PAI AND "
                    "T.AOPSF_COD_ITEM = " +
                    Lit("RUN-TOP", 16) + ") = 1"),
              expected_orders - 1);
    if (all_locked) {
      EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF WHERE EXISTS (SELECT * FROM GRLALOCK "
                      "WHERE ALOCK_ARQUIVO = 'CPRAOPSF' AND ALOCK_CHAVE_ARQ = " +
                      std::string(kind().Equals("POSTGRESQL")
                                      ? "AOPSF_NUM_OP"
                                      : "AOPSF_NUM_OP || '" + std::string(70, ' ') + "'") +
                      ")"),
                expected_orders);
    }
    // No lock stands for an order that is not there.
    EXPECT_EQ(
        Count("SELECT COUNT(*) FROM GRLALOCK WHERE NOT EXISTS (SELECT * FROM CPRAOPSF "
              "WHERE AOPSF_NUM_OP = " +
              std::string(kind().Equals("POSTGRESQL") ? "SUBSTRING(ALOCK_CHAVE_ARQ FROM 1 FOR 10)"
                                                      : "substr(ALOCK_CHAVE_ARQ,1,10)") +
              ")"),
        0);
  }

  static int ReportsContaining(std::uint64_t before, std::string_view words) {
    int found = 0;
    const std::vector<std::string> recent = RecentReports();
    const std::uint64_t added = ReportCount() - before;
    for (std::size_t i = recent.size() - std::min<std::size_t>(added, recent.size());
         i < recent.size(); ++i)
      if (recent[i].find(words) != std::string::npos) ++found;
    return found;
  }
};

// The backend of a run's own connection is ended at its third order insert
// (the second component): the run stops there, says so once, and leaves the
// two orders committed before it whole. The next run of the same user and
// program takes over the dead run's registration and releases what it left
// locked.
TEST_P(GenerationRunsTest, ARunWhoseConnectionDiesStopsAndLosesNothing) {
  if (!kind().Equals("POSTGRESQL")) GTEST_SKIP() << "a backend to end is PostgreSQL's";
  for (const bool engine : {true, false}) {
    SCOPED_TRACE(engine ? "engine" : "routine");
    SetUp();
    auto own = std::make_unique<OwnConnection>(database());
    ASSERT_TRUE(own->ok);
    std::unique_ptr<Run> run = MakeRun(engine, own->env_token, own->conn_token);
    const std::string session = own->runs.Session();
    const std::string pid = session.substr(3, session.find(' ', 3) - 3);

    OrderInsertTrigger trigger{3, [&] {
                                 EXPECT_EQ(QueryOne("SELECT CASE WHEN pg_terminate_backend(" + pid +
                                                    ", 10000) THEN 1 ELSE 0 END"),
                                           "1");
                               }};
    QuietReports quiet;
    const std::uint64_t reports = ReportCount();
    ObserveStatements(OnOrderInsert, &trigger);
    Go(*run);
    ObserveStatements(nullptr, nullptr);

    EXPECT_EQ(run->message().View(), "09070");
    EXPECT_EQ(ReportsContaining(reports, "connection to the database is gone"), 1);
    EXPECT_LE(ReportCount() - reports, 3u) << "no flood of failures after the first sign";
    if (engine) {
      ASSERT_EQ(run->engine_values.qtd_ordens.View(), "00002");
      for (int i = 0; i < 2; ++i)
        EXPECT_NE(run->engine_values.tab_ordens[i].num_op.View(), "0000000000");
      EXPECT_EQ(run->engine_values.qtd_mensagens.View(), "00000");
    } else {
      EXPECT_EQ(run->routine_values.qtd_ops.View(), "000000002");
      EXPECT_EQ(run->routine_values.qtd_erros.View(), "000000000");
    }
    // The engine keeps its locks for the window; the routine had released
    // the top order's after reading its level, and the dead run left the
    // first component's.
    ExpectOrdersWhole(2, engine);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GRLALOCK"), engine ? 2 : 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GRLAGERA"), 1) << "the dead run's registration";
    own.reset();

    // The next run of the same user and program, on a live connection.
    std::unique_ptr<Run> next = MakeRun(false, env().Get(), conn().Get());
    Go(*next);
    EXPECT_EQ(next->message().View(), "00000");
    EXPECT_EQ(next->routine_values.qtd_ops.View(), "000000005");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GRLALOCK"), 0)
        << "the stale lock released, the new run's own released as it ends";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GRLAGERA"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF"), 7);
  }
}

// While a run of a user and program is registered by a live session, a
// second run of the same user and program is refused with 09071 before it
// writes anything; another user, or the same user once the first run has
// ended, runs.
TEST_P(GenerationRunsTest, ASecondRunOfTheSameUserAndProgramIsRefused) {
  OwnConnection first(database());
  ASSERT_TRUE(first.ok);
  RunRegister& first_run = first.runs;
  ASSERT_EQ(first_run.Claim(), RunClaim::kClaimed);

  for (const bool engine : {true, false}) {
    SCOPED_TRACE(engine ? "engine" : "routine");
    std::unique_ptr<Run> second = MakeRun(engine, env().Get(), conn().Get());
    QuietReports quiet;
    const std::uint64_t reports = ReportCount();
    Go(*second);
    EXPECT_EQ(second->message().View(), "09071");
    EXPECT_EQ(ReportsContaining(reports, "running already"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CPRAOPSF"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GRLALOCK"), 0);
  }

  // Another user runs beside it.
  std::unique_ptr<Run> other_user = MakeRun(false, env().Get(), conn().Get());
  other_user->routine_values.cod_usuario.Set("OUTRO");
  Go(*other_user);
  EXPECT_EQ(other_user->message().View(), "00000");
  EXPECT_EQ(other_user->routine_values.qtd_ops.View(), "000000005");

  first_run.Release();
  std::unique_ptr<Run> after = MakeRun(false, env().Get(), conn().Get());
  Go(*after);
  EXPECT_EQ(after->message().View(), "00000");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM GRLAGERA"), 0);
}

// A registration whose session is gone is a dead run's: the next run takes
// it over and releases the order locks that run left under the user and
// program; a registration of a live session is not taken over.
TEST_P(GenerationRunsTest, AStaleRegistrationAndItsLocksAreTakenOver) {
  const bool postgres = kind().Equals("POSTGRESQL");
  // A session that cannot be alive: no backend has process id 0, and no
  // process on this host has id 999999999 with that start time.
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof(host) - 1), 0);
  const std::string dead = postgres ? "PG 0 0" : std::string("OS ") + host + " 999999999 1 1";
  Exec(
      "INSERT INTO GRLAGERA (AGERA_MATRICULA, AGERA_PROGRAMA, AGERA_SESSAO, AGERA_DATA, "
      "AGERA_HORA) VALUES (" +
      Lit(kUser, 15) + ", " + Lit(kProgram, 8) + ", " + Lit(dead, 80) + ", '20270101', '101010')");
  Exec(
      "INSERT INTO GRLALOCK (ALOCK_MATRICULA, ALOCK_PROGRAMA, ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, "
      "ALOCK_MODO, ALOCK_DATA, ALOCK_HORA) VALUES (" +
      Lit(kUser, 15) + ", " + Lit(kProgram, 8) + ", 'CPRAOPSF', " + Lit("0000000999", 80) +
      ", 'M', '20270101', '101010')");
  std::unique_ptr<Run> run = MakeRun(false, env().Get(), conn().Get());
  Go(*run);
  EXPECT_EQ(run->message().View(), "00000");
  EXPECT_EQ(run->routine_values.qtd_ops.View(), "000000005");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM GRLALOCK"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM GRLAGERA"), 0);
}

FAB_INSTANTIATE_DB_TEST(GenerationRunsTest);

}  // namespace
}  // namespace fab
