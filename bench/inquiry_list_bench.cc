// The inquiry list protocol, through INQV7030 over a location of 5,000 lots
// (half with a lot record, half in neither lot-record table):
//
//  - Load: "CARREGA-GRUPO" from position zero, as the window calls it,
//    against the least the same rows can cost: the very statement the
//    service sends, run by a bare allocate / execute / bind / fetch-all /
//    free loop of raw ODBC calls on the same connection.
//  - Move/N: a page move of N rows (down N, then back up), against a page
//    rebuilt whole (a jump of more than 21 rows, down and back). The counters
//    give the statements run and the rows formatted per move.
//  - Memory: the row cache of the loaded service and the growth of the
//    process's resident set from unloaded to loaded with 5,000 rows.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sql.h>
#include <sqlext.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_db.h"
#include "bench/support/paired.h"
#include "bench/support/ratio.h"
#include "db/database.h"
#include "frame/call/module.h"
#include "frame/db/handles.h"
#include "frame/db/statement_cycle.h"
#include "frame/window/inquiry_list.h"
#include "inq/inqv7030.h"

namespace {

using fab::bench::BenchDatabase;

constexpr int kLots = 5000;
constexpr const char* kModule = "PGMS\\INQ\\INQV7030.DLL";
constexpr std::array<SQLLEN, 7> kWidths = {16, 15, 8, 13, 8, 55, 4};

// The window's cache cell and record.
fab::CallSite inqv7030{kModule};

struct Setup {
  BenchDatabase* db = nullptr;
  Inqv7030Params::Values v;
  std::string statement;
};

bool InsertLots(const BenchDatabase& db) {
  const std::string lots =
      "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
      std::to_string(kLots) +
      ") INSERT INTO ADMAESTQ (AESTQ_EMPRESA, AESTQ_UNIDADE, AESTQ_COD_ITEM, AESTQ_LOCALIZACAO, "
      "AESTQ_LOTE, AESTQ_DATA_ENTRADA, AESTQ_QTD_ESTOQUE) SELECT '01', 'SP01    ', "
      "'PE-4000         ', 'BENCH     ', 'LOTE-' || (100000 + I) || '    ', '20261001', I * 1.5 "
      "FROM N";
  const std::string records =
      "INSERT INTO CGQARCRD (ARCRD_EMPRESA, ARCRD_UNIDADE, ARCRD_COD_ITEM, ARCRD_NS_MP, "
      "ARCRD_DATA_ENTR, ARCRD_DATA_VAL) SELECT AESTQ_EMPRESA, AESTQ_UNIDADE, AESTQ_COD_ITEM, "
      "AESTQ_LOTE, '20261002', '20271002' FROM ADMAESTQ WHERE AESTQ_LOCALIZACAO = 'BENCH     ' "
      "AND AESTQ_QTD_ESTOQUE < " +
      std::to_string(kLots * 3 / 4);
  // Statistics, as a database in use has them.
  for (const std::string& sql : {lots, records, std::string("ANALYZE")}) {
    const fab::Status status = fab::db::Execute(db.connection, sql);
    if (!status.ok()) {
      std::fprintf(stderr, "%s: %s\n", db.name.c_str(), status.message().c_str());
      return false;
    }
  }
  return true;
}

void Call(Inqv7030Params::Values& v, const char* funcao, std::uint64_t position) {
  v.funcao_consulta.Set(funcao);
  v.pos_pagina.SetScaled(position);
  auto argv = v.Argv();
  inqv7030.Call(static_cast<std::int32_t>(argv.size()), argv.data());
}

bool Load(Setup& setup) {
  Call(setup.v, "CARREGA-GRUPO", 0);
  return setup.v.qtd_linhas.Scaled() == kLots && !fab::HasMessage(setup.v.cod_mensagem);
}

// The floor: the service's statement, every row fetched into bound buffers.
bool FetchAll(SQLHDBC dbc, const std::string& text) {
  std::array<std::array<char, 56>, kWidths.size()> buffers{};
  std::array<SQLLEN, kWidths.size()> indicators{};
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) return false;
  // The driver only reads the text; the ODBC prototype is not const.
  bool ok = SQL_SUCCEEDED(
      SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())), SQL_NTS));
  for (std::size_t i = 0; i < kWidths.size(); ++i)
    SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, buffers[i].data(),
               kWidths[i] + 1, &indicators[i]);
  int rows = 0;
  while (ok && SQLFetch(stmt) == SQL_SUCCESS) ++rows;
  SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  benchmark::DoNotOptimize(buffers);
  return ok && rows == kLots;
}

void Record(const char* text, void* context) {
  *static_cast<std::string*>(context) = text;
}

void Count(const char* /*text*/, void* context) {
  ++*static_cast<std::uint64_t*>(context);
}

