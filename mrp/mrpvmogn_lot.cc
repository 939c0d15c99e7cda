// The lot rules: a whole-quotient move of 8 digits, as the order fields hold.
#include "mrp/mrpvmogn_lot.h"

#include <cstdint>

// Raises a quantity below the economic lot to that lot, and otherwise rounds it up to the
// multiple, so a quantity set to the lot is not rounded again.
fab::Digits<11, 3> ApplyLotRules(const fab::Digits<11, 3>& quantidade,
                                 const fab::Digits<11, 3>& lt_economico,
                                 const fab::Digits<11, 3>& ped_multiplo,
                                 const fab::Text<1>& aplica_lote_eco,
                                 const fab::Text<1>& aplica_multiplo) {
  fab::Digits<11, 3> result = quantidade;
  const std::uint64_t q = quantidade.Scaled();
  const std::uint64_t lot = lt_economico.Scaled();
  const std::uint64_t multiple = ped_multiplo.Scaled();
  if (aplica_lote_eco.Equals("1") && q < lot) {
    result.SetScaled(lot);
  } else if (aplica_multiplo.Equals("1") && multiple != 0 && q % multiple != 0) {
    // With scaled q 10500 and multiple 4000 the quotient is 2, giving 3 * 4000 = 12000.
    const std::uint64_t quotient = (q / multiple) % fab::Pow10(8);
    result.SetScaled((quotient + 1) * multiple);
  }
  return result;
}
