// The `fabrica` command as its users meet it: the real binary run as a child
// process in a fresh working folder, against the real ODBC drivers. Checks
// exit statuses, what goes to which stream, the databases it leaves, and that
// no password ever shows.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/database.h"
#include "frame/base/clock.h"
#include "frame/db/host_api.h"
#include "session/connection.h"
#include "session/generation_job.h"
#include "session/reschedule_job.h"
#include "session/row_reader.h"
#include "tests/support/serve_child.h"
#include "tests/support/test_db.h"

namespace {

using fab::test::Child;
using fab::test::DbKind;

// The build defines FABRICA_BIN as the path of the binary under test, so the tests run that build
// and not a fabrica found on the PATH. RunFabrica puts it first in the child's command line.
constexpr const char* kFabrica = FABRICA_BIN;

// The password of every made-up connection string: it must never show.
constexpr const char* kPassword = "Sekr3tValue";

// RTN50150's parameters in their order, as `modules` lists them.
constexpr const char* kRtn50150Parameters =
    "FUNCAO COD-ITEM CLASSE-ABC FREQ-INV PERC-DIF-INV DATA-ULT-INV USA-LOCAL LOCALIZACAO "
    "MAX-LOCAL PALLET PER-PEDIDOS PRZ-ENTREGA CICLO-FAB ANTECIPACAO TEMPO-LT-ECO LT-ECONOMICO "
    "LOTE-MAXIMO ESTQ-MINIMO ESTQ-MAXIMO PONTO-RESSUP PED-MULTIPLO IND-RES-ESTQ PERC-ACT-REC "
    "PLANEJADOR TIPO-APLC COD-MENSAGEM COD-EMPRESA COD-UNIDADE TIPO-SGBD AMBIENTE-ODBC "
    "CONEXAO-ODBC";

// Unset and empty variables both give an empty string, so callers test with empty() and treat
// FABRICA_TEST_PG="" like a variable that was not set. It also keeps a null pointer from reaching
// std::string.
std::string Getenv(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The connection string with the value of its PWD/PASSWORD key replaced (or
// added). Splits at every ';': the test server's string holds no braced ';'.
std::string WithPassword(const std::string& connection_string, const std::string& password,
                         std::string* old_password = nullptr) {
  // The string is rebuilt pair by pair. For example "Server=h;pwd=a;" with the password "b"
  // becomes "Server=h;pwd=b": the order of the pairs and the spelling of the key stay, while the
  // trailing ';' goes because empty pairs are skipped.
  std::string out;
  bool replaced = false;
  std::stringstream pairs(connection_string);
  std::string pair;
  while (std::getline(pairs, pair, ';')) {
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    // When the pair has no '=', eq is npos and substr takes the whole pair, so the test on the
    // next line must check eq before it trusts the key. Upper makes the comparison ignore case, as
    // ODBC keywords do.
    const std::string key = Upper(pair.substr(0, eq));
    if (eq != std::string::npos && (key == "PWD" || key == "PASSWORD")) {
      // The old value is handed out before the pair is cut, because the resize below destroys it.
      // Secrets relies on this to learn the server's password.
      if (old_password != nullptr) *old_password = pair.substr(eq + 1);
      // Cutting at eq + 1 keeps the key and its '=', so adding the new password gives a complete
      // pair again.
      pair.resize(eq + 1);
      pair += password;
      replaced = true;
    }
    out += (out.empty() ? "" : ";") + pair;
  }
  // Without a password key in the input the pair is added at the end, so the returned string names
  // a password whichever form came in.
  if (!replaced) out += ";Pwd=" + password;
  return out;
}

// What test output must never show: the test server's connection string and
// its password.
const std::vector<std::string>& Secrets() {
  // The lambda runs once, at the first call, and the list is then shared for the life of the
  // process. A later change to FABRICA_TEST_PG is therefore not seen here.
  static const std::vector<std::string> secrets = [] {
    std::vector<std::string> list;
    const std::string server = Getenv("FABRICA_TEST_PG");
    if (server.empty()) return list;
    list.push_back(server);
    // WithPassword is called for its output parameter alone; the rebuilt string is thrown away.
    // The password is listed apart from the whole string because an error message may quote the
    // one without the other.
    std::string password;
    (void)WithPassword(server, "", &password);
    // An empty password must stay out of the list: an empty text is found at every position, so
    // Shown would insert its mask without end and the tests that look for secrets would fail on
    // any output.
    if (!password.empty()) list.push_back(password);
    return list;
  }();
  return secrets;
}

// Text for a failure message, secrets masked.
std::string Shown(std::string text) {
  // The whole connection string comes first in the list and the password second. In the other
  // order the password inside the string would be masked first, and the full string would no
  // longer be found.
  for (const std::string& secret : Secrets()) {
    // The search goes on at + 3, just past the three asterisks put in, so a mask is not searched
    // again and the loop ends even if a secret itself holds asterisks.
    for (std::size_t at = text.find(secret); at != std::string::npos;
         at = text.find(secret, at + 3))
      text.replace(at, secret.size(), "***");
  }
  return text;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The result of one run. RunFabrica fills it and the tests query it: HasLine for an exact line,
// Row for a table line by its first column, and Describe as the text of a failed check.
struct Outcome {
  std::string command;
  int status = -1;  // the exit status; -1 when the child did not exit
  std::string out;
  std::string err;

  // A line must match in full and the search covers stdout alone. So "COD-ITEM=" passes only when
  // the field was printed blank, and "COD-ITEM=PA-1000" does not satisfy it.
  bool HasLine(const std::string& line) const {
    std::stringstream lines(out);
    for (std::string l; std::getline(lines, l);)
      if (l == line) return true;
    return false;
  }

  // The tokens of the first stdout line whose first token is `first`.
  std::vector<std::string> Row(const std::string& first) const {
    // Splitting at white space makes the result independent of column widths: "PA-1000   A
    // 30112026" gives three tokens. A value with a blank inside would give several, so tests
    // compare rows whose values have none, or just the leading tokens.
    std::stringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
      std::stringstream words(l);
      std::vector<std::string> tokens;
      for (std::string w; words >> w;) tokens.push_back(w);
      if (!tokens.empty() && tokens[0] == first) return tokens;
    }
    // No matching line gives an empty vector, so a comparison with the expected row fails by
    // itself. Callers that index into the result check its size first.
    return {};
  }

  // Everything about the run, for failure messages.
  std::string Describe() const {
    // The whole text goes through Shown, the command included, because a connection string can be
    // given as an argument as well as be quoted in an error.
    return Shown("`" + command + "` exited " + std::to_string(status) + "\n--- stdout\n" + out +
                 "--- stderr\n" + err + "---");
  }
};

// Changes to the test's environment for a child: a value, or none to unset.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

// Runs fabrica with `args` in `folder` and collects both streams and the
// exit status. FABRICA_HOME comes from the test's environment; the variables
// that choose a database come from `changes` alone.
Outcome RunFabrica(const std::string& folder, const std::vector<std::string>& args,
                   const EnvChanges& changes) {
  Outcome outcome;
  // This text is for messages alone: the short name stands for the binary's full path, and
  // arguments are joined by blanks without quoting. The vector built below is what runs.
  outcome.command = "fabrica";
  for (const std::string& arg : args) outcome.command += " " + arg;

  // The changes are split in two because a map entry can express a value but not a removal. An
  // empty optional goes to the unset list; an optional holding an empty string would set the
  // variable to empty instead.
  std::map<std::string, std::string> env;
  std::vector<std::string> unset;
  for (const auto& [name, value] : changes) {
    if (value)
      env[name] = *value;
    else
      unset.push_back(name);
  }
  std::vector<std::string> command = {kFabrica};
  command.insert(command.end(), args.begin(), args.end());
  Child child(command, folder, env, "", unset);
  // A child that did not start leaves status at -1, so the caller's status check fails too.
  // ADD_FAILURE is used because the fatal ASSERT macros of GoogleTest work only in functions that
  // return void.
  if (child.pid() < 0) {
    ADD_FAILURE() << "could not start " << kFabrica << " in " << folder;
    return outcome;
  }
  // The wait comes first, so both streams are collected after the child has ended and hold its
  // last lines.
  outcome.status = child.Wait();
  outcome.out = child.out();
  outcome.err = child.err();
  // A negative status means the child did not exit by itself. It is reported here, so a crash is
  // told apart from an ordinary wrong exit status even in a test that expects a failure.
  if (outcome.status < 0) ADD_FAILURE() << "killed by a signal: " << outcome.Describe();
  return outcome;
}

// A TCP port on the loopback where nothing listens: one the kernel just gave
// out and took back.
int UnusedPort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the kernel to choose a free port. bind does not say which one it took, so
  // getsockname reads the number back into the same structure.
  address.sin_port = 0;
  socklen_t size = sizeof(address);
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  // The socket was bound but never put in the listening state, so once it is closed a connection
  // to that port is refused at once. The result is 0 if bind or getsockname failed.
  close(s);
  return port;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  // The search resumes at the start of the inserted text, so the replacement must not contain the
  // text searched for, or the loop would not end. The use here, "{port}" replaced by digits, keeps
  // to that. A text without the mark comes back unchanged.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
    text.replace(at, from.size(), to);
  return text;
}

// A connection of the test's own through the frame, to look into or change
// a database the binary made.
class Peek {
 public:
  // A constructor cannot return the status of fab_connect, so it is kept in ok_ and tests assert
  // ok() before using the object. The handles come back as plain integers and are stored in the
  // form the db functions take.
  explicit Peek(const std::string& connection_string) {
    std::int32_t env = 0;
    std::int32_t conn = 0;
    ok_ = fab_connect(connection_string.c_str(), &env, &conn) == 0;
    environment_.Set(env);
    connection_.Set(conn);
  }
  ~Peek() {
    // A connection that failed to open must not be closed. Tests put a Peek in a block of its own
    // so that this runs, and its hold on the database ends, before the binary is started again.
    if (ok_) fab_disconnect(environment_.Get(), connection_.Get());
  }
  // The destructor closes the connection, so a copy would close the same handles a second time.
  Peek(const Peek&) = delete;
  Peek& operator=(const Peek&) = delete;

  bool ok() const { return ok_; }
  // The count of the schema's tables that exist in this database. Compared with kSchemaTables it
  // tells a complete schema from one that lacks a table.
  int SchemaTables() const { return fab::db::CountSchemaTables(connection_); }
  fab::Status Execute(const std::string& sql) const { return fab::db::Execute(connection_, sql); }

 private:
  bool ok_ = false;
  fab::Binary4 environment_{0};
  fab::Binary4 connection_{0};
};

// The file is put in as it is, so its path must hold no ';', which would end the Database value.
// Timeout lets a statement wait for a lock held by another process instead of failing at once.
std::string SqliteString(const std::string& file) {
  return "DRIVER=SQLite3;Database=" + file + ";Timeout=10000";
}

// Taken from the library's own table list, so adding a table to the schema needs no change to the
// numbers expected here. The cast lets it be compared with the int that SchemaTables returns.
const int kSchemaTables = static_cast<int>(fab::db::SchemaTables().size());

// Every test runs in a fresh working folder of its own, removed after.
class HostTest : public ::testing::Test {
 protected:
  // TMPDIR is honoured and /tmp is the fallback. The folder is also the child's working folder,
  // which is why a default fabrica.db appears in it and cannot be met by another test.
  void SetUp() override {
    std::string base = Getenv("TMPDIR").empty() ? "/tmp" : Getenv("TMPDIR");
    std::string pattern = base + "/fabrica-host-XXXXXX";
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer and the name
    // must end with them. The member is set only after success, which leaves it empty when no
    // folder was made.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    folder_ = pattern;
  }
  void TearDown() override {
    // The overload with an error code does not throw, so a failed removal cannot turn into a test
    // failure. The check for an empty name covers a SetUp that stopped early.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

  // Without changes the child gets no variable that chooses a database, so it works on the
  // embedded one in the test's folder. Tests for PostgreSQL pass the connection through the
  // changes.
  Outcome Fabrica(const std::vector<std::string>& args, const EnvChanges& env = {}) const {
    return RunFabrica(folder_, args, env);
  }
  std::string InFolder(const std::string& name) const { return folder_ + "/" + name; }
  // This follows symbolic links, so a dangling link counts as absent. DbFileTest therefore asks
  // symlink_status instead.
  bool Exists(const std::string& name) const { return std::filesystem::exists(InFolder(name)); }

  std::string folder_;
};

// Joins the working folder of HostTest with a test parameter, so a table of cases or a database
// kind can drive a test while each instance still gets a folder of its own.
template <typename Param>
class HostTestWith : public HostTest, public ::testing::WithParamInterface<Param> {};

// GoogleTest builds the test's name from this, so a case's name must be unique in its table and
// hold only letters, digits or underscores. Tables that are looped over inside one test are free
// of that rule.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// Skips a test that needs the PostgreSQL server when none is configured,
// unless FABRICA_REQUIRE_PG asks for one.
#define FAB_SKIP_WITHOUT_PG()                                                            \
  do {                                                                                   \
    if (Getenv("FABRICA_TEST_PG").empty()) {                                             \
      if (!Getenv("FABRICA_REQUIRE_PG").empty()) FAIL() << "FABRICA_TEST_PG is not set"; \
      GTEST_SKIP() << "FABRICA_TEST_PG is not set (the test command starts a server)";   \
    }                                                                                    \
  } while (false)

// --- Connections that fail -------------------------------------------------

struct BadConnectionCase {
  const char* name;
  std::string connection_string;  // "{port}" stands for a port where nothing listens
  bool through_environment;       // FABRICA_CONNECT instead of --connect
  std::string kind;               // given with --kind, or FABRICA_KIND; empty: none
  // The command follows the global options, so one table can check that a call, the demo and a
  // database set-up all report a failed connection alike.
  std::vector<std::string> command;
  std::vector<std::string> causes;  // each must be named on stderr
};
// GoogleTest finds this function by the argument's type and uses it in its reports; without it the
// bytes of the structure would be printed.
void PrintTo(const BadConnectionCase& c, std::ostream* os) {
  *os << c.name;
}

// The string ends with ';' so that a case can add its own form of the password pair. The driver's
// name is enough to tell the kind of database, which is why the cases built on it give none.
const std::string kPgNobody =
    "DRIVER={PostgreSQL Unicode};Server=127.0.0.1;Port={port};Database=fabrica;Uid=nobody;";
// This and the string above are objects built at start-up in the order they are written, and the
// tables below copy them. They must stay above those tables.
const std::vector<std::string> kCallPa1000 = {"call", "RTN50150", "FUNCAO=1", "COD-ITEM=PA-1000"};

// The cases pair the two ways of giving the connection with different spellings of the password:
// upper and lower case keys, PWD and PASSWORD, braced, and braces left open. An unknown driver
// needs a kind to get as far as connecting; the cases without one expect the message to ask for
// --kind.
const BadConnectionCase kBadConnections[] = {
    {"UnknownDriverArgv",
     "DRIVER={NoSuchDriver};Server=db;Uid=nobody;Pwd=Sekr3tValue",
     false,
     "SQLITE",
     kCallPa1000,
     {"NoSuchDriver", "cannot connect"}},
    {"UnknownDriverEnvironment",
     "DRIVER={NoSuchDriver};Server=db;Uid=nobody;Pwd=Sekr3tValue",
     true,
     "SQLITE",
     {"demo"},
     {"NoSuchDriver", "cannot connect"}},
    {"NoServerArgv",
     kPgNobody + "Pwd=Sekr3tValue",
     false,
     "",
     kCallPa1000,
     {"Connection refused", "cannot connect"}},
    {"NoServerEnvironment",
     kPgNobody + "Pwd=Sekr3tValue",
     true,
     "",
     {"db", "init"},
     {"Connection refused", "cannot connect"}},
    {"NoServerLowerCaseKeys",
     "driver={PostgreSQL Unicode};server=127.0.0.1;port={port};uid=nobody;password=Sekr3tValue",
     false,
     "",
     {"demo"},
     {"Connection refused"}},
    {"NoServerBracedPassword",
     kPgNobody + "Pwd={Sekr3tValue;x}",
     true,
     "",
     kCallPa1000,
     {"Connection refused"}},
    // A brace left open must not hide the password from the redaction: not in
    // fabrica's own line, not in the driver manager's diagnostic.
    {"UnclosedBraceArgv",
     "DRIVER={PostgreSQL Unicode;Server=127.0.0.1;Port={port};Uid=nobody;Pwd=Sekr3tValue;"
     "Database=x",
     false,
     "POSTGRESQL",
     kCallPa1000,
     {"cannot connect"}},
    {"UnclosedBraceInPasswordEnvironment",
     kPgNobody + "Pwd={Sekr3tValue;Database=x",
     true,
     "",
     kCallPa1000,
     {"cannot connect"}},
    {"KindUnknownArgv",
     "DRIVER={Mystery ODBC};Server=db;Pwd=Sekr3tValue",
     false,
     "",
     kCallPa1000,
     {"--kind"}},
    {"KindUnknownEnvironment",
     "DRIVER={Mystery ODBC};Server=db;Pwd=Sekr3tValue",
     true,
     "",
     {"db", "init"},
     {"--kind"}},
};

using BadConnectionTest = HostTestWith<BadConnectionCase>;

TEST_P(BadConnectionTest, FailsWithTheCauseAndNoPassword) {
  const BadConnectionCase& c = GetParam();
  // The port is chosen when the test runs, not when the table is built, which keeps the time short
  // in which another process could take it. Strings without the mark pass through unchanged.
  const std::string connection_string =
      Replace(c.connection_string, "{port}", std::to_string(UnusedPort()));
  std::vector<std::string> args;
  EnvChanges env;
  // The two ways exclude each other, so a pass shows that the chosen one alone was enough. Global
  // options must stand before the command, so the command is added last in both.
  if (c.through_environment) {
    env.emplace_back("FABRICA_CONNECT", connection_string);
    if (!c.kind.empty()) env.emplace_back("FABRICA_KIND", c.kind);
  } else {
    args = {"--connect", connection_string};
    if (!c.kind.empty()) args.insert(args.end(), {"--kind", c.kind});
  }
  args.insert(args.end(), c.command.begin(), c.command.end());

  const Outcome r = Fabrica(args, env);
  // Status 1 is a run that failed, as opposed to 2 for a wrong command line, which CommandLineTest
  // covers.
  EXPECT_EQ(r.status, 1) << r.Describe();
  for (const std::string& cause : c.causes) EXPECT_TRUE(Contains(r.err, cause)) << r.Describe();
  // Both streams are searched for the bare value, whatever key or brace stood around it. The check
  // that stdout is empty then makes sure the message did not go to the wrong stream.
  EXPECT_FALSE(Contains(r.out, kPassword)) << r.Describe();
  EXPECT_FALSE(Contains(r.err, kPassword)) << r.Describe();
  EXPECT_EQ(r.out, "") << r.Describe();
}

INSTANTIATE_TEST_SUITE_P(Host, BadConnectionTest, ::testing::ValuesIn(kBadConnections),
                         CaseName<BadConnectionCase>);

struct WrongPasswordCase {
  const char* name;
  std::vector<std::string> command;
};
void PrintTo(const WrongPasswordCase& c, std::ostream* os) {
  *os << c.name;
}

const WrongPasswordCase kWrongPasswords[] = {
    {"Call", kCallPa1000},
    {"DbInit", {"db", "init"}},
    {"Demo", {"demo"}},
};

using WrongPasswordTest = HostTestWith<WrongPasswordCase>;

TEST_P(WrongPasswordTest, NamesAuthenticationAndNoPassword) {
  FAB_SKIP_WITHOUT_PG();
  // A value of its own, different from the server's real password, so that finding either one in
  // the output can be told apart.
  const std::string wrong = "Wr0ngSekr3tValue";
  // The string of the real server is used with just its password changed and a database added, so
  // the refusal comes from the server's own authentication and not from a missing driver or a
  // closed port.
  const Outcome r = Fabrica(
      GetParam().command,
      {{"FABRICA_CONNECT", WithPassword(Getenv("FABRICA_TEST_PG"), wrong) + ";Database=postgres"}});
  EXPECT_EQ(r.status, 1) << r.Describe();
  EXPECT_TRUE(Contains(r.err, "authentication")) << r.Describe();
  EXPECT_FALSE(Contains(r.out + r.err, wrong)) << r.Describe();
  // The wrong password was checked above; this looks for the right one and for the whole
  // configured string, which would mean the child had shown something from outside its own
  // connection.
  for (const std::string& secret : Secrets())
    EXPECT_FALSE(Contains(r.out + r.err, secret)) << r.Describe();
}

INSTANTIATE_TEST_SUITE_P(Host, WrongPasswordTest, ::testing::ValuesIn(kWrongPasswords),
                         CaseName<WrongPasswordCase>);

// --- The embedded database ----------------------------------------------------

// The demo's row of each item: item, ABC class, last inventory, lead time,
// cycle, anticipation, economic lot, maximum lot, multiple, application, message.
const std::vector<std::vector<std::string>> kDemoRows = {
    {"PA-1000", "A", "30112026", "0005", "0003", "0002", "50.000", "500.000", "0.000", "S",
     "00000"},
    {"SA-2000", "B", "15102026", "0003", "0002", "0001", "0.000", "0.000", "4.000", "S", "00000"},
    {"MP-3000", "C", "01092026", "0012", "0000", "0000", "250.500", "2000.000", "25.000", "C",
     "00000"},
    {"O'RING-50", "C", "10062025", "0007", "0000", "0000", "0.000", "0.000", "100.000", "C",
     "00000"},
    // No row on file: the routine's defaults.
    {"PE-4000", "C", "00000000", "0000", "0000", "0000", "0.000", "0.000", "0.000", "S", "00000"},
};

TEST_F(HostTest, DemoCreatesTheDatabaseThenReusesIt) {
  // Guards the meaning of the test: if the file were there already, the first run would not show
  // that it gets created.
  ASSERT_FALSE(Exists("fabrica.db"));
  Outcome r = Fabrica({"demo"});
  ASSERT_EQ(r.status, 0) << r.Describe();
  EXPECT_EQ(r.err, "") << r.Describe();
  // The output's layout is not checked, only its values: Row finds the line by its item and the
  // vectors are compared token by token.
  for (const std::vector<std::string>& row : kDemoRows)
    EXPECT_EQ(r.Row(row[0]), row) << r.Describe();
  ASSERT_TRUE(Exists("fabrica.db"));
  {
    // The block closes this connection before the second run, so the binary meets the file as an
    // earlier, finished run left it.
    Peek db(SqliteString(InFolder("fabrica.db")));
    ASSERT_TRUE(db.ok());
    EXPECT_EQ(db.SchemaTables(), kSchemaTables);
    // A mark that a recreated database would not have.
    const fab::Status marked =
        db.Execute("UPDATE ADMAPEST SET APEST_CLASS_ABC = 'X' WHERE APEST_COD_ITEM = " +
                   fab::test::Lit("PA-1000", 16));
    ASSERT_TRUE(marked.ok()) << marked.message();
  }

  r = Fabrica({"demo"});
  ASSERT_EQ(r.status, 0) << r.Describe();
  // The expected row is the demo's with the class changed from A to X. If the second run had
  // created the database again, the class would be back at A.
  std::vector<std::string> marked_row = kDemoRows[0];
  marked_row[1] = "X";
  EXPECT_EQ(r.Row("PA-1000"), marked_row) << r.Describe();
  EXPECT_EQ(r.Row("PE-4000"), kDemoRows.back()) << r.Describe();
}

TEST_F(HostTest, ADatabaseFromAnOlderVersionIsNamedNotRun) {
  Outcome r = Fabrica({"--db", "old.db", "db", "init"});
  ASSERT_EQ(r.status, 0) << r.Describe();
  {
    Peek peek(SqliteString(InFolder("old.db")));
    ASSERT_TRUE(peek.ok());
    // One missing table stands for a schema made before that table existed, which gives the count
    // of kSchemaTables - 1 that the message must name.
    ASSERT_TRUE(peek.Execute("DROP TABLE GRLATLOG").ok());
  }
  // The three commands reach the database by different paths, and the check must come before their
  // own work. The request file none.txt does not exist, yet the error expected is the one about
  // the tables.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"--db", "old.db", "demo"},
        std::vector<std::string>{"--db", "old.db", "reschedule", "--request", "none.txt"},
        std::vector<std::string>{"--db", "old.db", "window", "INQP7030"}}) {
    r = Fabrica(command);
    EXPECT_EQ(r.status, 1) << r.Describe();
    EXPECT_TRUE(Contains(r.err, "holds " + std::to_string(kSchemaTables - 1) + " of the " +
                                    std::to_string(kSchemaTables) + " fabrica tables"))
        << r.Describe();
    EXPECT_TRUE(Contains(r.err, "fabrica db init --reset")) << r.Describe();
  }
}

TEST_F(HostTest, DbInitCreatesRefusesAndResets) {
  const std::vector<std::string> db = {"--db", "plant.db"};
  // Options that choose the database go before the command, so they are inserted at the front. The
  // lambda takes its arguments by value because it changes them.
  auto with_db = [&](std::vector<std::string> args) {
    args.insert(args.begin(), db.begin(), db.end());
    return Fabrica(args);
  };
  // Reads the planner through the binary itself, which makes it a probe of what the data holds: JS
  // is the demo's value and ZZ the mark set below. In any other case the returned text carries the
  // whole run, so the failed comparison shows it.
  auto planner = [&] {
    const Outcome r = with_db({"call", "RTN50150", "FUNCAO=3", "COD-ITEM=PA-1000"});
    EXPECT_EQ(r.status, 0) << r.Describe();
    for (const char* value : {"JS", "ZZ"})
      if (r.HasLine(std::string("PLANEJADOR=") + value)) return std::string(value);
    return std::string("?") + r.Describe();
  };

  Outcome r = with_db({"db", "init"});
  ASSERT_EQ(r.status, 0) << r.Describe();
  EXPECT_TRUE(Contains(r.out, "plant.db")) << r.Describe();
  EXPECT_FALSE(Exists("fabrica.db")) << "--db names the file";
  {
    Peek peek(SqliteString(InFolder("plant.db")));
    ASSERT_TRUE(peek.ok());
    EXPECT_EQ(peek.SchemaTables(), kSchemaTables);
    // The mark tells kept data from data loaded again, something the table count alone cannot do.
    // The check that follows makes sure the mark can be seen before the refusal and the reset are
    // tried.
    const fab::Status marked =
        peek.Execute("UPDATE ADMAPEST SET APEST_PLANEJADOR = 'ZZ' WHERE APEST_COD_ITEM = " +
                     fab::test::Lit("PA-1000", 16));
    ASSERT_TRUE(marked.ok()) << marked.message();
  }
  EXPECT_EQ(planner(), "ZZ");

  r = with_db({"db", "init"});
  EXPECT_EQ(r.status, 1) << r.Describe();
  EXPECT_TRUE(Contains(r.err, "--reset")) << r.Describe();
  EXPECT_EQ(planner(), "ZZ") << "a refused init leaves the data";

  r = with_db({"db", "init", "--reset"});
  EXPECT_EQ(r.status, 0) << r.Describe();
  EXPECT_EQ(planner(), "JS") << "--reset recreates the demo data";

  r = with_db({"db", "init", "--reset", "--no-demo"});
  EXPECT_EQ(r.status, 0) << r.Describe();
  // Message 01956 is also what kCalls expects for an item that is not on file. It shows that the
  // tables are empty, and the count below that they are still complete.
  r = with_db({"call", "RTN50150", "FUNCAO=A", "COD-ITEM=PA-1000"});
  EXPECT_TRUE(r.HasLine("COD-MENSAGEM=01956")) << r.Describe();
  Peek peek(SqliteString(InFolder("plant.db")));
  ASSERT_TRUE(peek.ok());
  EXPECT_EQ(peek.SchemaTables(), kSchemaTables);
}

// --- Calls, on both databases -------------------------------------------------

struct CallCase {
  const char* name;
  const char* module;
  std::vector<std::string> parameters;
  std::vector<std::string> lines;  // each a whole line of stdout
};

// The cases run in this order on one database, so SettingsStored must stay before SettingsRead,
// which reads back the S10 it stored. A name followed by '=' and nothing expects a field left
// blank. In AllPhases five entries are in use and the equal ones from 6 to 1000 fold into one
// line.
const CallCase kCalls[] = {
    {"ItemNotOnFile",
     "RTN50150",
     {"FUNCAO=A", "COD-ITEM=NOPE"},
     {"COD-ITEM=NOPE", "COD-MENSAGEM=01956"}},
    // Function 7 fills its own fields and leaves the others as given: blank.
    {"Function7",
     "RTN50150",
     {"FUNCAO=7", "COD-ITEM=PA-1000"},
     {"PRZ-ENTREGA=0005", "CICLO-FAB=0003", "ANTECIPACAO=0002", "TEMPO-LT-ECO=S",
      "LT-ECONOMICO=50.000", "PED-MULTIPLO=0.000", "IND-RES-ESTQ=10.50", "TIPO-APLC=S",
      "LOTE-MAXIMO=", "CLASSE-ABC=", "PLANEJADOR=", "COD-MENSAGEM=00000", "COD-EMPRESA=01",
      "COD-UNIDADE=SP01"}},
    {"Function7KeepsAGivenValue",
     "RTN50150",
     {"FUNCAO=7", "COD-ITEM=PA-1000", "LOTE-MAXIMO=12.5"},
     {"LOTE-MAXIMO=12.500", "PRZ-ENTREGA=0005"}},
    {"ItemWithAQuote",
     "RTN50150",
     {"FUNCAO=1", "COD-ITEM=O'RING-50"},
     {"COD-ITEM=O'RING-50", "PED-MULTIPLO=100.000", "PLANEJADOR=MR", "DATA-ULT-INV=10062025",
      "COD-MENSAGEM=00000"}},
    {"NoRowGivesDefaults",
     "RTN50150",
     {"FUNCAO=1", "COD-ITEM=PE-4000"},
     {"CLASSE-ABC=C", "USA-LOCAL=N", "PER-PEDIDOS=9", "PALLET=0000", "LOTE-MAXIMO=0.000",
      "TIPO-APLC=S", "COD-MENSAGEM=00000"}},
    // The services read the host's connection, SYNOTE without being handed it.
    {"MessageText",
     "SYNOTE",
     {"COD-MENSAGEM=00195"},
     {"TEXTO-MENSAGEM=Ordem de produção não encontrada"}},
    {"TaskPath",
     "SYTASKS",
     {"FUNCAO-TAREFA=I", "PGM-DESTINO=INQP7030", "COD-USUARIO=ana"},
     {"CAMINHO-DESTINO=PGMS\\INQ\\INQP7030.DLL", "COD-MENSAGEM=00000"}},
    {"SettingsStored",
     "RTN50290",
     {"FUNCAO=I", "COD-USUARIO=ana", "PGM-PROPRIO=INQP7030", "AREA-PREFERENCIAS=S10"},
     {"COD-MENSAGEM=00000"}},
    {"SettingsRead",
     "RTN50290",
     {"FUNCAO=", "COD-USUARIO=ana", "PGM-PROPRIO=INQP7030"},
     {"AREA-PREFERENCIAS=S10", "COD-MENSAGEM=00000"}},
    {"ShownOnTheScreen", "SYALERT", {"TEXTO-MENSAGEM=Ola"}, {"shown by SYALERT: \"Ola\""}},
    // The production routines; a table prints one line per entry, equal
    // entries as one range.
    {"OrderFinished",
     "RTN50180",
     {"FUNCAO=2", "NUM-OP=102"},
     {"COD-ITEM=SA-2000", "DATA-TER=21112026", "QTD-FABRICADA=200.000", "PROCEDENCIA=F",
      "COD-MENSAGEM=00231"}},
    {"OrderRemaining",
     "RTN50180",
     {"FUNCAO=3", "NUM-OP=101"},
     {"QTD-FABRICAR=120.000", "QTD-FABRICADA=74.500", "COD-ITEM=", "COD-MENSAGEM=00000"}},
    {"AllPhases",
     "RTN50200",
     {"FUNCAO=2", "NUM-OP=101", "PRIO-SCT=1"},
     {"QTD-FASES=005",
      "TABELA-FASES(1)=0010CORTAR BARRA NO COMPRIMENTO                            IT-CORTE-01",
      "TABELA-FASES(4)=0020REBARBAR",
      "TABELA-FASES(5)=0030TESTE HIDROSTATICO                                     IT-TESTE-01",
      "TABELA-FASES(6-1000)=0000"}},
    {"HasComponents",
     "RTN50270",
     {"FUNCAO=2", "COD-PRODUTO=PA-1000", "REV-PRODUTO=B"},
     {"COD-MENSAGEM=00000"}},
    {"NotInAnEffectiveRevision",
     "RTN50270",
     {"FUNCAO=5", "COD-COMPONENTE=PE-4000"},
     {"COD-MENSAGEM=02089"}},
    {"LastSubstitution",
     "RTN50300",
     {"FUNCAO=1", "COD-ITEM=O'RING-50"},
     {"QTD-RECEBIDA=2500.000", "BASE-SUBT=3912.50", "PERC-SUBT=45.50", "VALOR-SUBT=254.25",
      "VALOR-ICM=450.00", "COD-MENSAGEM=00000"}},
};

// The parameter is the kind of database, not a case: the cases are looped over inside the test
// because some depend on what earlier ones stored.
class CallTest : public HostTestWith<DbKind> {};

TEST_P(CallTest, ModulesOnTheDemoDatabase) {
  EnvChanges env;
  // The line a module prints when it reports its database. Together with the check of fabrica.db
  // at the end it shows that the calls went to the intended database.
  std::string kind_line = "TIPO-SGBD=SQLITE";
  if (GetParam() == DbKind::kPostgres) {
    FAB_SKIP_WITHOUT_PG();
    std::string why;
    const fab::test::TestDatabase* db = fab::test::OpenTestDatabase(DbKind::kPostgres, &why);
    // The reason may quote the connection string, so it is masked before it goes into the message.
    ASSERT_NE(db, nullptr) << "PostgreSQL test database unavailable: " << Shown(why);
    env.emplace_back("FABRICA_CONNECT", db->connection_string);
    kind_line = "TIPO-SGBD=POSTGRESQL";

    // The schema is there already: a plain init refuses, --reset loads the demo.
    Outcome r = Fabrica({"db", "init"}, env);
    EXPECT_EQ(r.status, 1) << r.Describe();
    EXPECT_TRUE(Contains(r.err, "--reset")) << r.Describe();
    r = Fabrica({"db", "init", "--reset"}, env);
    ASSERT_EQ(r.status, 0) << r.Describe();
    EXPECT_FALSE(Contains(r.out + r.err, Getenv("FABRICA_TEST_PG"))) << r.Describe();
  }
  // On SQLite the first call creates fabrica.db in the working folder.

  for (const CallCase& c : kCalls) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"call", c.module};
    args.insert(args.end(), c.parameters.begin(), c.parameters.end());
    const Outcome r = Fabrica(args, env);
    // Fatal, so the loop ends at the first call that fails instead of reporting the missing lines
    // of the cases after it.
    ASSERT_EQ(r.status, 0) << r.Describe();
    EXPECT_EQ(r.err, "") << r.Describe();
    for (const std::string& line : c.lines) EXPECT_TRUE(r.HasLine(line)) << line << r.Describe();
    // Not every module has this field, so the line is compared only where it was printed.
    if (Contains(r.out, "TIPO-SGBD=")) {
      EXPECT_TRUE(r.HasLine(kind_line)) << r.Describe();
    }
    // A table of 1000 entries printed one by one would pass this size many times over, so the
    // limit fails if equal entries stop being folded into ranges.
    EXPECT_LT(r.out.size(), 2000u) << "a long table stays short";
  }
  // Checked both ways: the SQLite run must have created the file, and a PostgreSQL run must not
  // have left one beside the server's database.
  EXPECT_EQ(Exists("fabrica.db"), GetParam() == DbKind::kSqlite);
}

