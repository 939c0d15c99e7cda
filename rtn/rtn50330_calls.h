// Calls of RTN50330 to the routines it uses, checked at compile time against
// each callee's declared parameter list (its X-macro): the number of fields
// and the width of every one, so a field passed by reference can never be
// shorter than the callee takes it.
#ifndef FABRICA_RTN_RTN50330_CALLS_H_
#define FABRICA_RTN_RTN50330_CALLS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/module.h"
#include "frame/params.h"

// The widths of a parameter list, in order: RTN50330_WIDTHS(ADD61010_PARAMETERS).
#define RTN50330_WIDTH_(name, label, ...) sizeof(__VA_ARGS__),
#define RTN50330_WIDTHS(LIST)                         \
  std::array<std::size_t, 0 LIST(FAB_PARAM_COUNT_)> { \
    LIST(RTN50330_WIDTH_)                             \
  }

namespace fab::rtn50330 {

template <std::size_t N>
constexpr bool SameWidths(const std::array<std::size_t, N>& a,
                          const std::array<std::size_t, N>& b) {
  for (std::size_t i = 0; i < N; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

template <auto Widths, class... Fields>
std::int16_t CallChecked(CallSite& site, Fields&... fields) {
  static_assert(sizeof...(Fields) == Widths.size(), "the callee takes another number of fields");
  static_assert(SameWidths(Widths, std::array<std::size_t, sizeof...(Fields)>{sizeof(Fields)...}),
                "a field differs in width from the callee's parameter");
  return site(fields...);
}

}  // namespace fab::rtn50330

#endif  // FABRICA_RTN_RTN50330_CALLS_H_
