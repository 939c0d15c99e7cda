// The lot rules of a quantity to manufacture: raised to the economic lot, or
// else rounded up to a whole number of order multiples.
#ifndef FABRICA_MRP_MRPVMOGN_MRPVMOGN_LOT_H_
#define FABRICA_MRP_MRPVMOGN_MRPVMOGN_LOT_H_

#include "frame/base/fields.h"

// `aplica_lote_eco` and `aplica_multiplo` are "1" when the rule is on. The
// first rule that applies wins; the multiple is not applied on top of the lot.
fab::Digits<11, 3> ApplyLotRules(const fab::Digits<11, 3>& quantidade,
                                 const fab::Digits<11, 3>& lt_economico,
                                 const fab::Digits<11, 3>& ped_multiplo,
                                 const fab::Text<1>& aplica_lote_eco,
                                 const fab::Text<1>& aplica_multiplo);

#endif  // FABRICA_MRP_MRPVMOGN_MRPVMOGN_LOT_H_
