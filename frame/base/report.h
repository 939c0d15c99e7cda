// Problems the frame and the system routines report to the person running
// the program: one line each on standard error, also kept in memory so that a
// test or a screen layer can read what was reported.
#ifndef FABRICA_FRAME_BASE_REPORT_H_
#define FABRICA_FRAME_BASE_REPORT_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fab {

// Reports one line. `source` names who reports (a module id or "fabrica").
// Every line is shown with its passwords hidden (frame/base/redaction.h).
void Report(std::string_view source, std::string_view text);

// Reports one line about a database or file operation that failed. These are
// counted apart, so that a command can tell that its run met one.
void ReportFailure(std::string_view source, std::string_view text);

// How many lines have been reported since the process started.
std::uint64_t ReportCount();

// How many of them were failures (ReportFailure).
std::uint64_t FailureCount();

// Counts the failures (ReportFailure) reported while it lives, from any
// thread: how a host learns how many errors a job it ran met when the job's
// own edge (a module's return code) cannot carry the number. Tallies nest.
class FailureTally {
 public:
  FailureTally();
  ~FailureTally();
  FailureTally(const FailureTally&) = delete;
  FailureTally& operator=(const FailureTally&) = delete;

  std::uint64_t count() const;

 private:
  std::uint64_t count_ = 0;
};

// The most recent reported lines, oldest first (at most the last 256).
std::vector<std::string> RecentReports();

// While alive, reported lines are kept but not written to standard error.
// For tests that provoke failures on purpose.
class QuietReports {
 public:
  QuietReports();
  ~QuietReports();
  QuietReports(const QuietReports&) = delete;
  QuietReports& operator=(const QuietReports&) = delete;

 private:
  bool was_quiet_;
};

}  // namespace fab

#endif  // FABRICA_FRAME_BASE_REPORT_H_
