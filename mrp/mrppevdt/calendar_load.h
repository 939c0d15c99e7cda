// The calendar cache of MRPPEVDT: CPRACALE read once per load of the module
// (from the first day of the year two years before the current one, at most
// 1,826 days), the period table filled by MRPPAUXC at the same time, and
// today's position, found on every call.
#ifndef FABRICA_MRP_MRPPEVDT_CALENDAR_LOAD_H_
#define FABRICA_MRP_MRPPEVDT_CALENDAR_LOAD_H_

#include "mrp/mrppevdt/evdt_storage.h"

namespace fab::mrp {

// Loads the cache and the period table unless this load already did.
void LoadCalendarOnce(EvdtStorage& ws, const Text<2>& cod_empresa, const Text<8>& cod_unidade);

// PERIODO-HOJE, PROX-PERIODO-PROD and PROX-PERIODO-ADM for ws.data_hoje.
void LocateToday(EvdtStorage& ws);

}  // namespace fab::mrp

#endif  // FABRICA_MRP_MRPPEVDT_CALENDAR_LOAD_H_
