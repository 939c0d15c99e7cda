/*
 * Reads an ODBC connection string to decide whether "CommLog=0" and "Debug=0" have to be appended.
 * The parsed pairs serve the decision alone: they show whether the driver is PostgreSQL's,
 * directly or through the caller's data source lookup, and which settings are already there. The
 * result is the original text, with any additions at its end.
 */
#include "frame/db/driver_logs.h"

#include <cctype>
#include <optional>
#include <utility>
#include <vector>

namespace fab {
namespace {

std::string Upper(std::string_view text) {
  std::string out(text);
  // The cast matters for Latin-1 bytes, which are negative where char is signed; toupper is
  // undefined for those.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The KEY=VALUE pairs, keys in capitals, a braced value without its braces;
// nothing when a brace does not close.
std::optional<std::vector<std::pair<std::string, std::string>>> Pairs(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t eq = text.find('=', i);
    const std::size_t semicolon = text.find(';', i);
    // In "A;B=1" the semicolon comes before the equals sign, so "A" is skipped and parsing resumes
    // at "B".
    if (eq == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < eq)) {
      // A part without '=' says nothing the driver would take.
      if (semicolon == std::string_view::npos) break;
      i = semicolon + 1;
      continue;
    }
    const std::string key = Upper(Trimmed(text.substr(i, eq - i)));
    std::size_t at = eq + 1;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::string value;
    if (at < text.size() && text[at] == '{') {
      std::size_t close = at + 1;
      for (; close < text.size(); ++close) {
        if (text[close] != '}') continue;
        // A doubled closing brace does not end the value, so the scan steps over both: in "{a}}b}"
        // the last brace closes.
        if (close + 1 < text.size() && text[close + 1] == '}') {
          value += '}';
          ++close;
          continue;
        }
        break;
      }
      if (close >= text.size()) return std::nullopt;
      value.insert(0, text.substr(at + 1, close - at - 1));
      at = close + 1;
      const std::size_t end = text.find(';', at);
      i = end == std::string_view::npos ? text.size() : end + 1;
    } else {
      // Without a semicolon end is npos, and the lengths computed from it are cut by substr to the
      // rest of the text.
      const std::size_t end = text.find(';', at);
      // A brace inside an unbraced value makes the whole string count as malformed.
      if (text.substr(at, end - at).find_first_of("{}") != std::string_view::npos)
        return std::nullopt;
      value = std::string(Trimmed(text.substr(at, end - at)));
      i = end == std::string_view::npos ? text.size() : end + 1;
    }
    pairs.emplace_back(key, std::move(value));
  }
  return pairs;
}

// Matches part of the text in any case, so both a driver's name ("PostgreSQL ANSI") and a library
// path containing "psqlodbc" are recognised.
bool IsPostgresDriver(std::string_view driver) {
  const std::string upper = Upper(driver);
  return upper.find("POSTGRES") != std::string::npos || upper.find("PSQLODBC") != std::string::npos;
}

}  // namespace

std::string WithDriverLogsOff(std::string_view connection_string,
                              const DataSourceDriver& data_source_driver) {
  const auto pairs = Pairs(connection_string);
  std::string out(connection_string);
  if (!pairs) return out;
  bool postgres = false;
  bool commlog = false;
  bool debug = false;
  for (const auto& [key, value] : *pairs) {
    if (key == "DRIVER") postgres = postgres || IsPostgresDriver(value);
    // The lookup may be an empty function; a DSN then says nothing about the driver.
    if (key == "DSN" && data_source_driver)
      postgres = postgres || IsPostgresDriver(data_source_driver(value));
    commlog = commlog || key == "COMMLOG" || key == "B3";
    debug = debug || key == "DEBUG" || key == "B2";
  }
  if (!postgres) return out;
  // "DRIVER=PostgreSQL;B2=1" becomes "DRIVER=PostgreSQL;B2=1;CommLog=0": B2 counts as Debug, so
  // only CommLog is added.
  for (const auto& [set, setting] :
       {std::pair{commlog, "CommLog=0"}, std::pair{debug, "Debug=0"}}) {
    if (set) continue;
    // Taken anew in each round, because appending can move the string's storage and leave an older
    // view dangling.
    const std::string_view so_far = Trimmed(out);
    if (!so_far.empty() && so_far.back() != ';') out += ';';
    out += setting;
  }
  return out;
}

}  // namespace fab
