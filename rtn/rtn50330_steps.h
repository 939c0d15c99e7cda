// The steps of RTN50330 that its files share: the creation of an order with
// the choice and check of its application, the handling of one allocation
// row of a level, and the short calls to the generation engine.
#ifndef FABRICA_RTN_RTN50330_STEPS_H_
#define FABRICA_RTN_RTN50330_STEPS_H_

#include "frame/base/fields.h"
#include "frame/db/statement_cycle.h"
#include "rtn/rtn50330.h"

namespace fab::rtn50330 {

// The application of the order being prepared is checked, or
// registered; a refusal clears it and lets the order go on.
void CheckApplication(Rtn50330Params& p);

// The application of a component order.
void ChooseComponentApplication(Rtn50330Params& p);

// The order being prepared is created in a transaction of its own,
// locked and counted. Refused with 00597 once 9,999 orders exist.
void CreateOrder(Rtn50330Params& p, DbSession& db);

// One allocation row of the level statement becomes an entry of
// TAB-COMPONENTES, or a counted refusal.
void ProcessAllocationRow(Rtn50330Params& p);

// The engine's short list with `funcao`; it changes nothing here.
void CallEngine(Rtn50330Params& p, Text<18>& funcao);

}  // namespace fab::rtn50330

#endif  // FABRICA_RTN_RTN50330_STEPS_H_