FAB_INSTANTIATE_DB_TEST(CallTest);

// The commands that work on the demo data, on both databases.
class DemoDatabaseTest : public HostTestWith<DbKind> {
 protected:
  // A fresh demo database of the kind, today fixed at 16 December 2026.
  EnvChanges DemoDatabase() {
    // Dates worked out by the commands depend on the current day, so fixing it for the child is
    // what makes exact dates in the expected output possible.
    EnvChanges env = {{"FABRICA_TODAY", "20261216"}};
    if (GetParam() == DbKind::kPostgres) {
      std::string why;
      const fab::test::TestDatabase* db = fab::test::OpenTestDatabase(DbKind::kPostgres, &why);
      if (db == nullptr) {
        // A function that returns a value cannot use the fatal checks, so the failure is recorded
        // and the changes so far are returned. Callers that must not go on ask HasFailure()
        // afterwards.
        ADD_FAILURE() << "PostgreSQL test database unavailable: " << Shown(why);
        return env;
      }
      env.emplace_back("FABRICA_CONNECT", db->connection_string);
    }
    // With --reset the command works for a file that does not exist yet as well as for a server
    // database that already has its tables, so this can also be called several times in one test
    // to start again from the demo data.
    const Outcome r = Fabrica({"db", "init", "--reset"}, env);
    EXPECT_EQ(r.status, 0) << r.Describe();
    return env;
  }
  // The demo database's connection string.
  std::string ConnectionString(const EnvChanges& env) const {
    // DemoDatabase adds FABRICA_CONNECT with a value for PostgreSQL only, so its absence means the
    // embedded file that the child created in its working folder.
    for (const auto& [name, value] : env)
      if (name == "FABRICA_CONNECT") return *value;
    return SqliteString(InFolder("fabrica.db"));
  }
  // A connection of the test's own to it, as the session library opens one.
  void Open(const EnvChanges& env, fab::host::Connection* c) const {
    // A failed check here returns from this helper alone. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE, or their test would go on with a connection that is not open.
    fab::host::ConnectionOptions options;
    options.connection_string = ConnectionString(env);
    options.create_default = false;
    const fab::Status status = c->Open(options);
    ASSERT_TRUE(status.ok()) << status.message();
  }
};

