// SYENVR, the file error reporter: one line naming the file, its status and
// what the status means. Returns non-zero, like SYSQLER after a report.
#include "sys/syenvr.h"

#include <string>

#include "frame/base/file_handler.h"
#include "frame/base/report.h"

namespace {

std::int16_t Run(SyenvrParams& p) {
  const fab::FileStatus status = fab::FileStatus::Of(p.status_arq.View());
  fab::ReportFailure("SYENVR", "file " + std::string(p.nome_arq_erro.Trimmed()) + ": status " +
                                   std::string(status.View()) + " (" +
                                   std::string(fab::FileStatusMeaning(status)) + ")");
  return -1;
}

}  // namespace

FAB_MODULE_ENTRY(SYENVR, SyenvrParams, Run)
