// A `fabrica serve` child on one benchmark database, listening on a free port
// of 127.0.0.1, its standard error in a log file; stopped with SIGTERM (every
// session ended as at logout) when the object goes.
#ifndef FABRICA_BENCH_SUPPORT_FRONT_CHILD_H_
#define FABRICA_BENCH_SUPPORT_FRONT_CHILD_H_

#include <sys/types.h>

#include <string>
#include <vector>

#include "bench/support/bench_db.h"

namespace fab::bench {

class FrontChild {
 public:
  // `extra` goes after `serve --listen 127.0.0.1:0`. A PostgreSQL connection
  // string reaches the child in its environment, never on its command line.
  FrontChild(const BenchDatabase& db, const std::string& log,
             const std::vector<std::string>& extra = {});
  ~FrontChild();
  FrontChild(const FrontChild&) = delete;
  FrontChild& operator=(const FrontChild&) = delete;

  // 0 when the front did not start.
  int port() const { return port_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// True when `fabrica serve --help` lists `option`: a benchmark passes the
// limits it needs only to a front that has them.
bool ServeHasOption(const std::string& option);

}  // namespace fab::bench

#endif  // FABRICA_BENCH_SUPPORT_FRONT_CHILD_H_
