// SYCONVM: is an 8-digit DDMMYYYY a real calendar date (year 1 on).
#include "frame/base/dates.h"
#include "sys/date_services.h"

namespace {

std::int16_t Run(SyconvmParams& p) {
  fab::DataCivil data;
  const bool valida = fab::DataDoCampoDmy(p.data, &data);
  fab::SetMessage(p.cod_mensagem, valida ? "00000" : kInvalidDate);
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(SYCONVM, SyconvmParams, Run)