// A data service runs as its window runs it, on the demo stock of ALM-01.
class InquiryCallTest : public DemoDatabaseTest {
 protected:
  // The line of one call of a list code.
  static std::string Counters(const char* funcao, int pos, int linhas, int pagina) {
    // Counters("CARREGA-GRUPO", 3, 3, 3) gives a line of 96 characters whose counters read
    // 000000003, so the buffer has room to spare. A longer code would be cut by snprintf, not
    // written past the end.
    char line[128];
    std::snprintf(line, sizeof(line),
                  "%s: COD-MENSAGEM=00000 POS-PAGINA=%09d QTD-LINHAS=%09d QTD-PAGINA=%09d", funcao,
                  pos, linhas, pagina);
    return line;
  }
  // A page row of INQV7030 as printed, trailing spaces cut.
  static std::string Page(int n, const std::string& item, const std::string& lot,
                          const std::string& dates, const std::string& descricao,
                          const std::string& unit, const std::string& quantity) {
    // Padded to a width in characters: the terminal's text is UTF-8.
    auto padded = [](std::string s, std::size_t width) {
      // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "AÇO-GALV-Nº18"
      // has 15 bytes but 13 characters, so two blanks are added for the width of 15; counting
      // bytes would add none and shift the fields after it.
      std::size_t chars = 0;
      for (char c : s) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
      // The comparison comes first because both values are unsigned: subtracting a larger count
      // would wrap round to a huge number of blanks. A text longer than the width is kept whole.
      s.append(width > chars ? width - chars : 0, ' ');
      return s;
    };
    // The fields stand without separators at fixed widths, so an argument of the wrong length
    // moves what follows it. The dates argument is two dates of ten characters run together, such
    // as 00/00/0000 and 01/10/2026.
    return "PAGINA-CONSULTA(" + std::to_string(n) + ")=S" + padded(item, 16) + padded(lot, 15) +
           dates + padded(descricao, 55) + padded(unit, 4) + quantity;
  }
};

TEST_P(InquiryCallTest, RunsTheServiceAsItsWindowDoes) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  ASSERT_FALSE(HasFailure());
  // An unused row keeps its width: the mark, item, lot, two dates, description and unit take 1 +
  // 16 + 15 + 20 + 55 + 4 = 111 blanks, and the quantity is eleven zeros. Rows 4 to 22 are equal
  // and so print as one range.
  const std::string empty_row = "PAGINA-CONSULTA(4-22)=" + std::string(111, ' ') + "00000000000";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> lines;
  };
  // A call without a function code prints a line for each call of the window's sequence, prefixed
  // by its code, and then the fields as the last call left them. With a position given, the last
  // code is MONTA-GRUPO instead of CARREGA-GRUPO.
  const Case cases[] = {
      {"ExpiredLots",
       {"FILTRO-LOTE=V", "ORDEM-LISTA=4"},
       {"INICIALIZA: COD-MENSAGEM=00000", Counters("CARREGA-GRUPO", 3, 3, 3),
        Page(1, "PE-4000", "SEM-REGISTRO", "00/00/000001/10/2026", "TAMPA TRASEIRA FUNDIDA", "PC",
             "00000012750"),
        Page(3, "PA-1000", "L2026-1201", "31/12/202502/12/2026", "BOMBA CENTRIFUGA 1CV MONTADA",
             "PC", "00000006000"),
        empty_row, "PGM-PROPRIO=INQP7030", "FUNCAO-CONSULTA=CARREGA-GRUPO"}},
      // Six lots: a position past the last is clamped to it.
      {"PositionClamped",
       {"FILTRO-LOTE=T", "ORDEM-LISTA=1", "--position", "9"},
       {Counters("CARREGA-GRUPO", 6, 6, 6), Counters("MONTA-GRUPO", 6, 6, 6),
        Page(1, "MP-3000", "L2025-0101", "30/06/202510/01/2025", "BARRA ACO SAE 1045 D=50MM", "KG",
             "00001250500"),
        "FUNCAO-CONSULTA=MONTA-GRUPO"}},
      // A function code given is one plain call.
      {"OneCall",
       {"FUNCAO-CONSULTA=INICIALIZA"},
       {"FUNCAO-CONSULTA=INICIALIZA", "POS-PAGINA=", "COD-MENSAGEM=00000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"call", "INQV7030", "LOCALIZACAO=ALM-01"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = Fabrica(args, env);
    ASSERT_EQ(r.status, 0) << r.Describe();
    EXPECT_EQ(r.err, "") << r.Describe();
    for (const std::string& line : c.lines) EXPECT_TRUE(r.HasLine(line)) << line << r.Describe();
  }
}

// The terminal speaks UTF-8, the records Latin-1: an accented key typed in
// UTF-8 finds the demo lots stored in Latin-1, and their accented lot codes
// and description print as UTF-8. Text Latin-1 cannot hold is refused.
TEST_P(InquiryCallTest, AccentedTextsCrossTheTerminalEdgeAsUtf8) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  ASSERT_FALSE(HasFailure());
  Outcome r = Fabrica(
      {"call", "INQV7030", "LOCALIZACAO=DEPÓSITO-A", "FILTRO-LOTE=T", "ORDEM-LISTA=6"}, env);
  ASSERT_EQ(r.status, 0) << r.Describe();
  // Finding two lots shows that the key was converted on the way in, since the UTF-8 bytes of the
  // accented letter would not equal the Latin-1 byte on file. The lines below cover the way out.
  EXPECT_TRUE(r.HasLine(Counters("CARREGA-GRUPO", 2, 2, 2))) << r.Describe();
  EXPECT_TRUE(
      r.HasLine(Page(1, "MP-3500", "AÇO-GALV-Nº18", "00/00/000020/11/2026",
                     "CHAPA DE AÇO GALVANIZADO Nº 18 - ÚLTIMA REMESSA", "KG", "00000340250")))
      << r.Describe();
  EXPECT_TRUE(r.HasLine("LOCALIZACAO=DEPÓSITO-A")) << r.Describe();
  // The two texts fail for different reasons. Byte D3 opens a two-byte UTF-8 character but a plain
  // letter follows, so the text is not UTF-8; the second is a well-formed euro sign, which Latin-1
  // lacks. Both are usage errors, hence status 2.
  for (const char* bad : {"LOCALIZACAO=DEP\xD3SITO", "LOCALIZACAO=\xE2\x82\xAC"}) {
    r = Fabrica({"call", "INQV7030", bad}, env);
    EXPECT_EQ(r.status, 2) << r.Describe();
    EXPECT_NE(r.err.find("LOCALIZACAO="), std::string::npos) << r.Describe();
  }
}

