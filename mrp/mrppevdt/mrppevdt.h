// MRPPEVDT ("PGMS\MRP\MRPPEVDT.DLL"), the rescheduling of the planning events
// of one sales-order schedule line against the factory calendar. One job per
// call, driven by a request file; a completion flag is written when it ends.
#ifndef FABRICA_MRP_MRPPEVDT_MRPPEVDT_H_
#define FABRICA_MRP_MRPPEVDT_MRPPEVDT_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define MRPPEVDT_PARAMETERS(X)                         \
  X(area_chamador_1, "AREA-CHAMADOR-1", fab::Text<8>)  \
  X(texto_retorno, "TEXTO-RETORNO", fab::Text<48>)     \
  X(arq_pedido, "ARQ-PEDIDO", fab::Text<48>)           \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)    \
  X(area_chamador_2, "AREA-CHAMADOR-2", fab::Text<15>) \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(MrppevdtParams, MRPPEVDT_PARAMETERS);
static_assert(MrppevdtParams::kCount == 10);

// Message codes of a tree that cannot be walked; each ends the job without
// the forecast delivery date being rewritten. The events written before the
// fault stay written.
inline constexpr const char* kEvdtEventNotOnFile = "09020";  // a pointer names no event
inline constexpr const char* kEvdtTreeLoops = "09021";       // an event met twice in a pass
inline constexpr const char* kEvdtTreeTooDeep = "09022";     // more than 30 levels
// The top event of the request is not on file: nothing is changed.
inline constexpr const char* kEvdtTopEventNotOnFile = "09023";

// Requests refused before anything is written; the completion flag is still
// written, the job having ended.
// The schedule line's key or the top event holds a NUL byte.
inline constexpr const char* kEvdtKeyHoldsNul = "09080";
// The factory calendar does not hold today or the forecast delivery date.
inline constexpr const char* kEvdtCalendarShort = "09081";

#endif  // FABRICA_MRP_MRPPEVDT_MRPPEVDT_H_
