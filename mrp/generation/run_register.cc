// The register of generation runs in progress.
#include "mrp/generation/run_register.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "frame/base/clock.h"
#include "frame/base/report.h"
#include "frame/db/sql_text.h"

namespace fab {

namespace {

// The PostgreSQL backend as one text: process id and start time.
constexpr const char* kBackendSession =
    "'PG ' || CAST(pid AS VARCHAR(12)) || ' ' || CAST(EXTRACT(EPOCH FROM backend_start) AS "
    "VARCHAR(40))";

bool IsPostgres(const DbSession& db) {
  return db.tipo_sgbd().Equals("POSTGRESQL");
}

std::string HostName() {
  // One byte less than the zero-filled buffer is offered, so a name that fills it still ends in a
  // terminator.
  char host[256] = {};
  if (gethostname(host, sizeof(host) - 1) != 0) return "?";
  return host;
}

// Field 22 of /proc/PID/stat, the start time of the process; empty when it is
// not there.
std::string ProcessStart(long pid) {
  // A process that has ended has no such path; the open fails, the first read fails with it, and
  // the answer is empty.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return "";
  // The command name may hold spaces: count fields after its closing ")".
  const std::size_t close = line.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream rest(line.substr(close + 1));
  std::string field;
  // The process id and the command name are fields 1 and 2, so the first word after the ")" is
  // field 3.
  for (int index = 3; index <= 22 && rest >> field; ++index)
    if (index == 22) return field;
  return "";
}

// A fetched text: up to the driver's terminator, without trailing spaces.
std::string Fetched(const Text<80>& field) {
  std::string text(field.View());
  // Without a terminator find gives npos, the largest size, and the minimum keeps the whole text.
  text.resize(std::min(text.find('\0'), text.size()));
  // For a field of spaces only, npos + 1 wraps to 0 and the text becomes empty, which ReadHolder's
  // callers take as no holder.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

// Both fields are references to the caller's, read anew for each statement. Callers may add
// further conditions with AND after it.
void RunRegister::WhereUserAndProgram(SqlTextBuilder& sql) {
  sql << " WHERE AGERA_MATRICULA = " << Quoted(matricula_)
      << " AND AGERA_PROGRAMA = " << Quoted(programa_);
}

// The text is built once and kept, so that Claim and Release compare and delete by the same value.
// A failed read on PostgreSQL leaves it empty, and the next call tries again.
std::string RunRegister::Session() {
  if (!session_.empty()) return session_;
  if (IsPostgres(db_)) {
    {
      SqlTextBuilder sql = texto_sql_.Begin();
      sql << "SELECT " << kBackendSession << " FROM pg_stat_activity WHERE pid = pg_backend_pid()";
    }
    StatementCycle cycle(db_, handle_comando_);
    cycle.Open(texto_sql_, {Col(sessao_)});
    if (cycle.FetchOne() == Lookup::kFound) session_ = Fetched(sessao_);
    return session_;
  }
  const long pid = static_cast<long>(getpid());
  // SessionAlive reads the first four words back in this order. The connection comes last and only
  // tells two connections of one process apart when whole texts are compared.
  session_ = "OS " + HostName() + " " + std::to_string(pid) + " " + ProcessStart(pid) + " " +
             std::to_string(db_.conexao_odbc().Get());
  // The text is read back through an 80-character field; a longer one would never equal the holder
  // again.
  if (session_.size() > 80) session_.resize(80);
  return session_;
}

// Whatever cannot be decided counts as alive: a wrong "dead" would let Claim take the row from a
// run still at work.
bool RunRegister::SessionAlive(const std::string& session) {
  if (session.rfind("PG ", 0) == 0) {
    if (!IsPostgres(db_)) return true;  // another database's: cannot tell
    {
      SqlTextBuilder sql = texto_sql_.Begin();
      Text<80> wanted(session);
      sql << "SELECT COUNT(*) FROM pg_stat_activity WHERE " << kBackendSession << " = RTRIM("
          << Quoted(wanted) << ")";
    }
    StatementCycle cycle(db_, handle_comando_);
    cycle.Open(texto_sql_, {Col(contagem_)});
    // A read that fails says nothing: the run is taken for alive.
    if (cycle.FetchOne() != Lookup::kFound) return true;
    // The count arrives as text without leading zeros, so only a count of zero begins with "0".
    return contagem_.View().substr(0, 1) != "0";
  }
  std::istringstream words(session);
  std::string kind, host, pid, start;
  if (!(words >> kind >> host >> pid >> start) || kind != "OS") return true;
  if (host != HostName()) return true;  // another machine's process: cannot tell
  char* end = nullptr;
  const long id = std::strtol(pid.c_str(), &end, 10);
  if (end == pid.c_str() || *end != '\0' || id <= 0) return true;
  // The start time guards against a reused process id: a new process under the old number has
  // another start. A process that is gone gives an empty text, which never equals the stored word.
  return ProcessStart(id) == start;
}

// False means a failed read only, and the holder is then left unchanged. A missing row is a
// success with an empty holder.
bool RunRegister::ReadHolder(std::string* holder) {
  {
    SqlTextBuilder sql = texto_sql_.Begin();
    sql << "SELECT AGERA_SESSAO FROM GRLAGERA";
    WhereUserAndProgram(sql);
  }
  StatementCycle cycle(db_, handle_comando_);
  cycle.Open(texto_sql_, {Col(sessao_)});
  const Lookup found = cycle.FetchOne();
  if (found == Lookup::kFailed) return false;
  *holder = found == Lookup::kFound ? Fetched(sessao_) : "";
  return true;
}

// Each write is followed by a fresh read, and that read decides who holds the row, because another
// run may write between the first look and the statement.
RunClaim RunRegister::Claim() {
  const std::string mine = Session();
  if (mine.empty()) return RunClaim::kFailed;
  const Text<80> session(mine);
  const Now now = ClockNow();
  const Text<8> date(now.Date());
  const Text<6> time(now.Time());
  std::string holder;
  if (!ReadHolder(&holder)) return RunClaim::kFailed;
  if (holder.empty()) {
    {
      // Two first runs at once: the second INSERT does nothing (it waits for
      // the first one on PostgreSQL) and the read below tells it apart.
      SqlTextBuilder sql = texto_sql_.Begin();
      sql << "INSERT INTO GRLAGERA (AGERA_MATRICULA,AGERA_PROGRAMA,AGERA_SESSAO,AGERA_DATA,"
             "AGERA_HORA) VALUES ("
          << Quoted(matricula_) << "," << Quoted(programa_) << "," << Quoted(session) << ","
          << Quoted(date) << "," << Quoted(time) << ")";
      if (IsPostgres(db_) || db_.tipo_sgbd().Equals("SQLITE")) sql << " ON CONFLICT DO NOTHING";
    }
    StatementCycle cycle(db_, handle_comando_);
    if (!cycle.Execute(texto_sql_)) return RunClaim::kFailed;
    if (!ReadHolder(&holder)) return RunClaim::kFailed;
    return holder == mine ? RunClaim::kClaimed : RunClaim::kRunning;
  }
  // This session holds the row already, so claiming again succeeds without a write.
  if (holder == mine) return RunClaim::kClaimed;
  if (SessionAlive(holder)) return RunClaim::kRunning;
  {
    const Text<80> dead(holder);
    SqlTextBuilder sql = texto_sql_.Begin();
    sql << "UPDATE GRLAGERA SET AGERA_SESSAO = " << Quoted(session)
        << ", AGERA_DATA = " << Quoted(date) << ", AGERA_HORA = " << Quoted(time);
    WhereUserAndProgram(sql);
    // Only the row of the dead session just examined is replaced. If another run took it over
    // first, the condition no longer matches and its registration stays.
    sql << " AND AGERA_SESSAO = " << Quoted(dead);
  }
  StatementCycle cycle(db_, handle_comando_);
  if (!cycle.Execute(texto_sql_)) return RunClaim::kFailed;
  if (!ReadHolder(&holder)) return RunClaim::kFailed;
  return holder == mine ? RunClaim::kClaimedFromDeadRun : RunClaim::kRunning;
}

void RunRegister::Release() {
  // Without a session text this object never got as far as registering.
  if (session_.empty()) return;
  const Text<80> session(session_);
  {
    SqlTextBuilder sql = texto_sql_.Begin();
    sql << "DELETE FROM GRLAGERA";
    WhereUserAndProgram(sql);
    // A run that was refused may call this too: the row then carries another session and is not
    // deleted.
    sql << " AND AGERA_SESSAO = " << Quoted(session);
  }
  StatementCycle cycle(db_, handle_comando_);
  cycle.Execute(texto_sql_);
}

}  // namespace fab
