// MRPVMOGN's entry. Short parameter lists reach it too (the multi-level
// routine passes 20 on every order, the window's list events their own), so
// the caller's identity is looked at before the full list is taken: anything
// but the window's name returns at once, touching no parameter beyond those
// passed.
#include "mrp/mrpvmogn/mrpvmogn.h"

#include <cstdint>
#include <cstring>

#include "frame/call/params.h"
#include "mrp/mrpvmogn/mrpvmogn_engine.h"

namespace {

EngineStorage ws;

std::int16_t Run(MrpvmognParams& p) {
  RunGeneration(ws, p);
  return ws.status;
}

bool FromWindow(std::int32_t argc, void** argv) {
  if (argc < 1 || argv == nullptr || argv[0] == nullptr) return false;
  return std::memcmp(argv[0], kMrpvmognWindowName, fab::Text<18>::kWidth) == 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) std::int16_t MRPVMOGN(std::int32_t argc,
                                                                        void** argv) {
  if (argc >= 1 && !FromWindow(argc, argv)) {
    if (static_cast<std::size_t>(argc) >= kMrpvmognMessagePosition &&
        argv[kMrpvmognMessagePosition - 1] != nullptr)
      fab::SetMessage(*static_cast<fab::CodMensagem*>(argv[kMrpvmognMessagePosition - 1]), "00000");
    return 0;
  }
  return fab::EnterModule<MrpvmognParams>("MRPVMOGN", argc, argv, Run);
}