FAB_INSTANTIATE_DB_TEST(InquiryCallTest);

// --- What --db may name ---------------------------------------------------------

// When setting up the database file fails, only a file this run created is
// removed; a path that is not a regular file is never opened. A folder named
// like SQLite's journal makes the set-up fail.
struct DbFileCase {
  const char* name;
  const char* before;  // "absent", "empty", "fifo", "symlink", "random"
  int status;
  const char* error;  // on stderr
  bool kept;          // the path is still there afterwards
};
void PrintTo(const DbFileCase& c, std::ostream* os) {
  *os << c.name;
}

// The first two cases meet the same failure and differ in who made the file: the one the run
// created must be gone, the empty one that was there before must stay. The other three must be
// left in place whatever the error.
const DbFileCase kDbFiles[] = {
    {"AbsentFileItCreated", "absent", 1, "cannot create", false},
    {"EmptyFileOfAnother", "empty", 1, "cannot create", true},
    {"Fifo", "fifo", 1, "not a regular file", true},
    {"Symlink", "symlink", 1, "not a regular file", true},
    {"RandomBytes", "random", 1, "database or file error", true},
};

using DbFileTest = HostTestWith<DbFileCase>;

TEST_P(DbFileTest, RemovesOnlyWhatThisRunCreated) {
  const DbFileCase& c = GetParam();
  const std::string path = InFolder("plant.db");
  const std::string target = InFolder("target");
  // 4096 equal bytes lack the header that an SQLite file begins with, so the file cannot pass for
  // a database. The content is compared again at the end.
  const std::string random(4096, '\x5a');
  // SQLite writes its rollback journal to the database's name with -journal added. A folder of
  // that name cannot be opened as a file, so the first change to the database fails in whichever
  // case gets that far.
  ASSERT_TRUE(std::filesystem::create_directory(path + "-journal"));
  const std::string kind = c.before;
  // The temporary stream creates the file and closes it at the end of the statement, so the file
  // is complete before the child starts.
  if (kind == "empty") std::ofstream(path, std::ios::binary).flush();
  if (kind == "random") std::ofstream(path, std::ios::binary) << random;
  // A FIFO is a good probe for files opened without a look at their type: opening one to read can
  // block until a writer comes, and the run would then hang instead of failing.
  if (kind == "fifo") {
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  }
  if (kind == "symlink") {
    // The link's target is a regular file, so only a check of the path itself, without following
    // it, gives the expected refusal. The target must also still be empty at the end.
    std::ofstream(target, std::ios::binary).flush();
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  }
  std::vector<std::string> args = {"--db", path};
  args.insert(args.end(), kCallPa1000.begin(), kCallPa1000.end());
  const Outcome r = Fabrica(args);
  EXPECT_EQ(r.status, c.status) << r.Describe();
  EXPECT_TRUE(Contains(r.err, c.error)) << r.Describe();
  std::error_code ignored;
  // symlink_status looks at the link and not at its target, so a removed link is noticed even
  // though the target is still there. The comparison gives whether the path exists, which must
  // equal the case's kept.
  EXPECT_EQ(std::filesystem::symlink_status(path, ignored).type() !=
                std::filesystem::file_type::not_found,
            c.kept)
      << r.Describe();
  if (kind == "random") {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), random);
  }
  if (kind == "symlink") {
    EXPECT_EQ(std::filesystem::file_size(target), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Host, DbFileTest, ::testing::ValuesIn(kDbFiles), CaseName<DbFileCase>);
// `fabrica window`: a script is read whole before anything runs; a bad line
// is refused naming its line and cause; a window the task register does not
// list is not run.
class WindowCommandTest : public DemoDatabaseTest {};

TEST_P(WindowCommandTest, BadScriptsAndUnknownWindowsAreRefused) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  ASSERT_FALSE(HasFailure());
  const struct {
    const char* name;
    const char* script;
    const char* error;
  } kScripts[] = {
      {"NoAction", "answer\n", "line 1: expected screen NAME, set FIELD=VALUE"},
      {"SetWithoutValue", "# steps\nset LOCALIZACAO\n", "line 2: expected screen NAME"},
      {"LongAction", "answer CC CARREGA-GRUPO\n", "line 1: the action is one character"},
      {"LongEvent", "answer C CARREGA-GRUPO-DEMAIS\n", "line 1: an event has at most 18"},
      {"Unfinished", "set LOCALIZACAO=ALM-01\n", "the last step sets fields but neither"},
      {"NotLatin1", "\nset LOCALIZACAO=\xE2\x82\xAC\nclose\n",
       "line 2: holds a character that Latin-1 does not have"},
  };
  for (const auto& c : kScripts) {
    SCOPED_TRACE(c.name);
    // The same file is written anew for each case, cut to nothing first, and closed at the end of
    // the statement, so the child reads just this script.
    std::ofstream(InFolder("steps.txt")) << c.script;
    const Outcome r = Fabrica({"window", "INQP7030", "--script", InFolder("steps.txt")}, env);
    EXPECT_EQ(r.status, 2) << r.Describe();
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.Describe();
    // An empty stdout shows that no window was opened before the script was refused, not even for
    // a fault in its last line.
    EXPECT_EQ(r.out, "") << r.Describe();
  }
  // The three runs separate kinds of refusal. A script that cannot be read and an id of nine
  // characters are wrong arguments and give 2; INQP7999 has the right form and fails only when
  // looked up in the task register, which gives 1.
  Outcome r = Fabrica({"window", "INQP7030", "--script", InFolder("absent.txt")}, env);
  EXPECT_EQ(r.status, 2) << r.Describe();
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.Describe();
  r = Fabrica({"window", "INQP7999"}, env);
  EXPECT_EQ(r.status, 1) << r.Describe();
  EXPECT_NE(r.err.find("INQP7999 is not in the task register"), std::string::npos) << r.Describe();
  r = Fabrica({"window", "INQP70300"}, env);
  EXPECT_EQ(r.status, 2) << r.Describe();
  // These values are checked before the window starts: an option longer than one character, a key
  // longer than its field, and a key that cannot be converted to Latin-1.
  const struct {
    std::vector<std::string> start;
    const char* error;
  } kStarts[] = {
      {{"--option", "12"}, "--option is one character"},
      {{"--key", std::string(200, '9')}, "--key is longer than CHAVE-CHAMADA"},
      {{"--key", "\xE2\x82\xAC"}, "--key holds a character that Latin-1 does not have"},
  };
  for (const auto& c : kStarts) {
    SCOPED_TRACE(c.error);
    std::vector<std::string> args = {"window", "INQP7030"};
    args.insert(args.end(), c.start.begin(), c.start.end());
    r = Fabrica(args, env);
    EXPECT_EQ(r.status, 2) << r.Describe();
    EXPECT_TRUE(Contains(r.err, c.error)) << r.Describe();
    EXPECT_EQ(r.out, "") << r.Describe();
  }
}

FAB_INSTANTIATE_DB_TEST(WindowCommandTest);

// The scripts of docs/windows, each a session of one window on the demo
// data, as the README shows them: the window's screens with its header,
// a listed row (accents as UTF-8), a nested window indented, a key handed
// back, the orders a planning session generated. INQP7030 keeps its order:
// the next opening starts with it.
class WindowScriptTest : public DemoDatabaseTest {};

TEST_P(WindowScriptTest, EachWindowRunsItsScript) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  ASSERT_FALSE(HasFailure());
  // The sessions run in this order on one database and the lines are compared in full. Lines of a
  // screen's fields start with two blanks and those of a nested window with four more, so the
  // leading blanks are part of the check.
  const struct {
    const char* program;
    std::vector<std::string> start;  // --option / --key of the caller
    std::vector<std::string> lines;  // whole lines of the output
  } kWindows[] = {
      {"INQP7030",
       {},
       {"== PGMS\\INQ\\INQP7030 C -> C LOCAL-ESTOQUE", "  ORDEM-LISTA=1",
        "  TEXTO-LOCAL-2=GALPÃO 3 - PÁTIO",
        std::string(
            "  TITULO-LISTA=Itens armazenados na Localização ordenados pela Data de Entrada ") +
            "Crescente",
        std::string("  PAGINA-CONSULTA(2) MARCA-LINHA=S COD-ITEM=MP-3500 LOTE=AÇO-GALV-Nº18 ") +
            "DATA-VALIDADE=00/00/0000 DATA-ENTRADA=20/11/2026 DESCRICAO-ITEM=CHAPA DE AÇO "
            "GALVANIZADO Nº 18 - ÚLTIMA REMESSA UNID-MEDIDA=KG QTD-ESTOQUE=00000340250",
        "== PGMS\\INQ\\INQP7030 C -> F", "shown by SYBUSY: \"S\" \"2286\""}},
      {"INQP7280",
       {"--key", "0000005300000"},
       {"== PGMS\\INQ\\INQP7280 C -> C CARREGA-GRUPO", "  NOME-FORNEC=ACOS PAULISTA",
        "  QTD-LINHAS=000000005", "  LINHA-NRM=001", "  QTD-LINHAS=000000002",
        std::string(
            "  PAGINA-CONSULTA(2) LINHA-NRM=001 COD-ITEM=MP-3000 UNID-MEDIDA=KG PROCEDENCIA=C ") +
            "DESCRICAO=BARRA ACO SAE 1045 D=50MM DOCUMENTO=TRF NUM-DOCUM=0000080012 "
            "LOCALIZACAO=A-01-01 LOTE=L2026-0128A DATA=30012026 QTD-ESTOQUE=00001250500",
        "== PGMS\\INQ\\INQP7280 C -> F"}},
      {"INQP7170",
       {"--key", "0000005300CT000004512"},
       {"  NOME-TRANSP=TRANSP RODOSUL",
        std::string(
            "  TITULO-JANELA=Faturamentos do Frete da NRM ordenados pela Data de Vencimento ") +
            "Decrescente",
        std::string(
            "  PAGINA-CONSULTA(1) MARCA-LINHA=S DATA-VENC=25042026 MOEDA=R$ VALOR=000000041235 ") +
            "BOLETO=23790.12345 60000.123456 78901.234567 8 9301",
        "== PGMS\\INQ\\INQP7170 C -> F"}},
      {"INQP7180",
       {"--key", "0000005300"},
       {"  CAB-NRM-10=CT000000877", "  TITULO-LISTA=NRM's ordenadas pela linha da NRM",
        std::string(
            "  PAGINA-CONSULTA(3) LINHA-NRM=003 COD-ITEM=O'RING-50 REV-ITEM=01 TIPO-OC= NUM-OC= ") +
            "LINHA-OC= ENTREGA= COD-APLICACAO=MANUTENÇÃO NUM-RC= DESCRICAO=ANEL O'RING "
            "NITRILICA 50MM UNID-MEDIDA=PC DATA-ENTREGA=00000000 QUANTIDADE=000000000250000 "
            "REF-FORNEC=NBR50 VEDAÇÃO SITUACAO=A DATA-CONF=00000000 QTD-ACEITA=000000000000000",
        "== PGMS\\INQ\\INQP7180 C -> C WIN-INQP7280",
        "    == PGMS\\INQ\\INQP7280 S -> C CARREGA-GRUPO", "      LINHA-NRM=001",
        std::string("      PAGINA-CONSULTA(1) LINHA-NRM=001 COD-ITEM=MP-3000 UNID-MEDIDA=KG "
                    "PROCEDENCIA=C ") +
            "DESCRICAO=BARRA ACO SAE 1045 D=50MM DOCUMENTO=TRF NUM-DOCUM=0000080011 "
            "LOCALIZACAO=A-01-02 LOTE=L2026-0128B DATA=29012026 QTD-ESTOQUE=00000749500",
        "    == PGMS\\INQ\\INQP7280 C -> F", "== PGMS\\INQ\\INQP7180 C -> C DEVOLVE",
        "== PGMS\\INQ\\INQP7180 C -> F",
        "handed back: OPCAO-CHAMADA= CHAVE-CHAMADA=0000005300001                       003"}},
      {"INQP7110",
       {"--option", "1", "--key", "0000000812"},
       {"  CAB-RC-12=REPOSIÇÃO DE ESTOQUE MÍNIMO", "  NUM-RC=0000000820",
        "  CAB-RC-12=MANUTENÇÃO PREVENTIVA DAS BOMBAS", "  TEXTO-OPCAO=Ordens de Compra",
        "  PGM-OPCAO=INQP8480", "  LISTA-OPCOES(14)=Última Cotação do Fornecedor para o Item",
        "== PGMS\\INQ\\INQP7110 C -> F"}},
      {"MRPPMOGN",
       {},
       {"  DESCRICAO=MOTOBOMBA 2CV COMPLETA", "  COD-ENG-B=FO-GB1000", "  IND-ESTRUTURA=S",
        "  COD-REFERENCIA=LINHA-AGRO", "== PGMS\\MRP\\MRPPMOGN C -> B CPRAOPSF",
        "  QTD-LISTA-ORDENS=00006",
        std::string("  LISTA-ORDENS(1)=0000001001GB-1000         A MOTOBOMBA 2CV COMPLETA") +
            std::string(33, ' ') + "PC  00000002000LINHA-AGRO     3112202615012027",
        std::string("  LISTA-ORDENS(6)=0000001006GB-3200         A ROTOR FUNDIDO 5 PAS") +
            std::string(36, ' ') + "PC  00000002000" + std::string(15, ' ') +
            "18122026281220260000001003GB-2200",
        "  QTD-LISTA-MENSAGENS=00000", "== PGMS\\MRP\\MRPPMOGN C -> F"}},
  };
  for (const auto& w : kWindows) {
    SCOPED_TRACE(w.program);
    std::string file = w.program;
    // The script files carry the window's name in lower case: INQP7030 reads inqp7030.txt in the
    // folder that the build names in FABRICA_WINDOW_SCRIPTS.
    for (char& ch : file) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::vector<std::string> args = {"window", w.program};
    args.insert(args.end(), w.start.begin(), w.start.end());
    args.insert(args.end(),
                {"--script", std::string(FABRICA_WINDOW_SCRIPTS) + "/" + file + ".txt"});
    const Outcome r = Fabrica(args, env);
    EXPECT_EQ(r.status, 0) << r.Describe();
    EXPECT_EQ(r.err, "") << r.Describe();
    for (const std::string& line : w.lines)
      EXPECT_TRUE(r.HasLine(line)) << line << "\n" << r.Describe();
    // A value whose column has no name would print as a blank, '=' and a blank, a pattern that the
    // expected output does not contain.
    EXPECT_FALSE(Contains(r.out, " = ")) << "a column without a name was printed";
    // Only a window that hands a key back has its key printed.
    bool hands_back = false;
    // The expectation is derived from the case's own lines: only INQP7180 lists one that starts
    // with "handed", so for the other windows the output must have no such line.
    for (const std::string& line : w.lines) hands_back = hands_back || line.starts_with("handed");
    EXPECT_EQ(Contains(r.out, "\nhanded back: "), hands_back) << r.Describe();
  }
  // The first session opened with ORDEM-LISTA=1 and its script changed the order. Opening the
  // window again without a script shows that the choice was stored in the database and outlived
  // the process.
  const Outcome again = Fabrica({"window", "INQP7030"}, env);
  EXPECT_EQ(again.status, 0) << again.Describe();
  EXPECT_TRUE(again.HasLine("  ORDEM-LISTA=2")) << again.Describe();
}

