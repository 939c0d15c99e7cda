// `fabrica serve` and its database: the connection lost under a running
// session and the front's own connection made again, the PostgreSQL
// driver's log files, and several fronts on one database behind nginx. The
// real binary with its real workers, driven over HTTP, on the demo database
// (PostgreSQL: an embedded SQLite file has no server to lose or share).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "db/database.h"
#include "frame/db/host_api.h"
#include "tests/support/serve_child.h"
#include "tests/support/test_db.h"

namespace {

using fab::test::Browser;
using fab::test::Child;
using fab::test::DbKind;
using fab::test::HttpAnswer;
using json = nlohmann::json;

constexpr const char* kFabrica = FABRICA_BIN;
constexpr const char* kLostText = "A conexão com o banco de dados foi perdida. Entre de novo.";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The KEY=VALUE pairs of a plain connection string, keys as written.
std::map<std::string, std::string> Keys(const std::string& connection_string) {
  std::map<std::string, std::string> keys;
  std::stringstream parts(connection_string);
  for (std::string part; std::getline(parts, part, ';');) {
    const std::size_t eq = part.find('=');
    if (eq != std::string::npos) keys[part.substr(0, eq)] = part.substr(eq + 1);
  }
  return keys;
}

class ServeDatabaseTest : public fab::test::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    if (GetParam() == DbKind::kSqlite)
      GTEST_SKIP() << "an embedded SQLite database is a file: no server ends its connection";
    UseDemoDatabase();
    if (HasFailure()) return;
    Exec("DELETE FROM GRLALOCK");
    char pattern[] = "/tmp/fabrica_serve_db_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }

  void TearDown() override {
    front_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    DbTest::TearDown();
  }

  std::map<std::string, std::string> Environment() const {
    // Through the environment: never on a command line.
    return {{"FABRICA_TODAY", "20261216"}, {"FABRICA_CONNECT", database().connection_string}};
  }

  // Starts the front with its real workers; its port, 0 when it did not
  // come up.
  int StartFront(const std::map<std::string, std::string>& env) {
    front_ = std::make_unique<Child>(
        std::vector<std::string>{kFabrica, "serve", "--listen", "127.0.0.1:0"}, folder_, env);
    static const std::regex address("fabrica serve: open http://[^:]+:([0-9]+)/\n");
    const std::string port = front_->AwaitMatch(address, false);
    return port.empty() ? 0 : std::stoi(port);
  }

