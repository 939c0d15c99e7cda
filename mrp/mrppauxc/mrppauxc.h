// MRPPAUXC ("PGMS\MRP\MRPPAUXC.DLL"): the planning periods of ten years, from
// the current year minus 3, built from the factory calendar CPRACALE. For
// every year and every period the first and last administrative and
// production days are filled ("00000000" where the period has none); what
// each period table stands for is in mrp/calendar/periods.h.
#ifndef FABRICA_MRP_MRPPAUXC_MRPPAUXC_H_
#define FABRICA_MRP_MRPPAUXC_MRPPAUXC_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"
#include "mrp/calendar/periods.h"

namespace fab {
// The period record travels as one text of 37,220 characters.
template <>
struct FieldTraits<mrp::TabPeriodos> {
  static constexpr FieldKind kKind = FieldKind::kText;
  static constexpr std::size_t kDecimals = 0;
  static constexpr std::size_t kEntryWidth = 0;
};
}  // namespace fab

// TAB-PERIODOS brings COD-EMPRESA, COD-UNIDADE and TIPO-SGBD in positions
// 56-80; the ten year blocks are rewritten whole.
#define MRPPAUXC_PARAMETERS(X)                           \
  X(tab_periodos, "TAB-PERIODOS", fab::mrp::TabPeriodos) \
  X(ambiente_odbc, "AMBIENTE-ODBC", fab::Binary4)        \
  X(conexao_odbc, "CONEXAO-ODBC", fab::Binary4)
FAB_DECLARE_PARAMETERS(MrppauxcParams, MRPPAUXC_PARAMETERS);
static_assert(MrppauxcParams::kCount == 3);

#endif  // FABRICA_MRP_MRPPAUXC_MRPPAUXC_H_
