/*
 * Walks the event tree by its stored pointers instead of by recursion, with ws.db.event() as the
 * only current event and ws.nivel as its depth. Going down or sideways computes the event reached;
 * climbing only reads the parent again to find its next sibling. Any fault code ends the walk at
 * once.
 */
#include "mrp/mrppevdt/event_walk.h"

#include <string>

#include "frame/base/report.h"
#include "mrp/mrppevdt/event_dates.h"
#include "mrp/mrppevdt/mrppevdt.h"

namespace fab::mrp {
namespace {

std::string Name(const Text<10>& num_evento) {
  std::string name;
  name.append(1, '"').append(num_evento.View()).append(1, '"');
  return name;
}

const char* Fault(const char* code, const std::string& what) {
  Report("MRPPEVDT", what + "; pass ended, message " + code);
  return code;
}

// Reads the event a pointer of the current event names. `relation` says
// which pointer, for the report.
const char* Follow(EvdtStorage& ws, const char* relation, bool compute) {
  // `e` refers to the shared row that ReadEvent overwrites, so both numbers are copied first.
  Evento& e = ws.db.event();
  const Text<10> from = e.aeven_num_evento;
  const Text<10> to = std::string_view(relation) == "parent"  ? e.aeven_p_superior
                      : std::string_view(relation) == "child" ? e.aeven_p_inferior
                                                              : e.aeven_p_direita;
  if (!ws.db.ReadEvent(to).Equals("00"))
    return Fault(kEvdtEventNotOnFile, "event " + Name(from) + " names " + Name(to) + " as its " +
                                          relation + ", which is not on file");
  // A parent met while climbing is already in `vistos`, so it must leave here or it would be
  // reported as a loop.
  if (!compute) return "";
  if (!ws.vistos.emplace(e.aeven_num_evento.View()).second)
    return Fault(kEvdtTreeLoops, "event " + Name(from) + " names " + Name(to) + " as its " +
                                     relation + ", already met in this pass: the pointers loop");
  ComputeEvent(ws);
  return "";
}

}  // namespace

const char* WalkTree(EvdtStorage& ws) {
  ws.vistos.clear();
  ws.nivel = 1;
  ws.vistos.emplace(ws.db.event().aeven_num_evento.View());
  ComputeEvent(ws);
  while (ws.nivel != 0) {
    const Evento& e = ws.db.event();
    const char* fault = "";
    if (!NoEvent(e.aeven_p_inferior)) {
      // Checked before going down, since depth 31 would index past the end of tab_niveis.
      if (ws.nivel == kNiveis)
        return Fault(kEvdtTreeTooDeep, "event " + Name(e.aeven_num_evento) +
                                           " has children below depth " + std::to_string(kNiveis));
      // The depth rises first because ComputeEvent takes the parent's limit from the entry one
      // level up.
      ++ws.nivel;
      fault = Follow(ws, "child", true);
    } else if (ws.nivel <= 1) {
      --ws.nivel;
    } else if (!NoEvent(e.aeven_p_direita)) {
      fault = Follow(ws, "next sibling", true);
    } else {
      // Climb until an event with a next sibling, or above the top.
      while (NoEvent(ws.db.event().aeven_p_direita) && ws.nivel != 0) {
        // With top A, children B and C, and D below B: D has no sibling, so depth 3 becomes 2 and
        // B is read; its sibling C is then computed at depth 2.
        --ws.nivel;
        if (ws.nivel > 0) {
          fault = Follow(ws, "parent", false);
          if (*fault != '\0') return fault;
        }
      }
      if (ws.nivel != 0) fault = Follow(ws, "next sibling", true);
    }
    if (*fault != '\0') return fault;
  }
  return "";
}

}  // namespace fab::mrp
