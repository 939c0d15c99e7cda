// The date rules of one planning event (the event in ws.db.event(), at depth
// ws.nivel): a regenerated event gets its end from its parent's limit (or the
// calendar position at depth 1), its start by lead time and anticipation
// counted back in working days and rounded to the start of the item's order
// period, then its end and limit again from that start; a fixed event
// (AEVEN_FLAG_REPL "N") keeps start and end, gets a new limit and ends the
// readjustment. Either way the event is written back at once.
#ifndef FABRICA_MRP_MRPPEVDT_EVENT_DATES_H_
#define FABRICA_MRP_MRPPEVDT_EVENT_DATES_H_

#include "mrp/mrppevdt/evdt_storage.h"

namespace fab::mrp {

void ComputeEvent(EvdtStorage& ws);

}  // namespace fab::mrp

#endif  // FABRICA_MRP_MRPPEVDT_EVENT_DATES_H_
