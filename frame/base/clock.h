// The one clock of the system: the date and time every module takes as
// "now". FABRICA_TODAY=YYYYMMDD[HHMMSS] fixes it, so that runs and tests that
// depend on today's date can be reproduced.
#ifndef FABRICA_FRAME_BASE_CLOCK_H_
#define FABRICA_FRAME_BASE_CLOCK_H_

#include <array>
#include <string_view>

namespace fab {

struct Now {
  std::array<char, 8> date;        // YYYYMMDD
  std::array<char, 6> time;        // HHMMSS
  std::array<char, 2> hundredths;  // of a second
  std::array<char, 5> utc_offset;  // +HHMM or -HHMM, the machine's

  std::string_view Date() const { return {date.data(), date.size()}; }
  std::string_view Time() const { return {time.data(), time.size()}; }
};

// The machine's local date and time, or the fixed value of FABRICA_TODAY. A
// malformed FABRICA_TODAY is reported once and the machine's clock is used.
Now ClockNow();

// Fixes the clock of this process at `setting` (a FABRICA_TODAY value), ahead
// of FABRICA_TODAY, for tests that run modules in the test's own process
// without changing its environment. An empty setting lifts it. Processes
// started from this one still take FABRICA_TODAY.
void SetClockForTesting(std::string_view setting);

// True when `text` is a valid FABRICA_TODAY value: a real calendar date of 8
// digits, optionally followed by a valid HHMMSS.
bool IsValidClockSetting(std::string_view text);

}  // namespace fab

#endif  // FABRICA_FRAME_BASE_CLOCK_H_
