// `fabrica serve` as a browser meets it: the real binary started as a child
// on a scratch database (SQLite and PostgreSQL), driven over HTTP. Until a
// test needs the windows themselves, the sessions run a stand-in worker:
// this test program, started by the front as `serve_front_test
// stand-in-worker --fd 3`, answering the worker's messages with a counter.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "db/database.h"
#include "frame/db/host_api.h"
#include "serve/channel.h"
#include "serve/login_throttle.h"
#include "tests/support/serve_child.h"
#include "tests/support/test_db.h"

// Checks the front from outside, by HTTP answers, output, exit status, process ids and database
// rows. A test usually calls StartFront, which fills front_ and returns the port the front
// printed; Browser, httplib or RawSocket then talk to that port, and StopFront gives the exit
// status. The program has two roles: main turns it into a worker when it gets the worker's
// arguments, and that worker logs the type of each message so that StandInGot can show what
// reached it. SetUp must come before StartFront, because folder_ and log_ go into the child's
// arguments and environment. The throttle test at the end starts no child and calls LoginThrottle
// directly.
extern char** environ;  // NOLINT: POSIX declares it nowhere else

namespace {

using fab::test::DbKind;
using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// FABRICA_BIN has to be defined by the build as a string literal. It is the first argument of the
// command lines that DatabaseArgs builds.
constexpr const char* kFabrica = FABRICA_BIN;
constexpr const char* kStandInWord = "stand-in-worker";
// The file the stand-in worker appends each message type it got to.
constexpr const char* kStandInLog = "FABRICA_STAND_IN_LOG";

// /proc/self/exe is a Linux link to the running executable, so the path is absolute and depends
// neither on argv[0] nor on the directory the front is started in.
std::string Self() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

// An unset variable and one set to nothing both come back as "", which RunStandInWorker takes as a
// request not to log. The null check is needed because a std::string must not be built from a null
// pointer.
std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// --- The stand-in worker --------------------------------------------------

// Answers hello with ready, open with a screen naming what the greeting
// carried, each answer or ack with the same screen and the counter one up,
// end with ended, anything else with an error holding what came. An answer with event "ALERTA" gets
// an alert; one with event "ESPERA" hangs the worker (a long step), reading nothing, for a minute
// at most.
int RunStandInWorker(int fd) {
  // The result becomes the exit status of the process: 0 after an end message, 3 when the channel
  // fails or the long step runs out. The greeting, the counter and the program live outside the
  // loop because later screens repeat them.
  fab::serve::Channel channel(fd);
  json hello;
  // Counts answers and acks over the worker's whole life; open does not reset it. After hello,
  // open and one answer the screen shows COUNT "1", so a test can tell from it whether an earlier
  // request slipped through.
  int count = 0;
  std::string program;
  for (;;) {
    json message;
    // A failed receive ends the process, so a worker does not go on looping on a broken channel.
    if (!channel.Receive(&message).ok()) return 3;
    const std::string type = message.value("type", "");
    const std::string log = Getenv(kStandInLog);
    // The temporary stream is closed at the end of the statement, so the line is in the file
    // before the reply goes out, and a test holding the reply can read it. It is also written
    // before the ESPERA sleep, which lets ABusyWorkerHoldsOnlyItsSession see that the step has
    // begun. Append mode and the pid let several workers share one file.
    if (!log.empty()) std::ofstream(log, std::ios::app) << getpid() << " " << type << "\n";
    json reply;
    if (type == "hello") {
      hello = message;
      reply = {{"type", "ready"}};
    } else if (type == "open") {
      program = message.value("program", "");
      // The whole open message is echoed under "opened", so a test can compare exactly which
      // members the front passed on and which it left out.
      reply = {{"type", "screen"}, {"program", program}, {"depth", 1}, {"opened", message}};
    } else if (type == "answer" && message.value("event", "") == "ESPERA") {
      // The two special events are tested before the general answer branch, so neither raises the
      // counter. The sleep is longer than the 10 s the front grants at a stop, so the front has to
      // kill the worker, and it still ends by itself if nobody does.
      std::this_thread::sleep_for(std::chrono::seconds(60));
      return 3;
    } else if (type == "answer" && message.value("event", "") == "ALERTA") {
      reply = {{"type", "alert"}, {"program", program}, {"text", "Atenção"}};
    } else if (type == "answer" || type == "ack") {
      // An ack counts like an answer, but only an answer is echoed back under "answered".
      ++count;
      reply = {{"type", "screen"}, {"program", program}, {"depth", 1}};
      if (type == "answer") reply["answered"] = message;
    } else if (type == "end") {
      // The result of the send is not looked at, since the process ends next whether or not the
      // front still listens.
      channel.Send({{"type", "ended"}, {"program", program}});
      return 0;
    } else {
      // Messages without a branch of their own, such as calendar and generate, end here. "got"
      // gives the message back whole, and PlanningRoutesNeedLevelFive uses it to see what the
      // front lets through.
      reply = {{"type", "error"}, {"text", "unknown message"}, {"got", message}};
    }
    // Only screens carry fields. Apart from COUNT they repeat the greeting, not the open message,
    // so a test sees who the front said the user is; a member missing from the greeting shows as
    // "".
    if (reply["type"] == "screen") {
      reply["fields"] = {
          {"COUNT", std::to_string(count)},    {"USER", hello.value("user", "")},
          {"LEVEL", hello.value("level", "")}, {"COMPANY", hello.value("company", "")},
          {"UNIT", hello.value("unit", "")},   {"KIND", hello.value("kind", "")}};
    }
    // A failed send means that the front's end is gone, and the worker leaves with the same status
    // as for a failed receive.
    if (!channel.Send(reply).ok()) return 3;
  }
}

using fab::test::Browser;
using fab::test::Child;
using fab::test::ProcessGone;
using Answer = fab::test::HttpAnswer;

// --- A raw connection, for what no HTTP client would send ----------------

class RawSocket {
 public:
  // Connects to the front from `source` (any 127.x.x.x is this machine).
  RawSocket(int port, const char* source = "127.0.0.1") {
    // SOCK_CLOEXEC keeps the descriptor out of the processes this program starts. A child that
    // inherited it would hold the connection open after the destructor closed it here.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    // The source port stays 0, so the kernel picks a free one. Binding the source address is what
    // makes one machine look like several clients to the limits the front keeps per address.
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source, &from.sin_addr);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    // A constructor has no result to return, so a failed bind or connect leaves fd_ at -1. Callers
    // check ok(), and the destructor then has nothing to close.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~RawSocket() {
    if (fd_ >= 0) close(fd_);
  }
  // The object owns its descriptor. Two copies would both close the same number, and by the second
  // close that number could belong to another connection.
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  bool ok() const { return fd_ >= 0; }

  // False once the front has closed or reset the connection.
  bool Send(const std::string& text) {
    // send may take only part of the text, so the loop goes on from the first byte not yet taken.
    // An empty text sends nothing and counts as sent.
    std::size_t done = 0;
    while (done < text.size()) {
      // MSG_NOSIGNAL turns a write to a closed connection into an error result. Without it the
      // SIGPIPE would end the whole test program by default.
      const ssize_t n = send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  // Closes the sending half only. The front sees the end of the request, while its answer can
  // still be read with Read.
  void EndSending() { shutdown(fd_, SHUT_WR); }

  // Everything the front sends until it closes, or `limit` passes; `closed`
  // tells which.
  std::string Read(std::chrono::milliseconds limit, bool* closed = nullptr) {
    std::string text;
    // The limit is for the whole call and not for each piece: the deadline is fixed once, and the
    // time left is worked out again before each poll.
    const auto deadline = Clock::now() + limit;
    bool ended = false;
    while (Clock::now() < deadline) {
      pollfd p{fd_, POLLIN, 0};
      // The deadline may pass between the loop's check and this subtraction. poll takes a negative
      // timeout as waiting without end, so the value is held at 0 or above.
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (poll(&p, 1, static_cast<int>(std::max<long>(left, 0))) <= 0) break;
      char buffer[65536];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      // 0 is an orderly close and a negative result an error such as a reset; both count as closed
      // by the front.
      if (n <= 0) {
        ended = true;
        break;
      }
      text.append(buffer, static_cast<std::size_t>(n));
    }
    // False here means that the time ran out, and the text may then be only part of what the front
    // is sending.
    if (closed != nullptr) *closed = ended;
    return text;
  }

  // True while the front keeps the connection open (nothing to read, no end).
  bool StillOpen() {
    // MSG_PEEK leaves a waiting byte in place and MSG_DONTWAIT returns at once, so the check
    // disturbs nothing. Only "would block" counts as open: 0 is a close, and unread data also
    // gives false.
    char c = 0;
    const ssize_t n = recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }

 private:
  int fd_ = -1;
};

// The status of a raw answer ("HTTP/1.1 413 ..."), 0 for none.
int StatusOf(const std::string& answer) {
  // "HTTP/1.1 413" has 12 characters, the least that holds a status. "HTTP/1.", the minor digit
  // and a space make 9, so atoi starts at "413" and stops at the space after it.
  if (answer.rfind("HTTP/1.", 0) != 0 || answer.size() < 12) return 0;
  return std::atoi(answer.c_str() + 9);
}

// --- The front as a child ---------------------------------------------------

struct ServeSetup {
  std::vector<std::string> options;  // after "serve"
  // False leaves out --worker, and the front then runs its real worker. Tests fill this struct by
  // position, as in {{}, false}, so the order of its members matters.
  bool stand_in = true;
};

// Runs each test once per DbKind, with a folder of its own. StartFront, WorkerOf, StopFront and
// the tests share front_, so one front is driven at a time; a test that needs several starts them
// one after another.
class ServeFrontTest : public fab::test::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A skip or a fatal failure in the base SetUp only returns from that function, so this one has
    // to look for itself before it goes on. The same holds for UseDemoDatabase below.
    if (IsSkipped() || HasFailure()) return;
    UseDemoDatabase();
    if (HasFailure()) return;
    // Starts each test without locks, so that the rows EndingASessionReleasesTheWindowsLocks
    // counts are those of its own window.
    Exec("DELETE FROM GRLALOCK");
    // mkdtemp overwrites the X characters in place, so the pattern must be a writable array.
    // folder_ is set only after it succeeded; until then it is empty, and TearDown removes
    // nothing.
    char pattern[] = "/tmp/fabrica_serve_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    log_ = folder_ + "/stand-in.log";
    MakeWeb();
  }

  void TearDown() override {
    // The front is let go before its web folder and log are deleted and before the base class
    // takes the database down.
    front_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    DbTest::TearDown();
  }

