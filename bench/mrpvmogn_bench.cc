// MRPVMOGN generating a tree of about 1,000 orders on three levels (one top
// order, 31 sub-assemblies, 961 requirements for 900 parts, each part with
// two bought materials), with and without merging, called as the window calls
// it, against the least the same work can cost: the very INSERTs the run
// leaves behind (order header, allocations, link, lock) and one commit per
// order, sent through the frame's statement cycle on the same connection;
// and a second floor, those writes with the allocation statements as the run
// sent them, every row fetched. The difference to the second floor is what
// the engine and its routines add: numbering, the structure reads, the
// calendar, the engineering look-ups and the lock checks.
#include <benchmark/benchmark.h>
#include <sql.h>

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
#include "mrp/mrpvmogn/mrpvmogn.h"
#include "tests/support/generation_requests.h"

namespace {

using fab::bench::BenchDatabase;
using fab::bench::TreeCode;

constexpr int kBranches = 31;  // sub-assemblies, and parts per sub-assembly
constexpr int kParts = 900;    // distinct parts: 61 requirements repeat one

fab::CallSite mrpvmogn{"PGMS\\MRP\\MRPVMOGN.DLL"};

struct Setup {
  explicit Setup(BenchDatabase* database) : db(database), replayer(*database) {}
  BenchDatabase* db;
  bool merge = false;
  std::unique_ptr<MrpvmognParams::Values> v = std::make_unique<MrpvmognParams::Values>();
  fab::bench::Floors floors;
  fab::bench::FloorReplayer replayer;
};

bool RunEngine(Setup& s) {
  MrpvmognParams::Values& v = *s.v;
  fab::test::MadeItemEngineRequest(v);
  v.cod_item.Set(TreeCode("BT-", 0));
  v.descricao.Set("Bench top");
  v.qtd_fabricar.SetScaled(1000);
  v.data_nec.SetScaled(15062027);
  v.aglutina.Set(s.merge ? "1" : "0");
  v.programa.Set("MRPPMOGN");
  v.matricula.Set("BENCH");
  v.cod_empresa.Set("01");
  v.cod_unidade.Set("SP01");
  v.tipo_sgbd = s.db->kind;
  v.ambiente_odbc = s.db->environment;
  v.conexao_odbc = s.db->connection;
  auto argv = v.Argv();
  mrpvmogn.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  return !fab::HasMessage(v.cod_mensagem) && v.qtd_mensagens.Scaled() == 0;
}

// Loads the modules with one run and records the statements of a second.
bool Prepare(Setup& s) {
  if (!RunEngine(s)) {
    std::fprintf(stderr, "%s: the run ended with message %.5s\n", s.db->name.c_str(),
                 s.v->cod_mensagem.bytes);
    return false;
  }
  fab::bench::Recording recording;
  if (!recording.Of([&] { return RunEngine(s); }) || !s.floors.Of(recording)) return false;
  const std::size_t updates = recording.Count("UPDATE CPRAOPSF SET AOPSF_QTD_FABRICAR");
  char commits[40];
  std::snprintf(commits, sizeof commits, ", %.2f commits",
                (s.floors.orders + static_cast<double>(updates)) / s.floors.orders);
  s.floors.Print(s.db->name + ", merging " + (s.merge ? "on" : "off"), recording, commits);
  return true;
}

void BM_Paired(benchmark::State& state, Setup* s, bool statement_floor) {
  fab::bench::TimeAgainstFloor(
      state, [&] { return RunEngine(*s); }, s->replayer,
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
    for (bool merge : {false, true}) {
      setups.push_back(std::make_unique<Setup>(db.get()));
      Setup& s = *setups.back();
      s.merge = merge;
      if (!Prepare(s) || !fab::bench::GatherStatistics(*db)) return 1;
      const std::string label = std::string("MRPVMOGN, about 1,000 orders, merging ") +
                                (merge ? "on" : "off") + ", on " + db->name;
      const std::string name =
          std::string("MRPVMOGN_") + (merge ? "merged" : "unmerged") + "/" + db->name;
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
  }
  if (std::getenv("FABRICA_TEST_PG") == nullptr)
    std::fprintf(stderr, "FABRICA_TEST_PG is not set: PostgreSQL is left out\n");
  return fab::bench::RunAndReportRatios(pairs);
}
