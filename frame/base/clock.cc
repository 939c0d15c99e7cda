/*
 * Supplies the current time as digit characters, from the machine or from a fixed setting.
 * ClockNow asks ClockSetting for the setting on each call, checks it with IsValidClockSetting and
 * lays it over a machine reading; an empty or malformed one leaves that reading as it is. The test
 * setting is shared between threads through a mutex and an atomic flag.
 */
#include "frame/base/clock.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "frame/base/civil_date.h"
#include "frame/base/report.h"

namespace fab {
namespace {

// Does not check its characters, so callers run AllDigits first.
int DigitsValue(std::string_view text) {
  int value = 0;
  for (char c : text) value = value * 10 + (c - '0');
  return value;
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

Now MachineNow() {
  timespec clock{};
  clock_gettime(CLOCK_REALTIME, &clock);
  std::tm local{};
  localtime_r(&clock.tv_sec, &local);
  char text[24];
  // Fourteen digits and a five-character offset make 19; any other length falls back to zeros, so
  // the copies below always read filled text.
  if (std::strftime(text, sizeof text, "%Y%m%d%H%M%S%z", &local) != 19) {
    std::strcpy(text, "00000000000000+0000");
  }
  Now now{};
  std::copy(text, text + 8, now.date.begin());
  std::copy(text + 8, text + 14, now.time.begin());
  std::copy(text + 14, text + 19, now.utc_offset.begin());
  const long hundredths = clock.tv_nsec / 10000000;
  now.hundredths = {static_cast<char>('0' + hundredths / 10),
                    static_cast<char>('0' + hundredths % 10)};
  return now;
}

// The setting of SetClockForTesting; `fixed_for_testing` spares the lock
// when there is none.
std::atomic<bool> fixed_for_testing{false};
// Guards the string inside FixedSetting; hold it for every use of the returned reference.
std::mutex fixed_setting_mutex;
std::string& FixedSetting() {
  static std::string setting;
  return setting;
}

// The setting the clock follows: the tests' own, else FABRICA_TODAY.
std::string ClockSetting() {
  if (fixed_for_testing.load(std::memory_order_acquire)) {
    const std::lock_guard<std::mutex> lock(fixed_setting_mutex);
    // The setting may have been lifted since the flag was read, so it is tested again under the
    // lock, and the copy is made before the lock is released.
    if (!FixedSetting().empty()) return FixedSetting();
  }
  const char* setting = std::getenv("FABRICA_TODAY");
  return setting == nullptr ? std::string() : std::string(setting);
}

}  // namespace

void SetClockForTesting(std::string_view setting) {
  const std::lock_guard<std::mutex> lock(fixed_setting_mutex);
  FixedSetting() = setting;
  // Stored after the string, so a thread that sees the flag goes on to find the setting.
  fixed_for_testing.store(!setting.empty(), std::memory_order_release);
}

bool IsValidClockSetting(std::string_view text) {
  // The length test comes first because the substr calls below need at least eight characters.
  if ((text.size() != 8 && text.size() != 14) || !AllDigits(text)) return false;
  const DataCivil date{DigitsValue(text.substr(0, 4)), DigitsValue(text.substr(4, 2)),
                       DigitsValue(text.substr(6, 2))};
  if (!DataValida(date)) return false;
  if (text.size() == 14) {
    if (DigitsValue(text.substr(8, 2)) > 23 || DigitsValue(text.substr(10, 2)) > 59 ||
        DigitsValue(text.substr(12, 2)) > 59)
      return false;
  }
  return true;
}

Now ClockNow() {
  const std::string setting = ClockSetting();
  if (setting.empty()) return MachineNow();
  const std::string_view text(setting);
  if (!IsValidClockSetting(text)) {
    static std::atomic<bool> reported{false};
    // The exchange lets one caller report, even when several threads meet the bad setting
    // together.
    if (!reported.exchange(true)) {
      Report("fabrica", "FABRICA_TODAY=\"" + std::string(text.substr(0, 32)) +
                            "\" is not YYYYMMDD or YYYYMMDDHHMMSS; using the machine's clock");
    }
    return MachineNow();
  }
  // Only the UTC offset survives from this reading, so it is the machine's present offset, not
  // that of the fixed date.
  Now now = MachineNow();
  std::copy(text.begin(), text.begin() + 8, now.date.begin());
  if (text.size() == 14) {
    std::copy(text.begin() + 8, text.end(), now.time.begin());
  } else {
    // A setting of eight digits means midnight.
    now.time.fill('0');
  }
  now.hundredths.fill('0');
  return now;
}

}  // namespace fab
