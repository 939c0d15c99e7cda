// TSTJ7002, the nested test window (tstjanel.h).
#include <cstring>

#include "frame/call/module.h"
#include "frame/call/params.h"
#include "frame/window/window.h"
#include "tests/modules/tstjanel.h"

namespace {

constexpr fab::RelatedWindow kRelated[] = {{"TSTJ7001", true, false}};

constexpr fab::WindowDefinition kDefinition{"TSTJ7002",
                                            "01.00",
                                            "16/12/26",
                                            "PGMS\\TST\\TSTJ7002",
                                            "",
                                            {},
                                            kRelated,
                                            /*unloads_after_use=*/false,
                                            /*busy_with_number=*/false};

// Echoes its caller's key: Open takes it from the context and Close puts it back at the same
// place.
class Steps : public fab::WindowSteps {
 public:
  explicit Steps(TstjanelTela& dados) : dados_(dados) {}

  void Open(fab::Window& window) override {
    const fab::ContextoChamada& context = window.received();
    std::memcpy(dados_.contexto_recebido.bytes, &context, sizeof context);
    dados_.opcao_tela = context.opcao_chamada;
    // Byte 0 of the key is skipped here and in Close. The two offsets must agree, or the key would
    // come back shifted.
    std::memcpy(dados_.chave_tela.bytes, context.chave_chamada.bytes + 1, 10);
    // The counter belongs to this object, not to the record, so it rises by one per opening for as
    // long as the object lives: 1, then 2.
    dados_.chamadas.SetScaled(++calls_);
  }
  void Close(fab::Window& window) override {
    // Written into the received context itself, which is how a key changed on the screen gets back
    // to the caller.
    std::memcpy(window.received().chave_chamada.bytes + 1, dados_.chave_tela.bytes, 10);
  }
  void Command(fab::Window& window) override {
    // Lets a test unload another window's module while this window is open.
    if (window.Is("DESCARREGA")) fab::UnloadModule("PGMS\\TST\\TSTJ7003");
  }

 private:
  TstjanelTela& dados_;
  int calls_ = 0;
};

}  // namespace

FAB_WINDOW_PROGRAM(TSTJ7002, TstjanelTela, Steps, kDefinition)
