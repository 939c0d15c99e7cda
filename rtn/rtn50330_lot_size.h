// The lot-size rules RTN50330 applies to a component's required quantity.
#ifndef FABRICA_RTN_RTN50330_LOT_SIZE_H_
#define FABRICA_RTN_RTN50330_LOT_SIZE_H_

#include "frame/fields.h"

namespace fab::rtn50330 {

struct LotRules {
  bool raise_to_lot;       // ARREDONDA-LOTE "1"
  bool round_to_multiple;  // ARREDONDA-MULT "1"
  bool require_lot;        // EXIGE-LOTE-ECON "S"
};

// Adjusts `quantity` by the first rule that applies: raised to the economic
// lot, rounded up to the order multiple, or (neither) refused when below a
// required lot. False for the refusal, `quantity` then unchanged.
bool ApplyLotSize(const LotRules& rules, const Digits<11, 3>& economic_lot,
                  const Digits<11, 3>& multiple, Digits<11, 3>& quantity);

}  // namespace fab::rtn50330

#endif  // FABRICA_RTN_RTN50330_LOT_SIZE_H_
