// The engine's lot rules: the generation rule, with the engine's flags.
#include "mrp/mrpvmogn/mrpvmogn_lot.h"

#include "mrp/generation/lot_rules.h"

// Adjusts a copy of the quantity through the shared generation rule, so a caller can still compare
// the result with its own figure, as RoundMergedOrders does to skip needless updates.
fab::Digits<11, 3> ApplyLotRules(const fab::Digits<11, 3>& quantidade,
                                 const fab::Digits<11, 3>& lt_economico,
                                 const fab::Digits<11, 3>& ped_multiplo,
                                 const fab::Text<1>& aplica_lote_eco,
                                 const fab::Text<1>& aplica_multiplo) {
  fab::Digits<11, 3> result = quantidade;
  // A flag other than "1", blank included, counts as off; `result` goes in as the raw quantity and
  // is adjusted in place.
  fab::ApplyLotRule(aplica_lote_eco.Equals("1"), aplica_multiplo.Equals("1"), lt_economico,
                    ped_multiplo, result);
  return result;
}
