// SYABOUT: shows the about box of a program: its version and version date.
#include "frame/window/screen_services.h"
#include "sys/window_services.h"

namespace {

std::int16_t Run(SyaboutParams& p) {
  fab::Screen().About(p.versao.View(), p.data_versao.View(), p.pgm_proprio.View());
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(SYABOUT, SyaboutParams, Run)
