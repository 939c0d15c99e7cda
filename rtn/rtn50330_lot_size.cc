// Lot-size rules of RTN50330. The quotient is kept in 8 digits and the
// result in the 11-digit quantity, as the fields would hold them.
#include "rtn/rtn50330_lot_size.h"

#include <cstdint>

namespace fab::rtn50330 {

bool ApplyLotSize(const LotRules& rules, const Digits<11, 3>& economic_lot,
                  const Digits<11, 3>& multiple, Digits<11, 3>& quantity) {
  const std::uint64_t required = quantity.Scaled();
  const std::uint64_t lot = economic_lot.Scaled();
  const std::uint64_t step = multiple.Scaled();
  if (rules.raise_to_lot && required < lot) {
    quantity = economic_lot;
    return true;
  }
  if (rules.round_to_multiple && step != 0) {
    std::uint64_t whole = (required / step) % Pow10(8);
    if (required != whole * step) ++whole;
    quantity.SetScaled(whole * step);
    return true;
  }
  return !(required < lot && rules.require_lot);
}

}  // namespace fab::rtn50330
