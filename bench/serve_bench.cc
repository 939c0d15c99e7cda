// `fabrica serve` against the same window run in one process:
//
//  - RoundTrip: one screen step of INQP7030 ("MONTA-GRUPO" moving the page
//    of location ALM-04's list, loaded once before) posted to a real
//    `fabrica serve` child, through HTTP, the front, the session's worker
//    and the window, back to the next screen; against the same step played
//    by the scripted screen in this process (a script of 20 such steps,
//    less a script of none, per step). With no list loaded every step would
//    run the list's statement again, and the figure would be the database's.
//    The counter http_us is a GET the front answers at once (a 404): the
//    part of HTTP on loopback.
//  - SessionStart: a login and the window opened from the menu to its first
//    screen, against the window started and closed in this process.
//  - Sessions100: 100 sessions held at once, each with INQP7030 open; the
//    counters give each worker's resident set (VmRSS), largest and mean.
//    SQLite only: on PostgreSQL 100 more connections would take a shared
//    server's whole allowance.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "bench/support/bench_db.h"
#include "bench/support/front_child.h"
#include "bench/support/in_process_window.h"
#include "bench/support/ratio.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr const char* kLocation = "ALM-04";  // 30 lots: pages to move through
constexpr int kScriptSteps = 20;

constexpr int kHeldSessions = 100;

// One browser session: a cookie and its CSRF token.
class Session {
 public:
  // A connection kept open between requests, as a browser keeps it; or,
  // for many sessions held at once from this one address (which the front
  // caps at 32 connections), a connection per request.
  explicit Session(int port, bool keep_alive = true) : client_("127.0.0.1", port) {
    client_.set_keep_alive(keep_alive);
    client_.set_tcp_nodelay(true);
  }

  // Logs a demo user in and opens `program`; true on its first screen.
  bool Start(const std::string& user, const std::string& program) {
    const auto session = client_.Get("/api/session");
    if (!session || !Take(*session)) return false;
    json reply;
    return Post("/api/login", {{"user", user}}, &reply) &&
           Post("/api/open", {{"program", program}}, &reply) && reply.value("type", "") == "screen";
  }

  // A GET the front answers at once with a 404: HTTP on loopback alone.
  bool Look() {
    const auto result = client_.Get("/api/none");
    return result && result->status == 404;
  }

  bool Post(const std::string& path, const json& body, json* reply) {
    httplib::Headers headers = {{"Cookie", "fabrica_session=" + cookie_}, {"X-CSRF-Token", csrf_}};
    const auto result = client_.Post(path, headers, body.dump(), "application/json");
    if (!result || result->status != 200 || !Take(*result)) return false;
    *reply = json::parse(result->body, nullptr, false);
    return true;
  }

  void End() {
    json reply;
    (void)Post("/api/logout", json::object(), &reply);
  }

 private:
  bool Take(const httplib::Response& response) {
    const std::string set = response.get_header_value("Set-Cookie");
    std::smatch match;
    if (std::regex_search(set, match, std::regex("^fabrica_session=([0-9a-f]+);")))
      cookie_ = match[1];
    const json body = json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("csrf")) csrf_ = body["csrf"];
    return true;
  }

  httplib::Client client_;
  std::string cookie_;
  std::string csrf_;
};

struct Setup {
  fab::bench::BenchDatabase* db = nullptr;
  std::string log;
  std::unique_ptr<fab::bench::FrontChild> front;
  std::unique_ptr<fab::bench::InProcessWindow> local;
};

// The through-serve and in-process figures of one benchmark, each in
// seconds per iteration, and what serve adds in microseconds.
void Report(benchmark::State& state, double served, double local) {
  const double n = static_cast<double>(state.iterations());
  state.counters["module"] = benchmark::Counter(served, benchmark::Counter::kAvgIterations);
  state.counters["floor"] = benchmark::Counter(local, benchmark::Counter::kAvgIterations);
  state.counters["added_us"] = n == 0 ? 0 : (served - local) / n * 1e6;
}

void BM_RoundTrip(benchmark::State& state, Setup* setup) {
  Session session(setup->front->port());
  if (!session.Start("JANELA", "INQP7030")) {
    state.SkipWithError("the session did not start");
    return;
  }
  json reply;
  if (!session.Post("/api/answer",
                    {{"action", "C"},
                     {"event", "CARREGA-GRUPO"},
                     {"fields", {{"LOCALIZACAO", kLocation}, {"POS-PAGINA", "0"}}}},
                    &reply) ||
      reply.value("type", "") != "screen") {
    state.SkipWithError("the list did not load");
    return;
  }
  int moves = 0;
  double served = 0;
  double local = 0;
  double http = 0;
  bool served_first = false;
  for (auto _ : state) {
    served_first = !served_first;
    const Clock::time_point look = Clock::now();
    if (!session.Look()) state.SkipWithError("the session look failed");
    http += Seconds(Clock::now() - look).count();
    for (int side = 0; side < 2; ++side) {
      if ((side == 0) == served_first) {
        const json step = {{"action", "C"},
                           {"event", "MONTA-GRUPO"},
                           {"fields", {{"POS-PAGINA", fab::bench::PagePosition(moves++)}}}};
        const Clock::time_point start = Clock::now();
        const bool ok = session.Post("/api/answer", step, &reply);
        served += Seconds(Clock::now() - start).count();
        if (!ok || reply.value("type", "") != "screen") state.SkipWithError("the step failed");
      } else {
        local += (setup->local->Run(kScriptSteps) - setup->local->Run(0)) / kScriptSteps;
        if (!setup->local->ok()) state.SkipWithError("the script failed");
      }
    }
  }
  Report(state, served, local);
  // Of what serving adds, the part of HTTP alone.
  state.counters["http_us"] =
      state.iterations() == 0 ? 0 : http / static_cast<double>(state.iterations()) * 1e6;
  session.End();
}

