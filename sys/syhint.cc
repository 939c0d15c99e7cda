// SYHINT: shows a hint line with its number.
#include "frame/window/screen_services.h"
#include "sys/window_services.h"

namespace {

std::int16_t Run(SyhintParams& p) {
  fab::Screen().Hint(p.num_aviso.View(), p.texto_aviso.View());
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(SYHINT, SyhintParams, Run)