FAB_INSTANTIATE_DB_TEST(WindowScriptTest);

// --- Rescheduling, on both databases ------------------------------------------

class RescheduleTest : public DemoDatabaseTest {
 protected:
  // The complete command for one demo line, with the test's own options at the end. It names the
  // same line as kReadjustedLine.
  static std::vector<std::string> Line(std::vector<std::string> args) {
    std::vector<std::string> line = {
        "reschedule",   "--application", "PEDIDO-4711", "--product", "PA-2000", "--revision", "01",
        "--contracted", "2027-03-31",    "--priority",  "1",         "--root",  "EV-0001"};
    line.insert(line.end(), args.begin(), args.end());
    return line;
  }
};

TEST_P(RescheduleTest, ReadjustsTheDemoLineAndPrintsWhatChanged) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();

  // Computed once: the forecast date stays, the six events get new dates.
  Outcome r = Fabrica(Line({"--no-readjust"}), env);
  ASSERT_EQ(r.status, 0) << r.Describe();
  EXPECT_EQ(r.err, "") << r.Describe();
  // Without readjustment there is just one pass, so the forecast date is printed with equal values
  // on both sides although the events were rewritten.
  EXPECT_TRUE(r.HasLine("passes made: 1")) << r.Describe();
  EXPECT_TRUE(r.HasLine("events rewritten: 6")) << r.Describe();
  EXPECT_TRUE(r.HasLine("forecast delivery date: 2027-01-15 -> 2027-01-15")) << r.Describe();
  EXPECT_TRUE(r.HasLine("completion flag: written")) << r.Describe();
  for (const char* event : {"EV-0001", "EV-0002", "EV-0003", "EV-0004", "EV-0005", "EV-0006"})
    EXPECT_FALSE(r.Row(event).empty()) << event << r.Describe();
  // The start of the top event moves by two days while its end stays, so one line covers both ways
  // a pair of dates is printed.
  EXPECT_TRUE(Contains(r.out, "EV-0001     2027-01-11 -> 2027-01-13   2027-01-15 (same)"))
      << r.Describe();

  // With readjustment the components would start in the past: more passes,
  // and the delivery moves later.
  r = Fabrica(Line({}), env);
  ASSERT_EQ(r.status, 0) << r.Describe();
  // The number of passes and the new date are not fixed here, only that there was more than one
  // pass and that the date is another one in 2027. The run starts from the events the first one
  // wrote, but from the same forecast.
  EXPECT_FALSE(r.HasLine("passes made: 1")) << r.Describe();
  EXPECT_TRUE(Contains(r.out, "forecast delivery date: 2027-01-15 -> 2027-0")) << r.Describe();
  EXPECT_FALSE(r.HasLine("forecast delivery date: 2027-01-15 -> 2027-01-15")) << r.Describe();
}

TEST_P(RescheduleTest, JobsShareOneFlagFileEachWithItsOwnRecord) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  const std::string flag = InFolder("jobs.flag");
  // Record 3 is written first, in a file that does not exist yet, so the job must also provide the
  // records before it. The job after it then fills record 1.
  Outcome r = Fabrica(Line({"--no-readjust", "--flag", flag, "--slot", "3"}), env);
  ASSERT_EQ(r.status, 0) << r.Describe();
  EXPECT_TRUE(r.HasLine("completion flag: written (" + flag + " record 3)")) << r.Describe();
  r = Fabrica(Line({"--no-readjust", "--flag", flag, "--slot", "1"}), env);
  ASSERT_EQ(r.status, 0) << r.Describe();
  std::ifstream in(flag);
  std::string records;
  std::getline(in, records);
  // A record is one character: 1 for the two jobs that ran and 0 for record 2, which belongs to
  // none. The second job kept the record set by the first.
  EXPECT_EQ(records, "101");
}

TEST_P(RescheduleTest, JobsRunAtTheSameTimeEachSetOnlyItsOwnRecord) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  const std::string flag = InFolder("together.flag");
  constexpr int kJobs = 4;
  // Sized before the threads start, so each one assigns its own element and the vector does not
  // move while they run. No lock is needed.
  std::vector<Outcome> outcomes(kJobs);
  std::vector<std::thread> jobs;
  for (int slot = 1; slot <= kJobs; ++slot) {
    // The slot is captured by value because the loop goes on changing the variable while the
    // threads run. The other captures are references to objects that live until the join.
    jobs.emplace_back([&, slot] {
      outcomes[slot - 1] =
          Fabrica(Line({"--no-readjust", "--flag", flag, "--slot", std::to_string(slot)}), env);
    });
  }
  for (std::thread& job : jobs) job.join();
  for (const Outcome& r : outcomes) EXPECT_EQ(r.status, 0) << r.Describe();
  std::ifstream in(flag);
  std::string records;
  std::getline(in, records);
  // Four records of 1. A job that rewrote the file from a copy it had read earlier would put a 0
  // back over the record of another.
  EXPECT_EQ(records, std::string(kJobs, '1'));
}

TEST_P(RescheduleTest, AnExistingRequestFileWithATopEventNotOnFile) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  const std::string flag = InFolder("request.flag");
  // The record is laid out by position: 82 blanks, two digits for the flag record, and the flag
  // file's name padded to 256, which makes 340 characters. The name must not be longer than 256,
  // or the unsigned subtraction for the padding would wrap round.
  std::string record(82, ' ');
  record += "01" + flag + std::string(256 - flag.size(), ' ');
  // From position 340 come the application in 15 characters, the product in 16, the revision, the
  // contracted date as DDMMYYYY, the priority, two flags and another date. The top event therefore
  // starts at 392.
  record += "PEDIDO-4711    PA-2000         01310320271NS15012027NOPE      \n";
  std::ofstream(InFolder("request.txt")) << record;
  const Outcome r = Fabrica({"reschedule", "--request", InFolder("request.txt")}, env);
  EXPECT_EQ(r.status, 1) << r.Describe();
  // The request is well formed, so the report is still printed, with no pass made and the forecast
  // unchanged. The failure shows in the message and in the exit status.
  EXPECT_TRUE(r.HasLine("passes made: 0")) << r.Describe();
  EXPECT_TRUE(r.HasLine("forecast delivery date: 2027-01-15 -> 2027-01-15")) << r.Describe();
  EXPECT_TRUE(Contains(r.out, "message 09023: Evento raiz não encontrado")) << r.Describe();
}

// A database that refuses the job's changes: nothing is said to be
// rewritten, and the command fails, its last line saying why.
TEST_P(RescheduleTest, AJobWhoseChangesFailDoesNotSayItSucceeded) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  {
    std::string connection_string = SqliteString(InFolder("fabrica.db"));
    for (const auto& [name, value] : env)
      if (name == "FABRICA_CONNECT") connection_string = *value;
    Peek db(connection_string);
    ASSERT_TRUE(db.ok());
    // The two databases need different triggers: PostgreSQL runs a function, which must be created
    // first, while SQLite takes the statement in the trigger's body. One trigger covers the events
    // and one the table with the forecast date, so neither kind of change can get through.
    const std::vector<std::string> refuse =
        GetParam() == DbKind::kPostgres
            ? std::vector<std::string>{"CREATE FUNCTION fab_refuse() RETURNS trigger AS $$ BEGIN "
                                       "RAISE EXCEPTION 'read only'; END $$ LANGUAGE plpgsql",
                                       "CREATE TRIGGER fab_refuse_even BEFORE UPDATE ON PLNAEVEN "
                                       "FOR EACH ROW EXECUTE FUNCTION fab_refuse()",
                                       "CREATE TRIGGER fab_refuse_mset BEFORE UPDATE ON VNDAMSET "
                                       "FOR EACH ROW EXECUTE FUNCTION fab_refuse()"}
            : std::vector<std::string>{
                  "CREATE TRIGGER fab_refuse_even BEFORE UPDATE ON PLNAEVEN BEGIN "
                  "SELECT RAISE(ABORT, 'read only'); END",
                  "CREATE TRIGGER fab_refuse_mset BEFORE UPDATE ON VNDAMSET BEGIN "
                  "SELECT RAISE(ABORT, 'read only'); END"};
    // The triggers are created over the test's own connection, which the block closes before the
    // job runs. They refuse updates only, so the job can still read its line and do its computing.
    for (const std::string& sql : refuse) {
      const fab::Status status = db.Execute(sql);
      ASSERT_TRUE(status.ok()) << status.message();
    }
  }
  const Outcome r = Fabrica(Line({"--no-readjust"}), env);
  EXPECT_EQ(r.status, 1) << r.Describe();
  EXPECT_FALSE(Contains(r.out, "events rewritten")) << r.Describe();
  EXPECT_FALSE(Contains(r.out, "completion flag: written")) << r.Describe();
  EXPECT_TRUE(Contains(r.out, "the job did not succeed")) << r.Describe();
  EXPECT_TRUE(Contains(r.err, "read only")) << r.Describe();
  // The search starts two characters from the end to step over the final newline and find the one
  // before the last line. For "a\nb\n" it finds position 1 and leaves "\nb\n". With a single line
  // nothing is found and the whole text is used.
  const std::size_t last = r.err.rfind('\n', r.err.size() - 2);
  EXPECT_TRUE(Contains(r.err.substr(last == std::string::npos ? 0 : last),
                       "database or file errors were reported during this run"))
      << r.Describe();
}

// The flag and request files: only a regular file reached without a symlink,
// and a flag file must hold flag records; anything else is refused with its
// file status, left as it was, and the job does not run.
TEST_P(RescheduleTest, RefusesFilesThatAreNotItsOwnKind) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  const std::string passwd = InFolder("passwd");
  // An ordinary text file that holds no flag records. Setting a record in it would overwrite one
  // of its characters, which the comparison at the end of the test would show.
  std::ofstream(passwd) << "root:x:0:0:root:/root:/bin/bash\n";
  ASSERT_EQ(symlink(passwd.c_str(), InFolder("flag-link").c_str()), 0);
  ASSERT_EQ(mkfifo(InFolder("fifo").c_str(), 0600), 0);
  // The first case names the file directly and so is refused for its content; the others for the
  // kind of path, as a flag file or as a request. Reading the FIFO as if it were a file could
  // leave the run waiting.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {Line({"--flag", passwd}), "completion-flag file " + passwd + " record 1: status 37"},
      {Line({"--flag", InFolder("flag-link")}), "status 37"},
      {{"reschedule", "--request", InFolder("fifo")}, "status 37"},
      {{"reschedule", "--request", InFolder("flag-link")}, "status 37"},
  };
  for (const auto& [args, error] : cases) {
    const Outcome r = Fabrica(args, env);
    EXPECT_EQ(r.status, 1) << r.Describe();
    EXPECT_TRUE(Contains(r.err, error)) << r.Describe();
    // The report is absent altogether, which tells a job that was not started from one that ran
    // and then failed.
    EXPECT_FALSE(Contains(r.out, "passes made")) << r.Describe();
  }
  std::ifstream in(passwd);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "root:x:0:0:root:/root:/bin/bash");
}

