// INQP7170, the freight billing window: the headers of a receipt note and of
// one of its freight documents and the billing instalments of that freight
// (data service INQV7170), by ascending or descending due date. The order is
// kept per user and shown in the window title.
#include <cstring>
#include <string>
#include <string_view>

#include "frame/window/inquiry_window.h"
#include "frame/window/window.h"
#include "inq/inqp7170_tela.h"

namespace {

constexpr fab::WindowSetting kSettings[] = {{"ORDENACAO", "1"}};
constexpr fab::WindowDefinition kDefinition{"INQP7170",
                                            "01.00",
                                            "05/09/97",
                                            "PGMS\\INQ\\INQP7170",
                                            "",
                                            kSettings,
                                            {},
                                            /*unloads_after_use=*/true,
                                            /*busy_with_number=*/true};

constexpr fab::InquiryDefinition kInquiry{"PGMS\\INQ\\INQV7170.DLL",
                                          /*unloads_service=*/true,
                                          {}};

class Steps : public fab::InquiryWindowSteps {
 public:
  explicit Steps(Inqp7170Tela& dados) : InquiryWindowSteps(kInquiry), dados_(dados) {}

 private:
  void TakeKey(fab::Window& /*window*/, const fab::ContextoChamada& context) override {
    dados_.opcao_tela = context.opcao_chamada;
    const char* key = context.chave_chamada.bytes;
    std::memcpy(dados_.num_nrm.bytes, key, sizeof dados_.num_nrm.bytes);
    std::memcpy(dados_.num_conhec.bytes, key + sizeof dados_.num_nrm.bytes,
                sizeof dados_.num_conhec.bytes);
  }

  void OwnCommand(fab::Window& window) override {
    if (window.Is("MNT-CAB-ORDER")) BuildTitle();
  }

  void BuildTitle() {
    if (dados_.ordenacao.Equals("1")) {
      dados_.descr_ordenacao.Set("ordenados pela Data de Vencimento Crescente");
    } else if (dados_.ordenacao.Equals("2")) {
      dados_.descr_ordenacao.Set("ordenados pela Data de Vencimento Decrescente");
    } else {
      // Empty: a NUL, so that nothing of it goes into the title.
      dados_.descr_ordenacao.Fill(' ');
      dados_.descr_ordenacao.bytes[0] = '\0';
    }
    const std::string_view order = dados_.descr_ordenacao.View();
    std::string title = "Faturamentos do Frete da NRM ";
    title += order.substr(0, order.find('\0'));
    dados_.titulo_janela.Set(title);
  }

  void CallService(fab::Window& window) override {
    fab::ContextoChamada& context = window.received();
    service()(dados_.evento_tela, dados_.num_nrm, dados_.tipo_fornec, dados_.cod_fornec,
              dados_.tipo_nf, dados_.serie_nf, dados_.num_nf, dados_.cgc_fornec, dados_.cpf_fornec,
              dados_.ind_cgc_cpf, dados_.nome_fornec, dados_.num_conhec, dados_.tipo_transp,
              dados_.cod_transp, dados_.tipo_nf_conhec, dados_.serie_nf_conhec,
              dados_.num_nf_conhec, dados_.cgc_transp, dados_.cpf_transp, dados_.ind_cgc_cpf_transp,
              dados_.nome_transp, dados_.ordenacao, dados_.pagina_consulta, dados_.pos_pagina,
              dados_.qtd_linhas, dados_.qtd_pagina, dados_.cod_mensagem, window.pgm_proprio(),
              context.cod_empresa, context.cod_unidade, context.tipo_sgbd, window.environment(),
              window.connection());
  }

  Inqp7170Tela& dados_;
};

}  // namespace

FAB_WINDOW_PROGRAM(INQP7170, Inqp7170Tela, Steps, kDefinition)