  // A web folder of our own: a page, one screenset with a title, one with
  // the inputs a session test types (the workers read it from here too), and
  // a screenset name that is a symlink to a file outside.
  void MakeWeb() {
    // page.css is left out although the front knows the name, which gives
    // ServesThePageWithSecurityHeaders its 404 for a listed page file that is not there.
    const std::string web = folder_ + "/web";
    std::filesystem::create_directories(web + "/page");
    std::filesystem::create_directories(web + "/screens/INQ");
    std::filesystem::create_directories(web + "/screens/MRP");
    std::ofstream(web + "/page/index.html") << "<!doctype html><title>fabrica</title>\n";
    std::ofstream(web + "/page/page.js") << "'use strict';\n";
    // Inside the raw string the doubled backslashes are JSON escapes, so the value has single
    // ones: PGMS\INQ\INQP7030. The title is the one the menu test expects for this program.
    std::ofstream(web + "/screens/INQ/INQP7030.json")
        << R"({"screenset": "PGMS\\INQ\\INQP7030", "title": "Lotes por localização"})";
    // This file has no title, so the menu shows the program id MRPPMOGN for it. The three inputs
    // are the fields that EndingASessionReleasesTheWindowsLocks fills in.
    std::ofstream(web + "/screens/MRP/MRPPMOGN.json")
        << R"({"screenset": "PGMS\\MRP\\MRPPMOGN", "groups": [{"fields": [)"
        << R"({"name": "COD-ITEM", "input": true}, {"name": "COD-APLICACAO", "input": true},)"
        << R"({"name": "COD-REFERENCIA", "input": true}]}]})";
    // Lies one level above the web folder. The word "secret" in it is what
    // ServesScreensetsByCheckedNamesOnly searches the answers for.
    std::ofstream(folder_ + "/outside.json") << R"({"secret": true})";
    // The link's name has the form of an ordinary screenset name, so the name alone does not show
    // that it leads out of the web folder.
    std::filesystem::create_symlink(folder_ + "/outside.json", web + "/screens/INQ/LINK.json");
  }

  std::map<std::string, std::string> Environment() const {
    // The log path is set for the front, but the worker reads it from its own environment, so
    // StandInGot relies on the front handing the variable down.
    std::map<std::string, std::string> env = {{kStandInLog, log_}, {"FABRICA_TODAY", "20261216"}};
    // The connection string goes through the environment: never on a
    // command line.
    if (GetParam() == DbKind::kPostgres) env["FABRICA_CONNECT"] = database().connection_string;
    return env;
  }

  // For PostgreSQL the command carries no database argument, since Environment holds the
  // connection string. For SQLite the file path is cut out of the connection string and given with
  // --db.
  std::vector<std::string> DatabaseArgs() const {
    if (GetParam() == DbKind::kPostgres) return {kFabrica};
    const std::string conn = database().connection_string;
    // 9 is the length of "Database=". In "DRIVER=SQLite3;Database=/tmp/a.db;" the word starts at
    // 15, so the path starts at 24 and ends before the semicolon at 33. Without a closing
    // semicolon substr simply runs to the end. The string must contain "Database=".
    const std::size_t at = conn.find("Database=") + 9;
    return {kFabrica, "--db", conn.substr(at, conn.find(';', at) - at)};
  }

  // Starts the front; gives its port, 0 when it did not come up.
  int StartFront(const ServeSetup& setup = {}) {
    std::vector<std::string> args = DatabaseArgs();
    args.emplace_back("serve");
    args.insert(args.end(), setup.options.begin(), setup.options.end());
    // A test's own --listen is kept. Otherwise port 0 asks the kernel for a free port, so that
    // tests running side by side do not meet on one number; the real port is read from the output
    // below.
    if (std::find(args.begin(), args.end(), "--listen") == args.end()) {
      args.emplace_back("--listen");
      args.emplace_back("127.0.0.1:0");
    }
    args.emplace_back("--web");
    args.push_back(folder_ + "/web");
    if (setup.stand_in) {
      args.emplace_back("--worker");
      args.push_back(Self() + " " + kStandInWord);
    }
    // Replaces the front of an earlier call, so a test that loops over settings stops the running
    // one first and reads its output before it gets here.
    front_ = std::make_unique<Child>(args, folder_, Environment());
    // The captured group is the port the front really got, which differs from the 0 asked for.
    // When the line does not come the match is empty and the function gives 0, which the tests
    // turn away with ASSERT_GT.
    static const std::regex address("fabrica serve: open http://[^:]+:([0-9]+)/\n");
    const std::string port = front_->AwaitMatch(address, false);
    return port.empty() ? 0 : std::stoi(port);
  }

  // Runs `fabrica user add NAME` with `input` on standard input.
  std::unique_ptr<Child> AddUser(const std::vector<std::string>& args, const std::string& input) {
    // The command has ended when the child is returned. Callers call Wait again just to read the
    // exit status, and can compare the output at once.
    std::vector<std::string> command = DatabaseArgs();
    command.emplace_back("user");
    command.emplace_back("add");
    command.insert(command.end(), args.begin(), args.end());
    auto child = std::make_unique<Child>(command, folder_, Environment(), input);
    child->Wait();
    return child;
  }

  // The worker pid of the session the front logged as started for `user`,
  // the `nth` such line (1-based).
  pid_t WorkerOf(const std::string& user, int nth = 1) {
    // The name goes into the pattern as it is, so it must hold no characters that mean something
    // in a regular expression.
    const std::regex line("session [0-9]+: " + user + " started \\(worker pid ([0-9]+)\\)");
    // The log line comes from another process and may arrive after the login answer, so the output
    // is read again every 20 ms for up to 30 s.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline) {
      const std::string err = front_->err();
      // Each round scans the whole output from its start, so the count begins anew. With nth 2 the
      // first "ANA started" line is passed over and the pid of the second is given.
      int seen = 0;
      for (std::sregex_iterator it(err.begin(), err.end(), line), end; it != end; ++it)
        if (++seen == nth) return std::stoi((*it)[1].str());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Check the result before sending a signal to it: kill with pid -1 reaches every process the
    // user may signal.
    return -1;
  }

  // The message types the stand-in worker `pid` received, in order.
  std::vector<std::string> StandInGot(pid_t pid) const {
    // A log that does not exist yet reads as an empty list, so callers can poll this before the
    // worker has written anything.
    std::ifstream in(log_);
    std::vector<std::string> types;
    for (std::string line; std::getline(in, line);) {
      // The space belongs to the prefix: without it pid 12 would also match the lines of pid 123.
      const std::string prefix = std::to_string(pid) + " ";
      if (line.rfind(prefix, 0) == 0) types.push_back(line.substr(prefix.size()));
    }
    return types;
  }

  // A logged-in browser of a demo user.
  std::unique_ptr<Browser> LoggedIn(int port, const std::string& user) {
    // Start comes first because it fetches the session cookie and the CSRF token; a login without
    // them is refused with 401 or 403.
    auto browser = std::make_unique<Browser>(port);
    browser->Start();
    Answer login = browser->Login(user);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so fit only void
    // functions. On a failed login the browser is still returned and the caller's next checks
    // fail.
    EXPECT_EQ(login.status, 200) << login.text;
    return browser;
  }

  // Stops the front with SIGTERM; its exit status.
  int StopFront() {
    // The status is 0 after a clean run and 1 when database errors were reported during it, so
    // tests that caused such errors expect 1.
    kill(front_->pid(), SIGTERM);
    return front_->Wait();
  }

  // Two sessions, one worker killed: see AKilledWorkerEndsOnlyItsSession.
  void KillAWorker(bool stand_in);

  std::string folder_;
  std::string log_;
  // Stays set after StopFront, so that out() and err() can still be read, until the next
  // StartFront or TearDown.
  std::unique_ptr<Child> front_;
};

// GoogleTest builds the test names from the result, so it has to differ between the two kinds and
// hold only letters, digits and underscores.
std::string KindName(const ::testing::TestParamInfo<DbKind>& info) {
  return fab::test::DbName(info.param);
}

// --- Tests ------------------------------------------------------------------

TEST_P(ServeFrontTest, ServesThePageWithSecurityHeaders) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  Browser browser(port);
  struct Case {
    const char* path;
    int status;
    const char* type;  // Content-Type; "" when not checked
  } cases[] = {
      {"/", 200, "text/html; charset=utf-8"},
      {"/page/page.js", 200, "text/javascript; charset=utf-8"},
      {"/page/page.css", 404, ""},  // in the list, but not in this web folder
      {"/page/secret.txt", 404, ""},
      {"/api/session", 200, "application/json; charset=utf-8"},
      {"/nothing", 404, ""},
  };
  // The security headers are compared for each case, the 404 answers and the JSON one included, so
  // an error path that forgets them fails here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Answer answer = browser.Get(c.path);
    EXPECT_EQ(answer.status, c.status);
    if (*c.type != '\0') {
      EXPECT_EQ(answer.Header("Content-Type"), c.type);
    }
    EXPECT_EQ(answer.Header("Content-Security-Policy"),
              "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
              "connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'self'; "
              "frame-ancestors 'none'");
    EXPECT_EQ(answer.Header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(answer.Header("Referrer-Policy"), "no-referrer");
    EXPECT_EQ(answer.Header("X-Frame-Options"), "DENY");
  }
  EXPECT_EQ(browser.Get("/").text, "<!doctype html><title>fabrica</title>\n");
  // The answer carries the session's CSRF token, so no cache may keep it.
  EXPECT_EQ(browser.Get("/api/session").Header("Cache-Control"), "no-store");
  EXPECT_EQ(StopFront(), 0) << front_->err();
}

// Each bad path breaks the naming in another way: parent folders, plain and with %2F and %2E for
// slash and dot, small letters, a longer name, a trailing slash. A check made before the decoding
// would miss the encoded ones.
TEST_P(ServeFrontTest, ServesScreensetsByCheckedNamesOnly) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  Browser browser(port);
  Answer good = browser.Get("/screens/INQ/INQP7030.json");
  EXPECT_EQ(good.status, 200);
  EXPECT_EQ(good.body["title"], "Lotes por localização");
  for (const char* path : {
           "/screens/INQ/../../outside.json",
           "/screens/INQ/..%2F..%2Foutside.json",
           "/screens/%2E%2E/outside.json",
           "/screens/../outside.json",
           "/screens/inq/INQP7030.json",
           "/screens/INQ/INQP7030.JSON",
           "/screens/INQ/INQP70301.json",
           "/screens/INQ/INQP7030.json/",
           "/screens/INQ/LINK.json",  // a symlink to a file outside
           "/screens/INQ/MISSING.json",
       }) {
    SCOPED_TRACE(path);
    Answer answer = browser.Get(path);
    EXPECT_EQ(answer.status, 404);
    // The status alone would not show a body that still holds the outside file, so the text is
    // searched as well.
    EXPECT_FALSE(Contains(answer.text, "secret"));
  }
}