// A request whose key holds a NUL byte is refused with a message.
TEST_P(RescheduleTest, ARequestWithANulInItsKeyIsRefused) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  const std::string flag = InFolder("request.flag");
  std::string record(82, ' ');
  record += "01" + flag + std::string(256 - flag.size(), ' ');
  record += "PEDIDO-4711    PA-2000         01310320271NS15012027EV-0001   \n";
  // The top event starts at position 392 of the record, so this replaces the fourth character of
  // EV-0001 and leaves "EV-", a NUL and "001". The record keeps its length.
  record[392 + 3] = '\0';
  // The string carries its own length, so the NUL and what follows it reach the file.
  std::ofstream(InFolder("request.txt"), std::ios::binary) << record;
  const Outcome r = Fabrica({"reschedule", "--request", InFolder("request.txt")}, env);
  EXPECT_EQ(r.status, 1) << r.Describe();
  // The run gets as far as its report, unlike a refused file, but changes no event.
  EXPECT_TRUE(r.HasLine("events rewritten: 0")) << r.Describe();
  EXPECT_TRUE(Contains(r.out, "message 09080: ")) << r.Describe();
}

FAB_INSTANTIATE_DB_TEST(RescheduleTest);

// --- The rescheduling job's result, as JSON and from the library ------------

// The demo lines: the first has its delivery moved by the readjustment, the
// second keeps it and holds a fixed event.
struct DemoLine {
  const char* contracted;
  const char* priority;
  const char* root;
  // A parent stands before its children here, and the order is not that of the numbers: EV-0004
  // and EV-0005 come before EV-0003. The JSON and the library's result must list their events in
  // this order.
  std::vector<std::string> walk;  // the events in the walk's order
};
const DemoLine kReadjustedLine = {
    "2027-03-31",
    "1",
    "EV-0001",
    {"EV-0001", "EV-0002", "EV-0004", "EV-0005", "EV-0003", "EV-0006"}};
const DemoLine kFixedLine = {"2027-04-30", "2", "EV-0101", {"EV-0101", "EV-0102", "EV-0103"}};

class RescheduleJobTest : public DemoDatabaseTest {
 protected:
  // The same fields as Request below, in the form of a command line, so the binary and the library
  // can be given the same line. With --json the output is one object instead of the report.
  static std::vector<std::string> Args(const DemoLine& line) {
    return {"reschedule",    "--application", "PEDIDO-4711", "--product",
            "PA-2000",       "--revision",    "01",          "--contracted",
            line.contracted, "--priority",    line.priority, "--root",
            line.root,       "--json"};
  }
  static fab::host::RescheduleRequest Request(const DemoLine& line) {
    fab::host::RescheduleRequest r;
    r.application = "PEDIDO-4711";
    r.product = "PA-2000";
    r.revision = "01";
    // The library takes the date without dashes. The right dash is removed first, so the left one
    // is still at position 4: 2027-03-31 becomes 2027-0331 and then 20270331.
    r.contracted = std::string(line.contracted).erase(7, 1).erase(4, 1);
    r.priority = line.priority;
    r.root = line.root;
    return r;
  }
  // An event's start, end and limit on file as YYYY-MM-DD, space apart.
  static std::string EventOnFile(const fab::host::Connection& c, const std::string& event) {
    // The event holds its dates as numbers of days in the calendar table, so each column is
    // resolved through CPRACALE. The texts are joined in the order start, end, limit, the same as
    // in Dates and Shown, so that the strings can be compared directly.
    std::string dates;
    for (const char* column : {"AEVEN_DATA_INICIO", "AEVEN_DATA_TERMINO", "AEVEN_DATA_LIMITE"}) {
      const std::string date = fab::test::QueryOne(
          c.connection(), std::string("SELECT ACALE_DATA FROM CPRACALE, PLNAEVEN WHERE "
                                      "ACALE_DATA_SEQ = ") +
                              column + " AND AEVEN_NUM_EVENTO = " + fab::test::Lit(event, 10));
      dates += (dates.empty() ? "" : " ") + date.substr(0, 4) + "-" + date.substr(4, 2) + "-" +
               date.substr(6);
    }
    return dates;
  }
  // The row is found by its priority alone, which is enough because the demo's two lines have the
  // priorities 1 and 2.
  static std::string ForecastOnFile(const fab::host::Connection& c, const DemoLine& line) {
    const std::string d = fab::test::QueryOne(
        c.connection(), std::string("SELECT AMSET_ENTREG_PREV FROM VNDAMSET WHERE "
                                    "AMSET_PRIORIDADE = '") +
                            line.priority + "'");
    return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6);
  }
  static std::string Dates(const nlohmann::json& d) {
    return d["start"].get<std::string>() + " " + d["end"].get<std::string>() + " " +
           d["limit"].get<std::string>();
  }
  // Every event's dates and the forecast, on file.
  static std::vector<std::string> Snapshot(const fab::host::Connection& c, const DemoLine& line) {
    // The forecast is row 0 and event i of the walk is row i + 1. The tests index by that rule,
    // and Shown builds its rows in the same layout.
    std::vector<std::string> rows = {ForecastOnFile(c, line)};
    for (const std::string& event : line.walk) rows.push_back(EventOnFile(c, event));
    return rows;
  }
  // Gives a result from the library the form of a Snapshot, so what was computed and what is on
  // file compare as equal vectors. Inside this class the name hides the function that masks
  // secrets.
  static std::vector<std::string> Shown(const fab::host::RescheduleResult& r) {
    std::vector<std::string> rows = {fab::host::ShownDate(r.forecast_after)};
    for (const fab::host::RescheduledEvent& e : r.events)
      rows.push_back(fab::host::ShownDate(e.after.start) + " " + fab::host::ShownDate(e.after.end) +
                     " " + fab::host::ShownDate(e.after.limit));
    return rows;
  }
};

// The JSON of each demo line: one object on stdout, its dates those the job
// wrote, the walk's order with each parent, and why the passes were made.
TEST_P(RescheduleJobTest, TheJsonShowsTheDatesWrittenAndWhyTheDeliveryMoved) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  fab::host::Connection reader;
  ASSERT_NO_FATAL_FAILURE(Open(env, &reader));
  for (const DemoLine* line : {&kReadjustedLine, &kFixedLine}) {
    SCOPED_TRACE(line->root);
    // Taken before the run, because the JSON's "before" values can be checked only against rows
    // that the job has since overwritten.
    const std::vector<std::string> before = Snapshot(reader, *line);
    const Outcome r = Fabrica(Args(*line), env);
    ASSERT_EQ(r.status, 0) << r.Describe();
    // With these arguments the parser reports bad input as a discarded value instead of throwing.
    // It also rejects text after the object, so a stray line on stdout fails the next check.
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "stdout is not one JSON object: " << r.Describe();
    EXPECT_EQ(j["job"], "reschedule");
    EXPECT_EQ(j["written"], true);
    EXPECT_EQ(j["today"], "2026-12-16");
    EXPECT_EQ(j["completion_flag"], true);
    EXPECT_EQ(j["errors"], 0);
    EXPECT_EQ(j["message"], nlohmann::json({{"code", "00000"}, {"text", ""}}));
    EXPECT_EQ(j["line"]["root"], line->root);
    EXPECT_EQ(j["forecast"]["before"], before[0]);
    EXPECT_EQ(j["forecast"]["after"], ForecastOnFile(reader, *line));
    // Fatal, because the loop below indexes both lists by the same position.
    ASSERT_EQ(j["events"].size(), line->walk.size()) << j.dump(1);
    // Works because the walk lists a parent before its children: the depth of the parent is
    // already in the map when a child looks it up. A parent not listed before would read as depth
    // 0 and fail the comparison.
    std::map<std::string, int> depth_of;
    for (std::size_t i = 0; i < line->walk.size(); ++i) {
      const nlohmann::json& e = j["events"][i];
      EXPECT_EQ(e["event"], line->walk[i]);
      EXPECT_EQ(Dates(e["before"]), before[i + 1]) << e.dump();
      EXPECT_EQ(Dates(e["after"]), EventOnFile(reader, line->walk[i])) << e.dump();
      EXPECT_EQ(e["rewritten"], true) << e.dump();
      // EV-0102 is the one fixed event of the two lines. It still counts as rewritten, as the
      // check before this one expects of all the events.
      EXPECT_EQ(e["fixed"], line->walk[i] == "EV-0102") << e.dump();
      depth_of[e["event"].get<std::string>()] = e["depth"].get<int>();
      if (i == 0) {
        EXPECT_TRUE(e["parent"].is_null()) << e.dump();
        EXPECT_EQ(e["depth"], 1);
      } else {
        EXPECT_EQ(e["depth"], depth_of[e["parent"].get<std::string>()] + 1) << e.dump();
      }
    }
    const nlohmann::json& passes = j["passes"];
    const nlohmann::json& last = passes.back();
    EXPECT_EQ(last["delivery"], j["forecast"]["after"]);
    const nlohmann::json& calendar = j["calendar"];
    const std::string from = calendar["from"];
    const std::string to = calendar["to"];
    // Dates written as YYYY-MM-DD sort as text in the order of time. before[1] begins with the top
    // event's start, so comparing with the whole row compares with that date.
    EXPECT_LT(from, before[1]);
    EXPECT_GT(to, j["forecast"]["after"].get<std::string>());
    EXPECT_FALSE(calendar["production_off"].empty());
    for (const std::string off : calendar["production_off"]) {
      EXPECT_GE(off, from);
      EXPECT_LE(off, to);
    }
    if (line == &kReadjustedLine) {
      // Fatal, since the checks after it read the first pass. The readjusted line needs at least
      // two: one that finds the early start and one with the later delivery.
      ASSERT_GE(passes.size(), 2u) << j.dump(1);
      EXPECT_GT(j["forecast"]["after"].get<std::string>(), before[0]);
      // The first pass found a needed start before today; the text says so.
      const nlohmann::json& earliest = passes[0]["earliest_start"];
      ASSERT_TRUE(earliest.is_object()) << passes.dump();
      EXPECT_EQ(earliest["event"], "EV-0004");
      EXPECT_LT(earliest["date"].get<std::string>(), "2026-12-16");
      EXPECT_EQ(passes[0]["delivery"], "2027-01-15");
      // rfind with position 0 can match only at the beginning, so this tests a prefix. The text
      // ends with the new delivery date, which is left open here.
      EXPECT_EQ(j["readjustment"].get<std::string>().rfind(
                    "A passada 1 encontrou o início mais cedo, EV-0004 em 01/12/2026, antes do "
                    "limiar de hoje (16/12/2026): a entrega foi adiada de 15/01/2027 para ",
                    0),
                0u)
          << j["readjustment"];
    } else {
      // The fixed line is settled in the first pass, so there is no readjustment to explain.
      EXPECT_EQ(passes.size(), 1u) << j.dump(1);
      EXPECT_EQ(j["readjustment"], "");
    }
  }
}

// A preview writes nothing and shows what a run then writes; an apply
// commits what the planner saw, and nothing when a row changed meanwhile.
TEST_P(RescheduleJobTest, APreviewWritesNothingAndAnApplyWritesOnlyWhatWasShown) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  // FABRICA_TODAY reaches child processes only. The library runs inside the test here, so its
  // clock is set apart to the same day, or its dates would not agree with the demo data.
  fab::SetClockForTesting("20261216");
  // A folder of the test's own for the job's files, short enough for the
  // request file's name field.
  std::string temporary = "/tmp/fabrica-jobs-XXXXXX";
  ASSERT_NE(mkdtemp(temporary.data()), nullptr) << std::strerror(errno);
  const std::string tmpdir = Getenv("TMPDIR");
  // Directs the job's files into a folder that holds nothing else, so the test can check at the
  // end that none were left. The old value is kept and put back.
  setenv("TMPDIR", temporary.c_str(), 1);
  // Two connections are used on purpose: the reader sees only what the job's connection has
  // committed, so it can tell a preview from a write.
  fab::host::Connection job;
  fab::host::Connection reader;
  ASSERT_NO_FATAL_FAILURE(Open(env, &job));
  ASSERT_NO_FATAL_FAILURE(Open(env, &reader));

  // The readjusted line: previewed, then written.
  const std::vector<std::string> on_file = Snapshot(reader, kReadjustedLine);
  fab::host::RescheduleResult preview;
  ASSERT_TRUE(fab::host::RunReschedule(job, Request(kReadjustedLine),
                                       fab::host::RescheduleMode::kPreview, &preview)
                  .ok());
  EXPECT_FALSE(preview.written);
  EXPECT_GE(preview.passes.size(), 2u);
  EXPECT_TRUE(preview.completion_flag);
  // The rows on file are as before, although the preview reports new dates. The next check makes
  // sure that there was a difference to show.
  EXPECT_EQ(Snapshot(reader, kReadjustedLine), on_file);
  EXPECT_NE(Shown(preview), on_file);
  fab::host::RescheduleResult written;
  ASSERT_TRUE(fab::host::RunReschedule(job, Request(kReadjustedLine),
                                       fab::host::RescheduleMode::kWrite, &written)
                  .ok());
  EXPECT_TRUE(written.written);
  // The write starts from the same data and day as the preview, so it must arrive at the same
  // dates, and those must also be the ones on file.
  EXPECT_EQ(Shown(written), Shown(preview));
  EXPECT_EQ(Snapshot(reader, kReadjustedLine), Shown(preview));

  // The fixed line: applied as previewed.
  fab::host::RescheduleResult fixed;
  ASSERT_TRUE(fab::host::RunReschedule(job, Request(kFixedLine),
                                       fab::host::RescheduleMode::kPreview, &fixed)
                  .ok());
  fab::host::RescheduleResult applied;
  // The apply is given the preview itself and not a new request, so it can compare what was shown
  // with what the rows hold now.
  EXPECT_TRUE(fab::host::ApplyReschedule(job, fixed, &applied).ok());
  EXPECT_TRUE(applied.written);
  EXPECT_EQ(Snapshot(reader, kFixedLine), Shown(fixed));

  // A lead time changed between preview and apply: refused, nothing written,
  // and the answer is the new preview.
  ASSERT_TRUE(fab::host::RunReschedule(job, Request(kFixedLine),
                                       fab::host::RescheduleMode::kPreview, &fixed)
                  .ok());
  // An UPDATE that matches no row still succeeds. This makes sure that the change below hits one
  // event, so the refusal has a cause.
  ASSERT_EQ(fab::test::QueryOne(reader.connection(),
                                "SELECT COUNT(*) FROM PLNAEVEN WHERE AEVEN_NUM_EVENTO = " +
                                    fab::test::Lit("EV-0103", 10)),
            "1");
  {
    Peek db(ConnectionString(env));
    ASSERT_TRUE(db.Execute("UPDATE PLNAEVEN SET AEVEN_LEAD_TIME = 20 WHERE AEVEN_NUM_EVENTO = " +
                           fab::test::Lit("EV-0103", 10))
                    .ok());
  }
  // Taken after the other connection's change, since the refused apply must leave the rows in this
  // state and not in the one that was previewed.
  const std::vector<std::string> changed = Snapshot(reader, kFixedLine);
  const fab::Status refused = fab::host::ApplyReschedule(job, fixed, &applied);
  EXPECT_EQ(refused.code(), fab::Status::Code::kRefused) << refused.message();
  EXPECT_FALSE(applied.written);
  // On a refusal the result holds a fresh computation with the new lead time, so its dates differ
  // from the preview that was handed in.
  EXPECT_NE(Shown(applied), Shown(fixed));
  EXPECT_EQ(Snapshot(reader, kFixedLine), changed);

  // A preview refused before the job runs (a flag file that holds no flag
  // records) leaves the file as it was.
  fab::host::RescheduleRequest bad = Request(kFixedLine);
  // An ordinary text file as the flag file, so the job stops before it computes. The code is
  // kIoError here, where changed rows gave kRefused.
  bad.flag_file = InFolder("not-a-flag-file");
  std::ofstream(bad.flag_file) << "root:x:0:0:root:/root:/bin/bash\n";
  EXPECT_EQ(
      fab::host::RunReschedule(job, bad, fab::host::RescheduleMode::kPreview, &applied).code(),
      fab::Status::Code::kIoError);
  std::ifstream kept(bad.flag_file);
  std::string first;
  std::getline(kept, first);
  EXPECT_EQ(first, "root:x:0:0:root:/root:/bin/bash");

  // The connection writes as it did before: autocommit is back.
  ASSERT_TRUE(fab::host::RunReschedule(job, Request(kFixedLine), fab::host::RescheduleMode::kWrite,
                                       &written)
                  .ok());
  EXPECT_EQ(Snapshot(reader, kFixedLine), Shown(written));
  // The job's request and flag files went with it.
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
  // Removed after the check that it is empty. TearDown knows only the fixture's own folder and
  // would leave this one behind.
  std::filesystem::remove_all(temporary);
  // Getenv gives an empty string for an unset variable, so an empty value is restored by removing
  // the variable. The environment and the clock belong to the whole process, and later tests must
  // not inherit them.
  if (tmpdir.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", tmpdir.c_str(), 1);
  fab::SetClockForTesting("");
}

