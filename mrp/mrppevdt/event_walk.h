// The walk of one pass over the event tree below the top event, pre-order,
// children in sibling order, computing and writing each event as it is met.
//
// A tree that cannot be walked ends the pass with a report and a message
// code: a pointer that names no event on file, an event met twice in the
// pass (pointers that loop), or a child below depth 30.
#ifndef FABRICA_MRP_MRPPEVDT_EVENT_WALK_H_
#define FABRICA_MRP_MRPPEVDT_EVENT_WALK_H_

#include "mrp/mrppevdt/evdt_storage.h"

namespace fab::mrp {

// Computes the top event (already read into ws.db.event()) and walks its
// tree. Returns "" when the walk ended normally, else the message code.
const char* WalkTree(EvdtStorage& ws);

}  // namespace fab::mrp

#endif  // FABRICA_MRP_MRPPEVDT_EVENT_WALK_H_
