// Calls of an outside routine with the caller's own fields, checked at compile
// time against the callee's declared parameter list (its X-macro): the number
// of fields and the width of every one, so a field passed by reference can
// never be shorter than the callee takes it.
//
//   CallChecked<FAB_PARAM_WIDTHS(RTN50360_PARAMETERS)>(site, funcao, modo, ...);
#ifndef FABRICA_FRAME_CALL_CHECKED_CALL_H_
#define FABRICA_FRAME_CALL_CHECKED_CALL_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "frame/call/module.h"
#include "frame/call/params.h"

// The widths of a parameter list, in order, as a template argument.
#define FAB_PARAM_WIDTH_(name, label, ...) sizeof(__VA_ARGS__),
#define FAB_PARAM_WIDTHS(LIST) \
  (std::array<std::size_t, 0 LIST(FAB_PARAM_COUNT_)>{LIST(FAB_PARAM_WIDTH_)})

namespace fab {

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

}  // namespace fab

#endif  // FABRICA_FRAME_CALL_CHECKED_CALL_H_