FAB_INSTANTIATE_DB_TEST(RescheduleJobTest);

// --- Generating production orders, on both databases --------------------------

class GenerateTest : public DemoDatabaseTest {
 protected:
  // The date of need is fixed so that expected dates can be written out. Further options go at the
  // end, and one of them may choose the engine in place of the routine.
  static std::vector<std::string> Request(const char* item, const char* quantity,
                                          std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"generate", "--item", item,        "--quantity",
                                     quantity,   "--need", "2027-06-30"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }
};

TEST_P(GenerateTest, PrintsTheOrdersLevelByLevelAndTheRefusals) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  Outcome r = Fabrica(Request("GB-1000", "3"), env);
  ASSERT_EQ(r.status, 0) << r.Describe();
  EXPECT_EQ(r.err, "") << r.Describe();
  // The whole report is compared, blanks included. A component is needed on the day its parent
  // starts: 0000001002 has the need date 2027-06-23, the start of 0000001001. GB-3100 gets two
  // orders because each parent asks for its own. The refused component does not stop the others.
  EXPECT_EQ(r.out,
            "Generating 3.000 of GB-1000 rev A, needed 2027-06-30 (RTN50330, user FABRICA, "
            "program FABRICA)\n"
            "level 1\n"
            "  0000001001  GB-1000          A          3.000  start 2027-06-23  need 2027-06-30\n"
            "level 2\n"
            "  0000001002  GB-2100          A          3.000  start 2027-06-18  need 2027-06-23  "
            "for 0000001001\n"
            "  0000001003  GB-2200          A          3.000  start 2027-06-18  need 2027-06-23  "
            "for 0000001001\n"
            "level 3\n"
            "  0000001004  GB-3100          A          3.000  start 2027-06-16  need 2027-06-18  "
            "for 0000001002\n"
            "  0000001005  GB-3100          A          3.000  start 2027-06-16  need 2027-06-18  "
            "for 0000001003\n"
            "  0000001006  GB-3200          A          3.000  start 2027-06-11  need 2027-06-18  "
            "for 0000001003\n"
            "orders created: 6\n"
            "refused: 1\n"
            "  GB-2300 rev A needed by order 0000001001: 00063 Componente com documento inativo\n")
      << r.Describe();

  // The lot rules of the components, under another user and program.
  r = Fabrica(
      Request("GB-1000", "2.5", {"--lot", "--multiple", "--user", "ANA", "--program", "MRPTEST"}),
      env);
  ASSERT_EQ(r.status, 0) << r.Describe();
  EXPECT_TRUE(Contains(r.out, "(RTN50330, user ANA, program MRPTEST)")) << r.Describe();
  // The numbers go on from the first run. The lot rules raise some quantities: GB-3100 comes in
  // multiples of 4, so a need of 2.5 becomes 4 and a need of 5 becomes 8.
  const std::vector<std::vector<std::string>> rows = {
      {"0000001007", "GB-1000", "A", "2.500"}, {"0000001008", "GB-2100", "A", "2.500"},
      {"0000001009", "GB-2200", "A", "5.000"}, {"0000001010", "GB-3100", "A", "4.000"},
      {"0000001011", "GB-3100", "A", "8.000"}, {"0000001012", "GB-3200", "A", "10.000"}};
  for (const auto& row : rows) {
    const std::vector<std::string> shown = r.Row(row[0]);
    ASSERT_GE(shown.size(), 4u) << row[0] << r.Describe();
    // Only number, item, revision and quantity are compared. The size check above comes first
    // because taking four tokens from a shorter row would read past its end.
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4), row) << r.Describe();
  }
}

TEST_P(GenerateTest, AStructureLoopIsRefusedAndTheRunEnds) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  const Outcome r = Fabrica(Request("GL-5000", "1"), env);
  ASSERT_EQ(r.status, 0) << r.Describe();
  // The top item and its component get their orders; the component then needs the top item again,
  // which is refused instead of being followed. A refusal is part of a normal result, so the
  // status is 0.
  EXPECT_TRUE(r.HasLine("orders created: 2")) << r.Describe();
  EXPECT_TRUE(r.HasLine("refused: 1")) << r.Describe();
  EXPECT_TRUE(Contains(r.out, "  GL-5000 rev A needed by order 0000001002: 09030 "))
      << r.Describe();
}

TEST_P(GenerateTest, TheEngineMergesEqualRequirements) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  const Outcome r = Fabrica(Request("GB-1000", "3", {"--merge", "--lot", "--multiple"}), env);
  ASSERT_EQ(r.status, 0) << r.Describe();
  EXPECT_EQ(r.err, "") << r.Describe();
  // --merge selects the engine by itself, without --engine. Its report counts "orders:" where the
  // routine's says "orders created:".
  EXPECT_TRUE(Contains(r.out, "(MRPVMOGN, merging, user FABRICA, program FABRICA)"))
      << r.Describe();
  EXPECT_TRUE(r.HasLine("orders: 5")) << r.Describe();
  EXPECT_TRUE(r.HasLine("messages: 0")) << r.Describe();
  // One shaft order for both sub-assemblies: 3 + 5, a multiple of 4.
  const std::vector<std::string> shaft = r.Row("0000001004");
  ASSERT_GE(shaft.size(), 4u) << r.Describe();
  // Without merging, GB-3100 would have an order for each sub-assembly. The merged order also
  // makes the total five orders where the routine makes six.
  EXPECT_EQ(shaft[1], "GB-3100") << r.Describe();
  EXPECT_EQ(shaft[3], "8.000") << r.Describe();
}

TEST_P(GenerateTest, AnUnknownItemIsNamedAndNothingIsCreated) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  // The empty list runs the routine and --engine the engine. Both must give the same text, word
  // for word, on stderr and nothing on stdout.
  for (const std::vector<std::string>& extra :
       std::vector<std::vector<std::string>>{{}, {"--engine"}}) {
    const Outcome r = Fabrica(Request("NO-SUCH-ITEM", "1", extra), env);
    EXPECT_EQ(r.status, 1) << r.Describe();
    EXPECT_EQ(r.out, "") << r.Describe();
    EXPECT_EQ(r.err,
              "fabrica generate: item NO-SUCH-ITEM of company 01 unit SP01: 09034 Item não "
              "cadastrado\n")
        << r.Describe();
  }
  // The next order still gets the first number.
  const Outcome r = Fabrica(Request("GB-3200", "1"), env);
  // Number 0000001001 is what the first order of a fresh demo database gets, so the two refused
  // runs used up none.
  EXPECT_TRUE(Contains(r.out, "  0000001001  GB-3200 ")) << r.Describe();
}

// The server ends the run's connection while an order's transaction is
// open: the order goes with the transaction, so it is neither printed nor
// left in the database. The test holds the lock register, so the run waits
// on it with its first order inserted and not yet committed.
TEST_P(GenerateTest, AnOrderLostWithTheConnectionIsNotPrinted) {
  if (GetParam() == DbKind::kSqlite)
    GTEST_SKIP() << "an embedded SQLite database has no server to end the connection";
  FAB_SKIP_WITHOUT_PG();
  const EnvChanges env = DemoDatabase();
  ASSERT_FALSE(HasFailure());
  std::string why;
  const fab::test::TestDatabase* db = fab::test::OpenTestDatabase(DbKind::kPostgres, &why);
  ASSERT_NE(db, nullptr) << Shown(why);
  Peek holder(db->connection_string);
  ASSERT_TRUE(holder.ok());
  // The lock lasts as long as the transaction it was taken in, so the holder stays in one until
  // its ROLLBACK.
  ASSERT_TRUE(holder.Execute("BEGIN").ok());
  ASSERT_TRUE(holder.Execute("LOCK TABLE GRLALOCK IN EXCLUSIVE MODE").ok());

  // Counted over the test database's own connection, which is neither the holder nor the run,
  // before the run starts. The last check compares with it.
  const std::string orders_before =
      fab::test::QueryOne(db->connection, "SELECT COUNT(*) FROM CPRAOPSF");
  Outcome r;
  // The run blocks on the lock, so it needs a thread of its own. The test does not touch r until
  // the join, which makes the thread's write visible.
  std::thread run([&] { r = Fabrica(Request("GB-1000", "3", {"--engine"}), env); });
  // MIN gives one row even when no session waits, and its null comes back as "<null>". That is
  // what the loop below tests for.
  const std::string waiting =
      "SELECT MIN(pid) FROM pg_stat_activity WHERE datname = current_database() AND "
      "wait_event_type = 'Lock'";
  std::string pid = "<null>";
  // Up to 1500 rounds of 20 milliseconds, about 30 seconds, leave a slow machine time to reach the
  // lock. The loop ends as soon as a waiting session is seen.
  for (int i = 0; i < 1500 && pid == "<null>"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    pid = fab::test::QueryOne(db->connection, waiting);
  }
  EXPECT_NE(pid, "<null>") << "the run never waited on the lock register";
  // The checks here do not stop the test: returning while the thread is still joinable would end
  // the whole process. Nothing is terminated unless a waiting session was found.
  if (pid != "<null>") {
    EXPECT_EQ(fab::test::QueryOne(db->connection, "SELECT pg_terminate_backend(" + pid + ")"), "1");
  }
  // The lock is released before the join. If the run had not been ended above, it would otherwise
  // wait for the lock and the join for the run.
  EXPECT_TRUE(holder.Execute("ROLLBACK").ok());
  run.join();

  EXPECT_EQ(r.status, 1) << r.Describe();
  EXPECT_TRUE(r.HasLine("orders: 0")) << r.Describe();
  EXPECT_FALSE(Contains(r.out, "GB-1000          A")) << r.Describe();
  EXPECT_TRUE(Contains(r.out, "\nmessage 09070: ")) << r.Describe();
  // The lost order had been inserted but not committed, so the count must be back where it was.
  // With the checks on the output this shows that report and database agree.
  EXPECT_EQ(fab::test::QueryOne(db->connection, "SELECT COUNT(*) FROM CPRAOPSF"), orders_before);
}

FAB_INSTANTIATE_DB_TEST(GenerateTest);

// The JSON of a generation against the orders on file: each order's item,
// dates and parent link, the merged order with both its parents, the
// refusals with their texts and the order they were needed for.
struct GenerationJsonCase {
  const char* name;
  const char* item;
  std::vector<std::string> options;
  std::vector<std::string> items;                 // of the orders, by number
  std::vector<int> levels;                        // of the orders, by number
  std::vector<std::vector<std::string>> parents;  // by index among the orders
  std::vector<std::vector<std::string>> refused;  // item, parent index ("" none), text
};

class GenerationJsonTest : public DemoDatabaseTest {
 protected:
  // Columns of fixed width come back filled with blanks; cutting them makes the value comparable
  // with the JSON's text. The column's name goes into the statement as it is, so it must come from
  // the test's own code.
  static std::string Column(const fab::host::Connection& c, const char* column,
                            const std::string& order) {
    std::string value = fab::test::QueryOne(
        c.connection(), std::string("SELECT ") + column +
                            " FROM CPRAOPSF WHERE AOPSF_NUM_OP = " + fab::test::Lit(order, 10));
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
  }
  static std::string Dashed(const std::string& ymd) {
    return ymd.substr(0, 4) + "-" + ymd.substr(4, 2) + "-" + ymd.substr(6);
  }
};

