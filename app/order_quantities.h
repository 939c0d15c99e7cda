// The quantity of an allocation of a new order (ADD61010): the quantity per
// unit of the structure times the order quantity, 3 decimals, rounded to the
// nearest thousandth, halves up.
#ifndef FABRICA_APP_ORDER_QUANTITIES_H_
#define FABRICA_APP_ORDER_QUANTITIES_H_

#include <cstdint>

#include "frame/fields.h"

namespace fab {

__extension__ using WideQuantity = unsigned __int128;

// Stores value / divisor, rounded, into `out`; false (out untouched) when the
// result does not fit its 11 digits.
inline bool StoreRounded(WideQuantity value, WideQuantity divisor, Digits<11, 3>& out) {
  const WideQuantity rounded = (value + divisor / 2) / divisor;
  if (rounded >= Pow10(11)) return false;
  out.SetScaled(static_cast<std::uint64_t>(rounded));
  return true;
}

// per_unit is a number with 8 decimals (as ParseNumberText gives it); a
// negative quantity per unit counts as zero.
inline bool SetRequiredQuantity(std::int64_t per_unit, const Digits<11, 3>& order_quantity,
                                Digits<11, 3>& required) {
  const WideQuantity unit = per_unit < 0 ? 0 : static_cast<WideQuantity>(per_unit);
  return StoreRounded(unit * order_quantity.Scaled(), Pow10(8), required);
}

}  // namespace fab

#endif  // FABRICA_APP_ORDER_QUANTITIES_H_