void BM_SessionStart(benchmark::State& state, Setup* setup) {
  double served = 0;
  double local = 0;
  for (auto _ : state) {
    Session session(setup->front->port());
    const Clock::time_point start = Clock::now();
    const bool ok = session.Start("JANELA", "INQP7030");
    served += Seconds(Clock::now() - start).count();
    if (!ok) state.SkipWithError("the session did not start");
    state.PauseTiming();
    session.End();
    state.ResumeTiming();
    local += setup->local->Run(0);
  }
  Report(state, served, local);
}

// VmRSS of a process in bytes; 0 when it cannot be read.
double ResidentBytes(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) * 1024;
  return 0;
}

void BM_Sessions(benchmark::State& state, Setup* setup) {
  double largest = 0;
  double total = 0;
  for (auto _ : state) {
    std::vector<std::unique_ptr<Session>> sessions;
    for (int i = 0; i < kHeldSessions; ++i) {
      sessions.push_back(std::make_unique<Session>(setup->front->port(), false));
      if (!sessions.back()->Start("ANA", "INQP7030")) {
        state.SkipWithError("a session did not start");
        return;
      }
    }
    // The workers' pids, from the front's log of the sessions started.
    std::ifstream log(setup->log);
    std::vector<int> pids;
    const std::regex started("started \\(worker pid ([0-9]+)\\)");
    for (std::string line; std::getline(log, line);) {
      std::smatch match;
      if (std::regex_search(line, match, started)) pids.push_back(std::stoi(match[1]));
    }
    largest = 0;
    total = 0;
    int counted = 0;
    for (const int pid : pids) {
      const double rss = ResidentBytes(pid);
      if (rss == 0) continue;  // a worker of an earlier, ended session
      largest = std::max(largest, rss);
      total += rss;
      ++counted;
    }
    if (counted != kHeldSessions) state.SkipWithError("not every worker was found");
    total /= counted;
    for (auto& session : sessions) session->End();
  }
  state.counters["workers"] = kHeldSessions;
  state.counters["rss_max_MB"] = largest / 1e6;
  state.counters["rss_mean_MB"] = total / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (!fab::bench::InitializeBenchmarks(&argc, argv)) return 1;
  fab::bench::BenchDatabases databases;
  if (!databases.ok()) return 1;
  char folder[] = "/tmp/fabrica_serve_bench_XXXXXX";
  if (mkdtemp(folder) == nullptr) return 1;
  std::vector<std::unique_ptr<Setup>> setups;
  std::vector<fab::bench::RatioPair> pairs;
  for (const auto& db : databases.all()) {
    auto setup = std::make_unique<Setup>();
    setup->db = db.get();
    setup->log = std::string(folder) + "/" + db->name + ".log";
    // Sessions100 holds a hundred sessions of one user.
    setup->front = std::make_unique<fab::bench::FrontChild>(
        *db, setup->log, std::vector<std::string>{"--max-sessions-per-user", "200"});
    setup->local = std::make_unique<fab::bench::InProcessWindow>(*db, "JANELA");
    if (setup->front->port() == 0 || !setup->local->ok()) {
      std::fprintf(stderr, "%s: the front or the window in process did not start (see %s)\n",
                   db->name.c_str(), setup->log.c_str());
      return 1;
    }
    const std::string trip = "Serve_RoundTrip/" + db->name;
    benchmark::RegisterBenchmark(trip.c_str(), BM_RoundTrip, setup.get())
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(200);
    pairs.push_back(
        {"one screen round trip through fabrica serve / the same step in process, on " + db->name,
         trip + ":module", trip + ":floor", 0});
    const std::string start = "Serve_SessionStart/" + db->name;
    benchmark::RegisterBenchmark(start.c_str(), BM_SessionStart, setup.get())
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
    pairs.push_back(
        {"login to first screen through fabrica serve / the window's own start, on " + db->name,
         start + ":module", start + ":floor", 0});
    if (db->name == "SQLite") {
      benchmark::RegisterBenchmark(("Serve_Sessions100/" + db->name).c_str(), BM_Sessions,
                                   setup.get())
          ->Unit(benchmark::kMillisecond)
          ->Iterations(1)
          ->Repetitions(1);
    }
    setups.push_back(std::move(setup));
  }
  const int status = fab::bench::RunAndReportRatios(pairs);
  setups.clear();
  std::filesystem::remove_all(folder);
  return status;
}