  // The worker pid of the `nth` session the front logged as started for `user`.
  pid_t WorkerOf(const std::string& user, int nth = 1) {
    const std::regex line("session [0-9]+: " + user + " started \\(worker pid ([0-9]+)\\)");
    for (int tries = 0; tries < 1500; ++tries) {
      const std::string err = front_->err();
      int seen = 0;
      for (std::sregex_iterator it(err.begin(), err.end(), line), end; it != end; ++it)
        if (++seen == nth) return std::stoi((*it)[1].str());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  // Ends every other session of this database on the server, as a restart
  // of the server or an administrator would; how many there were.
  std::string EndOtherConnections() {
    return QueryOne(
        "SELECT COUNT(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = "
        "current_database() AND pid <> pg_backend_pid()");
  }

  // Opens the stock-lot inquiry and lists location DEPÓSITO-A: the screen
  // with its rows.
  static HttpAnswer ListStock(Browser& browser) {
    HttpAnswer opened = browser.Post("/api/open", {{"program", "INQP7030"}});
    EXPECT_EQ(opened.body["type"], "screen") << opened.text;
    EXPECT_EQ(browser
                  .Post("/api/answer", {{"action", "C"},
                                        {"event", "LOCAL-ESTOQUE"},
                                        {"fields", {{"LOCALIZACAO", "DEPÓSITO-A"}}}})
                  .body["type"],
              "screen");
    return browser.Post("/api/answer", {{"action", "C"}, {"event", "CARREGA-GRUPO"}});
  }

  std::string folder_;
  std::unique_ptr<Child> front_;
};

// The server ends every connection while a window is open: the session's
// worker says so and ends, and the front, whose own connection went too,
// connects again at the next login.
TEST_P(ServeDatabaseTest, ALostConnectionEndsTheSessionAndTheFrontConnectsAgain) {
  const int port = StartFront(Environment());
  ASSERT_GT(port, 0) << front_->err();
  Browser ana(port);
  ana.Start();
  ASSERT_EQ(ana.Login("ANA").status, 200);
  const pid_t worker = WorkerOf("ANA");
  ASSERT_GT(worker, 0);
  HttpAnswer listed = ListStock(ana);
  ASSERT_EQ(listed.body["fields"]["QTD-LINHAS"], "000000002") << listed.text;

  // The front's connection and the worker's.
  EXPECT_EQ(EndOtherConnections(), "2");
  // Another location: the window reads its texts.
  HttpAnswer again = ana.Post(
      "/api/answer",
      {{"action", "C"}, {"event", "LOCAL-ESTOQUE"}, {"fields", {{"LOCALIZACAO", "ALM-01"}}}});
  EXPECT_EQ(again.status, 410);
  EXPECT_EQ(again.body, json({{"type", "dead"}, {"text", kLostText}}))
      << again.text << front_->err();
  EXPECT_TRUE(fab::test::ProcessGone(worker));
  // The session ended with its worker: the front no longer knows its cookie.
  EXPECT_EQ(ana.Post("/api/open", {{"program", "INQP7030"}}).status, 401);

  Browser back(port);
  back.Start();
  HttpAnswer login = back.Login("ANA");
  ASSERT_EQ(login.status, 200) << login.text << front_->err();
  EXPECT_EQ(login.body["menu"].size(), 7U);  // six windows and the planning page
  listed = ListStock(back);
  EXPECT_EQ(listed.body["fields"]["QTD-LINHAS"], "000000002") << listed.text;
  EXPECT_TRUE(Contains(front_->err(),
                       "fabrica serve: the connection to the database was lost; it is open again"))
      << front_->err();
  EXPECT_EQ(back.Post("/api/logout", json::object()).status, 200);
}

// While the database takes no connection the front cannot connect again:
// a login is refused with the cause in the front's log, the front serves on,
// and once the database is back a login works without a restart.
TEST_P(ServeDatabaseTest, TheFrontServesOnWhileTheDatabaseIsAway) {
  const int port = StartFront(Environment());
  ASSERT_GT(port, 0) << front_->err();
  const std::string name = Keys(database().connection_string)["Database"];
  ASSERT_FALSE(name.empty());
  // A database's own sessions may not close it: the server's default
  // database does.
  std::int32_t env = 0;
  std::int32_t conn = 0;
  ASSERT_EQ(fab_connect((fab::test::PostgresServer() + ";Database=postgres").c_str(), &env, &conn),
            0);
  const auto allow = [&](bool on) {
    const fab::Status done =
        fab::db::Execute(fab::Binary4(conn), "ALTER DATABASE " + name + " ALLOW_CONNECTIONS " +
                                                 (on ? "true" : "false"));
    EXPECT_TRUE(done.ok()) << done.message();
  };
  // The database takes connections again however the test ends.
  struct Reopened {
    std::function<void()> again;
    ~Reopened() { again(); }
  } reopened{[&] {
    allow(true);
    fab_disconnect(env, conn);
  }};
  allow(false);
  EXPECT_EQ(EndOtherConnections(), "1");

  Browser browser(port);
  browser.Start();
  HttpAnswer refused = browser.Login("ANA");
  // The database is away, which is no wrong password: 503, try again later.
  EXPECT_EQ(refused.status, 503) << refused.text;
  EXPECT_EQ(refused.body.value("type", ""), "error") << refused.text;
  EXPECT_TRUE(Contains(front_->err(),
                       "the connection to the database was lost and could not be opened again"))
      << front_->err();
  EXPECT_EQ(Browser(port).Get("/").status, 200);

  allow(true);
  HttpAnswer login = browser.Login("ANA");
  EXPECT_EQ(login.status, 200) << login.text << front_->err();
}

// The driver writes its logs when the data source asks for them; the
// connections of the front and of its workers keep them off. The data
// source here turns both logs on, and the driver's own registration (a copy
// of the machine's) keeps its process-wide log off, as docs/serve.md tells
// a plant to do.
TEST_P(ServeDatabaseTest, TheDriverWritesNoLogFileForTheFrontOrItsWorkers) {
  std::map<std::string, std::string> keys = Keys(database().connection_string);
  const std::string odbc_folder = folder_ + "/odbc";
  std::filesystem::create_directories(odbc_folder);
  {
    const char* system = std::getenv("ODBCSYSINI");
    std::ifstream in(std::string(system != nullptr ? system : "/etc") + "/odbcinst.ini");
    ASSERT_TRUE(in) << "no odbcinst.ini";
    std::ofstream out(odbc_folder + "/odbcinst.ini");
    for (std::string line; std::getline(in, line);) {
      // The logs go to /tmp, where the test looks, with the process-wide one off.
      if (line.rfind("CommLog", 0) == 0 || line.rfind("Debug", 0) == 0 ||
          line.rfind("Logdir", 0) == 0)
        continue;
      out << line << "\n";
      if (!line.empty() && line[0] == '[') out << "CommLog=0\nDebug=0\n";
    }
  }
  std::ofstream(odbc_folder + "/odbc.ini")
      << "[fabrica_logs]\nDriver=PostgreSQL ANSI\nServername=" << keys["Server"]
      << "\nPort=" << keys["Port"] << "\nUsername=" << keys["Uid"]
      << "\nDatabase=" << keys["Database"] << "\nCommLog=1\nDebug=1\n";
  std::map<std::string, std::string> env = {
      {"FABRICA_TODAY", "20261216"},
      {"ODBCSYSINI", odbc_folder},
      {"ODBCINI", odbc_folder + "/odbc.ini"},
      {"FABRICA_KIND", "POSTGRESQL"},
      {"FABRICA_CONNECT", "DSN=fabrica_logs;Pwd=" + keys["Pwd"]}};

  // Files of an earlier process that had the same pid are older than this.
  const auto started = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
  const int port = StartFront(env);
  ASSERT_GT(port, 0) << front_->err();
  const pid_t front = front_->pid();
  Browser browser(port);
  browser.Start();
  ASSERT_EQ(browser.Login("ANA").status, 200) << front_->err();
  const pid_t worker = WorkerOf("ANA");
  ASSERT_GT(worker, 0);
  EXPECT_EQ(ListStock(browser).body["fields"]["QTD-LINHAS"], "000000002");
  EXPECT_EQ(browser.Post("/api/logout", json::object()).status, 200);
  EXPECT_TRUE(fab::test::ProcessGone(worker));
  kill(front, SIGTERM);
  front_->Wait();

  // The driver names its files <prefix><program>_<user><pid>.log.
  std::vector<std::string> logs;
  for (const auto& entry : std::filesystem::directory_iterator("/tmp")) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("psqlodbc_", 0) != 0 && file.rfind("mylog_", 0) != 0) continue;
    std::error_code ignored;
    if (std::filesystem::last_write_time(entry.path(), ignored) < started) continue;
    for (const pid_t pid : {front, worker}) {
      const std::string tail = std::to_string(pid) + ".log";
      if (file.size() > tail.size() &&
          file.compare(file.size() - tail.size(), tail.size(), tail) == 0 &&
          std::isdigit(static_cast<unsigned char>(file[file.size() - tail.size() - 1])) == 0)
        logs.push_back(file);
    }
  }
  EXPECT_EQ(logs, std::vector<std::string>());
  for (const std::string& file : logs) std::filesystem::remove("/tmp/" + file);
}