TEST_P(ServeFrontTest, SessionCookieIsRandomHttpOnlyStrictAndRenewedAtLogin) {
  // Behind TLS the demo users are refused: a user with a password logs in.
  const std::string password = "Cookie-Seguro-3";
  ASSERT_EQ(AddUser({"ELIS"}, password + "\n")->Wait(), 0);
  for (const bool secure : {false, true}) {
    SCOPED_TRACE(secure ? "--secure-cookies" : "plain");
    ServeSetup setup;
    if (secure) setup.options = {"--secure-cookies"};
    const int port = StartFront(setup);
    ASSERT_GT(port, 0) << front_->err();
    Browser browser(port);
    Answer first = browser.Start();
    // The pattern covers the whole header value, so a missing or an extra attribute fails. 64 hex
    // digits stand for 32 bytes, and Secure must be there exactly when the front runs with
    // --secure-cookies.
    const std::regex cookie(std::string("^fabrica_session=[0-9a-f]{64}; HttpOnly; SameSite=Strict; "
                                        "Path=/") +
                            (secure ? "; Secure$" : "$"));
    EXPECT_TRUE(std::regex_match(first.Header("Set-Cookie"), cookie)) << first.Header("Set-Cookie");
    EXPECT_TRUE(std::regex_match(browser.csrf(), std::regex("[0-9a-f]{64}")));
    EXPECT_EQ(first.body["logged_in"], false);
    const std::string before = browser.cookie();
    const std::string before_csrf = browser.csrf();
    // A second look keeps the session.
    EXPECT_EQ(browser.Start().Header("Set-Cookie"), "");

    Answer login = secure ? browser.Login("ELIS", &password) : browser.Login("ANA");
    ASSERT_EQ(login.status, 200) << login.text;
    EXPECT_TRUE(std::regex_match(login.Header("Set-Cookie"), cookie));
    // Cookie and token must both change at login. Otherwise someone who had placed a known cookie
    // in the browser beforehand would share the logged-in session.
    EXPECT_NE(browser.cookie(), before);
    EXPECT_NE(browser.csrf(), before_csrf);
    // The cookie from before login is worth nothing now.
    Browser planted(port);
    // The old cookie is replayed with its own matching token, so the 401 comes from the session
    // being gone; a wrong token on a living session would give 403.
    planted.set_cookie(before);
    planted.set_csrf(before_csrf);
    EXPECT_EQ(planted.Post("/api/open", {{"program", "INQP7030"}}).status, 401);
    EXPECT_EQ(StopFront(), 0);
  }
}

TEST_P(ServeFrontTest, DemoUserLogsInOnLoopbackAndGetsTheMenu) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  Browser browser(port);
  Answer start = browser.Start();
  EXPECT_EQ(start.body["demo_users"], json({"ANA", "FABRICA", "JANELA", "VISITANTE"}));
  Answer login = browser.Login("ana");  // names are taken in capitals
  ASSERT_EQ(login.status, 200) << login.text;
  EXPECT_EQ(login.body["user"], "ANA");
  const json menu = login.body["menu"];
  // Six windows and the planning page. The order is checked too, since the entries below are read
  // by position.
  ASSERT_EQ(menu.size(), 7U) << menu.dump();
  EXPECT_EQ(menu[0], json({{"program", "INQP7030"},
                           {"title", "Lotes por localização"},
                           {"screenset", "PGMS\\INQ\\INQP7030"}}));
  // Without a screenset file the title is the program id.
  EXPECT_EQ(
      menu[5],
      json({{"program", "MRPPMOGN"}, {"title", "MRPPMOGN"}, {"screenset", "PGMS\\MRP\\MRPPMOGN"}}));
  // A level-9 user has the planning page too.
  EXPECT_EQ(menu[6],
            json({{"page", "planejamento"}, {"title", "Planejamento: reprogramação e ordens"}}));
  Answer session = browser.Get("/api/session");
  EXPECT_EQ(session.body["logged_in"], true);
  EXPECT_EQ(session.body["user"], "ANA");
  EXPECT_EQ(session.body["menu"], menu);
  // The list of demo users is an offer for the login page, so it must be gone once somebody is
  // logged in.
  EXPECT_FALSE(session.body.contains("demo_users"));

  // The worker was greeted with the user, level, company, unit and kind.
  Answer opened = browser.Post("/api/open", {{"program", "INQP7030"}});
  ASSERT_EQ(opened.status, 200) << opened.text;
  // "01" and "SP01" are what the front uses when no --company or --unit is given;
  // CompanyAndUnitOptionsReachTheWorker covers the options. COUNT "0" shows a worker that has had
  // no answer yet.
  EXPECT_EQ(opened.body["fields"],
            json({{"COUNT", "0"},
                  {"USER", "ANA"},
                  {"LEVEL", "9"},
                  {"COMPANY", "01"},
                  {"UNIT", "SP01"},
                  {"KIND", GetParam() == DbKind::kSqlite ? "SQLITE" : "POSTGRESQL"}}));
  EXPECT_EQ(StopFront(), 0);
}

// A list the front cannot read is an error, never an empty list: the demo
// users without the users table, the menu without the task register.
TEST_P(ServeFrontTest, AListThatCannotBeReadIsAnErrorNotAnEmptyList) {
  constexpr const char* kUsersUnread =
      "Não foi possível ler os usuários; tente de novo em instantes.";
  constexpr const char* kProgramsUnread =
      "Não foi possível ler os programas; tente de novo em instantes.";
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  {
    // The table is hidden for as long as this object lives, so the braces decide which requests
    // meet the failure. After each block the same requests must work again without a restart.
    fab::test::HiddenTable users(database(), "GRLAUSUA");
    Browser browser(port);
    Answer start = browser.Start();
    EXPECT_EQ(start.status, 503) << start.text;
    EXPECT_EQ(start.body["type"], "error") << start.text;
    EXPECT_EQ(start.body["text"], kUsersUnread) << start.text;
    // The token comes even with the error, while the list is left out altogether, so the page
    // cannot take the failure for a front without demo users.
    EXPECT_TRUE(start.body.contains("csrf")) << start.text;
    EXPECT_FALSE(start.body.contains("demo_users")) << start.text;
  }
  Browser browser(port);
  ASSERT_EQ(browser.Start().status, 200);
  {
    fab::test::HiddenTable programs(database(), "GRLATASK");
    Answer login = browser.Login("ANA");
    EXPECT_EQ(login.status, 503) << login.text;
    EXPECT_EQ(login.body, json({{"type", "error"}, {"text", kProgramsUnread}})) << login.text;
  }
  // The login that failed for want of a menu must leave nothing behind: ANA gets in at the next
  // try, neither throttled nor refused as already logged in.
  ASSERT_EQ(browser.Start().status, 200);
  ASSERT_EQ(browser.Login("ANA").status, 200);
  {
    fab::test::HiddenTable programs(database(), "GRLATASK");
    Answer session = browser.Get("/api/session");
    EXPECT_EQ(session.status, 503) << session.text;
    EXPECT_EQ(session.body, json({{"type", "error"}, {"text", kProgramsUnread}})) << session.text;
  }
  EXPECT_EQ(browser.Get("/api/session").body["menu"].size(),
            7U);  // six windows and the planning page
  EXPECT_TRUE(Contains(front_->err(), "cannot read the users: the users table could not be read"))
      << front_->err();
  EXPECT_TRUE(
      Contains(front_->err(), "cannot read the programs: the task register could not be read"))
      << front_->err();
  // A run that met database errors says so when it ends.
  EXPECT_EQ(StopFront(), 1);
  EXPECT_TRUE(Contains(front_->err(), "database or file errors were reported during this run"))
      << front_->err();
}

TEST_P(ServeFrontTest, OpenHandsTheWorkerTheCallersOptionAndKey) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  auto browser = LoggedIn(port, "ANA");
  Answer plain = browser->Post("/api/open", {{"program", "INQP7030"}});
  // The comparison is with the whole message, so it also shows that the front adds no empty option
  // or key when the caller gave none.
  EXPECT_EQ(plain.body["opened"], json({{"type", "open"}, {"program", "INQP7030"}}));
  EXPECT_EQ(browser->Post("/api/answer", {{"close", true}}).status, 200);
  // Passed on as they came, the worker being the one that checks them;
  // other members are not.
  Answer keyed = browser->Post(
      "/api/open",
      {{"program", "INQP7180"}, {"option", " "}, {"key", "0000005300"}, {"other", "x"}});
  EXPECT_EQ(
      keyed.body["opened"],
      json({{"type", "open"}, {"program", "INQP7180"}, {"option", " "}, {"key", "0000005300"}}));
}

TEST_P(ServeFrontTest, CompanyAndUnitOptionsReachTheWorker) {
  // The outer braces are the ServeSetup and the inner ones its options; stand_in keeps its
  // default. Both values differ from the defaults, so a front that ignored the options would fail.
  const int port = StartFront({{"--company", "02", "--unit", "RJ01"}});
  ASSERT_GT(port, 0) << front_->err();
  auto browser = LoggedIn(port, "VISITANTE");
  Answer opened = browser->Post("/api/open", {{"program", "INQP7030"}});
  EXPECT_EQ(opened.body["fields"]["COMPANY"], "02");
  EXPECT_EQ(opened.body["fields"]["UNIT"], "RJ01");
  EXPECT_EQ(opened.body["fields"]["LEVEL"], "1");
}

TEST_P(ServeFrontTest, DemoUsersAreRefusedBeyondLoopback) {
  // A front on every address; one behind a TLS proxy; a request a proxy
  // forwarded to a front on loopback.
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* header;  // "" for none
  } cases[] = {
      {"listening beyond loopback", {"--listen", "0.0.0.0:0"}, ""},
      {"secure cookies", {"--secure-cookies"}, ""},
      {"X-Forwarded-For", {}, "X-Forwarded-For"},
      {"Forwarded", {}, "Forwarded"},
      {"X-Real-IP", {}, "X-Real-IP"},
      {"Via", {}, "Via"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int port = StartFront({c.options});
    ASSERT_GT(port, 0) << front_->err();
    httplib::Client client("127.0.0.1", port);
    httplib::Headers headers;
    // The same bare address goes under each header name, though Via and Forwarded have a syntax of
    // their own: the presence of the header is enough to refuse demo users.
    if (*c.header != '\0') headers.emplace(c.header, "203.0.113.9");
    const auto session = client.Get("/api/session", headers);
    ASSERT_TRUE(session);
    const json body = json::parse(session->body);
    EXPECT_FALSE(body.contains("demo_users")) << session->body;
    const std::string cookie = session->get_header_value("Set-Cookie");
    // Set-Cookie also holds attributes such as HttpOnly. The part before the first semicolon, name
    // and value, is what a browser sends back as Cookie.
    headers.emplace("Cookie", cookie.substr(0, cookie.find(';')));
    headers.emplace("X-CSRF-Token", body["csrf"].get<std::string>());
    const auto login = client.Post("/api/login", headers, R"({"user":"ANA"})", "application/json");
    ASSERT_TRUE(login);
    // Status and text are the same as for a wrong password, so the answer does not tell that the
    // demo user exists.
    EXPECT_EQ(login->status, 401);
    EXPECT_EQ(json::parse(login->body),
              json({{"type", "error"}, {"text", "Usuário ou senha inválidos."}}));
    EXPECT_EQ(StopFront(), 0);
  }
}

