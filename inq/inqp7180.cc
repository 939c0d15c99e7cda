// INQP7180: the receipt-note lines window. Lists the lines of one note
// through INQV7180, which keeps its list statement open until the window
// closes; builds the list title from the filters and the order; opens twenty
// related inquiries from a line; hands the chosen line back ("DEVOLVE").
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "frame/window/context_key.h"
#include "frame/window/inquiry_window.h"
#include "frame/window/window.h"
#include "inq/inqp7180_tela.h"
#include "inq/inqv7180.h"

namespace {

constexpr fab::WindowSetting kSettings[] = {
    {"FILTRO-SITUACAO", "T"}, {"ORDEM-LISTA", "1"}, {"IND-LISTA-1", "E"},
    {"IND-LISTA-2", "S"},     {"FILTRO-OC", "T"},
};
// INQP7280 is the one the system has. All but INQP7200 and INQP7090 take
// their key from the selected line.
constexpr fab::RelatedWindow kRelated[] = {
    {"INQP7200", false, false}, {"INQP7190", false, true}, {"INQP7320", false, true},
    {"INQP7210", false, true},  {"INQP7310", false, true}, {"INQP7280", true, true},
    {"INQP7050", false, true},  {"INQP7290", false, true}, {"INQP7130", false, true},
    {"INQP7330", false, true},  {"INQP7070", false, true}, {"INQP7020", false, true},
    {"INQP7060", false, true},  {"INQP7270", false, true}, {"INQP7120", false, true},
    {"INQP7090", false, false}, {"INQP7100", false, true}, {"INQP7010", false, true},
    {"INQP7250", false, true},  {"INQP7140", false, true},
};
constexpr fab::WindowDefinition kDefinition{"INQP7180",
                                            "01.00",
                                            "09/09/97",
                                            "PGMS\\INQ\\INQP7180",
                                            "TD",
                                            kSettings,
                                            kRelated,
                                            /*unloads_after_use=*/false,
                                            /*busy_with_number=*/false};

// The keys of the related windows. Positions 216-415 arrive as spaces: a
// space to write is left as it is. Row characters are those of the selected
// page row (an Inqv7180Row); 23 is the purchase order's option.
constexpr fab::KeyParts kNoteAndLine = {fab::KeyOption("1"),
                                        fab::KeyField(217, "NUM-NRM"),
                                        fab::KeyField(227, "CAB-NRM-1"),
                                        fab::KeyField(228, "CAB-NRM-2"),
                                        fab::KeyField(233, "CAB-NRM-9"),
                                        fab::KeyRow(253, 1, 3)};
constexpr fab::KeyParts kNoteLine = {fab::KeyField(217, "NUM-NRM"), fab::KeyRow(227, 1, 3)};
constexpr fab::KeyParts kOrderLine = {fab::KeyOptionFromRow(23),  fab::KeyRow(217, 24, 33),
                                      fab::KeyRow(227, 146, 169), fab::KeyRow(251, 34, 35),
                                      fab::KeyRow(253, 5, 20),    fab::KeyRow(269, 123, 130),
                                      fab::KeyRow(277, 63, 117),  fab::KeyRow(332, 36, 37)};
constexpr fab::KeyParts kOrderItem = {fab::KeyRow(217, 23, 35)};
constexpr fab::RelatedKey kRelatedKeys[] = {
    {"INQP7200", {fab::KeyOption("1"), fab::KeyField(217, "CAB-NRM-10")}},
    {"INQP7190", kNoteAndLine},
    {"INQP7320", kNoteLine},
    {"INQP7280", kNoteLine},
    {"INQP7210", {fab::KeyOption("2"), fab::KeyRow(218, 53, 62), fab::KeyField(228, "NUM-NRM")}},
    {"INQP7310",
     {fab::KeyOption("1"), fab::KeyField(217, "NUM-NRM"), fab::KeyField(227, "CAB-NRM-1"),
      fab::KeyField(228, "CAB-NRM-2"), fab::KeyField(233, "CAB-NRM-9"), fab::KeyRow(253, 1, 3),
      fab::KeyText(257, "00000000000")}},
    {"INQP7050", {fab::KeyOptionFromRow(23), fab::KeyRow(217, 24, 33)}},
    {"INQP7290", kOrderLine},
    {"INQP7120", kOrderLine},
    {"INQP7130", {fab::KeyOption("1"), fab::KeyRow(217, 23, 33), fab::KeyRow(228, 146, 169)}},
    {"INQP7330", {fab::KeyRow(217, 23, 33)}},
    {"INQP7070", kOrderItem},
    {"INQP7060", kOrderItem},
    {"INQP7020", {fab::KeyOption("2"), fab::KeyRow(218, 5, 22)}},
    {"INQP7270",
     {fab::KeyOptionFromRow(23), fab::KeyRow(217, 24, 33), fab::KeyRow(227, 146, 169),
      fab::KeyRow(251, 34, 35)}},
    {"INQP7090",
     {fab::KeyOption("1"), fab::KeyField(217, "CAB-NRM-1"), fab::KeyField(218, "CAB-NRM-2")}},
    {"INQP7100", {fab::KeyOption("1"), fab::KeyRow(217, 38, 52)}},
    {"INQP7010", {fab::KeyOption("3"), fab::KeyRow(218, 5, 20)}},
    {"INQP7250",
     {fab::KeyOption("2"), fab::KeyText(217, "0000000000"), fab::KeyField(227, "NUM-NRM"),
      fab::KeyRow(237, 1, 3)}},
    {"INQP7140", {fab::KeyOption("3"), fab::KeyRow(218, 23, 33)}},
};
static_assert(fab::NamesFieldsOf<Inqp7180Tela>(kRelatedKeys));

constexpr fab::InquiryDefinition kInquiry{"PGMS\\INQ\\INQV7180.DLL",
                                          /*unloads_service=*/false, kRelatedKeys};

// The order part of the title, by ORDEM-LISTA "1" to "4" (Latin-1).
constexpr const char* kOrderTexts[] = {
    "ordenadas pela linha da NRM",
    "ordenadas pela OC/Linha/Entrega",
    "ordenadas pelo C\363digo do Item",
    "ordenadas pela Aplica\347\343o",
};

// A title part: the text, space-padded; an empty text is a NUL and spaces.
template <std::size_t N>
void SetPart(fab::Text<N>& part, std::string_view text) {
  part.Set(text);
  if (text.empty()) part.bytes[0] = '\0';
}

// The characters of a title part before its first NUL.
template <std::size_t N>
std::string_view BeforeNul(const fab::Text<N>& part) {
  return std::string_view(part.bytes, strnlen(part.bytes, N));
}

class Steps : public fab::InquiryWindowSteps {
 public:
  explicit Steps(Inqp7180Tela& dados) : InquiryWindowSteps(kInquiry), dados_(dados) {}

