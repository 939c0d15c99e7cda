// The test windows TSTJ7001 and TSTJ7003 (tstjanel.h), built from this file
// with TSTJANEL_ID naming the entry.
#include "tests/modules/tstjanel.h"

#include <cstring>

#include "frame/params.h"
#include "frame/window.h"

#define TSTJANEL_STRING_(id) #id
#define TSTJANEL_STRING(id) TSTJANEL_STRING_(id)

namespace {

constexpr const char* kRelated[] = {"INQP7200", "INQP7999"};

#if TSTJANEL_FULL
constexpr fab::WindowSetting kSettings[] = {{"ORDEM", "1"}, {"FILTRO", "T"}};
constexpr fab::WindowDefinition kDefinition{TSTJANEL_STRING(TSTJANEL_ID),
                                            "01.00",
                                            "16/12/26",
                                            "PGMS\\TST\\" TSTJANEL_STRING(TSTJANEL_ID),
                                            "RTD",
                                            kSettings,
                                            kRelated,
                                            /*unloads_after_use=*/true,
                                            /*busy_with_number=*/true};
#else
constexpr fab::WindowDefinition kDefinition{TSTJANEL_STRING(TSTJANEL_ID),
                                            "02.01",
                                            "01/02/03",
                                            "PGMS\\TST\\" TSTJANEL_STRING(TSTJANEL_ID),
                                            "",
                                            {},
                                            kRelated,
                                            /*unloads_after_use=*/false,
                                            /*busy_with_number=*/false};
#endif

class Steps : public fab::WindowSteps {
 public:
  explicit Steps(TstjanelTela& dados) : dados_(dados) {}

  void Open(fab::Window& window) override {
    const fab::ContextoChamada& context = window.received();
    dados_.opcao_tela = context.opcao_chamada;
    std::memcpy(dados_.contexto_recebido.bytes, &context, sizeof context);
    if (context.opcao_chamada.Equals("F")) {
      fab::SetMessage(dados_.cod_mensagem, "00370");
      return;
    }
    if (!window.definition().settings.empty()) {
      window.ShowBusy();
      window.LoadSettings();
      window.HideBusy();
    }
  }
  void Close(fab::Window& window) override {
    if (!window.definition().settings.empty()) window.SaveSettings();
  }
  void Command(fab::Window& window) override {
    if (window.Is("MENSAGEM")) fab::SetMessage(dados_.cod_mensagem, "00236");
  }
  void Action(fab::Window& /*window*/, char action) override {
    const char text[] = {'A', 'C', 'A', 'O', ' ', action};
    dados_.chave_tela.Set(std::string_view(text, sizeof text));
  }
  void PrepareRelated(fab::Window& /*window*/, std::string_view /*target*/,
                      fab::ContextoChamada& destino) override {
    destino.opcao_chamada.Set("1");
    std::memcpy(destino.chave_chamada.bytes + 1, dados_.chave_tela.bytes, 10);
  }
  void AfterRelated(fab::Window& /*window*/, std::string_view /*target*/,
                    const fab::ContextoChamada& destino) override {
    std::memcpy(dados_.chave_tela.bytes, destino.chave_chamada.bytes + 1, 10);
    dados_.retorno.bytes[0] = destino.ind_chamada.bytes[0];
    dados_.retorno.bytes[1] = destino.modo_inicio.bytes[0];
  }

 private:
  TstjanelTela& dados_;
};

struct ProgramStorage {
  TstjanelTela dados;
  Steps steps{dados};
  fab::Window window{kDefinition, steps, dados};
};

ProgramStorage ws;

std::int16_t Run(fab::WindowParams& p) {
  return ws.window.Run(p);
}

}  // namespace

FAB_MODULE_ENTRY(TSTJANEL_ID, fab::WindowParams, Run)