// --- Several fronts on one database, behind nginx -------------------------

// The nginx configuration of docs/serve.md ("Several fronts, one database"),
// with every path nginx writes in `folder`.
std::string NginxConfig(const std::string& folder, int port, const std::vector<int>& fronts) {
  std::string servers;
  for (const int front : fronts) servers += "    server 127.0.0.1:" + std::to_string(front) + ";\n";
  // One process, no workers: a kill ends all of it, whatever the test did.
  return "daemon off;\nmaster_process off;\npid " + folder + "/nginx.pid;\nerror_log " + folder +
         "/error.log warn;\nevents { worker_connections 256; }\nhttp {\n  access_log " + folder +
         "/access.log;\n  client_body_temp_path " + folder + "/client_body;\n  proxy_temp_path " +
         folder + "/proxy;\n  fastcgi_temp_path " + folder + "/fastcgi;\n  uwsgi_temp_path " +
         folder + "/uwsgi;\n  scgi_temp_path " + folder +
         "/scgi;\n  upstream fabrica {\n    hash $remote_addr consistent;\n" + servers +
         "    keepalive 16;\n  }\n  server {\n    listen 127.0.0.1:" + std::to_string(port) +
         ";\n    location / {\n      proxy_pass http://fabrica;\n      proxy_http_version 1.1;\n"
         "      proxy_set_header Connection \"\";\n      proxy_set_header Host $host;\n"
         "      proxy_set_header X-Real-IP $remote_addr;\n      proxy_read_timeout 600s;\n"
         "    }\n  }\n}\n";
}

