// RTN50330 generating a tree of about 240 orders on three levels (one top
// order, 15 sub-assemblies, 225 requirements for 200 parts, each part with
// two bought materials), called as a calling program calls it, against two
// floors measured on the same connection: the very INSERTs the run leaves
// behind (order header, allocations, link, lock) with one commit per order;
// and those writes with the level statements as the run sent them, every
// row fetched. The difference to the second floor is what the routine and
// its outside routines add: numbering, the structure reads, the calendar,
// the engineering look-ups, the lock checks and releases, the run register.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_db.h"
#include "bench/support/generation_tree.h"
#include "bench/support/ratio.h"
#include "bench/support/statement_floor.h"
#include "frame/call/module.h"
#include "rtn/rtn50330.h"
#include "tests/support/generation_requests.h"

namespace {

using fab::bench::BenchDatabase;

constexpr int kBranches = 15;  // sub-assemblies, and parts per sub-assembly
constexpr int kParts = 200;    // distinct parts: 25 requirements repeat one

fab::CallSite rtn50330{"PGMS\\RTN\\RTN50330.DLL"};

struct Setup {
  explicit Setup(BenchDatabase* database) : db(database), replayer(*database) {}
  BenchDatabase* db;
  std::unique_ptr<Rtn50330Params::Values> v = std::make_unique<Rtn50330Params::Values>();
  fab::bench::Floors floors;
  fab::bench::FloorReplayer replayer;
};

bool RunRoutine(Setup& s) {
  Rtn50330Params::Values& v = *s.v;
  fab::test::PlainRoutineRequest(v);
  v.cod_item.Set(fab::bench::TreeCode("BT-", 0));
  v.cod_projeto.Set("BENCH");
  v.data_nec.SetScaled(15062027);
  v.qtd_fabricar.SetScaled(1000);
  v.codigo_fo_1.Set("FO-BENCH");
  v.codigo_fo_2.Set("FO2-BENCH");
  v.pgm_chamador.Set("MRPPMOGN");
  v.cod_usuario.Set("BENCH");
  v.cod_empresa.Set("01");
  v.cod_unidade.Set("SP01");
  v.tipo_sgbd = s.db->kind;
  v.ambiente_odbc = s.db->environment;
  v.conexao_odbc = s.db->connection;
  auto argv = v.Argv();
  rtn50330.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  return !fab::HasMessage(v.cod_mensagem) && v.qtd_erros.Scaled() == 0;
}

// Loads the modules with one run and records the statements of a second.
bool Prepare(Setup& s) {
  if (!RunRoutine(s)) {
    std::fprintf(stderr, "%s: the run ended with message %.5s and %llu refusals\n",
                 s.db->name.c_str(), s.v->cod_mensagem.bytes,
                 static_cast<unsigned long long>(s.v->qtd_erros.Scaled()));
    return false;
  }
  fab::bench::Recording recording;
  if (!recording.Of([&] { return RunRoutine(s); }) || !s.floors.Of(recording)) return false;
  s.floors.Print(s.db->name, recording, "");
  return true;
}

void BM_Paired(benchmark::State& state, Setup* s, bool statement_floor) {
  fab::bench::TimeAgainstFloor(
      state, [&] { return RunRoutine(*s); }, s->replayer,
      statement_floor ? s->floors.statements : s->floors.writes, s->floors.orders);
}

}  // namespace

int main(int argc, char** argv) {
  if (!fab::bench::InitializeBenchmarks(&argc, argv)) return 1;
  fab::bench::BenchDatabases databases;
  if (!databases.ok()) return 1;
  std::vector<std::unique_ptr<Setup>> setups;
  std::vector<fab::bench::RatioPair> pairs;
  for (const auto& db : databases.all()) {
    if (!fab::bench::InsertGenerationTree(*db, kBranches, kParts)) return 1;
    setups.push_back(std::make_unique<Setup>(db.get()));
    Setup& s = *setups.back();
    if (!Prepare(s) || !fab::bench::GatherStatistics(*db)) return 1;
    const std::string label = "RTN50330, about 240 orders, on " + db->name;
    const std::string name = "RTN50330/" + db->name;
    benchmark::RegisterBenchmark(name.c_str(), BM_Paired, &s, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    pairs.push_back({label + ", against its INSERTs", name + ":module", name + ":floor", 0});
    const std::string statements = name + "/statements";
    benchmark::RegisterBenchmark(statements.c_str(), BM_Paired, &s, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    pairs.push_back({label + ", against its fixed statements", statements + ":module",
                     statements + ":floor", 1.3});
  }
  if (std::getenv("FABRICA_TEST_PG") == nullptr)
    std::fprintf(stderr, "FABRICA_TEST_PG is not set: PostgreSQL is left out\n");
  return fab::bench::RunAndReportRatios(pairs);
}