TEST_P(ServeFrontTest, UserAddedFromStandardInputLogsInWithThePassword) {
  const std::string password = "Correto-Cavalo-42";
  // The name is typed in small letters and must be stored and reported in capitals; the query
  // below finds it only as CARLA.
  auto added = AddUser({"carla", "--level", "7"}, password + "\n");
  ASSERT_EQ(added->Wait(), 0) << added->err();
  EXPECT_EQ(added->out(), "user CARLA: password set\n");
  EXPECT_FALSE(Contains(added->out() + added->err(), password));
  // User names are stored padded with spaces to 15 characters, so the literal is CARLA and ten
  // spaces.
  const std::string hash =
      QueryOne("SELECT AUSUA_SENHA FROM GRLAUSUA WHERE AUSUA_USUARIO = 'CARLA          '");
  // "$argon2id$" is how an encoded Argon2id hash begins, so the column holds a hash and not the
  // password.
  EXPECT_EQ(hash.rfind("$argon2id$", 0), 0U) << hash;
  EXPECT_FALSE(Contains(hash, password));

  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  {
    Browser browser(port);
    browser.Start();
    Answer login = browser.Login("CARLA", &password);
    ASSERT_EQ(login.status, 200) << login.text;
    EXPECT_EQ(browser.Post("/api/open", {{"program", "INQP7030"}}).body["fields"]["LEVEL"], "7");
    EXPECT_EQ(browser.Post("/api/logout", json::object()).status, 200);
  }
  // A new password replaces the old one; the level stays.
  const std::string second = "Outra senha ç";
  // The front keeps running while the password changes, so the next logins show that it reads the
  // stored hash anew. The line ends in CR LF and the password has a space and a non-ASCII letter:
  // only the line end may be cut off.
  ASSERT_EQ(AddUser({"CARLA"}, second + "\r\n")->Wait(), 0);
  Browser browser(port);
  browser.Start();
  EXPECT_EQ(browser.Login("CARLA", &password).status, 401);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // the refusal's Retry-After
  ASSERT_EQ(browser.Login("CARLA", &second).status, 200);
  EXPECT_EQ(browser.Post("/api/open", {{"program", "INQP7030"}}).body["fields"]["LEVEL"], "7");
  StopFront();
  EXPECT_FALSE(Contains(front_->out() + front_->err(), password));
  EXPECT_FALSE(Contains(front_->out() + front_->err(), second));
}

TEST_P(ServeFrontTest, UserAddRefusesBadNamesAndPasswords) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int status;
    std::string error;
  } cases[] = {
      {{"NOVO"}, "\n", 1, "fabrica user add: the password is empty\n"},
      {{"NOVO"}, "", 1, "fabrica user add: no password given on standard input\n"},
      {{"NOVO"},
       std::string(1025, 'x') + "\n",
       1,
       "fabrica user add: the password is longer than 1024 bytes\n"},
      {{"ABCDEFGHIJKLMNOP"},
       "senha\n",
       2,
       "fabrica user: a user name has 1 to 15 characters: \"ABCDEFGHIJKLMNOP\"\n"},
      {{"ANA MARIA"},
       "senha\n",
       2,
       "fabrica user: a user name holds letters, digits, '.', '_' and '-' only: \"ANA MARIA\"\n"},
      {{"NOVO", "--level", "12"}, "senha\n", 2, "fabrica user: --level is one digit: \"12\"\n"},
  };
  // Status 1 goes with a password that cannot be used, 2 with a bad argument. The long cases lie
  // one past their limits: 1025 bytes against 1024, and a name of 16 characters against 15.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    auto child = AddUser(c.args, c.input);
    EXPECT_EQ(child->Wait(), c.status);
    EXPECT_EQ(child->err(), c.error);
    EXPECT_EQ(child->out(), "");
  }
  // The refusals must leave no row behind, not even one without a password. The name is padded to
  // 15 characters as in the table.
  EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM GRLAUSUA WHERE AUSUA_USUARIO = 'NOVO           '"), "0");
}

TEST_P(ServeFrontTest, WrongPasswordsAreRefusedAtOnceWithRetryAfter) {
  const std::string password = "segredo-da-bia";
  ASSERT_EQ(AddUser({"BIA"}, password + "\n")->Wait(), 0);
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  const std::string wrong = "errado";
  const std::string empty;
  struct Case {
    const char* name;
    const char* user;
    const std::string* password;
    const char* retry_after;  // "" when no attempt is counted
    bool wait;                // for the Retry-After: the next case is the same user's
  } cases[] = {
      {"wrong password", "BIA", &wrong, "1", false},
      {"unknown user", "NINGUEM", &wrong, "1", false},
      {"demo user with a password", "ANA", &wrong, "1", true},
      {"no password", "BIA", nullptr, "1", true},
      {"empty password", "BIA", &empty, "2", false},
      {"too long a name", "ABCDEFGHIJKLMNOP", &wrong, "", false},
  };
  // The order of the cases counts. BIA fails three times: after the first the wait is 0.5 s,
  // announced as 1, after the second 1 s, after the third 2 s. The sleeps come where BIA's next
  // attempt would otherwise be answered with 429. NINGUEM and ANA have counts of their own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Browser browser(port);
    browser.Start();
    Answer login = browser.Login(c.user, c.password);
    EXPECT_EQ(login.status, 401);
    EXPECT_EQ(login.body, json({{"type", "error"}, {"text", "Usuário ou senha inválidos."}}));
    EXPECT_EQ(login.Header("Set-Cookie"), "");
    // The name of 16 characters gets no Retry-After, because no user can have it and nothing is
    // counted for it.
    EXPECT_EQ(login.Header("Retry-After"), c.retry_after);
    // Each refusal of one user from one address lets the next attempt come
    // later: 0.5 s, 1 s, 2 s... announced in whole seconds.
    if (c.wait) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  // Before its Retry-After has passed an attempt is refused unchecked, the
  // right password too, and a name typed otherwise is the same user.
  Browser browser(port);
  browser.Start();
  // This first guess is checked and starts the wait; the three that follow in the loop fall inside
  // it.
  EXPECT_EQ(browser.Login("CARLOS", &wrong).Header("Retry-After"), "1");
  for (const char* same : {"CARLOS", "carlos  ", " Carlos"}) {
    SCOPED_TRACE(same);
    Answer early = browser.Login(same, &wrong);
    EXPECT_EQ(early.status, 429);
    EXPECT_EQ(
        early.body,
        json({{"type", "error"},
              {"text", "Muitas tentativas de entrada; espere alguns segundos e tente de novo."}}));
    // Still "1" after several early attempts: those refused unchecked are not added to the
    // failures, or the announced wait would have grown to 2 by the third.
    EXPECT_EQ(early.Header("Retry-After"), "1");
  }
  // BIA's third failure above started a wait of 2 s that is still running, so even the right
  // password gets 429. The sleep that follows is as long as that wait.
  EXPECT_EQ(browser.Login("BIA", &password).status, 429);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  // The right password still gets in, and forgets the failures.
  EXPECT_EQ(browser.Login("bia ", &password).status, 200);
}

// Many guesses at once for one user: one is checked, the rest refused at
// once; a name no user can have is refused before anything is counted.
TEST_P(ServeFrontTest, ParallelGuessesAreCheckedOneAtATime) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  constexpr int kGuesses = 40;
  std::vector<std::unique_ptr<Browser>> browsers;
  for (int i = 0; i < kGuesses; ++i) {
    // The sessions and tokens are fetched before any thread starts, so that the threads race with
    // nothing but their logins.
    browsers.push_back(std::make_unique<Browser>(port));
    browsers.back()->Start();
  }
  // Sized beforehand and never resized, so each thread writes to its own element and no lock is
  // needed. The answers are read only after the joins.
  std::vector<Answer> answers(kGuesses);
  std::vector<std::thread> guesses;
  guesses.reserve(kGuesses);
  const std::string wrong = "chute";
  for (int i = 0; i < kGuesses; ++i)
    guesses.emplace_back([&, i] { answers[i] = browsers[i]->Login("ANA", &wrong); });
  for (std::thread& guess : guesses) guess.join();
  int checked = 0;
  int refused = 0;
  for (const Answer& answer : answers) {
    checked += answer.status == 401 ? 1 : 0;
    if (answer.status == 429) {
      ++refused;
      EXPECT_FALSE(answer.Header("Retry-After").empty());
    }
  }
  // One check at least must get through. More than one is allowed for, because on a slow machine
  // the waits of 0.5 s and 1 s may run out before the last guesses arrive, letting a second and a
  // third be checked.
  EXPECT_GE(checked, 1);
  EXPECT_LE(checked, 3) << "guesses of one user are checked one at a time";
  // Each guess must end as checked or refused; another status, or a request without an answer,
  // breaks the sum.
  EXPECT_EQ(checked + refused, kGuesses);

  // A name of a megabyte: refused at once.
  Browser browser(port);
  browser.Start();
  // 1,000,000 bytes and the rest of the body stay under the 1 MiB limit of 1,048,576, so it is the
  // name that is refused with 401 and not the size with 413.
  const std::string huge(1000000, 'A');
  Answer answer = browser.Login(huge, &wrong);
  EXPECT_EQ(answer.status, 401);
  EXPECT_EQ(answer.Header("Retry-After"), "");
  EXPECT_EQ(StopFront(), 0);
}

TEST_P(ServeFrontTest, PostsWithoutTheirTokenAreRefusedAndChangeNothing) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  // Login itself needs the token of the session before login.
  {
    Browser browser(port);
    browser.Start();
    const std::string none;
    browser.set_csrf(none);
    // A cookie without its token gives 403; the browser below has no session at all and gets 401.
    EXPECT_EQ(browser.Login("ANA").status, 403);
    Browser cookieless(port);
    EXPECT_EQ(cookieless.Login("ANA").status, 401);
  }
  auto browser = LoggedIn(port, "ANA");
  const pid_t worker = WorkerOf("ANA");
  ASSERT_EQ(browser->Post("/api/open", {{"program", "INQP7030"}}).status, 200);
  const std::string none;
  // Has the form of a token, 64 hex digits, so it must fail by its value and not by its shape.
  const std::string wrong(64, 'a');
  // A real token, but of JANELA's session: it must be compared with the session the cookie names,
  // not merely be known to the front.
  const std::string other_session = LoggedIn(port, "JANELA")->csrf();
  for (const std::string* token : {&none, &wrong, &other_session}) {
    for (const char* path : {"/api/answer", "/api/ack", "/api/open", "/api/logout", "/api/close"}) {
      SCOPED_TRACE(path);
      Answer answer = browser->Post(path, {{"action", "C"}, {"event", "X"}}, token);
      EXPECT_EQ(answer.status, 403);
      EXPECT_EQ(answer.body,
                json({{"type", "error"},
                      {"text", "Pedido recusado: falta o código de segurança da sessão."}}));
    }
  }
  // The beacon's token in the body must be right too.
  EXPECT_EQ(browser->Post("/api/close", {{"csrf", wrong}}, &none).status, 403);
  // Nothing reached the worker: its counter is where it was.
  Answer answer = browser->Post("/api/answer", {{"action", "C"}, {"event", "X"}});
  ASSERT_EQ(answer.status, 200);
  // Three tokens on five paths and the false beacon make 16 refused posts. Had one of the answers
  // or acks reached the worker, the count would be above 1. That this post works at all shows that
  // the refused logout and close ended nothing.
  EXPECT_EQ(answer.body["fields"]["COUNT"], "1");
  EXPECT_EQ(StandInGot(worker), std::vector<std::string>({"hello", "open", "answer"}));
}

