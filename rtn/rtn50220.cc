// RTN50220: the third planning-parameter record (the order-reference
// parameters) of the company and unit.
#include "frame/call/unknown_function.h"
#include "rtn/planning_parameters.h"
#include "rtn/planning_parameters_reader.h"

namespace {

PlanningParametersRow row;

std::int16_t Run(Rtn50220Params& p) {
  if (!p.funcao.Equals("1")) {
    RefuseUnknownFunction("RTN50220", p.funcao, p.cod_mensagem);
    return 0;
  }
  const std::int16_t status = ReadPlanningParameters(p, row);
  if (!fab::HasMessage(p.cod_mensagem)) p.param_planej_3 = row.aparm_planej_3;
  return status;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50220, Rtn50220Params, Run)
