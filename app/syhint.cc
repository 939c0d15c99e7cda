// SYHINT: shows a hint line with its number.
#include "app/window_services.h"
#include "frame/screen_services.h"

namespace {

std::int16_t Run(SyhintParams& p) {
  fab::Screen().Hint(p.num_aviso.View(), p.texto_aviso.View());
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(SYHINT, SyhintParams, Run)