// The planning jobs are for level 5 and above: below it the menu has no
// planning page and the routes refuse before the worker hears of it; the
// calendar is read by anyone. A body's values reach the worker checked for
// their kind, members it does not know left out.
TEST_P(ServeFrontTest, PlanningRoutesNeedLevelFive) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  auto visitor = LoggedIn(port, "VISITANTE");
  const pid_t visitor_worker = WorkerOf("VISITANTE");
  const json menu = visitor->Get("/api/session").body["menu"];
  ASSERT_FALSE(menu.empty());
  // VISITANTE has level 1. The menu itself must not be empty, or this loop would check nothing.
  for (const json& entry : menu) EXPECT_FALSE(entry.contains("page")) << entry.dump();
  const json refused = {{"type", "error"},
                        {"text", "Reprogramação e geração de ordens exigem nível 5 ou superior."}};
  for (const char* path : {"/api/reschedule", "/api/generate"}) {
    SCOPED_TRACE(path);
    Answer answer = visitor->Post(path, {{"action", "discard"}, {"item", "GB-1000"}});
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(answer.body, refused);
  }
  Answer calendar = visitor->Post("/api/calendar", {{"from", "2027-01-01"}, {"to", "2027-01-31"}});
  EXPECT_EQ(calendar.status, 200);
  // The worker has no branch for calendar and echoes the message under "got". The HTTP status is
  // 200 all the same, since the front passes on what the worker answers.
  EXPECT_EQ(calendar.body["got"],
            json({{"type", "calendar"}, {"from", "2027-01-01"}, {"to", "2027-01-31"}}));
  // The worker's own log shows that neither refused route got as far as a message.
  EXPECT_EQ(StandInGot(visitor_worker), std::vector<std::string>({"hello", "calendar"}));

  auto ana = LoggedIn(port, "ANA");
  const struct {
    const char* path;
    json body;
  } kBadShapes[] = {
      {"/api/reschedule", {{"action", "preview"}, {"readjust", "S"}}},
      {"/api/reschedule", {{"action", 1}}},
      {"/api/generate", {{"quantity", 2}}},
      {"/api/generate", {{"engine", "sim"}}},
      {"/api/calendar", {{"from", json::array()}}},
      {"/api/generate", json::array()},
  };
  // ANA's level lets her use these routes, so the 400 comes from the shape of the body: a value of
  // the wrong JSON type, or a body that is not an object.
  for (const auto& c : kBadShapes) {
    SCOPED_TRACE(c.body.dump());
    Answer answer = ana->Post(c.path, c.body);
    EXPECT_EQ(answer.status, 400);
    EXPECT_NE(answer.body["text"], "");
  }
  // "user" and "level" are left out on the way, so a body cannot change the identity given to the
  // worker in hello. The quantity stays the text that was typed, with its point and comma.
  Answer generate = ana->Post("/api/generate", {{"item", "GB-1000"},
                                                {"quantity", "1.234,5"},
                                                {"engine", true},
                                                {"user", "OUTRO"},
                                                {"level", "9"}});
  EXPECT_EQ(generate.status, 200);
  EXPECT_EQ(
      generate.body["got"],
      json({{"type", "generate"}, {"item", "GB-1000"}, {"quantity", "1.234,5"}, {"engine", true}}));
}

TEST_P(ServeFrontTest, RequestsOfBadShapeAreRefusedWithAClearError) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  auto browser = LoggedIn(port, "ANA");
  struct Case {
    const char* path;
    json body;
    const char* error;
  } cases[] = {
      {"/api/open", {{"program", "../x"}}, "Programa inválido."},
      {"/api/open", {{"program", "INQP70300"}}, "Programa inválido."},
      {"/api/open", json::array(), "O pedido não é um objeto JSON."},
      {"/api/open",
       {{"program", "INQP7280"}, {"key", 5300}},
       "Opção ou chave inválida: devem ser textos."},
      {"/api/open",
       {{"program", "INQP7280"}, {"option", true}},
       "Opção ou chave inválida: devem ser textos."},
      {"/api/answer", {{"fields", {{"A", 1}}}}, "Resposta inválida: campos devem ser textos."},
      {"/api/answer", {{"fields", "A"}}, "Resposta inválida: campos devem ser textos."},
      {"/api/answer", {{"close", "sim"}}, "Resposta inválida: campos devem ser textos."},
      {"/api/login", {{"user", 5}}, "Pedido de entrada inválido."},
  };
  // One logged-in session serves all the cases, so a refusal that ended or disturbed it would show
  // in the next case. The malformed login gets 400 even though this browser is already logged in.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    Answer answer = browser->Post(c.path, c.body);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.body, json({{"type", "error"}, {"text", c.error}}));
  }
  // A body that is not JSON at all.
  httplib::Client raw("127.0.0.1", port);
  // cookie() gives the bare value, so the name is put before it here. With a valid cookie and
  // token only the unreadable body is left to refuse.
  const auto result = raw.Post(
      "/api/answer",
      {{"Cookie", "fabrica_session=" + browser->cookie()}, {"X-CSRF-Token", browser->csrf()}},
      "{not json", "application/json");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 400);
  // The session goes on.
  EXPECT_EQ(browser->Post("/api/open", {{"program", "INQP7030"}}).status, 200);
}

TEST_P(ServeFrontTest, AKilledWorkerEndsOnlyItsSession) {
  // The rule must hold for the real worker as well as for the simple one, so the same steps run
  // with both, each time on a new front.
  for (const bool stand_in : {true, false}) {
    SCOPED_TRACE(stand_in ? "stand-in worker" : "worker");
    KillAWorker(stand_in);
  }
}

void ServeFrontTest::KillAWorker(bool stand_in) {
  const int port = StartFront({{}, stand_in});
  ASSERT_GT(port, 0) << front_->err();
  auto ana = LoggedIn(port, "ANA");
  auto janela = LoggedIn(port, "JANELA");
  const pid_t ana_worker = WorkerOf("ANA");
  const pid_t janela_worker = WorkerOf("JANELA");
  // WorkerOf gives -1 when the log line did not come, and a SIGKILL to -1 would reach every
  // process of the user, this one included.
  ASSERT_GT(ana_worker, 0);
  ASSERT_NE(ana_worker, janela_worker);
  ASSERT_EQ(ana->Post("/api/open", {{"program", "INQP7030"}}).status, 200);
  ASSERT_EQ(janela->Post("/api/open", {{"program", "INQP7030"}}).body["type"], "screen");

  ASSERT_EQ(kill(ana_worker, SIGKILL), 0);
  // Reaped by the front: no zombie stays.
  EXPECT_TRUE(ProcessGone(ana_worker));
  // The first request after the death is told with 410 that the worker stopped. That ends the
  // session, so the next one gets the plain 401 of an unknown session.
  Answer dead = ana->Post("/api/answer", {{"action", "C"}, {"event", "X"}});
  EXPECT_EQ(dead.status, 410);
  EXPECT_EQ(dead.body, json({{"type", "dead"},
                             {"text",
                              "A sessão terminou: o processo de trabalho parou. "
                              "Entre de novo."}}));
  EXPECT_EQ(ana->Post("/api/answer", {{"action", "C"}}).status, 401);

  Answer alive = janela->Post("/api/answer", {{"action", "C"}, {"event", "X"}});
  EXPECT_EQ(alive.status, 200);
  EXPECT_EQ(alive.body["program"], "INQP7030") << alive.text;
  // Logging in again gives a new worker.
  auto again = LoggedIn(port, "ANA");
  EXPECT_EQ(again->Post("/api/open", {{"program", "INQP7030"}}).body["type"], "screen");
  EXPECT_EQ(StopFront(), 0);
}

TEST_P(ServeFrontTest, LogoutAndClosedTabEndTheWorker) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  struct Case {
    const char* path;
    bool token_in_body;
    const char* logged;
  } cases[] = {
      {"/api/logout", false, "logout"},
      {"/api/close", true, "page closed"},
  };
  // The front's output still holds the lines of earlier logins, so the second case has to ask for
  // ANA's second worker.
  int nth = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto browser = LoggedIn(port, "ANA");
    const pid_t worker = WorkerOf("ANA", ++nth);
    ASSERT_GT(worker, 0);
    ASSERT_EQ(browser->Post("/api/open", {{"program", "INQP7030"}}).status, 200);
    const std::string none;
    // A browser sends the closing request as a beacon, which cannot set headers of its own. The
    // header token is therefore left empty and the right one goes in the body.
    Answer answer = c.token_in_body ? browser->Post(c.path, {{"csrf", browser->csrf()}}, &none)
                                    : browser->Post(c.path, json::object());
    EXPECT_EQ(answer.status, 200) << answer.text;
    EXPECT_TRUE(ProcessGone(worker));
    // The windows were told to close, not killed.
    EXPECT_EQ(StandInGot(worker), std::vector<std::string>({"hello", "open", "end"}));
    // The escaped brackets are those of the log line; the inner pair captures the reason, which
    // AwaitMatch gives back.
    EXPECT_EQ(
        front_->AwaitMatch(std::regex(": ANA ended \\((" + std::string(c.logged) + ")\\)"), true),
        c.logged);
    EXPECT_EQ(browser->Post("/api/open", {{"program", "INQP7030"}}).status, 401);
  }
}

TEST_P(ServeFrontTest, AnIdleSessionIsEnded) {
  // One second lets the idle limit strike without a long test. No window is opened, so the
  // worker's log must be the greeting followed by end: even an unused worker is asked to end.
  const int port = StartFront({{"--idle-timeout", "1"}});
  ASSERT_GT(port, 0) << front_->err();
  auto browser = LoggedIn(port, "ANA");
  const pid_t worker = WorkerOf("ANA");
  ASSERT_GT(worker, 0);
  EXPECT_TRUE(ProcessGone(worker));
  EXPECT_EQ(StandInGot(worker), std::vector<std::string>({"hello", "end"}));
  EXPECT_EQ(front_->AwaitMatch(std::regex(": ANA ended \\((idle)\\)"), true), "idle");
  EXPECT_EQ(browser->Post("/api/open", {{"program", "INQP7030"}}).status, 401);
}

TEST_P(ServeFrontTest, StoppingTheFrontEndsEverySession) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  auto ana = LoggedIn(port, "ANA");
  auto janela = LoggedIn(port, "JANELA");
  // The pids are taken while the front runs. ANA has a window open and JANELA has none, so both
  // kinds of session are covered by the stop.
  const pid_t workers[] = {WorkerOf("ANA"), WorkerOf("JANELA")};
  ASSERT_EQ(ana->Post("/api/open", {{"program", "INQP7030"}}).status, 200);
  EXPECT_EQ(StopFront(), 0) << front_->err();
  for (const pid_t worker : workers) {
    EXPECT_TRUE(ProcessGone(worker));
    EXPECT_EQ(StandInGot(worker).back(), "end");
  }
}

