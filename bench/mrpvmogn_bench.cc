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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bench/support/bench_db.h"
#include "bench/support/paired.h"
#include "bench/support/ratio.h"
#include "db/database.h"
#include "frame/module.h"
#include "frame/statement_cycle.h"
#include "mrp/allocation_statement.h"
#include "mrp/mrpvmogn.h"

namespace {

using fab::bench::BenchDatabase;

constexpr int kBranches = 31;  // sub-assemblies, and parts per sub-assembly
constexpr int kParts = 900;    // distinct parts: 61 requirements repeat one

fab::CallSite mrpvmogn{"PGMS\\MRP\\MRPVMOGN.DLL"};
// Replays of the floor so far, over every database and variant.
int replays = 0;

std::string Code(const char* prefix, int n) {
  char text[17];
  std::snprintf(text, sizeof(text), "%s%04d", prefix, n);
  std::string code(text);
  code.resize(16, ' ');
  return code;
}

bool Exec(const BenchDatabase& db, const std::string& sql) {
  const fab::Status status = fab::db::Execute(db.connection, sql);
  if (!status.ok()) std::fprintf(stderr, "%s: %s\n", db.name.c_str(), status.message().c_str());
  return status.ok();
}

bool InsertItem(const BenchDatabase& db, const std::string& code, char procedencia) {
  return Exec(db, "INSERT INTO ENGAITCD VALUES ('" + code + "', '" + std::string(55, 'D') +
                      "', 'PC  ', 'AT')") &&
         Exec(db, "INSERT INTO ENGAITDT VALUES ('01', 'SP01    ', '" + code + "', '" + procedencia +
                      "', '" + std::string(15, ' ') + "', '01')") &&
         Exec(db,
              "INSERT INTO ADMAPEST (APEST_EMPRESA, APEST_UNIDADE, APEST_COD_ITEM, "
              "APEST_PRZ_ENTREGA, APEST_CICLO_FAB, APEST_LT_ECONOMICO, APEST_PED_MULTIPLO) "
              "VALUES ('01', 'SP01    ', '" +
                  code + "', 1, 1, 0, 0)") &&
         Exec(db, "INSERT INTO ENGAIREV VALUES ('" + code +
                      "', '01', '20260101', 'R1', 'FO-BENCH       ', 'FO2-BENCH      ', "
                      "'20260101', '20260101')");
}

bool Uses(const BenchDatabase& db, const std::string& parent, const std::string& component,
          int seq) {
  char s[4];
  std::snprintf(s, sizeof(s), "%03d", seq % 1000);
  return Exec(db, "INSERT INTO ENGAESTE VALUES ('" + parent + "', '01', '" + component +
                      "', '01', 1, '" + s + "', '001', '" + s + "', '000')");
}

bool InsertTree(const BenchDatabase& db) {
  bool ok = Exec(db, "INSERT INTO GRLASTDC VALUES ('AT', 'N')") &&
            InsertItem(db, Code("BT-", 0), 'F') && InsertItem(db, Code("BM-", 1), 'C') &&
            InsertItem(db, Code("BM-", 2), 'C');
  for (int s = 1; ok && s <= kBranches; ++s)
    ok = InsertItem(db, Code("BS-", s), 'F') && Uses(db, Code("BT-", 0), Code("BS-", s), s);
  for (int p = 0; ok && p < kParts; ++p)
    ok = InsertItem(db, Code("BC-", p), 'F') && Uses(db, Code("BC-", p), Code("BM-", 1), 1) &&
         Uses(db, Code("BC-", p), Code("BM-", 2), 2);
  for (int s = 1; ok && s <= kBranches; ++s)
    for (int j = 0; ok && j < kBranches; ++j)
      ok = Uses(db, Code("BS-", s), Code("BC-", ((s - 1) * kBranches + j) % kParts), j);
  return ok;
}

// One statement of a floor, cut where the run's order numbers stood so
// that each replay writes orders of its own.
struct Piece {
  std::string text;
  int order = -1;  // the order whose number follows the text; -1 for none
};
struct FloorStatement {
  std::vector<Piece> pieces;
  bool starts_order = false;  // the order header: a transaction begins
  bool ends_order = false;    // the last write before the commit
  bool reads = false;         // an allocation read, its rows fetched
};

struct Setup {
  BenchDatabase* db = nullptr;
  bool merge = false;
  std::unique_ptr<MrpvmognParams::Values> v = std::make_unique<MrpvmognParams::Values>();
  std::vector<std::string> recorded;
  std::vector<FloorStatement> floor;
  // The second floor: the same writes with the allocation statements as the
  // run sent them, each read to its last row.
  std::vector<FloorStatement> statement_floor;
  fab::AllocationRow row;
  std::int16_t status = 0;
  fab::Binary4 handle;
  fab::SqlText<4000> text;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

// The recorded texts, and the time from each text to the next: what that
// statement cost, with whatever ran before the next one (a commit after the
// last write of an order).
struct Recording {
  std::vector<std::string>* texts;
  std::vector<double> seconds;
  std::chrono::steady_clock::time_point last;
};

void Record(const char* text, void* context) {
  auto* r = static_cast<Recording*>(context);
  const auto now = std::chrono::steady_clock::now();
  if (!r->texts->empty())
    r->seconds.push_back(std::chrono::duration<double>(now - r->last).count());
  r->last = now;
  r->texts->emplace_back(text);
}

// Statement kind: the verb and the first table named.
std::string KindOf(const std::string& text) {
  std::string verb = text.substr(0, text.find(' '));
  if (text.find("CPRAOPSF,ADMAALOC") != std::string::npos) return verb + " allocations (engine)";
  // The lock register names CPRAOPSF in its rows: it is looked for first.
  for (const char* table : {"GRLALOCK", "CPRACALE", "ENGAIREV", "GRLANUOP", "ENGAESTE", "CPRAOPSF",
                            "ADMAALOC", "CPRAOPPA"}) {
    if (text.find(table) != std::string::npos) return verb + " " + table;
  }
  return verb;
}

void PrintBreakdown(const Recording& r) {
  std::map<std::string, std::pair<int, double>> kinds;
  for (std::size_t i = 0; i < r.seconds.size(); ++i) {
    auto& k = kinds[KindOf((*r.texts)[i])];
    ++k.first;
    k.second += r.seconds[i];
  }
  for (const auto& [kind, k] : kinds)
    std::fprintf(stderr, "  %-32s %6d statements %8.3f s\n", kind.c_str(), k.first, k.second);
}

bool RunEngine(Setup& s) {
  MrpvmognParams::Values& v = *s.v;
  v.origem_chamada.Set(kMrpvmognWindowName);
  v.cod_item.Set(Code("BT-", 0));
  v.revisao.Set("01");
  v.descricao.Set("Bench top");
  v.unid_medida.Set("PC");
  v.procedencia.Set("F");
  v.prz_entrega.SetScaled(1);
  v.ciclo_fab.SetScaled(1);
  v.lt_economico.SetZero();
  v.ped_multiplo.SetZero();
  v.qtd_fabricar.SetScaled(1000);
  v.data_nec.SetScaled(15062027);
  v.ignora_erro_eng.Set("N");
  v.ind_estrutura.Set("S");
  v.usa_ref_item.Set("N");
  v.copia_ref.Set("N");
  v.tipo_proc.Set("F");
  v.aplica_lote_eco.Set("0");
  v.aplica_multiplo.Set("0");
  v.aglutina.Set(s.merge ? "1" : "0");
  v.programa.Set("MRPPMOGN");
  v.matricula.Set("BENCH");
  fab::SetMessage(v.cod_mensagem, "00000");
  v.cod_empresa.Set("01");
  v.cod_unidade.Set("SP01");
  v.tipo_sgbd = s.db->kind;
  v.ambiente_odbc = s.db->environment;
  v.conexao_odbc = s.db->connection;
  auto argv = v.Argv();
  mrpvmogn.Call(static_cast<std::int32_t>(argv.size()), argv.data());
  return !fab::HasMessage(v.cod_mensagem) && v.qtd_mensagens.Scaled() == 0;
}

bool IsFloorInsert(const std::string& text) {
  for (const char* table : {"CPRAOPSF", "ADMAALOC", "CPRAOPPA", "GRLALOCK"})
    if (text.rfind(std::string("INSERT INTO ") + table, 0) == 0) return true;
  return false;
}

bool IsAllocationRead(const std::string& text) {
  return text.rfind("SELECT AOPSF_NUM_OP,AOPSF_DATA_INI", 0) == 0;
}

// Cuts the recorded statements that `keep` takes at the order numbers of the
// run. Each order's writes, its lock the last of them, are one transaction.
template <class Keep>
std::vector<FloorStatement> BuildFloor(const Setup& s, Keep keep) {
  std::map<std::string, int> numbers;
  for (std::uint64_t i = 0; i < s.v->qtd_ordens.Scaled(); ++i)
    numbers.emplace(std::string(s.v->tab_ordens[i].num_op.View()), static_cast<int>(i));
  std::vector<FloorStatement> floor;
  for (const std::string& text : s.recorded) {
    if (!keep(text)) continue;
    FloorStatement statement;
    statement.starts_order = text.rfind("INSERT INTO CPRAOPSF", 0) == 0;
    statement.ends_order = text.rfind("INSERT INTO GRLALOCK", 0) == 0;
    statement.reads = IsAllocationRead(text);
    Piece piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
      piece.text += text[i];
      if (text[i] != '\'' || i + 11 > text.size()) continue;
      auto found = numbers.find(text.substr(i + 1, 10));
      if (found == numbers.end()) continue;
      piece.order = found->second;
      statement.pieces.push_back(piece);
      piece = Piece();
      i += 10;
    }
    statement.pieces.push_back(piece);
    floor.push_back(std::move(statement));
  }
  return floor;
}

// A floor: each order's INSERTs and lock in a transaction of their own, the
// reads in between, with numbers no run uses ("9" and the replay and order).
bool Replay(Setup& s, const std::vector<FloorStatement>& floor) {
  ++replays;
  fab::DbSession db(s.db->kind, s.db->environment, s.db->connection, s.sysqler, s.status);
  bool ok = true;
  for (const FloorStatement& statement : floor) {
    if (statement.starts_order) db.AutocommitOff();
    {
      fab::SqlTextBuilder sql = s.text.Begin();
      for (const Piece& piece : statement.pieces) {
        sql << piece.text;
        if (piece.order < 0) continue;
        char number[24];
        std::snprintf(number, sizeof(number), "9%04d%05d", replays % 10000, piece.order % 100000);
        sql << number;
      }
    }
    fab::StatementCycle cycle(db, s.handle);
    if (statement.reads) {
      const auto columns = s.row.Columns();
      cycle.Open(s.text, std::span<const fab::Column>(columns));
      while (cycle.Fetch()) {
      }
      ok = cycle.fetch_result() == SQL_NO_DATA && ok;
    } else {
      ok = cycle.Execute(s.text) && ok;
    }
    cycle.Drop();
    if (statement.ends_order) db.CommitAndAutocommitOn();
  }
  return ok;
}

// Loads the modules with one run and records the statements of a second.
bool Prepare(Setup& s) {
  if (!RunEngine(s)) {
    std::fprintf(stderr, "%s: the run ended with message %.5s\n", s.db->name.c_str(),
                 s.v->cod_mensagem.bytes);
    return false;
  }
  Recording recording{&s.recorded, {}, std::chrono::steady_clock::now()};
  fab::ObserveStatements(Record, &recording);
  const bool ok = RunEngine(s);
  fab::ObserveStatements(nullptr, nullptr);
  if (!ok) return false;
  s.floor = BuildFloor(s, IsFloorInsert);
  s.statement_floor = BuildFloor(
      s, [](const std::string& text) { return IsFloorInsert(text) || IsAllocationRead(text); });
  const double orders = static_cast<double>(s.v->qtd_ordens.Scaled());
  std::size_t updates = 0;
  for (const std::string& text : s.recorded)
    updates += text.rfind("UPDATE CPRAOPSF SET AOPSF_QTD_FABRICAR", 0) == 0;
  std::fprintf(stderr,
               "%s, merging %s: %.0f orders; per order %.2f statements, %.2f commits "
               "(floor: %.2f statements, second floor %.2f, 1 commit)\n",
               s.db->name.c_str(), s.merge ? "on" : "off", orders,
               static_cast<double>(s.recorded.size()) / orders,
               (orders + static_cast<double>(updates)) / orders,
               static_cast<double>(s.floor.size()) / orders,
               static_cast<double>(s.statement_floor.size()) / orders);
  PrintBreakdown(recording);
  return true;
}

void BM_Paired(benchmark::State& state, Setup* s, bool statement_floor) {
  fab::bench::TimePaired(
      state, [&] { return RunEngine(*s); },
      [&] { return Replay(*s, statement_floor ? s->statement_floor : s->floor); });
  // The module counter holds the engine's seconds over all iterations.
  const double orders = static_cast<double>(s->v->qtd_ordens.Scaled());
  const double seconds = state.counters["module"].value;
  state.counters["orders"] = orders;
  if (seconds > 0)
    state.counters["orders/s"] = orders * static_cast<double>(state.iterations()) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (!fab::bench::InitializeBenchmarks(&argc, argv)) return 1;
  fab::bench::BenchDatabases databases;
  if (!databases.ok()) return 1;
  std::vector<std::unique_ptr<Setup>> setups;
  std::vector<fab::bench::RatioPair> pairs;
  for (const auto& db : databases.all()) {
    if (!InsertTree(*db)) return 1;
    for (bool merge : {false, true}) {
      setups.push_back(std::make_unique<Setup>());
      Setup& s = *setups.back();
      s.db = db.get();
      s.merge = merge;
      if (!Prepare(s)) return 1;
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
