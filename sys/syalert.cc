// SYALERT: shows a text in a message box and returns once it has been seen.
#include "frame/window/screen_services.h"
#include "sys/window_services.h"

namespace {

std::int16_t Run(SyalertParams& p) {
  fab::Screen().Alert(p.texto_mensagem.View());
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(SYALERT, SyalertParams, Run)