TEST_P(ServeFrontTest, NoSecretInAnyOutput) {
  const std::string password = "Nunca-Mostre-9";
  ASSERT_EQ(AddUser({"DORA"}, password + "\n")->Wait(), 0);
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  // Collects what must not show up in the output: the password, a wrong guess, the cookies and
  // tokens from before and after login and, for PostgreSQL, the connection string.
  std::vector<std::string> secrets = {password};
  {
    Browser browser(port);
    browser.Start();
    secrets.push_back(browser.cookie());
    secrets.push_back(browser.csrf());
    const std::string wrong = "Tentativa-Errada-7";
    secrets.push_back(wrong);
    EXPECT_EQ(browser.Login("DORA", &wrong).status, 401);
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the refusal's Retry-After
    ASSERT_EQ(browser.Login("DORA", &password).status, 200);
    secrets.push_back(browser.cookie());
    secrets.push_back(browser.csrf());
    EXPECT_EQ(browser.Post("/api/open", {{"program", "INQP7030"}}).status, 200);
    // Nothing secret on the worker's command line either.
    const pid_t worker = WorkerOf("DORA");
    // The arguments in /proc/PID/cmdline are separated by NUL bytes. It must be read while the
    // worker lives, so before the logout.
    std::ifstream cmdline("/proc/" + std::to_string(worker) + "/cmdline");
    std::string line((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    // The NULs are added as single characters; a "\0" literal would add nothing, because a C
    // string ends there. The expected text is the word, "--fd" and "3" as three arguments.
    EXPECT_TRUE(Contains(line, std::string(kStandInWord) + '\0' + "--fd" + '\0' + "3")) << line;
    if (GetParam() == DbKind::kPostgres) {
      EXPECT_FALSE(Contains(line, database().connection_string));
    }
    EXPECT_EQ(browser.Post("/api/logout", json::object()).status, 200);
  }
  if (GetParam() == DbKind::kPostgres) secrets.push_back(database().connection_string);
  StopFront();
  const std::string output = front_->out() + front_->err();
  for (const std::string& secret : secrets) {
    // An empty secret would be found in any output and say nothing about a leak. The failure
    // message gives only the length, so the test itself does not print the secret.
    ASSERT_FALSE(secret.empty());
    EXPECT_FALSE(Contains(output, secret)) << "a secret of " << secret.size() << " characters";
  }
  // Shows that the output searched above really holds the session's log, since a search through
  // nothing would pass as well.
  EXPECT_TRUE(Contains(front_->err(), ": DORA started (worker pid "));
}

TEST_P(ServeFrontTest, BadOptionsAreRefusedBeforeServing) {
  struct Case {
    std::vector<std::string> options;
    std::string error;
  } cases[] = {
      {{"--listen", "8080"}, "fabrica serve: --listen takes ADDRESS:PORT: \"8080\"\n"},
      {{"--listen", "127.0.0.1:99999"},
       "fabrica serve: --listen: the port is a number from 0 to 65535: \"99999\"\n"},
      {{"--listen", "127.0.0.1:http"},
       "fabrica serve: --listen: the port is a number from 0 to 65535: \"http\"\n"},
      {{"--idle-timeout", "0"}, "fabrica serve: --idle-timeout is at least 1 second\n"},
      {{"--company", "001"}, "fabrica serve: --company or --unit longer than its field (2, 8)\n"},
      {{"--max-sessions-per-user", "0"},
       "fabrica serve: --max-sessions and --max-sessions-per-user are at least 1\n"},
      {{"--host", "fabrica.example:443"},
       "fabrica serve: --host takes a name without a port: \"fabrica.example:443\"\n"},
  };
  // StartFront is not used, because it waits for an address that must not come. Status 2 marks a
  // bad command line, and err() is compared whole, so nothing else may be printed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> args = DatabaseArgs();
    args.emplace_back("serve");
    args.insert(args.end(), c.options.begin(), c.options.end());
    Child child(args, folder_, Environment());
    EXPECT_EQ(child.Wait(), 2);
    EXPECT_EQ(child.err(), c.error);
  }
}

TEST_P(ServeFrontTest, ADatabaseWithoutTheUsersTableIsNotServed) {
  // The SQLite case makes a database file of its own, so the test's scratch database is not
  // touched.
  if (GetParam() == DbKind::kPostgres) GTEST_SKIP() << "the table count check is one for both";
  const std::string file = folder_ + "/old.db";
  {
    Child init({kFabrica, "--db", file, "db", "init"}, folder_, {});
    ASSERT_EQ(init.Wait(), 0) << init.err();
  }
  std::int32_t env = 0;
  std::int32_t conn = 0;
  // The test opens the file itself to drop one table, and disconnects before the command is run on
  // it.
  ASSERT_EQ(fab_connect(("DRIVER=SQLite3;Database=" + file).c_str(), &env, &conn), 0);
  EXPECT_TRUE(fab::db::Execute(fab::Binary4(conn), "DROP TABLE GRLAUSUA").ok());
  fab_disconnect(env, conn);
  for (const char* command : {"serve", "user"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {kFabrica, "--db", file, command};
    if (std::string(command) == "user") {
      args.emplace_back("add");
      args.emplace_back("NOVO");
    }
    Child child(args, folder_, {}, "senha\n");
    EXPECT_EQ(child.Wait(), 1);
    // The expected numbers come from the schema, so the test still holds when a table is added.
    // One table was dropped, hence tables - 1.
    const std::size_t tables = fab::db::SchemaTables().size();
    EXPECT_EQ(child.err(), "fabrica: embedded SQLite database " + file + " holds " +
                               std::to_string(tables - 1) + " of the " + std::to_string(tables) +
                               " fabrica tables; `fabrica db init --reset` recreates them "
                               "(dropping their rows)\n");
  }
}

// --- With the real worker: the windows themselves ----------------------

TEST_P(ServeFrontTest, RunsAWindowThroughTheWorker) {
  const int port = StartFront({{}, /*stand_in=*/false});
  ASSERT_GT(port, 0) << front_->err();
  auto browser = LoggedIn(port, "JANELA");
  Answer first = browser->Post("/api/open", {{"program", "INQP7030"}});
  ASSERT_EQ(first.status, 200) << first.text;
  EXPECT_EQ(first.body["type"], "screen") << first.text;
  EXPECT_EQ(first.body["program"], "INQP7030");
  EXPECT_EQ(first.body["screenset"], "PGMS\\INQ\\INQP7030");
  EXPECT_EQ(first.body["depth"], 1);
  EXPECT_EQ(first.body["fields"]["LOCALIZACAO"], "");
  // Fields, layout and tables come from the real window. The comparison fixes the width, kind and
  // decimals the page is told for this field.
  EXPECT_EQ(first.body["layout"]["LOCALIZACAO"],
            json({{"width", 10}, {"kind", "text"}, {"decimals", 0}}));
  EXPECT_EQ(first.body["tables"]["PAGINA-CONSULTA"].size(), 22U);

  // A value the field cannot hold: the same screen again, saying why.
  Answer refused =
      browser->Post("/api/answer",
                    {{"action", "C"}, {"event", "MONTA-GRUPO"}, {"fields", {{"POS-PAGINA", "x"}}}});
  // A value the window refuses is not an HTTP error: the status stays 200, and the reason comes in
  // "refused", which begins with the name of the field.
  ASSERT_EQ(refused.status, 200);
  EXPECT_EQ(refused.body["type"], "screen");
  EXPECT_EQ(refused.body["refused"].get<std::string>().rfind("POS-PAGINA: ", 0), 0U)
      << refused.text;
  // One window from the menu at a time.
  EXPECT_EQ(browser->Post("/api/open", {{"program", "INQP7170"}}).body["type"], "error");

  Answer ended = browser->Post("/api/answer", {{"close", true}});
  EXPECT_EQ(ended.body["type"], "ended") << ended.text;
  EXPECT_EQ(ended.body["program"], "INQP7030");
  // Opened without a key, INQP7170 finds nothing and says so; acknowledged,
  // the window goes on to its end.
  Answer alert = browser->Post("/api/open", {{"program", "INQP7170"}});
  EXPECT_EQ(alert.body["type"], "alert") << alert.text;
  EXPECT_EQ(alert.body["text"], "Registro não encontrado");
  Answer acknowledged = browser->Post("/api/ack", json::object());
  EXPECT_EQ(acknowledged.body["type"], "ended") << acknowledged.text;
  EXPECT_EQ(StopFront(), 0) << front_->err();
}

// MRPPMOGN holds a lock of ANA's once an item is entered; however the
// session ends, the window's closing sequence releases it.
TEST_P(ServeFrontTest, EndingASessionReleasesTheWindowsLocks) {
  // Asks the database anew at each call, so the same lambda serves before and after the session
  // ends. The user name is padded to 15 characters as the column holds it.
  const auto locks = [this] {
    return QueryOne("SELECT COUNT(*) FROM GRLALOCK WHERE ALOCK_MATRICULA = " +
                    fab::test::Lit("ANA", 15) + " AND ALOCK_PROGRAMA = 'MRPPMOGN'");
  };
  enum class End { kLogout, kTabClosed, kIdle, kFrontStopped };
  for (const End end : {End::kLogout, End::kTabClosed, End::kIdle, End::kFrontStopped}) {
    SCOPED_TRACE(static_cast<int>(end));
    ServeSetup setup{{}, /*stand_in=*/false};
    // Three seconds leave time to open the window and take the lock before the idle limit strikes;
    // each request has to come within that time of the one before.
    if (end == End::kIdle) setup.options = {"--idle-timeout", "3"};
    const int port = StartFront(setup);
    ASSERT_GT(port, 0) << front_->err();
    auto browser = LoggedIn(port, "ANA");
    const pid_t worker = WorkerOf("ANA");
    ASSERT_GT(worker, 0);
    ASSERT_EQ(browser->Post("/api/open", {{"program", "MRPPMOGN"}}).body["type"], "screen");
    Answer locked = browser->Post("/api/answer", {{"action", "C"},
                                                  {"event", "BLOQUEIO"},
                                                  {"fields",
                                                   {{"COD-ITEM", "GB-1000"},
                                                    {"COD-APLICACAO", "PROJ-BOMBAS"},
                                                    {"COD-REFERENCIA", "LINHA-AGRO"}}}});
    ASSERT_EQ(locked.body["fields"]["COD-MENSAGEM"], "00000") << locked.text;
    // The lock must be seen to exist first, or the "0" further down would prove nothing.
    ASSERT_EQ(locks(), "1");
    const std::string none;
    switch (end) {
      case End::kLogout:
        EXPECT_EQ(browser->Post("/api/logout", json::object()).status, 200);
        break;
      case End::kTabClosed:
        EXPECT_EQ(browser->Post("/api/close", {{"csrf", browser->csrf()}}, &none).status, 200);
        break;
      // Nothing is sent: the session is left alone until its idle time runs out.
      case End::kIdle:
        break;
      case End::kFrontStopped:
        EXPECT_EQ(StopFront(), 0) << front_->err();
        break;
    }
    // The closing sequence runs in the worker, so the locks are counted only after its process is
    // gone; an earlier count could still find the row.
    EXPECT_TRUE(ProcessGone(worker));
    EXPECT_EQ(locks(), "0");
    // In the last case the front has already been stopped above and has given its status.
    if (end != End::kFrontStopped) {
      EXPECT_EQ(StopFront(), 0) << front_->err();
    }
  }
}

// --- Hostile traffic ---------------------------------------------------------

// A body nested without end, too large a body however it is framed, and
// framing two readers could read apart: refused, and the front goes on.
TEST_P(ServeFrontTest, HostileBodiesAreRefused) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  auto browser = LoggedIn(port, "ANA");
  ASSERT_EQ(browser->Post("/api/open", {{"program", "INQP7030"}}).status, 200);
  {
    // 60,000 objects inside the outer one need 60,001 closing brackets. The text is about 360 kB,
    // well under 1 MiB, so it is the depth and not the size that is refused.
    std::string nested = R"({"fields":)";
    for (int i = 0; i < 60000; ++i) nested += R"({"a":)";
    nested += R"("x")" + std::string(60001, '}');
    httplib::Client raw("127.0.0.1", port);
    const auto result = raw.Post(
        "/api/answer",
        {{"Cookie", "fabrica_session=" + browser->cookie()}, {"X-CSRF-Token", browser->csrf()}},
        nested, "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    // With exceptions off, a body that is not JSON parses to a discarded value and fails the
    // comparison instead of throwing.
    EXPECT_EQ(json::parse(result->body, nullptr, false),
              json({{"type", "error"}, {"text", "Pedido inválido: JSON aninhado demais."}}));
  }
  // Carries neither cookie nor token. The cases still expect 413 and 400, so the framing is judged
  // before the session.
  const std::string head = "POST /api/answer HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  std::string chunks;
  // A chunk size is written in hexadecimal: 10000 is 65,536 bytes. Twenty chunks make 1,310,720
  // bytes, past the limit of 1,048,576, and no closing chunk follows, so the front has to stop by
  // its own count.
  for (int i = 0; i < 20; ++i) chunks += "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
  struct Case {
    const char* name;
    std::string request;
    int status;
  } cases[] = {
      {"a length over 1 MiB, body not sent", head + "Content-Length: 2097152\r\n\r\n", 413},
      {"chunks over 1 MiB, no end", head + "Transfer-Encoding: chunked\r\n\r\n" + chunks, 413},
      {"two lengths", head + "Content-Length: 2\r\nContent-Length: 5\r\n\r\n{}", 400},
      {"a length and chunks",
       head + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400},
      {"chunks and a length",
       head + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 400},
      {"a coding other than chunked and a length",
       head + "Transfer-Encoding: gzip\r\nContent-Length: 2\r\n\r\n{}", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawSocket raw(port);
    ASSERT_TRUE(raw.ok());
    // The result is not checked, because the front may refuse and close before it has taken the
    // whole request. What counts is the answer read below.
    raw.Send(c.request);
    raw.EndSending();
    bool closed = false;
    const std::string answer = raw.Read(std::chrono::seconds(10), &closed);
    EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 200);
    EXPECT_TRUE(closed);
  }
  // The session and the front go on.
  EXPECT_EQ(browser->Post("/api/answer", {{"action", "C"}, {"event", "X"}}).status, 200);
  EXPECT_EQ(StopFront(), 0) << front_->err();
}

// DNS rebinding: a page of another name that resolves to this machine must
// not reach the front; the names given by --host are served without demo
// users.
TEST_P(ServeFrontTest, TheHostHeaderIsChecked) {
  const int port = StartFront({{"--host", "fabrica.example"}});
  ASSERT_GT(port, 0) << front_->err();
  // A Host header may name the port or leave it out, and the cases try both forms.
  const std::string p = std::to_string(port);
  struct Case {
    std::string host;  // "": no Host header
    int status;
    bool demo;
  } cases[] = {
      {"127.0.0.1", 200, true},
      {"localhost:" + p, 200, true},
      {"LocalHost", 200, true},
      {"127.1.2.3:" + p, 200, true},
      {"[::1]:" + p, 200, true},
      {"fabrica.example", 200, false},
      {"FABRICA.example:" + p, 200, false},
      {"evil.example", 421, false},
      {"evil.example:" + p, 421, false},
      {"127.0.0.1.evil.example", 421, false},
      {"localhost.evil.example", 421, false},
      {"", 421, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    // A raw connection is used because an HTTP client adds a Host header by itself, and one case
    // needs a request without it.
    RawSocket raw(port);
    ASSERT_TRUE(raw.ok());
    std::string request = "GET /api/session HTTP/1.1\r\n";
    if (!c.host.empty()) request += "Host: " + c.host + "\r\n";
    // "Connection: close" makes the front close after the answer, so Read returns at once instead
    // of waiting out its 10 s.
    raw.Send(request + "Connection: close\r\n\r\n");
    const std::string answer = raw.Read(std::chrono::seconds(10));
    EXPECT_EQ(StatusOf(answer), c.status);
    // The connection comes from loopback in each case; only the name in the header decides whether
    // the demo users are offered.
    EXPECT_EQ(Contains(answer, "\"demo_users\""), c.demo);
  }
  // A demo user cannot log in through a name other than loopback's.
  httplib::Client client("127.0.0.1", port);
  const httplib::Headers named = {{"Host", "fabrica.example"}};
  const auto session = client.Get("/api/session", named);
  ASSERT_TRUE(session);
  const std::string cookie = session->get_header_value("Set-Cookie");
  httplib::Headers headers = named;
  // The session belongs to the named host, so cookie and token are right, and the 401 comes from
  // refusing a demo user under that name.
  headers.emplace("Cookie", cookie.substr(0, cookie.find(';')));
  headers.emplace("X-CSRF-Token", json::parse(session->body)["csrf"].get<std::string>());
  const auto login = client.Post("/api/login", headers, R"({"user":"ANA"})", "application/json");
  ASSERT_TRUE(login);
  EXPECT_EQ(login->status, 401);
  EXPECT_EQ(StopFront(), 0);
}

// Connections that trickle their header hold no thread: another client is
// answered while they are still open. One address cannot hold more than its
// share of connections.
TEST_P(ServeFrontTest, SlowClientsHoldNothing) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  std::vector<std::unique_ptr<RawSocket>> slow;
  // Three addresses with 24 connections each make 72 in all while staying below the 32 kept for
  // one address.
  for (const char* source : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
    for (int i = 0; i < 24; ++i) {
      slow.push_back(std::make_unique<RawSocket>(port, source));
      ASSERT_TRUE(slow.back()->ok());
      // The empty line that ends a header is missing, here and in the line added later, so each
      // request stays unfinished.
      slow.back()->Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  for (auto& socket : slow) socket->Send("X-Slow: 1\r\n");
  Browser browser(port);
  // The short timeout makes a front that is held up by the slow connections fail here, instead of
  // leaving the test to wait for it.
  browser.set_timeout(std::chrono::seconds(3));
  EXPECT_EQ(browser.Get("/").status, 200);
  EXPECT_EQ(browser.Start().status, 200);
  int open = 0;
  for (auto& socket : slow) open += socket->StillOpen() ? 1 : 0;
  EXPECT_EQ(open, static_cast<int>(slow.size())) << "the slow connections were still open";
  // Destroying the sockets closes them, so the second part starts without the 72 connections.
  slow.clear();

  // 32 connections of one address are kept; the next is closed at once.
  std::vector<std::unique_ptr<RawSocket>> many;
  many.reserve(32);
  for (int i = 0; i < 32; ++i) many.push_back(std::make_unique<RawSocket>(port, "127.0.0.5"));
  // Gives the front time to accept the 32, so that the next connection is surely the one too many.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  RawSocket over(port, "127.0.0.5");
  bool closed = false;
  // The kernel may complete the connect before the front has looked at the address, so the refusal
  // shows as a close without a single byte and not as a failed connect.
  EXPECT_EQ(over.Read(std::chrono::seconds(3), &closed), "");
  EXPECT_TRUE(closed);
  for (auto& socket : many) EXPECT_TRUE(socket->StillOpen());
  // Other addresses are served all the while.
  EXPECT_EQ(browser.Get("/").status, 200);
  EXPECT_EQ(StopFront(), 0) << front_->err();
}

// A session's worker busy with a long step: the session's next request is
// refused at once, other sessions go on, and a stop does not wait for the
// step.
TEST_P(ServeFrontTest, ABusyWorkerHoldsOnlyItsSession) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  auto ana = LoggedIn(port, "ANA");
  auto janela = LoggedIn(port, "JANELA");
  const pid_t worker = WorkerOf("ANA");
  ASSERT_GT(worker, 0);
  ASSERT_EQ(ana->Post("/api/open", {{"program", "INQP7030"}}).status, 200);
  // A second browser on ANA's cookie and token carries the request that will hang, so that ana is
  // free to send the next one for the same session.
  Browser hanging(port);
  hanging.set_cookie(ana->cookie());
  hanging.set_csrf(ana->csrf());
  std::thread step([&hanging] {
    (void)hanging.Post("/api/answer", {{"action", "C"}, {"event", "ESPERA"}});
  });
  // Waits up to 5 s for the third logged message, after hello and open. Only then has the worker
  // taken the long step and will the next request find it busy.
  for (int i = 0; i < 500 && StandInGot(worker).size() < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(StandInGot(worker).size(), 3U);
  ana->set_timeout(std::chrono::seconds(5));
  Answer busy = ana->Post("/api/answer", {{"action", "C"}, {"event", "X"}});
  EXPECT_EQ(busy.status, 409);
  EXPECT_EQ(busy.body, json({{"type", "busy"},
                             {"text",
                              "A sessão ainda atende o pedido anterior; espere a resposta "
                              "dele."}}));
  janela->set_timeout(std::chrono::seconds(5));
  EXPECT_EQ(janela->Post("/api/open", {{"program", "INQP7030"}}).status, 200);

  // Stopped, the front gives the workers 10 s together to end, then kills
  // the one still in its step, and exits 0.
  kill(front_->pid(), SIGTERM);
  // 30 s is more than the 10 s of grace and less than the worker's sleep of a minute, so a front
  // that waited for the step would fail here.
  const int status = front_->WaitFor(std::chrono::seconds(30));
  EXPECT_EQ(status, 0) << front_->err();
  // Joined after the front has exited, because the hanging post gets no answer from the worker and
  // ends only when the connection goes.
  step.join();
  EXPECT_TRUE(ProcessGone(worker));
  EXPECT_TRUE(Contains(front_->err(), ": ANA's worker killed: it did not end within 10 s"))
      << front_->err();
}

// A login on a cookie whose login is under way, or done, gets nothing.
TEST_P(ServeFrontTest, ParallelLoginsOnOneCookieMakeOneSession) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  Browser first(port);
  first.Start();
  constexpr int kLogins = 8;
  std::vector<int> statuses(kLogins);
  std::vector<std::thread> logins;
  logins.reserve(kLogins);
  for (int i = 0; i < kLogins; ++i) {
    logins.emplace_back([&, i] {
      // Each thread has a Browser of its own, and all share the one cookie and token, as several
      // tabs would.
      Browser same(port);
      same.set_cookie(first.cookie());
      same.set_csrf(first.csrf());
      statuses[i] = same.Login("ANA").status;
    });
  }
  for (std::thread& login : logins) login.join();
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 1);
  // 409 is for a login that meets another still under way; 401 is for one that comes after the
  // cookie was renewed by the successful login.
  for (const int status : statuses) EXPECT_TRUE(status == 200 || status == 409 || status == 401);
  EXPECT_EQ(StopFront(), 0);
  const std::string err = front_->err();
  const std::regex started(": ANA started");
  // Counts the log lines as well, so a second worker started for a login that was then refused
  // would be noticed.
  EXPECT_EQ(
      std::distance(std::sregex_iterator(err.begin(), err.end(), started), std::sregex_iterator()),
      1);
}

// A name with a control character is a name no user has.
TEST_P(ServeFrontTest, ControlCharactersInANameAreAnUnknownUser) {
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  // The explicit length of 4 keeps the NUL inside the first name. \xc2\x85 is U+0085 in UTF-8, a
  // control character outside ASCII, and \x7f is DEL.
  for (const std::string& name : {std::string("A\0NA", 4), std::string("ANA\x01"),
                                  std::string("\x7f"), std::string("AN\xc2\x85")}) {
    Browser browser(port);
    browser.Start();
    Answer login = browser.Login(name);
    EXPECT_EQ(login.status, 401) << login.text;
    EXPECT_EQ(login.body, json({{"type", "error"}, {"text", "Usuário ou senha inválidos."}}));
  }
  // LoggedIn holds its own check of the status, so the returned browser is not needed: the front
  // must still take a proper login.
  LoggedIn(port, "ANA");
  EXPECT_EQ(StopFront(), 0) << front_->err();
}

// Refusing a demo user where demo users are refused, an unknown user and a
// wrong password all take one password verification: none is answered in
// a fraction of the time of the others.
TEST_P(ServeFrontTest, EveryRefusalTakesOneVerification) {
  const std::string password = "segredo-do-davi";
  ASSERT_EQ(AddUser({"DAVI"}, password + "\n")->Wait(), 0);
  const int port = StartFront();
  ASSERT_GT(port, 0) << front_->err();
  const std::string wrong = "errado";
  const std::string none;
  struct Case {
    const char* name;
    const char* user;
    const std::string* password;
    const char* forwarded;
  } cases[] = {
      {"demo user through a proxy", "ANA", &none, "203.0.113.9"},
      {"unknown user", "NINGUEM", &wrong, ""},
      {"wrong password", "DAVI", &wrong, ""},
  };
  std::vector<double> seconds;
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      httplib::Client client("127.0.0.1", port);
      httplib::Headers headers;
      if (*c.forwarded != '\0') headers.emplace("X-Forwarded-For", c.forwarded);
      const auto session = client.Get("/api/session", headers);
      ASSERT_TRUE(session);
      const std::string cookie = session->get_header_value("Set-Cookie");
      headers.emplace("Cookie", cookie.substr(0, cookie.find(';')));
      headers.emplace("X-CSRF-Token", json::parse(session->body)["csrf"].get<std::string>());
      const json body = {{"user", c.user}, {"password", *c.password}};
      // The clock starts only after the session is fetched, so the time is that of the login
      // request alone.
      const auto started = Clock::now();
      const auto login = client.Post("/api/login", headers, body.dump(), "application/json");
      const double took = std::chrono::duration<double>(Clock::now() - started).count();
      ASSERT_TRUE(login);
      EXPECT_EQ(login->status, 401);
      if (round == 1) seconds.push_back(took);  // the first round made the decoy hash
    }
    // The failure of the first round makes each user wait 0.5 s. Without this pause the second
    // round would get quick 429 answers and time nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // past the Retry-After
  }
  // The three times of the second round lie in the order of the cases, so cases[i] names the right
  // one below. A quarter of the slowest leaves room for a noisy machine and still catches an
  // answer that skipped the verification.
  const double slowest = *std::max_element(seconds.begin(), seconds.end());
  for (std::size_t i = 0; i < seconds.size(); ++i)
    EXPECT_GT(seconds[i], slowest / 4) << cases[i].name << ": " << seconds[i] << " s";
}