TEST_P(GenerationJsonTest, TheOrdersTheirParentsAndTheRefusalsAsOnFile) {
  if (GetParam() == DbKind::kPostgres) FAB_SKIP_WITHOUT_PG();
  // Parents are given as positions and not as order numbers. In the merged case {"1", "2"} says
  // that the shaft is for the second and third orders, GB-2100 and GB-2200.
  const std::vector<GenerationJsonCase> cases = {
      {"routine",
       "GB-1000",
       {},
       {"GB-1000", "GB-2100", "GB-2200", "GB-3100", "GB-3100", "GB-3200"},
       {1, 2, 2, 3, 3, 3},
       {{}, {"0"}, {"0"}, {"1"}, {"2"}, {"2"}},
       {{"GB-2300", "0", "Componente com documento inativo"}}},
      {"engine merging",
       "GB-1000",
       {"--merge", "--lot", "--multiple"},
       {"GB-1000", "GB-2100", "GB-2200", "GB-3100", "GB-3200"},
       {1, 2, 2, 3, 3},
       {{}, {"0"}, {"0"}, {"1", "2"}, {"2"}},
       {}},
      {"engine loop",
       "GL-5000",
       {"--engine"},
       {"GL-5000", "GL-5100"},
       {1, 2},
       {{}, {"0"}},
       {{"GL-5000", "1", "Componente necessita de si mesmo pela estrutura (ciclo)"}}},
  };
  for (const GenerationJsonCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh demo database, so the orders of one do not appear among the
    // rows looked up for the next.
    const EnvChanges env = DemoDatabase();
    std::vector<std::string> args = {"generate", "--item", c.item,       "--quantity",
                                     "3",        "--need", "2027-06-30", "--json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome r = Fabrica(args, env);
    ASSERT_EQ(r.status, 0) << r.Describe();
    EXPECT_EQ(r.err, "") << r.Describe();
    // One newline means that the object is printed on a single line, which the parser alone would
    // not notice.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.Describe();
    const nlohmann::json j = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "stdout is not one JSON object: " << r.Describe();
    // In this table a case without options runs the routine, and each option list in it selects
    // the engine. A new case with other options would have to keep to that.
    EXPECT_EQ(j["mode"], c.options.empty() ? "routine" : "engine");
    EXPECT_EQ(j["merge"], !c.options.empty() && c.options[0] == "--merge");
    EXPECT_EQ(j["request"]["revision"], "A");
    EXPECT_EQ(j["message"]["code"], "00000");
    EXPECT_EQ(j["errors"], 0);
    const nlohmann::json& orders = j["orders"];
    ASSERT_EQ(orders.size(), c.items.size()) << j.dump(1);
    // Opened after the run and again for each case, because DemoDatabase rebuilds the database
    // between them.
    fab::host::Connection reader;
    ASSERT_NO_FATAL_FAILURE(Open(env, &reader));
    // The numbers are collected first, so that a position in the case's parents can be turned into
    // the order number the run gave out.
    std::vector<std::string> numbers;
    for (const nlohmann::json& o : orders) numbers.push_back(o["order"]);
    for (std::size_t i = 0; i < orders.size(); ++i) {
      const nlohmann::json& o = orders[i];
      const std::string& number = numbers[i];
      SCOPED_TRACE(number);
      EXPECT_EQ(o["item"], c.items[i]);
      EXPECT_EQ(o["item"], Column(reader, "AOPSF_COD_ITEM", number));
      EXPECT_EQ(o["revision"], Column(reader, "AOPSF_REVISAO", number));
      EXPECT_EQ(o["start"], Dashed(Column(reader, "AOPSF_DATA_INI", number)));
      EXPECT_EQ(o["need"], Dashed(Column(reader, "AOPSF_DATA_NEC", number)));
      EXPECT_EQ(o["level"], c.levels[i]);
      std::vector<std::string> parents;
      for (const std::string& index : c.parents[i]) parents.push_back(numbers[std::stoul(index)]);
      EXPECT_EQ(o["parents"], nlohmann::json(parents));
      EXPECT_EQ(o["merged"], parents.size() > 1);
      // The parent link on file is the first parent (a merged order keeps
      // the link of the order it was first made for).
      const std::string linked = fab::test::QueryOne(
          reader.connection(), "SELECT AOPPA_NUM_OP_PAI FROM CPRAOPPA WHERE AOPPA_NUM_OP = " +
                                   fab::test::Lit(number, 10));
      // The top order has no parent row, for which the query gives "<no row>". For the merged
      // order only the first of its two parents is on file, while the JSON lists both.
      EXPECT_EQ(linked, parents.empty() ? "<no row>" : parents.front());
    }
    ASSERT_EQ(j["refused"].size(), c.refused.size()) << j.dump(1);
    for (std::size_t i = 0; i < c.refused.size(); ++i) {
      const nlohmann::json& refused = j["refused"][i];
      EXPECT_EQ(refused["item"], c.refused[i][0]);
      EXPECT_EQ(refused["parent"], numbers[std::stoul(c.refused[i][1])]);
      EXPECT_EQ(refused["text"], c.refused[i][2]);
    }
    const std::string from = j["calendar"]["from"];
    const std::string to = j["calendar"]["to"];
    // The calendar must reach beyond the orders on both sides. The dates are YYYY-MM-DD, so
    // comparing them as text compares them in time.
    EXPECT_LT(from, orders.back()["start"].get<std::string>());
    EXPECT_GT(to, "2027-06-30");
  }
}

FAB_INSTANTIATE_DB_TEST(GenerationJsonTest);

// --- The command line ---------------------------------------------------------

struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  bool on_stdout;                  // where the texts go; the other stream stays empty
  std::vector<std::string> texts;  // each must appear
};
void PrintTo(const CommandLineCase& c, std::ostream* os) {
  *os << c.name;
}

// Limits are tested one step beyond them: 17 letters where 16 fit, slots 0 and 100 around the
// range 1 to 99, four decimals where three are allowed. Errors in the command line give status 2
// and go to stderr; help and the list of modules give 0 and go to stdout.
const CommandLineCase kCommandLines[] = {
    {"Modules", {"modules"}, 0, true, {"RTN50150", kRtn50150Parameters}},
    {"Help", {"--help"}, 0, true, {"usage:", "call ID"}},
    {"UnknownModule", {"call", "RTN99999"}, 2, false, {"RTN99999", "fabrica modules"}},
    {"NoModule", {"call"}, 2, false, {"fabrica modules"}},
    {"UnknownParameter",
     {"call", "RTN50150", "FUNCAO=1", "BOGUS=1"},
     2,
     false,
     {"BOGUS", kRtn50150Parameters}},
    {"TextTooLong", {"call", "RTN50150", "COD-ITEM=ABCDEFGHIJKLMNOPQ"}, 2, false, {"COD-ITEM"}},
    {"TooManyDecimals", {"call", "RTN50150", "PED-MULTIPLO=1.2345"}, 2, false, {"decimals"}},
    {"TooManyDigits", {"call", "RTN50150", "PRZ-ENTREGA=12345"}, 2, false, {"PRZ-ENTREGA"}},
    {"SignInUnsignedField", {"call", "RTN50150", "PRZ-ENTREGA=-1"}, 2, false, {"sign"}},
    {"NotANumber", {"call", "RTN50150", "LOTE-MAXIMO=1x"}, 2, false, {"not a number"}},
    {"NotNameValue", {"call", "RTN50150", "FUNCAO"}, 2, false, {"NAME=VALUE"}},
    {"PositionWithoutNumber", {"call", "INQV7030", "--position"}, 2, false, {"--position"}},
    {"PositionNotANumber",
     {"call", "INQV7030", "--position", "x"},
     2,
     false,
     {"POS-PAGINA=x: not a number"}},
    {"PositionOfARoutine", {"call", "RTN50150", "--position", "5"}, 2, false, {"--position"}},
    {"PositionWithAFunctionCode",
     {"call", "INQV7030", "FUNCAO-CONSULTA=MONTA-GRUPO", "--position=5"},
     2,
     false,
     {"--position"}},
    {"UnknownCommand", {"frobnicate"}, 2, false, {"frobnicate", "usage:"}},
    {"UnknownOption", {"--frobnicate", "demo"}, 2, false, {"--frobnicate", "usage:"}},
    {"OptionWithoutValue", {"--connect"}, 2, false, {"usage:"}},
    {"NoCommand", {}, 2, false, {"usage:"}},
    {"DbWithoutInit", {"db"}, 2, false, {"usage:"}},
    {"DbInitUnknownOption", {"db", "init", "--bogus"}, 2, false, {"--bogus"}},
    {"RescheduleWithoutTheLine",
     {"reschedule", "--root", "EV-0001"},
     2,
     false,
     {"--application is required"}},
    {"RescheduleBadDate",
     {"reschedule", "--contracted", "2027-02-30"},
     2,
     false,
     {"--contracted: 2027-02-30 is not a date"}},
    {"RescheduleBadSlot", {"reschedule", "--slot", "0"}, 2, false, {"--slot"}},
    {"GenerateWithoutItem",
     {"generate", "--quantity", "1", "--need", "2027-06-30"},
     2,
     false,
     {"--item is required"}},
    {"GenerateBadDate",
     {"generate", "--item", "GB-1000", "--quantity", "1", "--need", "2027-02-30"},
     2,
     false,
     {"--need: 2027-02-30 is not a date"}},
    {"GenerateBadQuantity",
     {"generate", "--item", "GB-1000", "--quantity", "0.0001", "--need", "2027-06-30"},
     2,
     false,
     {"--quantity: 0.0001: more than 3 decimals"}},
    {"GenerateZeroQuantity",
     {"generate", "--item", "GB-1000", "--quantity", "0", "--need", "2027-06-30"},
     2,
     false,
     {"--quantity: 0: not from 0.001 to 99999999.999"}},
    {"GenerateExponentQuantity",
     {"generate", "--item", "GB-1000", "--quantity", "1e3", "--need", "2027-06-30"},
     2,
     false,
     {"--quantity: 1e3: not a number"}},
    {"GenerateItemTooLong",
     {"generate", "--item", "ABCDEFGHIJKLMNOPQ", "--quantity", "1", "--need", "2027-06-30"},
     2,
     false,
     {"--item: ABCDEFGHIJKLMNOPQ: at most 16 characters"}},
    {"RescheduleSlotTooHigh",
     {"reschedule", "--slot", "100"},
     2,
     false,
     {"--slot: 100: not from 1 to 99"}},
    {"RescheduleProductTooLong",
     {"reschedule", "--product", "ABCDEFGHIJKLMNOPQ"},
     2,
     false,
     {"--product: ABCDEFGHIJKLMNOPQ: at most 16 characters"}},
    // Each command's help lists its options with their defaults.
    {"GenerateHelp",
     {"generate", "--help"},
     0,
     true,
     {"usage: fabrica generate", "--item", "--quantity", "--need", "--engine", "TEXT=FABRICA",
      "TEXT=SP01"}},
    {"RescheduleHelp",
     {"reschedule", "--help"},
     0,
     true,
     {"usage: fabrica reschedule", "--contracted", "--no-readjust", "--slot N=1", "TEXT=01"}},
    {"CallHelp", {"call", "--help"}, 0, true, {"usage:", "NAME=VALUE", "--position"}},
    {"DbInitHelp",
     {"db", "init", "--help"},
     0,
     true,
     {"usage: fabrica db init", "--reset", "--no-demo"}},
    {"GlobalHelp",
     {"--help"},
     0,
     true,
     {"--connect", "FABRICA_CONNECT", "--kind", "--db FILE=fabrica.db", "generate", "reschedule"}},
};

using CommandLineTest = HostTestWith<CommandLineCase>;

TEST_P(CommandLineTest, StatusAndMessage) {
  const CommandLineCase& c = GetParam();
  const Outcome r = Fabrica(c.args);
  EXPECT_EQ(r.status, c.status) << r.Describe();
  // The text must be on one stream and the other must be empty, so a script can read stdout
  // without meeting error text there.
  const std::string& shown = c.on_stdout ? r.out : r.err;
  const std::string& quiet = c.on_stdout ? r.err : r.out;
  for (const std::string& text : c.texts) EXPECT_TRUE(Contains(shown, text)) << r.Describe();
  EXPECT_EQ(quiet, "") << r.Describe();

  // A usage error leaves nothing that spoils the next run, such as an empty
  // database file taken for the embedded one.
  const Outcome demo = Fabrica({"demo"});
  // The demo runs in the same folder, so a file left by the first command would be taken for its
  // database. A complete first row shows that it could still create one.
  EXPECT_EQ(demo.status, 0) << demo.Describe();
  EXPECT_EQ(demo.Row("PA-1000"), kDemoRows[0]) << demo.Describe();
}

INSTANTIATE_TEST_SUITE_P(Host, CommandLineTest, ::testing::ValuesIn(kCommandLines),
                         CaseName<CommandLineCase>);

// --- Where the modules come from ----------------------------------------------

struct ModuleHomeCase {
  const char* name;
  std::vector<std::string> command;
};
void PrintTo(const ModuleHomeCase& c, std::ostream* os) {
  *os << c.name;
}

const ModuleHomeCase kModuleHomes[] = {
    {"Call", kCallPa1000},
    {"Demo", {"demo"}},
};

using EmptyModuleHomeTest = HostTestWith<ModuleHomeCase>;

TEST_P(EmptyModuleHomeTest, SaysTheModuleCouldNotBeLoaded) {
  const std::string home = InFolder("home");
  // The folder exists but is empty, so the failure is a module that is missing and not a home that
  // cannot be read.
  ASSERT_TRUE(std::filesystem::create_directory(home));
  const Outcome r = Fabrica(GetParam().command, {{"FABRICA_HOME", home}});
  EXPECT_EQ(r.status, 1) << r.Describe();
  // Both commands must name RTN50150, so the demo has to report the routine it needs and not just
  // that it failed.
  EXPECT_TRUE(Contains(r.err, "RTN50150")) << r.Describe();
  EXPECT_TRUE(Contains(r.err, "could not be loaded")) << r.Describe();
}

INSTANTIATE_TEST_SUITE_P(Host, EmptyModuleHomeTest, ::testing::ValuesIn(kModuleHomes),
                         CaseName<ModuleHomeCase>);

// Without FABRICA_HOME the host finds the modules of the tree it was built in.
TEST_F(HostTest, FindsItsOwnTreeWithoutModuleHome) {
  // An empty optional removes the variable from the child's environment, which is not the same as
  // setting it to an empty value. The class read from the demo data then shows that the module was
  // really loaded and run.
  const Outcome r = Fabrica(kCallPa1000, {{"FABRICA_HOME", std::nullopt}});
  EXPECT_EQ(r.status, 0) << r.Describe();
  EXPECT_TRUE(r.HasLine("CLASSE-ABC=A")) << r.Describe();
}

}  // namespace
