/*
 * Turns the SQL texts of one recorded run into a smaller list of statements that can be replayed,
 * and times the run against that replay. Recording::Of collects the texts, Floors::Of finds the
 * order numbers in them and has BuildFloor cut the wanted statements at those numbers, and
 * FloorReplayer joins the pieces again around fresh numbers. A recording must therefore exist
 * before Floors::Of, and Floors::Of must succeed before Print or a timing. The replay counter is
 * shared by all replayers in the process, so two of them do not start from the same numbers.
 */
#include "bench/support/statement_floor.h"

#include <sql.h>

#include <cstdio>
#include <span>
#include <utility>

#include "bench/support/paired.h"
#include "frame/db/statement_cycle.h"

namespace fab::bench {
namespace {

// Replays of any floor so far: each gets order numbers of its own.
int replays = 0;

// Each call closes the interval of the text before it and opens its own. The first text closes
// none, so seconds stays one shorter than texts and seconds[i] belongs to texts[i]: after A, B and
// C it holds A's time and B's.
void Record(const char* text, void* context) {
  auto* r = static_cast<Recording*>(context);
  const auto now = std::chrono::steady_clock::now();
  if (!r->texts.empty()) r->seconds.push_back(std::chrono::duration<double>(now - r->last).count());
  r->last = now;
  r->texts.emplace_back(text);
}

std::string KindOf(const std::string& text) {
  std::string verb = text.substr(0, text.find(' '));
  // Tested before the table list, which would file this join under a single table.
  if (text.find("CPRAOPSF,ADMAALOC") != std::string::npos) return verb + " allocations";
  // An INSERT names its table first, whatever it selects from.
  const std::string insert = "INSERT INTO ";
  if (text.rfind(insert, 0) == 0)
    return verb + " " + text.substr(insert.size(), text.find(' ', insert.size()) - insert.size());
  // The lock register names CPRAOPSF in its rows: it is looked for first.
  for (const char* table : {"GRLALOCK", "GRLAGERA", "CPRACALE", "ENGAIREV", "GRLANUOP", "ENGAESTE",
                            "CPRAOPSF", "ADMAALOC", "CPRAOPPA"}) {
    if (text.find(table) != std::string::npos) return verb + " " + table;
  }
  return verb;
}

}  // namespace

bool Recording::Of(const std::function<bool()>& run) {
  texts.clear();
  seconds.clear();
  last = std::chrono::steady_clock::now();
  ObserveStatements(Record, this);
  const bool ok = run();
  // The observer holds a pointer to this Recording, so it is removed whether or not the run
  // succeeded.
  ObserveStatements(nullptr, nullptr);
  return ok;
}

void Recording::PrintBreakdown() const {
  std::map<std::string, std::pair<int, double>> kinds;
  // Runs over seconds, not texts: the last text sent has no interval and is left out of the counts
  // too.
  for (std::size_t i = 0; i < seconds.size(); ++i) {
    auto& k = kinds[KindOf(texts[i])];
    ++k.first;
    k.second += seconds[i];
  }
  for (const auto& [kind, k] : kinds)
    std::fprintf(stderr, "  %-32s %6d statements %8.3f s\n", kind.c_str(), k.first, k.second);
}

std::size_t Recording::Count(const char* prefix) const {
  std::size_t n = 0;
  for (const std::string& text : texts) n += text.rfind(prefix, 0) == 0;
  return n;
}

bool IsFloorInsert(const std::string& text) {
  for (const char* table : {"CPRAOPSF", "ADMAALOC", "CPRAOPPA", "GRLALOCK"})
    if (text.rfind(std::string("INSERT INTO ") + table, 0) == 0) return true;
  return false;
}

bool IsAllocationRead(const std::string& text) {
  return text.rfind("SELECT AOPSF_NUM_OP,AOPSF_DATA_INI", 0) == 0;
}

std::map<std::string, int> OrderNumbers(const std::vector<std::string>& texts) {
  // The number is the third value of the header: after company and unit.
  const std::string values = "VALUES ('01','SP01    ','";
  std::map<std::string, int> numbers;
  for (const std::string& text : texts) {
    if (text.rfind("INSERT INTO CPRAOPSF", 0) != 0) continue;
    const std::size_t at = text.find(values);
    if (at == std::string::npos) continue;
    // emplace keeps the first index of a repeated number, so indexes run from 0 without gaps. With
    // two distinct headers the first number maps to 0 and the second to 1.
    numbers.emplace(text.substr(at + values.size(), 10), static_cast<int>(numbers.size()));
  }
  return numbers;
}

std::vector<FloorStatement> BuildFloor(const std::vector<std::string>& texts,
                                       const std::map<std::string, int>& numbers,
                                       const std::function<bool(const std::string&)>& keep) {
  std::vector<FloorStatement> floor;
  for (const std::string& text : texts) {
    if (!keep(text)) continue;
    FloorStatement statement;
    statement.starts_order = text.rfind("INSERT INTO CPRAOPSF", 0) == 0;
    statement.ends_order = text.rfind("INSERT INTO GRLALOCK", 0) == 0;
    statement.reads = IsAllocationRead(text);
    Piece piece;
    for (std::size_t i = 0; i < text.size(); ++i) {
      piece.text += text[i];
      // A number is looked up only right after a quote and only when ten more characters exist, so
      // digits elsewhere in the text stay literal.
      if (text[i] != '\'' || i + 11 > text.size()) continue;
      auto found = numbers.find(text.substr(i + 1, 10));
      if (found == numbers.end()) continue;
      piece.order = found->second;
      statement.pieces.push_back(piece);
      piece = Piece();
      // Skips the number itself. For '0000012345', the finished piece ends with the opening quote
      // and the next one starts with the closing quote, so the replayed number lands between them.
      i += 10;
    }
    // The tail after the last number keeps order -1, which tells Replay to append nothing to it.
    statement.pieces.push_back(piece);
    floor.push_back(std::move(statement));
  }
  return floor;
}

// Numbers no run uses: "9", the replay and the order.
bool FloorReplayer::Replay(const std::vector<FloorStatement>& floor) {
  // Advanced once per replay, so every order of this pass shares the same middle digits and
  // differs from the pass before.
  ++replays;
  DbSession db(db_.kind, db_.environment, db_.connection, sysqler_, status_);
  bool ok = true;
  for (const FloorStatement& statement : floor) {
    if (statement.starts_order) db.AutocommitOff();
    {
      SqlTextBuilder sql = text_.Begin();
      for (const Piece& piece : statement.pieces) {
        sql << piece.text;
        if (piece.order < 0) continue;
        char number[24];
        // One digit, four and five keep the width at the ten characters that were cut out: replay
        // 3, order 12 gives 9000300012. The remainders hold that width when a counter grows, at
        // the price of numbers repeating after 10000 replays.
        std::snprintf(number, sizeof(number), "9%04d%05d", replays % 10000, piece.order % 100000);
        sql << number;
      }
    }
    StatementCycle cycle(db, handle_);
    if (statement.reads) {
      const auto columns = row_.Columns();
      cycle.Open(text_, std::span<const Column>(columns));
      // The rows are read to the end and dropped, so the floor pays for fetching them; an end
      // other than SQL_NO_DATA counts as a failure.
      while (cycle.Fetch()) {
      }
      ok = cycle.fetch_result() == SQL_NO_DATA && ok;
    } else {
      // The call stands left of && so that it runs even after an earlier failure. The replay then
      // still reaches the lock insert that commits and turns autocommit back on.
      ok = cycle.Execute(text_) && ok;
    }
    cycle.Drop();
    if (statement.ends_order) db.CommitAndAutocommitOn();
  }
  return ok;
}

bool Floors::Of(const Recording& recording) {
  const auto numbers = OrderNumbers(recording.texts);
  orders = static_cast<double>(numbers.size());
  if (numbers.empty()) return false;
  writes = BuildFloor(recording.texts, numbers, IsFloorInsert);
  // The same cut with the reads let through as well; recorded order is kept, so reads fall between
  // the writes where the run had them.
  statements = BuildFloor(recording.texts, numbers, [](const std::string& text) {
    return IsFloorInsert(text) || IsAllocationRead(text);
  });
  return true;
}

// Divides by orders, so it is meant for a recording that Of accepted, and the same one, since the
// statement count is taken from it.
void Floors::Print(const std::string& what, const Recording& recording,
                   const std::string& extra) const {
  std::fprintf(stderr,
               "%s: %.0f orders; per order %.2f statements%s (floor: %.2f statements, second "
               "floor %.2f, 1 commit)\n",
               what.c_str(), orders, static_cast<double>(recording.texts.size()) / orders,
               extra.c_str(), static_cast<double>(writes.size()) / orders,
               static_cast<double>(statements.size()) / orders);
  recording.PrintBreakdown();
}

void TimeAgainstFloor(benchmark::State& state, const std::function<bool()>& run,
                      FloorReplayer& replayer, const std::vector<FloorStatement>& floor,
                      double orders) {
  TimePaired(state, run, [&] { return replayer.Replay(floor); });
  // The module counter holds the run's seconds over all iterations.
  const double seconds = state.counters["module"].value;
  state.counters["orders"] = orders;
  // Averaging over iterations is left to the library's report, so the sum is still whole here: 50
  // orders in 4 iterations taking 2 s give 100 orders/s.
  if (seconds > 0)
    state.counters["orders/s"] = orders * static_cast<double>(state.iterations()) / seconds;
}

}  // namespace fab::bench