// Sessions are capped in all and per user; a flood of sessions before login
// from one address does not push out another address's pending login.
TEST_P(ServeFrontTest, SessionsAreCapped) {
  const int port = StartFront({{"--max-sessions", "2", "--max-sessions-per-user", "1"}});
  ASSERT_GT(port, 0) << front_->err();
  Browser pending(port);
  pending.Start();
  // Five connections with 500 requests each, none carrying a cookie, so the front is asked for
  // 2,500 new sessions.
  for (int batch = 0; batch < 5; ++batch) {
    RawSocket flood(port, "127.0.0.2");
    ASSERT_TRUE(flood.ok());
    std::string requests;
    for (int i = 0; i < 500; ++i)
      requests += "GET /api/session HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::string answers;
    // Reads while the main thread sends. If nobody took the answers, the buffers of both sides
    // could fill up and sending would stop.
    std::thread reader([&] {
      const auto deadline = Clock::now() + std::chrono::seconds(30);
      std::size_t seen = 0;
      while (Clock::now() < deadline && seen < 500) {
        answers += flood.Read(std::chrono::milliseconds(200));
        // The whole text is counted again each time, because a status line may be split between
        // two reads and would be missed in the pieces.
        seen = 0;
        for (std::size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos;
             at = answers.find("HTTP/1.1 200", at + 1))
          ++seen;
      }
    });
    flood.Send(requests);
    reader.join();
  }
  // Takes over the cookie and token of the session opened before the flood, so the login succeeds
  // only if that session was kept.
  auto ana = std::make_unique<Browser>(port);
  ana->set_cookie(pending.cookie());
  ana->set_csrf(pending.csrf());
  ASSERT_EQ(ana->Login("ANA").status, 200) << "the pending login survived the flood";

  Browser again(port);
  again.Start();
  // One session of two is open here, so only the limit per user can refuse this login. Once JANELA
  // is in as well, the total is reached and a user without any session gets 503.
  Answer second = again.Login("ANA");
  EXPECT_EQ(second.status, 429);
  EXPECT_EQ(
      second.body,
      json({{"type", "error"},
            {"text",
             "Este usuário já tem o máximo de sessões abertas; saia de uma delas primeiro."}}));
  auto janela = LoggedIn(port, "JANELA");
  Browser third(port);
  third.Start();
  Answer full = third.Login("FABRICA");
  EXPECT_EQ(full.status, 503);
  EXPECT_EQ(full.body,
            json({{"type", "error"},
                  {"text", "O servidor atingiu o limite de sessões abertas; tente mais tarde."}}));
  // A session that ends makes room.
  EXPECT_EQ(ana->Post("/api/logout", json::object()).status, 200);
  int status = 0;
  // The place may come free a little after the logout is answered, so a login is tried every 50
  // ms, up to 100 times, each with a new browser.
  for (int i = 0; i < 100 && status != 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Browser next(port);
    next.Start();
    status = next.Login("FABRICA").status;
  }
  EXPECT_EQ(status, 200);
  EXPECT_EQ(StopFront(), 0);
}

