// The orders one generation run created, each with its item and the order it
// was created for, so that a component that needs itself through the
// structure (directly or through any ancestor) is refused instead of
// generating orders without end. The engine and the multi-level routine
// refuse loops by this one record.
#ifndef FABRICA_MRP_GENERATION_ORDER_ANCESTRY_H_
#define FABRICA_MRP_GENERATION_ORDER_ANCESTRY_H_

#include <string>
#include <string_view>
#include <unordered_map>

#include "frame/base/fields.h"

namespace fab {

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

}  // namespace fab

#endif  // FABRICA_MRP_GENERATION_ORDER_ANCESTRY_H_
