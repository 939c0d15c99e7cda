// The orders one run of RTN50330 created, each with its item and the order
// it was created for, so that a component that needs itself through the
// structure (directly or through any ancestor) is refused instead of
// generating levels without end.
#ifndef FABRICA_RTN_RTN50330_ANCESTRY_H_
#define FABRICA_RTN_RTN50330_ANCESTRY_H_

#include <string>
#include <string_view>
#include <unordered_map>

#include "frame/fields.h"

namespace fab::rtn50330 {

class OrderAncestry {
 public:
  void Clear() { orders_.clear(); }

  // Records an order of this run; `parent` is zeros for the requested order.
  void Add(const Digits<10>& order, const Text<16>& item, const Text<2>& revision,
           const Digits<10>& parent);

  // True when `item` and `revision` are those of `order` or of any order it
  // descends from in this run.
  bool IsInLine(const Digits<10>& order, const Text<16>& item, const Text<2>& revision) const;

 private:
  struct Created {
    std::string item_revision;  // 18 characters
    std::string parent;         // 10 digits
  };
  std::unordered_map<std::string, Created> orders_;
};

}  // namespace fab::rtn50330

#endif  // FABRICA_RTN_RTN50330_ANCESTRY_H_
