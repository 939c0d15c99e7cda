// The planning-parameter routines, each returning one record of the
// company's and unit's planning parameters kept in GRLAPARM:
//   RTN50250 ("PGMS\RTN\RTN50250.DLL"), function "1": PARAM-PLANEJ-1 (124);
//   RTN50230 ("PGMS\RTN\RTN50230.DLL"), no function: PARAM-PLANEJ-2 (80 + 20);
//   RTN50220 ("PGMS\RTN\RTN50220.DLL"), function "1": PARAM-PLANEJ-3 (50).
// A unit without parameters gets kPlanningParametersNotRegistered and the
// records are left as they were. What the single characters mean is told in
// docs/planning_window.md.
#ifndef FABRICA_RTN_PLANNING_PARAMETERS_H_
#define FABRICA_RTN_PLANNING_PARAMETERS_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50250_PARAMETERS(X)                        \
  X(funcao, "FUNCAO", fab::Text<1>)                   \
  X(param_planej_1, "PARAM-PLANEJ-1", fab::Text<124>) \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)   \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50250Params, RTN50250_PARAMETERS);

#define RTN50230_PARAMETERS(X)                         \
  X(param_planej_2a, "PARAM-PLANEJ-2A", fab::Text<80>) \
  X(param_planej_2b, "PARAM-PLANEJ-2B", fab::Text<20>) \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)    \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50230Params, RTN50230_PARAMETERS);

#define RTN50220_PARAMETERS(X)                       \
  X(funcao, "FUNCAO", fab::Text<1>)                  \
  X(param_planej_3, "PARAM-PLANEJ-3", fab::Text<50>) \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)  \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50220Params, RTN50220_PARAMETERS);

// The company and unit have no planning parameters.
inline constexpr const char* kPlanningParametersNotRegistered = "09083";

#endif  // FABRICA_RTN_PLANNING_PARAMETERS_H_
