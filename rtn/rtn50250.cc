// RTN50250: the first planning-parameter record of the company and unit.
#include "frame/call/unknown_function.h"
#include "rtn/planning_parameters.h"
#include "rtn/planning_parameters_reader.h"

namespace {

PlanningParametersRow row;

std::int16_t Run(Rtn50250Params& p) {
  if (!p.funcao.Equals("1")) {
    RefuseUnknownFunction("RTN50250", p.funcao, p.cod_mensagem);
    return 0;
  }
  const std::int16_t status = ReadPlanningParameters(p, row);
  if (!fab::HasMessage(p.cod_mensagem)) p.param_planej_1 = row.aparm_planej_1;
  return status;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50250, Rtn50250Params, Run)
