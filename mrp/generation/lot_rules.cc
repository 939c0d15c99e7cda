// The lot rules of order generation.
#include "mrp/generation/lot_rules.h"

#include <cstdint>

namespace fab {

LotRule ApplyLotRule(bool raise_to_lot, bool round_to_multiple, const Digits<11, 3>& economic_lot,
                     const Digits<11, 3>& multiple, Digits<11, 3>& quantity) {
  const std::uint64_t required = quantity.Scaled();
  const std::uint64_t lot = economic_lot.Scaled();
  const std::uint64_t step = multiple.Scaled();
  if (raise_to_lot && required < lot) {
    quantity = economic_lot;
    return LotRule::kRaisedToLot;
  }
  if (!round_to_multiple || step == 0) return LotRule::kNone;
  // The whole quotient, not cut to 8 digits: a cut one made an exact multiple
  // of a small step smaller instead of keeping it.
  const std::uint64_t whole = required / step;
  if (whole * step != required) {
    const std::uint64_t next = (whole + 1) * step;
    if (next < Pow10(11)) quantity.SetScaled(next);
  }
  return LotRule::kRoundedToMultiple;
}

bool RefusedBelowRequiredLot(LotRule applied, bool require_lot, const Digits<11, 3>& economic_lot,
                             const Digits<11, 3>& quantity) {
  return applied == LotRule::kNone && require_lot && quantity.Scaled() < economic_lot.Scaled();
}

}  // namespace fab
