// The screen operation of the window programs: show screenset NOME-TELA with
// the window data record, starting it (MODO-TELA "S") or going on with it
// ("C"), and return once the screen's dialog hands control back, with
// ACAO-TELA, EVENTO-TELA and the edited fields set in the record (IND-FIM
// "F" when the person closed the window). The operation does not change the
// control block: the window re-arms it. On IND-FIM "F" the window runs its
// closing sequence and nothing else, whatever ACAO-TELA and EVENTO-TELA hold,
// so a screen closing a window need not clear them.
//
// One operation is installed per process, as the window services' screen is
// (screen_services.h); a screen layer installs its own, tests a scripted one.
#ifndef FABRICA_FRAME_WINDOW_SCREEN_OPERATION_H_
#define FABRICA_FRAME_WINDOW_SCREEN_OPERATION_H_

#include "frame/base/record.h"
#include "frame/window/window_records.h"

namespace fab {

class ScreenOperation {
 public:
  virtual ~ScreenOperation() = default;
  // `record` is the window data record with its field table, so that the
  // screen reads and writes fields by name.
  virtual void Run(ControleTela& control, const RecordView& record, AreaTelaAux& aux) = 0;
};

// Installs an operation (null: none). The caller keeps it alive.
void SetScreenOperation(ScreenOperation* operation);

// What windows call. Without an installed operation no person can close the
// window, so the window is closed at once (IND-FIM "F") with a report.
void RunScreen(ControleTela& control, const RecordView& record, AreaTelaAux& aux);

}  // namespace fab

#endif  // FABRICA_FRAME_WINDOW_SCREEN_OPERATION_H_
