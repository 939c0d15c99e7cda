// RTN50230: the second planning-parameter record (two parts) of the company
// and unit. It is called without a function code.
#include "rtn/planning_parameters.h"
#include "rtn/planning_parameters_reader.h"

namespace {

PlanningParametersRow row;

std::int16_t Run(Rtn50230Params& p) {
  const std::int16_t status = ReadPlanningParameters(p, row);
  if (!fab::HasMessage(p.cod_mensagem)) {
    p.param_planej_2a = row.aparm_planej_2a;
    p.param_planej_2b = row.aparm_planej_2b;
  }
  return status;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50230, Rtn50230Params, Run)
