// What the MRPPEVDT tests share: a small factory calendar whose working days
// are easy to count by hand, event rows, request and completion-flag files,
// and the call of the module as a caller makes it.
//
// The calendar runs from 1 January 2024 to 31 December 2028 (1,827 days, one
// more than the cache holds). Production and office work Monday to Friday,
// except: 12 October 2026 (a holiday, both closed), 16 October 2026 (office
// closed) and 17 October 2026 (a production Saturday). The period of a day is
// its Monday-based week of the year. Day numbers count from 1 on 1 January
// 2000, as the demo calendar's.
#ifndef FABRICA_TESTS_MRP_EVDT_FIXTURE_H_
#define FABRICA_TESTS_MRP_EVDT_FIXTURE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "frame/call/module.h"
#include "mrp/mrppevdt/mrppevdt.h"
#include "tests/support/test_db.h"

namespace fab::test {

// Today for every MRPPEVDT test: Wednesday 17 June 2026. The next period
// (week) starts on Monday 22 June in both calendars.
inline constexpr const char* kToday = "20260617";

// The day number of a date YYYYMMDD.
std::uint32_t Day(std::uint32_t ymd);
std::string DayText(std::uint32_t ymd);  // 8 digits

// One PLNAEVEN row. Pointers "" mean none ("0000000000").
struct EventRow {
  std::string num{};
  std::string item = "ITEM-F";
  char procedencia = 'F';
  int lead_time = 0;
  int dias_antecip = 0;
  int dias_minimo = 0;
  int qtd_nec = 0;
  std::string superior{};
  std::string inferior{};
  std::string direita{};
  char flag_repl = 'S';
  std::uint32_t inicio = 0;  // day numbers
  std::uint32_t termino = 0;
  std::uint32_t limite = 0;
};

struct EventDates {
  std::uint32_t inicio = 0;
  std::uint32_t termino = 0;
  std::uint32_t limite = 0;
  bool operator==(const EventDates&) const = default;
};

// The request of one job.
struct Request {
  std::string root = "TOP";
  std::uint32_t forecast = 20260619;  // YYYYMMDD
  std::uint32_t contracted = 20260630;
  char antecipa = 'N';
  char reajuste = 'S';
  int slot = 1;
};

class EvdtTest : public DbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void InsertEvents(const std::vector<EventRow>& rows);
  // Removes every event and every item's stock parameters.
  void ClearEvents();
  // Sets an item's order period in ADMAPEST.
  void SetOrderPeriod(const std::string& item, char code);
  EventDates Dates(const std::string& num);
  // The schedule line's AMSET_ENTREG_PREV.
  std::string Forecast();

  // Writes the request file (and a completion-flag file of `flag_records`
  // records "0" when not empty) and calls the module.
  std::int16_t Run(const Request& request, const std::string& flag_records = "0000");
  // Calls the module on a request file as it stands.
  std::int16_t Call(const std::string& request_file);

  std::string RequestRecord(const Request& request) const;
  std::string ReadFile(const std::string& path) const;
  void WriteFile(const std::string& path, const std::string& text) const;

  // The statements sent since the last call of Run/Call started.
  std::vector<std::string> Statements() const;
  // The event numbers of the PLNAEVEN updates, in the order sent.
  std::vector<std::string> UpdatedEvents() const;
  // How many passes were made: the top event is written once in each.
  int Passes(const std::string& root = "TOP") const;

  std::string dir_;
  std::string request_file_;
  std::string flag_file_;
  MrppevdtParams::Values params_;
  CallSite mrppevdt_{"PGMS\\MRP\\MRPPEVDT.DLL"};
};

}  // namespace fab::test

#endif  // FABRICA_TESTS_MRP_EVDT_FIXTURE_H_
