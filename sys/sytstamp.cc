// SYTSTAMP: a DDMMYYYY date as seconds from 1970-01-01 00:00 UTC to its
// midnight, in 10 digits: dates from 1 January 1970 to 20 November 2286.
#include <cstdint>

#include "frame/base/civil_date.h"
#include "frame/base/dates.h"
#include "frame/call/unknown_function.h"
#include "sys/date_services.h"

namespace {

// Sets the success code first and lets each check replace it and return early, so the stamp is
// written only after function, date and range have passed.
constexpr std::int64_t kSegundosPorDia = 86400;
constexpr std::int64_t kMaiorCarimbo = 9999999999;

std::int16_t Run(SytstampParams& p) {
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("3")) {
    RefuseUnknownFunction("SYTSTAMP", p.funcao, p.cod_mensagem);
    return 0;
  }
  fab::DataCivil data;
  if (!fab::DataDoCampoDmy(p.data, &data)) {
    fab::SetMessage(p.cod_mensagem, kInvalidDate);
    return 0;
  }
  const std::int64_t segundos = fab::DiasCorridos(data) * kSegundosPorDia;
  // Day 115740 gives 9999936000 and fits; the next midnight, 10000022400, needs an eleventh digit.
  // Negatives must stop before the unsigned cast.
  if (segundos < 0 || segundos > kMaiorCarimbo) {
    fab::SetMessage(p.cod_mensagem, kDateOutOfStampRange);
    return 0;
  }
  p.carimbo.SetScaled(static_cast<std::uint64_t>(segundos));
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(SYTSTAMP, SytstampParams, Run)
