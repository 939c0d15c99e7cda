// The request file of the rescheduling job: any bytes as its first line are
// refused by the file handler (short, empty) or by the job (a NUL in the key,
// dates or top event), or accepted; an accepted request never puts a NUL into
// a statement text, and every statement built from it is one that is sent.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/base/dates.h"
#include "frame/base/fields.h"
#include "frame/base/file_handler.h"
#include "frame/db/sql_text.h"
#include "mrp/mrppevdt/request_record.h"

namespace {

using fab::mrp::RegPedido;

// In FABRICA_FUZZ_SCRATCH (scripts/fuzz makes it in memory where it can and
// removes it) or else the working folder: one file overwritten by every input.
const std::string& RequestPath() {
  static const std::string path = [] {
    const char* folder = std::getenv("FABRICA_FUZZ_SCRATCH");
    return std::string(folder != nullptr && *folder != '\0' ? folder : ".") +
           "/request_record_fuzz.request";
  }();
  return path;
}

// The file stays open: truncating and writing in place is far quicker here
// than creating it again for every input.
void WriteRequest(const std::uint8_t* data, std::size_t size) {
  static const int fd =
      open(RequestPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
  if (size != 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
}

void CheckSent(const fab::SqlText<1000>& text) {
  if (text.overflowed() || !text.Refusal().empty()) __builtin_trap();
  if (std::memchr(text.c_str(), '\0', text.size()) != nullptr) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteRequest(data, size);
  std::string record;
  const fab::FileStatus status = fab::ReadFirstRecord(RequestPath(), sizeof(RegPedido), &record);
  if (!status.ok()) {
    if (record.size() >= sizeof(RegPedido) && status.View() == "39") __builtin_trap();
    return 0;
  }
  if (record.size() < sizeof(RegPedido)) __builtin_trap();
  if (record.find('\n') != std::string::npos) __builtin_trap();
  RegPedido request;
  std::memcpy(&request, record.data(), sizeof(request));
  // Numbers read from digit fields whatever bytes they hold.
  (void)request.num_slot.Scaled();
  (void)request.data_entreg_prev.Scaled();
  if (fab::mrp::KeyHoldsNul(request)) return 0;

  fab::Digits<8> entre_cont;
  fab::DmyToYmd(request.data_entre_cont, entre_cont);
  static fab::SqlText<1000> text;
  text.Begin() << "UPDATE VNDAMSET SET AMSET_ENTREG_PREV = "
               << fab::Quoted(request.data_entreg_prev)
               << " WHERE AMSET_APLICACAO = " << fab::Quoted(request.aplicacao)
               << " AND AMSET_PRODUTO = " << fab::Quoted(request.produto)
               << " AND AMSET_REV = " << fab::Quoted(request.revisao)
               << " AND AMSET_ENTRE_CONT = " << fab::Quoted(entre_cont)
               << " AND AMSET_PRIORIDADE = " << fab::Quoted(request.prioridade);
  CheckSent(text);
  text.Begin() << "SELECT AEVEN_NUM_EVENTO FROM PLNAEVEN WHERE AEVEN_NUM_EVENTO = "
               << fab::Quoted(request.num_evento_raiz);
  CheckSent(text);
  return 0;
}
