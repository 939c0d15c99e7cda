// MRPPEVDT on a generated tree of 5,000 events over 6 levels, one pass
// (readjustment "N"), called as a caller calls it, against the least the same
// work can cost: the very statements the job sends (every keyed read with
// its columns bound and its row fetched, every update), replayed by a bare
// allocate / execute / bind / fetch / free loop of raw ODBC calls on the same
// connection. The difference is what the module adds: the frame, the
// calendar arithmetic, the number conversions, the origin classification and
// the walk.
#include <benchmark/benchmark.h>
#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_db.h"
#include "bench/support/paired.h"
#include "bench/support/ratio.h"
#include "db/database.h"
#include "frame/base/civil_date.h"
#include "frame/base/clock.h"
#include "frame/call/module.h"
#include "frame/db/handles.h"
#include "frame/db/odbc.h"
#include "frame/db/statement_cycle.h"
#include "mrp/mrppevdt/mrppevdt.h"
#include "mrp/mrppevdt/request_record.h"

namespace {

using fab::bench::BenchDatabase;

constexpr int kEvents = 5000;
constexpr int kLevels = 6;
constexpr int kChildren = 6;

// The caller's cache cell, as a calling module keeps it.
fab::CallSite mrppevdt{"PGMS\\MRP\\MRPPEVDT.DLL"};

std::string EventNumber(int n) {
  char text[16];
  std::snprintf(text, sizeof(text), "B%09d", n);
  return text;
}

// The tree: event 1 on top, each event with up to six children, breadth
// first, until 5,000 events; six levels. Made items above, bought leaves.
bool InsertTree(const BenchDatabase& db) {
  std::vector<int> parent(kEvents + 1, 0);
  std::vector<int> level(kEvents + 1, 1);
  std::vector<std::vector<int>> children(kEvents + 1);
  int next = 2;
  for (int e = 1; e <= kEvents && next <= kEvents; ++e) {
    for (int c = 0; c < kChildren && next <= kEvents; ++c, ++next) {
      parent[next] = e;
      level[next] = level[e] + 1;
      children[e].push_back(next);
    }
  }
  if (level[kEvents] != kLevels) {
    std::fprintf(stderr, "the generated tree has %d levels\n", level[kEvents]);
    return false;
  }
  const char* items[] = {"PA-2000         ", "SA-2100         ", "SA-2200         ",
                         "MP-3100         ", "CP-3200         "};
  std::string values;
  for (int e = 1; e <= kEvents; ++e) {
    const auto& siblings = parent[e] == 0 ? std::vector<int>{} : children[parent[e]];
    int right = 0;
    for (std::size_t i = 0; i + 1 < siblings.size(); ++i)
      if (siblings[i] == e) right = siblings[i + 1];
    const bool leaf = children[e].empty();
    const std::string up = parent[e] == 0 ? "0000000000" : EventNumber(parent[e]);
    const std::string down = leaf ? "0000000000" : EventNumber(children[e].front());
    const std::string next_sibling = right == 0 ? "0000000000" : EventNumber(right);
    char row[320];
    std::snprintf(row, sizeof(row),
                  "%s('01','SP01    ','%s','1','%s','01','P','E','%c','00000000','00000000',"
                  "'00000000',%d,%d,%d,1,'%s','%s','%s','S')",
                  values.empty() ? "" : ",", EventNumber(e).c_str(), items[e % 5], leaf ? 'C' : 'F',
                  1 + e % 5, e % 3, e % 4, up.c_str(), down.c_str(), next_sibling.c_str());
    values.append(row);
    if (e % 250 == 0 || e == kEvents) {
      const fab::Status status = fab::db::Execute(
          db.connection,
          "INSERT INTO PLNAEVEN (AEVEN_EMPRESA, AEVEN_UNIDADE, AEVEN_NUM_EVENTO, "
          "AEVEN_PRIORIDADE, AEVEN_COD_ITEM, AEVEN_REVISAO_ITEM, AEVEN_TIPO_ITEM, "
          "AEVEN_TIPO_EVENTO, AEVEN_PROCEDENCIA, AEVEN_DATA_INICIO, AEVEN_DATA_TERMINO, "
          "AEVEN_DATA_LIMITE, AEVEN_LEAD_TIME, AEVEN_DIAS_ANTECIP, AEVEN_DIAS_MINIMO, "
          "AEVEN_QTD_NEC, AEVEN_P_SUPERIOR, AEVEN_P_INFERIOR, AEVEN_P_DIREITA, AEVEN_FLAG_REPL) "
          "VALUES " +
              values);
      if (!status.ok()) {
        std::fprintf(stderr, "%s: %s\n", db.name.c_str(), status.message().c_str());
        return false;
      }
      values.clear();
    }
  }
  return true;
}

// One job's files and parameters.
struct Job {
  std::string dir;
  std::string request_file;
  std::string flag_file;
  MrppevdtParams::Values v;

  Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job() {
    if (dir.empty()) return;
    std::remove(request_file.c_str());
    std::remove(flag_file.c_str());
    rmdir(dir.c_str());
  }
};

bool MakeJob(const BenchDatabase& db, Job* job) {
  char dir[] = "/tmp/fevdtb.XXXXXX";
  if (mkdtemp(dir) == nullptr) return false;
  job->dir = dir;
  job->request_file = job->dir + "/request";
  job->flag_file = job->dir + "/flag";
  std::ofstream(job->flag_file) << "0";
  // A delivery two months from today, computed once.
  const fab::Now now = fab::ClockNow();
  const auto today = static_cast<std::uint32_t>(std::stoul(std::string(now.Date())));
  const fab::DataCivil due = fab::DataDosDias(fab::DiasCorridos(fab::DataCivil::DeYmd(today)) + 60);
  char dmy[9];
  std::snprintf(dmy, sizeof(dmy), "%02d%02d%04d", due.dia, due.mes, due.ano);
  fab::mrp::RegPedido r;
  r.num_slot.SetScaled(1);
  r.arq_sinal.Set(job->flag_file);
  r.aplicacao.Set("PEDIDO-4711");
  r.produto.Set("PA-2000");
  r.revisao.Set("01");
  r.data_entre_cont.SetScaled(31032027);
  r.prioridade.Set("1");
  r.ind_antecipa.Set("N");
  r.ind_reajuste.Set("N");
  std::memcpy(r.data_entreg_prev.bytes, dmy, 8);
  r.num_evento_raiz.Set(EventNumber(1));
  std::ofstream(job->request_file, std::ios::binary)
      .write(reinterpret_cast<const char*>(&r), sizeof(r));
  job->v.arq_pedido.Set(job->request_file);
  job->v.cod_empresa.Set("01");
  job->v.cod_unidade.Set("SP01");
  job->v.tipo_sgbd = db.kind;
  job->v.ambiente_odbc = db.environment;
  job->v.conexao_odbc = db.connection;
  return true;
}

bool RunJob(Job& job) {
  fab::SetMessage(job.v.cod_mensagem, "00000");
  auto argv = job.v.Argv();
  mrppevdt.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  return !fab::HasMessage(job.v.cod_mensagem);
}

// One statement of the floor: its text and the widths of its columns.
struct Statement {
  std::string text;
  std::vector<SQLLEN> widths;
};

std::vector<SQLLEN> WidthsOf(const std::string& text) {
  if (text.rfind("SELECT AEVEN_", 0) == 0)
    return {10, 1, 16, 2, 8, 1, 5, 5, 5, 8, 8, 13, 1, 10, 10, 10, 1, 1};
  if (text.rfind("SELECT APEST_", 0) == 0) return {1};
  if (text.rfind("SELECT APROC_", 0) == 0) return {1, 1};
  return {};
}

void Record(const char* text, void* context) {
  static_cast<std::vector<Statement>*>(context)->push_back({text, WidthsOf(text)});
}

// The floor: each statement allocated, executed, bound, fetched once, freed.
bool Replay(SQLHDBC dbc, const std::vector<Statement>& statements) {
  std::array<std::array<char, 17>, 18> buffers{};
  std::array<SQLLEN, 18> indicators{};
  bool ok = true;
  for (const Statement& s : statements) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt))) return false;
    // The driver only reads the text; the ODBC prototype is not const.
    const SQLRETURN rc =
        SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.text.c_str())), SQL_NTS);
    ok = ok && (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA);
    for (std::size_t i = 0; i < s.widths.size(); ++i)
      SQLBindCol(stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_C_CHAR, buffers[i].data(),
                 s.widths[i] + 1, &indicators[i]);
    if (!s.widths.empty()) SQLFetch(stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
  }
  benchmark::DoNotOptimize(buffers);
  return ok;
}

