// SYAUXD01 and SYAUXD02, built from this one source (NUMBER_CONVERTER_ID
// names the entry): the number text of a numeric column, as either database
// returns it, into an 18-digit signed number with 8 decimals. Malformed text
// yields zero; so does a number whose whole part needs more than 10 digits,
// which is also reported as a failure rather than cut to its low-order digits.
#include "sys/number_converter.h"

#include <string>

#include "frame/base/numbers.h"
#include "frame/base/report.h"

#define NUMBER_CONVERTER_NAME_(ID) #ID
#define NUMBER_CONVERTER_NAME(ID) NUMBER_CONVERTER_NAME_(ID)

namespace {

std::int16_t Run(NumberConverterParams& p) {
  std::int64_t scaled = 0;
  const std::string_view text = p.texto_numero.View();
  if (fab::ReadNumberText(text, &scaled) == fab::NumberTextForm::kTooLarge) {
    const std::string number(text.substr(0, text.find_first_of(std::string_view(" \0", 2))));
    fab::ReportFailure(NUMBER_CONVERTER_NAME(NUMBER_CONVERTER_ID),
                       "number \"" + number + "\" does not fit 10 integer digits; zero returned");
  }
  p.valor_numero.SetScaled(scaled);
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(NUMBER_CONVERTER_ID, NumberConverterParams, Run)
