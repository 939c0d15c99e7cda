/*
 * Both kinds of report pass through Keep, which hides passwords, prints the line, stores it and
 * updates the counters. One process-wide Reports object holds all of this, and its mutex guards
 * every read and write. FailureTally and QuietReports act on that object for as long as they live:
 * one registers a counter, the other switches printing off.
 */
#include "frame/base/report.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <vector>

#include "frame/base/redaction.h"

namespace fab {
namespace {

constexpr std::size_t kKept = 256;

struct Reports {
  std::mutex mu;
  std::deque<std::string> lines;
  std::uint64_t count = 0;
  std::uint64_t failures = 0;
  std::vector<std::uint64_t*> tallies;  // of the live FailureTally objects
  bool quiet = false;
};

Reports& TheReports() {
  static Reports* reports = new Reports;  // never destroyed: used from atexit paths
  return *reports;
}

// Redaction runs on the joined line before the lock is taken, so printed and stored text are the
// same. Printing happens under the lock, which keeps the order on standard error equal to the
// stored order.
void Keep(std::string_view source, std::string_view text, bool failure) {
  Reports& r = TheReports();
  std::string line;
  line.reserve(source.size() + text.size() + 2);
  line.append(source).append(": ").append(text);
  line = RedactConnectionString(line);
  std::lock_guard<std::mutex> lock(r.mu);
  if (failure) {
    ++r.failures;
    for (std::uint64_t* tally : r.tallies) ++*tally;
  }
  if (!r.quiet) std::fprintf(stderr, "%s\n", line.c_str());
  // Must come after the print, since the move gives the text away.
  r.lines.push_back(std::move(line));
  // Only the lines are bounded: after 300 reports 256 remain, while the count says 300.
  if (r.lines.size() > kKept) r.lines.pop_front();
  ++r.count;
}

}  // namespace

void Report(std::string_view source, std::string_view text) {
  Keep(source, text, /*failure=*/false);
}

void ReportFailure(std::string_view source, std::string_view text) {
  Keep(source, text, /*failure=*/true);
}

std::uint64_t FailureCount() {
  Reports& r = TheReports();
  std::lock_guard<std::mutex> lock(r.mu);
  return r.failures;
}

FailureTally::FailureTally() {
  Reports& r = TheReports();
  std::lock_guard<std::mutex> lock(r.mu);
  // Keep increments through this address, so the object must stay where it is; that is why copying
  // is deleted.
  r.tallies.push_back(&count_);
}

FailureTally::~FailureTally() {
  Reports& r = TheReports();
  std::lock_guard<std::mutex> lock(r.mu);
  // Without this, the next failure would write through a dangling pointer. Removal is by address,
  // so tallies may end in any order.
  std::erase(r.tallies, &count_);
}

std::uint64_t FailureTally::count() const {
  Reports& r = TheReports();
  std::lock_guard<std::mutex> lock(r.mu);
  return count_;
}

std::uint64_t ReportCount() {
  Reports& r = TheReports();
  std::lock_guard<std::mutex> lock(r.mu);
  return r.count;
}

std::vector<std::string> RecentReports() {
  Reports& r = TheReports();
  std::lock_guard<std::mutex> lock(r.mu);
  return {r.lines.begin(), r.lines.end()};
}

// Silences every thread, not just this one. The earlier state is remembered so that an inner
// object's end leaves an outer one in force, which relies on them ending in reverse order.
QuietReports::QuietReports() {
  Reports& r = TheReports();
  std::lock_guard<std::mutex> lock(r.mu);
  was_quiet_ = r.quiet;
  r.quiet = true;
}

QuietReports::~QuietReports() {
  Reports& r = TheReports();
  std::lock_guard<std::mutex> lock(r.mu);
  r.quiet = was_quiet_;
}

}  // namespace fab