// A TCP port on the loopback that the kernel just gave out and took back.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(s);
  return port;
}

// How many sessions of the planners in `users` a front's log says it started.
int SessionsStarted(const std::string& log, const std::string& user) {
  const std::regex line("session [0-9]+: " + user + " started ");
  return static_cast<int>(
      std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator()));
}

// Planning sessions on two fronts of one database, a browser kept on its
// front by its address: the orders they generate at the same time get
// numbers of their own, each session's locks are there while it is open and
// gone when it ends, and a front killed leaves the other's sessions working.
TEST_P(ServeDatabaseTest, SeveralFrontsShareOneDatabaseBehindNginx) {
  const char* nginx = "/usr/sbin/nginx";
  if (access(nginx, X_OK) != 0) GTEST_SKIP() << "nginx is not installed";
  const std::map<std::string, std::string> env = Environment();
  // Demo users are refused behind a proxy: the planners have passwords.
  const std::string password = "Plano-Mestre-7";
  auto planner = [](int n) { return "PLAN" + std::to_string(n); };
  constexpr int kFirst = 2;
  constexpr int kLast = 9;  // 127.0.0.2 ... 127.0.0.9
  for (int n = kFirst; n <= kLast; ++n) {
    Child add({kFabrica, "user", "add", planner(n), "--level", "9"}, folder_, env, password + "\n");
    ASSERT_EQ(add.Wait(), 0) << add.err();
    // Allowed to generate, as ANA is.
    Exec(
        "INSERT INTO GRLAPERM (APERM_EMPRESA, APERM_UNIDADE, APERM_MATRICULA, "
        "APERM_PERMISSOES) VALUES ('01', 'SP01    ', " +
        fab::test::Lit(planner(n), 15) + ", 'SSSSSSSSSNN')");
  }
  // Behind the proxy the planners are told apart by X-Real-IP.
  const std::vector<std::string> serve = {kFabrica, "serve", "--listen", "127.0.0.1:0",
                                          "--trust-proxy"};
  std::unique_ptr<Child> fronts[2];
  std::vector<int> ports;
  for (auto& front : fronts) {
    front = std::make_unique<Child>(serve, folder_, env);
    const std::string port =
        front->AwaitMatch(std::regex("fabrica serve: open http://[^:]+:([0-9]+)/\n"), false);
    ASSERT_FALSE(port.empty()) << front->err();
    ports.push_back(std::stoi(port));
  }
  const std::string nginx_folder = folder_ + "/nginx";
  std::filesystem::create_directories(nginx_folder);
  // nginx's workers drop to an unprivileged user when it runs as root.
  std::filesystem::permissions(folder_, std::filesystem::perms::owner_all |
                                            std::filesystem::perms::group_exec |
                                            std::filesystem::perms::others_exec);
  const int port = FreePort();
  std::ofstream(nginx_folder + "/nginx.conf") << NginxConfig(nginx_folder, port, ports);
  Child proxy({nginx, "-p", nginx_folder, "-c", nginx_folder + "/nginx.conf"}, folder_, {});
  bool up = false;
  for (int tries = 0; tries < 500 && !up; ++tries) {
    up = Browser(port).Get("/").status == 200;
    if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(up) << proxy.err();

  // Each planner from an address of its own.
  std::map<int, std::unique_ptr<Browser>> browsers;
  for (int n = kFirst; n <= kLast; ++n) {
    browsers[n] = std::make_unique<Browser>(port, "127.0.0." + std::to_string(n));
    browsers[n]->Start();
    const HttpAnswer login = browsers[n]->Login(planner(n), &password);
    ASSERT_EQ(login.status, 200) << planner(n) << ": " << login.text;
  }
  std::map<int, int> front_of;  // planner -> 0 or 1
  for (int n = kFirst; n <= kLast; ++n) {
    for (int f = 0; f < 2; ++f)
      if (SessionsStarted(fronts[f]->err(), planner(n)) == 1) front_of[n] = f;
    ASSERT_EQ(front_of.count(n), 1U) << planner(n) << " has no session on either front";
  }
  int on_first = 0;
  for (const auto& [n, f] : front_of) on_first += f == 0 ? 1 : 0;
  ASSERT_GT(on_first, 0) << "the hash put every planner on the second front";
  ASSERT_LT(on_first, kLast - kFirst + 1) << "the hash put every planner on the first front";

  const int orders_before = std::stoi(QueryOne("SELECT COUNT(*) FROM CPRAOPSF"));
  // Every planner generates the motor pump's orders, all at once.
  std::map<int, HttpAnswer> generated;
  std::mutex mutex;
  std::vector<std::thread> planners;
  planners.reserve(browsers.size());
  for (auto& [n, browser] : browsers) {
    planners.emplace_back([&, n = n, b = browser.get()] {
      HttpAnswer screen = b->Post("/api/open", {{"program", "MRPPMOGN"}});
      const std::vector<std::pair<std::string, json>> steps = {
          {"CODIGO-ITEM", {{"COD-ITEM", "GB-1000"}}},
          {"REV-ITEM", json::object()},
          {"DATA-NEC-OP", {{"DATA-NEC", "15012027"}}},
          {"QTD-FABRICAR-OP", {{"QTD-FABRICAR", "00000002000"}}},
          {"LOTE-ECONOMICO", json::object()},
          {"PEDIDO-MULTIPLO", json::object()},
      };
      for (const auto& [event, fields] : steps)
        screen = b->Post("/api/answer", {{"action", "C"}, {"event", event}, {"fields", fields}});
      screen = b->Post("/api/answer", {{"action", "P"}, {"event", "WIN-MRPPMOGN"}});
      std::lock_guard<std::mutex> lock(mutex);
      generated[n] = screen;
    });
  }
  for (std::thread& t : planners) t.join();
  const auto locks = [this](const std::string& user) {
    return QueryOne("SELECT COUNT(*) FROM GRLALOCK WHERE ALOCK_MATRICULA = " +
                    fab::test::Lit(user, 15));
  };
  for (const auto& [n, screen] : generated) {
    SCOPED_TRACE(planner(n));
    EXPECT_EQ(screen.body["fields"]["COD-MENSAGEM"], "00000") << screen.text;
    EXPECT_EQ(screen.body["fields"]["QTD-LISTA-ORDENS"], "00006") << screen.text;
    // Each of its six orders is locked to the planner while the window is open.
    EXPECT_EQ(locks(planner(n)), "6");
  }
  // Six new orders per planner, no number twice.
  const std::string made = std::to_string(orders_before + 6 * (kLast - kFirst + 1));
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM CPRAOPSF"), made);
  EXPECT_EQ(QueryOne("SELECT COUNT(DISTINCT AOPSF_NUM_OP) FROM CPRAOPSF"), made);

  // The first front killed: its workers see it gone and close their
  // windows, releasing their locks; the second front's sessions work on.
  kill(fronts[0]->pid(), SIGKILL);
  fronts[0]->Wait();
  // Locks go once a session's windows have closed, which the front's end or
  // a logout only starts.
  const auto released = [&](const std::string& name) {
    std::string held = locks(name);
    for (int tries = 0; tries < 1500 && held != "0"; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      held = locks(name);
    }
    return held;
  };
  for (const auto& [n, f] : front_of) {
    SCOPED_TRACE(planner(n));
    if (f == 0) {
      EXPECT_EQ(released(planner(n)), "0");
      continue;
    }
    Browser& b = *browsers[n];
    const HttpAnswer about = b.Post("/api/answer", {{"action", "C"}, {"event", "SOBRE"}});
    EXPECT_EQ(about.body["type"], "screen") << about.text;
    EXPECT_EQ(locks(planner(n)), "6");
    EXPECT_EQ(b.Post("/api/logout", json::object()).status, 200);
    EXPECT_EQ(released(planner(n)), "0");
  }
  kill(proxy.pid(), SIGTERM);
  proxy.Wait();
  kill(fronts[1]->pid(), SIGTERM);
  fronts[1]->Wait();
}

FAB_INSTANTIATE_DB_TEST(ServeDatabaseTest);

}  // namespace
