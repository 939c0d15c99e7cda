// SYAUXD01 and SYAUXD02, built from this one source (NUMBER_CONVERTER_ID
// names the entry): the number text of a numeric column, as either database
// returns it, into an 18-digit signed number with 8 decimals. Malformed text
// yields zero.
#include "app/number_converter.h"

#include "frame/numbers.h"

namespace {

std::int16_t Run(NumberConverterParams& p) {
  std::int64_t scaled = 0;
  fab::ParseNumberText(p.texto_numero.View(), &scaled);
  p.valor_numero.SetScaled(scaled);
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(NUMBER_CONVERTER_ID, NumberConverterParams, Run)
