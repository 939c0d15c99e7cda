// SYGUIDE: shows the help of the event a window was in.
#include "frame/window/screen_services.h"
#include "sys/window_services.h"

namespace {

std::int16_t Run(SyguideParams& p) {
  fab::Screen().Guide(p.acao_tela.View(), p.evento_tela.View(), p.pgm_proprio.View(),
                      p.cod_usuario.View());
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(SYGUIDE, SyguideParams, Run)
