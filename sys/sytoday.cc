// SYTODAY: the current date and time from the system's one clock. The first
// eight characters are the date as the database's date columns hold it.
#include <algorithm>

#include "frame/base/clock.h"
#include "sys/window_services.h"

namespace {

std::int16_t Run(SytodayParams& p) {
  const fab::Now now = fab::ClockNow();
  char* out = p.data_hora.bytes;
  out = std::copy(now.date.begin(), now.date.end(), out);
  out = std::copy(now.time.begin(), now.time.end(), out);
  out = std::copy(now.hundredths.begin(), now.hundredths.end(), out);
  std::copy(now.utc_offset.begin(), now.utc_offset.end(), out);
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(SYTODAY, SytodayParams, Run)
