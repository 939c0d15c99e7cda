// The run of one rescheduling job: up to six passes over the event tree,
// each pass applying the shift of the forecast delivery date that the pass
// before decided, until no needed component starts in the past; then the
// forecast delivery date of the schedule line is rewritten from the end of
// the top event.
#ifndef FABRICA_MRP_MRPPEVDT_RESCHEDULE_PASSES_H_
#define FABRICA_MRP_MRPPEVDT_RESCHEDULE_PASSES_H_

#include "mrp/mrppevdt/evdt_storage.h"

namespace fab::mrp {

// Runs the job of ws.reg_pedido. A fault of the tree (or a top event not on
// file) sets ws.cod_mensagem and ends the job without the schedule-line
// update.
void RunPasses(EvdtStorage& ws);

}  // namespace fab::mrp

#endif  // FABRICA_MRP_MRPPEVDT_RESCHEDULE_PASSES_H_
