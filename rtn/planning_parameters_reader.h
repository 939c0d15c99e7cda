// The one read behind the three planning-parameter routines (RTN50250,
// RTN50230, RTN50220): the company's and unit's GRLAPARM row, all four
// records at once, each routine handing out its own.
#ifndef FABRICA_RTN_PLANNING_PARAMETERS_READER_H_
#define FABRICA_RTN_PLANNING_PARAMETERS_READER_H_

#include <cstdint>

#include "frame/base/fields.h"
#include "frame/db/dialect.h"

struct PlanningParametersRow {
  fab::Text<124> aparm_planej_1;
  fab::Text<80> aparm_planej_2a;
  fab::Text<20> aparm_planej_2b;
  fab::Text<50> aparm_planej_3;
};

// Reads the row into `row` and sets `cod_mensagem`: "00000" when found,
// kPlanningParametersNotRegistered or kRoutineDatabaseFailure otherwise
// (then `row` is not to be used). Returns the routine's return code.
std::int16_t ReadPlanningParameters(const fab::TipoSgbd& tipo_sgbd, fab::Binary4& ambiente_odbc,
                                    fab::Binary4& conexao_odbc, const fab::Text<2>& cod_empresa,
                                    const fab::Text<8>& cod_unidade, PlanningParametersRow& row,
                                    fab::CodMensagem& cod_mensagem);

// The same with the trailing group of a routine's parameter list.
template <class Params>
std::int16_t ReadPlanningParameters(Params& p, PlanningParametersRow& row) {
  return ReadPlanningParameters(p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc, p.cod_empresa,
                                p.cod_unidade, row, p.cod_mensagem);
}

#endif  // FABRICA_RTN_PLANNING_PARAMETERS_READER_H_
