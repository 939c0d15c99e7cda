// The lot rules of a quantity to manufacture, one rule for the generation
// engine and the multi-level routine: raised to the economic lot, or else
// rounded up to a whole number of order multiples.
#ifndef FABRICA_MRP_GENERATION_LOT_RULES_H_
#define FABRICA_MRP_GENERATION_LOT_RULES_H_

#include "frame/base/fields.h"

namespace fab {

enum class LotRule { kNone, kRaisedToLot, kRoundedToMultiple };

// Adjusts `quantity` by the first rule that is on and applies: below the
// economic lot it becomes the lot; otherwise, with a multiple other than
// zero, it is rounded up to the next whole multiple (an exact multiple stays
// as it is, however large the quotient). A next multiple that the 11-digit
// field cannot hold leaves the quantity as it is. Tells which rule applied.
LotRule ApplyLotRule(bool raise_to_lot, bool round_to_multiple, const Digits<11, 3>& economic_lot,
                     const Digits<11, 3>& multiple, Digits<11, 3>& quantity);

// The routine's alone (the engine has no such flag): with no rounding rule
// applied, a quantity below the economic lot is refused when the caller
// requires the lot.
bool RefusedBelowRequiredLot(LotRule applied, bool require_lot, const Digits<11, 3>& economic_lot,
                             const Digits<11, 3>& quantity);

}  // namespace fab

#endif  // FABRICA_MRP_GENERATION_LOT_RULES_H_