// Behind a proxy on this machine, --trust-proxy tells the clients apart by
// the address the proxy names: one client's refusals do not slow another.
// Without it they are all the proxy's.
TEST_P(ServeFrontTest, TrustProxyTellsClientsApart) {
  for (const bool trust : {false, true}) {
    SCOPED_TRACE(trust ? "--trust-proxy" : "plain");
    ServeSetup setup;
    if (trust) setup.options = {"--trust-proxy"};
    const int port = StartFront(setup);
    ASSERT_GT(port, 0) << front_->err();
    std::vector<int> statuses;
    for (const char* client : {"203.0.113.1", "203.0.113.1", "203.0.113.2"}) {
      httplib::Client http("127.0.0.1", port);
      httplib::Headers headers = {{"X-Real-IP", client}};
      const auto session = http.Get("/api/session", headers);
      ASSERT_TRUE(session);
      EXPECT_FALSE(Contains(session->body, "demo_users"));
      const std::string cookie = session->get_header_value("Set-Cookie");
      headers.emplace("Cookie", cookie.substr(0, cookie.find(';')));
      headers.emplace("X-CSRF-Token", json::parse(session->body)["csrf"].get<std::string>());
      const auto login = http.Post("/api/login", headers, R"({"user":"CARLOS","password":"x"})",
                                   "application/json");
      ASSERT_TRUE(login);
      statuses.push_back(login->status);
    }
    // The second attempt repeats the first client within its wait and gets 429 either way. The
    // third names another client: trusted, it has a count of its own and is checked; otherwise it
    // falls under the same wait.
    EXPECT_EQ(statuses,
              trust ? std::vector<int>({401, 429, 401}) : std::vector<int>({401, 429, 429}));
    EXPECT_EQ(StopFront(), 0);
  }
}

// Without this line none of the TEST_P tests would run. Each one runs once for SQLite and once for
// PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Databases, ServeFrontTest,
                         ::testing::Values(DbKind::kSqlite, DbKind::kPostgres), KindName);

// The throttle's table itself: names taken as the users table takes them,
// nothing kept for a name no user can have, and a full table losing its
// oldest keys only.
TEST(LoginThrottleTest, KeysAreNormalisedAndTheTableNeverClearsAll) {
  using fab::serve::LoginThrottle;
  const auto now = LoginThrottle::Clock::now();
  LoginThrottle throttle(std::chrono::milliseconds(500), std::chrono::milliseconds(8000), 10);
  std::string key;
  std::chrono::seconds retry(0);
  // One name for each way to fail: far too long, a NUL, a control character, one past 15
  // characters, nothing left after trimming, and bytes that are not valid UTF-8. The size of 0
  // below shows that none of them took up a place.
  for (const std::string& name :
       {std::string(1000000, 'A'), std::string("A\0B", 3), std::string("ANA\x01"),
        std::string(16, 'B'), std::string("  "), std::string("\xff\xfe")}) {
    EXPECT_EQ(throttle.Begin(name, "127.0.0.1", now, &key, &retry),
              LoginThrottle::Verdict::kNotAUser);
  }
  EXPECT_EQ(throttle.size(), 0U);
  // A kGo from Begin holds the key until Finished is called for it; the second Begin, with the
  // same name typed otherwise, therefore finds it busy.
  ASSERT_EQ(throttle.Begin("ana ", "127.0.0.1", now, &key, &retry), LoginThrottle::Verdict::kGo);
  EXPECT_EQ(throttle.Begin(" ANA", "127.0.0.1", now, &key, &retry), LoginThrottle::Verdict::kBusy);
  // The first failure costs 500 ms, rounded up to a whole second. The Begin that follows at the
  // same instant has to wait and gives that second back through retry.
  EXPECT_EQ(throttle.Finished(key, false, now), std::chrono::seconds(1));
  EXPECT_EQ(throttle.Begin("Ana", "127.0.0.1", now, &key, &retry), LoginThrottle::Verdict::kWait);
  EXPECT_EQ(retry, std::chrono::seconds(1));
  EXPECT_EQ(throttle.Attempts("ANA", "127.0.0.1"), 1);
  // Twenty more users, one second apart: the table keeps at most ten keys,
  // the newest among them, and ANA's count until it is among the oldest.
  for (int i = 0; i < 20; ++i) {
    // The time is handed in, so twenty seconds pass without sleeping, and each key is newer than
    // the one before, which settles which are the oldest.
    const auto at = now + std::chrono::seconds(i + 1);
    const std::string name = "U" + std::to_string(i);
    ASSERT_EQ(throttle.Begin(name, "127.0.0.1", at, &key, &retry), LoginThrottle::Verdict::kGo);
    throttle.Finished(key, false, at);
    EXPECT_LE(throttle.size(), 10U);
    // After the first round the table holds ANA and U0, so at least 2; the bound rises to 9 and
    // stays there. A full table may thus drop a key to make room, but not start over.
    EXPECT_GE(throttle.size(), std::min<std::size_t>(i + 2, 9)) << "never all forgotten";
    EXPECT_EQ(throttle.Attempts(name, "127.0.0.1"), 1);
    // Up to i = 7 there are ANA and eight others, 9 keys in a table of 10, so nothing has had to
    // go yet.
    if (i < 8) {
      EXPECT_EQ(throttle.Attempts("ANA", "127.0.0.1"), 1);
    }
  }
  // U18 is the newest key but one, so it must have outlived the entry of U19.
  EXPECT_EQ(throttle.Attempts("U18", "127.0.0.1"), 1);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The front starts this program as its stand-in worker.
    if (argc == 4 && std::strcmp(argv[1], kStandInWord) == 0 && std::strcmp(argv[2], "--fd") == 0)
      return RunStandInWorker(std::atoi(argv[3]));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
  } catch (const std::exception& error) {
    // An exception that gets this far, in either role, is printed, and the program ends with
    // status 1.
    std::fprintf(stderr, "serve_front_test: %s\n", error.what());
  }
  return 1;
}
