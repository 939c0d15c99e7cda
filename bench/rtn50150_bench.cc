// RTN50150 function "7" called as a caller calls it, against the least the
// same read can cost: its SELECT run by a bare allocate / execute / bind /
// fetch / free loop of raw ODBC calls on the same connection, one of each per
// iteration. The difference is what the frame and the module add (handle
// tokens, the statement cycle, the SYAUXD01 conversions, the field moves).
#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/support/bench_db.h"
#include "bench/support/paired.h"
#include "bench/support/ratio.h"
#include "frame/call/module.h"
#include "frame/db/handles.h"
#include "frame/db/odbc.h"
#include "frame/db/statement_cycle.h"
#include "rtn/rtn50150.h"

namespace {

using fab::bench::BenchDatabase;

// Exactly what the module sends for function "7" and the demo item PA-1000;
// Prepare checks it against the statement journal.
const char kSelect[] =
    "SELECT APEST_PRZ_ENTREGA,APEST_CICLO_FAB,APEST_ANTECIPACAO,APEST_TEMPO_LT_ECO,"
    "APEST_LT_ECONOMICO,APEST_PED_MULTIPLO,APEST_IND_RES_ESTQ,APEST_TIPO_APLC FROM ADMAPEST "
    "WHERE APEST_EMPRESA = '01' AND APEST_UNIDADE = 'SP01    ' AND APEST_COD_ITEM = "
    "'PA-1000         '";

// The widths the module binds its eight columns with, so both fetch alike.
constexpr std::array<SQLLEN, 8> kWidths = {5, 5, 4, 1, 13, 13, 6, 1};

// The caller's cache cell, as a calling module keeps it.
fab::CallSite rtn50150{"PGMS\\RTN\\RTN50150.DLL"};

Rtn50150Params::Values Request(const BenchDatabase& db) {
  Rtn50150Params::Values v;
  v.funcao.Set("7");
  v.cod_item.Set("PA-1000");
  v.cod_empresa.Set("01");
  v.cod_unidade.Set("SP01");
  v.tipo_sgbd = db.kind;
  v.ambiente_odbc = db.environment;
  v.conexao_odbc = db.connection;
  return v;
}

// One bare read; false with the driver's diagnostic on failure.
bool BareRead(SQLHDBC dbc, std::array<std::array<char, 14>, 8>& buffers,
              std::array<SQLLEN, 8>& indicators, std::string* why) {
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) {
    if (why != nullptr) *why = "SQLAllocHandle failed";
    return false;
  }
  // The driver only reads the text; the ODBC prototype is not const.
  bool ok = SQL_SUCCEEDED(
      SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(kSelect)), SQL_NTS));
  for (SQLUSMALLINT i = 0; ok && i < kWidths.size(); ++i)
    ok = SQL_SUCCEEDED(
        SQLBindCol(stmt, i + 1, SQL_C_CHAR, buffers[i].data(), kWidths[i] + 1, &indicators[i]));
  ok = ok && SQLFetch(stmt) == SQL_SUCCESS;
  if (!ok && why != nullptr) *why = fab::odbc::HandleDiagnostic(SQL_HANDLE_STMT, stmt);
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  return ok;
}

// Runs both sides once, untimed: the module must send kSelect and answer
// with the demo row, and the bare read must find the row too.
bool Prepare(BenchDatabase& db) {
  Rtn50150Params::Values v = Request(db);
  fab::ClearJournal();
  fab::JournalStatements(true);
  std::array<void*, Rtn50150Params::kCount> argv = v.Argv();
  const std::int16_t rc = rtn50150.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  fab::JournalStatements(false);
  const std::vector<std::string> sent = fab::JournaledStatements();
  fab::ClearJournal();
  if (rc != 0 || fab::HasMessage(v.cod_mensagem)) {
    std::fprintf(stderr, "%s: RTN50150 \"7\" returned %d, message %.5s\n", db.name.c_str(), rc,
                 v.cod_mensagem.bytes);
    return false;
  }
  if (sent.size() != 1 || sent[0] != kSelect) {
    std::fprintf(stderr, "%s: RTN50150 sent other text than the floor runs:\n  %s\n",
                 db.name.c_str(), sent.empty() ? "(nothing)" : sent.back().c_str());
    return false;
  }
  // PA-1000: delivery 5 days, cycle 3, economic lot 50.000, reserve index 10.50.
  if (v.prz_entrega.View() != "0005" || v.ciclo_fab.View() != "0003" ||
      v.lt_economico.View() != "00000050000" || v.ind_res_estq.View() != "1050") {
    std::fprintf(stderr, "%s: RTN50150 \"7\" answered other values than the demo row\n",
                 db.name.c_str());
    return false;
  }
  SQLHDBC dbc = fab::LookupHandle(fab::HandleKind::kConnection, db.connection.Get());
  std::array<std::array<char, 14>, 8> buffers{};
  std::array<SQLLEN, 8> indicators{};
  std::string why;
  if (!BareRead(dbc, buffers, indicators, &why) || std::strcmp(buffers[0].data(), "5") != 0) {
    std::fprintf(stderr, "%s: the bare read found no demo row: %s\n", db.name.c_str(), why.c_str());
    return false;
  }
  return true;
}

// Both sides in one benchmark (bench/support/paired.h).
void BM_Paired(benchmark::State& state, BenchDatabase* db) {
  Rtn50150Params::Values v = Request(*db);
  SQLHDBC dbc = fab::LookupHandle(fab::HandleKind::kConnection, db->connection.Get());
  std::array<std::array<char, 14>, 8> buffers{};
  std::array<SQLLEN, 8> indicators{};
  fab::bench::TimePaired(
      state,
      [&] {
        std::array<void*, Rtn50150Params::kCount> argv = v.Argv();
        const bool ok = rtn50150.Call(static_cast<std::int32_t>(argv.size()), argv.data()) == 0;
        benchmark::DoNotOptimize(v);
        return ok;
      },
      [&] {
        const bool ok = BareRead(dbc, buffers, indicators, nullptr);
        benchmark::DoNotOptimize(buffers);
        return ok;
      });
}

}  // namespace

int main(int argc, char** argv) {
  if (!fab::bench::InitializeBenchmarks(&argc, argv)) return 1;
  fab::bench::BenchDatabases databases;
  if (!databases.ok()) return 1;
  std::vector<fab::bench::RatioPair> pairs;
  for (const auto& db : databases.all()) {
    if (!Prepare(*db)) return 1;
    const std::string name = "RTN50150_7/" + db->name;
    benchmark::RegisterBenchmark(name.c_str(), BM_Paired, db.get());
    pairs.push_back({"RTN50150 \"7\" on " + db->name, name + ":module", name + ":floor", 1.2});
  }
  if (std::getenv("FABRICA_TEST_PG") == nullptr)
    std::fprintf(stderr, "FABRICA_TEST_PG is not set: PostgreSQL is left out\n");
  return fab::bench::RunAndReportRatios(pairs);
}
