// The register of generation runs in progress (GRLAGERA): one run per user
// and program at a time, for the engine and the multi-level routine alike.
// Two runs of one user and program would see and release each other's order
// locks, so the second is refused while the first is alive.
//
// A run is known by its database session: on PostgreSQL the backend (its
// process id and start time, alive while pg_stat_activity lists it), on any
// other database the process on this host (id and start time, alive while
// /proc shows it) and the connection. A row whose session is gone belongs to
// a dead run and is taken over; the caller then knows that the dead run's
// order locks are stale.
#ifndef FABRICA_MRP_GENERATION_RUN_REGISTER_H_
#define FABRICA_MRP_GENERATION_RUN_REGISTER_H_

#include <string>

#include "frame/base/fields.h"
#include "frame/db/statement_cycle.h"

namespace fab {

enum class RunClaim {
  kClaimed,
  kClaimedFromDeadRun,  // the row of a run whose session is gone was taken over
  kRunning,             // a live run of this user and program holds it
  kFailed               // a statement failed (reported)
};

class RunRegister {
 public:
  RunRegister(DbSession& db, const Text<15>& matricula, const Text<8>& programa)
      : db_(db), matricula_(matricula), programa_(programa) {}

  RunClaim Claim();
  // Removes this run's row (only this session's).
  void Release();

  // The session text this connection registers under.
  std::string Session();
  // False when the session of a registered run is gone.
  bool SessionAlive(const std::string& session);

 private:
  bool ReadHolder(std::string* holder);
  void WhereUserAndProgram(SqlTextBuilder& sql);

  DbSession& db_;
  const Text<15>& matricula_;
  const Text<8>& programa_;
  Binary4 handle_comando_;
  SqlText<1000> texto_sql_;
  Text<80> sessao_;
  Text<20> contagem_;
  std::string session_;
};

}  // namespace fab

#endif  // FABRICA_MRP_GENERATION_RUN_REGISTER_H_
