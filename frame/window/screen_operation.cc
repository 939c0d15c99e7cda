/*
 * Passes each window's request for a screen to the one installed operation, or closes the window
 * itself when there is none.
 */
#include "frame/window/screen_operation.h"

#include <atomic>
#include <string>

#include "frame/base/report.h"

namespace fab {
namespace {

std::atomic<ScreenOperation*> installed{nullptr};

}  // namespace

void SetScreenOperation(ScreenOperation* operation) {
  installed.store(operation, std::memory_order_release);
}

void RunScreen(ControleTela& control, const RecordView& record, AreaTelaAux& aux) {
  // Loaded once, so that an uninstall on another thread between the test and the call cannot make
  // it null.
  ScreenOperation* operation = installed.load(std::memory_order_acquire);
  if (operation != nullptr) {
    operation->Run(control, record, aux);
    return;
  }
  Report("fabrica", "no screen to show " + std::string(control.nome_tela.Trimmed()) +
                        " on; the window is closed");
  record.Set("ACAO-TELA", "");
  record.Set("EVENTO-TELA", "");
  record.Set("IND-FIM", "F");
}

}  // namespace fab
