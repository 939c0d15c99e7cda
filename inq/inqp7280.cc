// INQP7280, the receipt-note transfers window: the header of a receipt note
// and the stock transfers made from it, all of the note or of one line (data
// service INQV7280). From a selected transfer it opens two related
// inquiries with the transfer's item, document, location and lot.
#include <cstring>
#include <string_view>

#include "frame/window/inquiry_window.h"
#include "frame/window/window.h"
#include "inq/inqp7280_tela.h"

namespace {

// Neither is part of the system; both take their key from the selected row.
constexpr fab::RelatedWindow kRelated[] = {
    {"INQP7240", false, true},
    {"INQP7230", false, true},
};
constexpr fab::WindowDefinition kDefinition{"INQP7280",
                                            "01.00",
                                            "29/01/07",
                                            "PGMS\\INQ\\INQP7280",
                                            "",
                                            {},
                                            kRelated,
                                            /*unloads_after_use=*/true,
                                            /*busy_with_number=*/true};

// Both related windows get the same key from the selected row, the item,
// then its document, number, location and lot; OPCAO-CHAMADA stays a space.
constexpr fab::KeyParts kTransfer = {fab::KeyRow(218, 4, 19), fab::KeyRow(234, 80, 119)};
constexpr fab::RelatedKey kRelatedKeys[] = {{"INQP7240", kTransfer}, {"INQP7230", kTransfer}};
static_assert(Inqv7280Row::PositionOf("COD-ITEM") == 4 &&
              Inqv7280Row::PositionOf("DOCUMENTO") == 80 &&
              Inqv7280Row::PositionOf("NUM-DOCUM") == 85 &&
              Inqv7280Row::PositionOf("LOCALIZACAO") == 95 &&
              Inqv7280Row::PositionOf("LOTE") == 105 && Inqv7280Row::PositionOf("DATA") == 120);

constexpr fab::InquiryDefinition kInquiry{"PGMS\\INQ\\INQV7280.DLL",
                                          /*unloads_service=*/true, kRelatedKeys};

class Steps : public fab::InquiryWindowSteps {
 public:
  explicit Steps(Inqp7280Tela& dados) : InquiryWindowSteps(kInquiry), dados_(dados) {}

 private:
  void TakeKey(fab::Window& /*window*/, const fab::ContextoChamada& context) override {
    dados_.opcao_tela = context.opcao_chamada;
    const char* key = context.chave_chamada.bytes;
    std::memcpy(dados_.num_nrm.bytes, key, sizeof dados_.num_nrm.bytes);
    std::memcpy(dados_.linha_nrm.bytes, key + sizeof dados_.num_nrm.bytes,
                sizeof dados_.linha_nrm.bytes);
  }

  void CallService(fab::Window& window) override {
    fab::ContextoChamada& context = window.received();
    service()(dados_.evento_tela, dados_.num_nrm, dados_.tipo_fornec, dados_.cod_fornec,
              dados_.tipo_nf, dados_.serie_nf, dados_.num_nf, dados_.cgc_fornec, dados_.cpf_fornec,
              dados_.ind_cgc_cpf, dados_.nome_fornec, dados_.linha_nrm, dados_.pagina_consulta,
              dados_.pos_pagina, dados_.qtd_linhas, dados_.qtd_pagina, dados_.cod_mensagem,
              window.pgm_proprio(), context.cod_empresa, context.cod_unidade, context.tipo_sgbd,
              window.environment(), window.connection());
  }

  Inqp7280Tela& dados_;
};

}  // namespace

FAB_WINDOW_PROGRAM(INQP7280, Inqp7280Tela, Steps, kDefinition)