  void AfterRelated(fab::Window& /*window*/, std::string_view target,
                    const fab::ContextoChamada& destino) override {
    if (target == "INQP7200")
      std::memcpy(dados_.cab_nrm_10.bytes, destino.chave_chamada.bytes, sizeof dados_.cab_nrm_10);
  }

 private:
  void TakeKey(fab::Window& /*window*/, const fab::ContextoChamada& context) override {
    const char* key = context.chave_chamada.bytes;
    dados_.opcao_tela = context.opcao_chamada;
    std::memcpy(dados_.num_nrm.bytes, key, 10);
    std::memcpy(dados_.cab_nrm_1.bytes, key + 10, 1);
    std::memcpy(dados_.cab_nrm_2.bytes, key + 11, 5);
    std::memcpy(dados_.cab_nrm_9.bytes, key + 16, 20);
  }

  // The service keeps its list statement open until told to close it.
  void LastStep(fab::Window& window) override {
    dados_.evento_tela.Set(kInqv7180Close);
    CallService(window);
  }

  void OwnCommand(fab::Window& window) override {
    if (window.Is("MNT-CAB-TPLN")) {
      SetPart(dados_.texto_tipo, dados_.filtro_oc.Equals("C")   ? "com OC, "
                                 : dados_.filtro_oc.Equals("I") ? "sem OC, "
                                                                : "");
      SetTitle();
    } else if (window.Is("MNT-CAB-STS")) {
      if (dados_.filtro_situacao.Equals("A")) {
        SetPart(dados_.texto_situacao, std::string_view("abertas, \0", 10));
      } else {
        SetPart(dados_.texto_situacao, dados_.filtro_situacao.Equals("C") ? "confirmadas, " : "");
      }
      SetTitle();
    } else if (window.Is("MNT-CAB-ORDER")) {
      const char order = dados_.ordem_lista.bytes[0];
      SetPart(dados_.texto_ordem, order >= '1' && order <= '4' ? kOrderTexts[order - '1'] : "");
      SetTitle();
    } else if (window.Is("DEVOLVE")) {
      HandLineBack(window);
    }
  }

  void CallService(fab::Window& window) override {
    fab::ContextoChamada& context = window.received();
    Inqp7180Tela& d = dados_;
    service()(d.evento_tela, d.num_nrm, d.cab_nrm_1, d.cab_nrm_2, d.cab_nrm_3, d.cab_nrm_4,
              d.cab_nrm_5, d.cab_nrm_6, d.cab_nrm_7, d.cab_nrm_8, d.cab_nrm_9, d.cab_nrm_10,
              d.filtro_situacao, d.filtro_oc, d.ind_lista_2, d.ind_lista_1, d.ordem_lista,
              d.pagina_consulta, d.pos_pagina, d.qtd_linhas, d.qtd_pagina, d.cod_mensagem,
              window.pgm_proprio(), context.cod_empresa, context.cod_unidade, context.tipo_sgbd,
              window.environment(), window.connection());
  }

  // "NRM's " and the three parts, each up to its first NUL.
  void SetTitle() {
    std::string title = "NRM's ";
    title += BeforeNul(dados_.texto_tipo);
    title += BeforeNul(dados_.texto_situacao);
    title += BeforeNul(dados_.texto_ordem);
    dados_.titulo_lista.Set(title);
  }

  // The chosen line goes back in positions 253-255 of the caller's record.
  void HandLineBack(fab::Window& window) {
    const std::size_t selected = window.RequireSelectedRow();
    if (selected == 0) return;
    fab::ContextKey(window.destination()).At(253, SelectedRowText(window).substr(0, 3));
    window.HandBackKey();
  }

  Inqp7180Tela& dados_;
};

}  // namespace

FAB_WINDOW_PROGRAM(INQP7180, Inqp7180Tela, Steps, kDefinition)
