// SYBUSY: shows ("S") or hides ("N") the wait indicator. Some windows pass a
// message number as a second parameter, others do not.
#include <string>
#include <string_view>

#include "frame/base/report.h"
#include "frame/call/unknown_function.h"
#include "frame/window/screen_services.h"
#include "sys/window_services.h"

extern "C" __attribute__((visibility("default"))) std::int16_t SYBUSY(std::int32_t argc,
                                                                      void** argv) {
  if (argc < 1 || argv == nullptr) {
    fab::Report("SYBUSY", "called with " + std::to_string(argc) + " parameters; it takes 1 or 2");
    return -1;
  }
  const auto& funcao = *static_cast<const fab::Text<1>*>(argv[0]);
  std::string_view number;
  if (argc >= 2) number = static_cast<const fab::Digits<4>*>(argv[1])->View();
  if (funcao.Equals("S") || funcao.Equals("N")) {
    fab::Screen().Busy(funcao.Equals("S"), number);
  } else {
    ReportUnknownFunction("SYBUSY", funcao);
  }
  return 0;
}