struct Setup {
  BenchDatabase* db = nullptr;
  Job job;
  std::vector<Statement> statements;
};

// Loads the module (and its calendar) with one job, and records the
// statements of a second one: the floor replays those.
bool Prepare(Setup& setup) {
  if (!InsertTree(*setup.db) || !MakeJob(*setup.db, &setup.job)) return false;
  if (!RunJob(setup.job)) {
    std::fprintf(stderr, "%s: the job ended with message %.5s\n", setup.db->name.c_str(),
                 setup.job.v.cod_mensagem.bytes);
    return false;
  }
  fab::ObserveStatements(Record, &setup.statements);
  const bool ok = RunJob(setup.job);
  fab::ObserveStatements(nullptr, nullptr);
  std::size_t updates = 0;
  for (const Statement& s : setup.statements) updates += s.text.rfind("UPDATE PLNAEVEN", 0) == 0;
  if (!ok || updates != kEvents) {
    std::fprintf(stderr, "%s: the job wrote %zu events of %d\n", setup.db->name.c_str(), updates,
                 kEvents);
    return false;
  }
  std::fprintf(stderr, "%s: one job sends %zu statements\n", setup.db->name.c_str(),
               setup.statements.size());
  return true;
}

// Both sides in one benchmark (bench/support/paired.h).
void BM_Paired(benchmark::State& state, Setup* setup) {
  SQLHDBC dbc = fab::LookupHandle(fab::HandleKind::kConnection, setup->db->connection.Get());
  fab::bench::TimePaired(
      state, [&] { return RunJob(setup->job); }, [&] { return Replay(dbc, setup->statements); });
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
    setups.back()->db = db.get();
    if (!Prepare(*setups.back())) return 1;
    const std::string name = "MRPPEVDT_5000/" + db->name;
    benchmark::RegisterBenchmark(name.c_str(), BM_Paired, setups.back().get())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    pairs.push_back(
        {"MRPPEVDT, 5,000 events, on " + db->name, name + ":module", name + ":floor", 1.15});
  }
  if (std::getenv("FABRICA_TEST_PG") == nullptr)
    std::fprintf(stderr, "FABRICA_TEST_PG is not set: PostgreSQL is left out\n");
  return fab::bench::RunAndReportRatios(pairs);
}