bool Prepare(Setup& setup) {
  if (!InsertLots(*setup.db)) return false;
  Inqv7030Params::Values& v = setup.v;
  v.localizacao.Set("BENCH");
  v.filtro_lote.Set("T");
  v.ordem_lista.Set("6");
  v.pgm_proprio.Set("INQP7030");
  v.cod_empresa.Set("01");
  v.cod_unidade.Set("SP01");
  v.tipo_sgbd = setup.db->kind;
  v.ambiente_odbc = setup.db->environment;
  v.conexao_odbc = setup.db->connection;
  fab::ObserveStatements(Record, &setup.statement);
  const bool ok = Load(setup);
  fab::ObserveStatements(nullptr, nullptr);
  if (!ok) {
    std::fprintf(stderr, "%s: the load kept %llu rows, message %.5s\n", setup.db->name.c_str(),
                 static_cast<unsigned long long>(v.qtd_linhas.Scaled()), v.cod_mensagem.bytes);
    return false;
  }
  return true;
}

void BM_Load(benchmark::State& state, Setup* setup) {
  SQLHDBC dbc = fab::LookupHandle(fab::HandleKind::kConnection, setup->db->connection.Get());
  fab::bench::TimePaired(
      state, [&] { return Load(*setup); }, [&] { return FetchAll(dbc, setup->statement); });
}

// A move of `rows` down from the middle of the list and back, against a jump
// that rebuilds the page, down and back.
void BM_Move(benchmark::State& state, Setup* setup, std::uint64_t rows) {
  constexpr std::uint64_t kBase = 2500;
  Call(setup->v, "MONTA-GRUPO", kBase);
  std::uint64_t statements = 0;
  fab::ObserveStatements(Count, &statements);
  const std::uint64_t formatted_before = fab::InquiryRowsFormatted();
  std::uint64_t moves = 0;
  std::uint64_t rebuild_rows = 0;
  fab::bench::TimePaired(
      state,
      [&] {
        Call(setup->v, "MONTA-GRUPO", kBase + rows);
        Call(setup->v, "MONTA-GRUPO", kBase);
        moves += 2;
        return true;
      },
      [&] {
        const std::uint64_t before = fab::InquiryRowsFormatted();
        Call(setup->v, "MONTA-GRUPO", kBase + 100);
        Call(setup->v, "MONTA-GRUPO", kBase);
        rebuild_rows += fab::InquiryRowsFormatted() - before;
        return true;
      });
  fab::ObserveStatements(nullptr, nullptr);
  const std::uint64_t formatted = fab::InquiryRowsFormatted() - formatted_before - rebuild_rows;
  state.counters["statements"] = static_cast<double>(statements);
  state.counters["rows_formatted_per_move"] =
      moves == 0 ? 0 : static_cast<double>(formatted) / static_cast<double>(moves);
}

long ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
  return 0;
}

// Unloaded (the other modules and the driver warm), then loaded once.
void BM_Memory(benchmark::State& state, Setup* setup) {
  double cache = 0;
  double growth = 0;
  for (auto _ : state) {
    fab::UnloadModule(kModule);
    malloc_trim(0);
    const std::uint64_t cache_before = fab::InquiryCacheBytes();
    const long before = ResidentBytes();
    if (!Load(*setup)) state.SkipWithError("the load failed");
    growth = static_cast<double>(ResidentBytes() - before);
    cache = static_cast<double>(fab::InquiryCacheBytes() - cache_before);
  }
  state.counters["cache_MB"] = cache / 1e6;
  state.counters["rss_growth_MB"] = growth / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (!fab::bench::InitializeBenchmarks(&argc, argv)) return 1;
  fab::bench::BenchDatabases databases;
  if (!databases.ok()) return 1;
  std::vector<std::unique_ptr<Setup>> setups;
  std::vector<fab::bench::RatioPair> pairs;
  for (const auto& db : databases.all()) {
    setups.push_back(std::make_unique<Setup>());
    Setup* setup = setups.back().get();
    setup->db = db.get();
    if (!Prepare(*setup)) return 1;
    const std::string load = "INQV7030_Load_5000/" + db->name;
    benchmark::RegisterBenchmark(load.c_str(), BM_Load, setup)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    pairs.push_back({"INQV7030 load of 5,000 rows / bare fetch loop, on " + db->name,
                     load + ":module", load + ":floor", 1.2});
    for (std::uint64_t rows = 1; rows <= 21; ++rows) {
      const std::string move = "INQV7030_Move_" + std::to_string(rows) + "/" + db->name;
      benchmark::RegisterBenchmark(move.c_str(), BM_Move, setup, rows)
          ->Unit(benchmark::kMicrosecond);
      if (rows == 1 || rows == 5 || rows == 11 || rows == 21) {
        pairs.push_back(
            {"page move of " + std::to_string(rows) + " rows / page rebuilt, on " + db->name,
             move + ":module", move + ":floor", 0});
      }
    }
    const std::string memory = "INQV7030_Memory_5000/" + db->name;
    benchmark::RegisterBenchmark(memory.c_str(), BM_Memory, setup)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(1);
  }
  if (std::getenv("FABRICA_TEST_PG") == nullptr)
    std::fprintf(stderr, "FABRICA_TEST_PG is not set: PostgreSQL is left out\n");
  return fab::bench::RunAndReportRatios(pairs);
}
