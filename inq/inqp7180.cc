// INQP7180: the receipt-note lines window. Lists the lines of one note
// through INQV7180, which keeps its list statement open until the window
// closes; builds the list title from the filters and the order; opens twenty
// related inquiries from a line; hands the chosen line back ("DEVOLVE").
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "frame/call/params.h"
#include "frame/window/context_key.h"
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

class Steps : public fab::WindowSteps {
 public:
  explicit Steps(Inqp7180Tela& dados) : dados_(dados) {}

  void Open(fab::Window& window) override {
    const fab::ContextoChamada& context = window.received();
    const char* key = context.chave_chamada.bytes;
    dados_.opcao_tela = context.opcao_chamada;
    std::memcpy(dados_.num_nrm.bytes, key, 10);
    std::memcpy(dados_.cab_nrm_1.bytes, key + 10, 1);
    std::memcpy(dados_.cab_nrm_2.bytes, key + 11, 5);
    std::memcpy(dados_.cab_nrm_9.bytes, key + 16, 20);
    window.ShowBusy();
    window.LoadSettings();
    dados_.evento_tela.Set("INICIALIZA");
    CallService(window);
    window.HideBusy();
  }

  void Close(fab::Window& window) override {
    dados_.evento_tela.Set(kInqv7180Close);
    CallService(window);
    window.SaveSettings();
  }

  void Command(fab::Window& window) override {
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
    } else if (window.Is("CARREGA-GRUPO")) {
      window.ShowBusy();
      CallService(window);
      window.HideBusy();
    } else if (window.Is("MONTA-GRUPO")) {
      CallService(window);
    } else if (window.Is("DEVOLVE")) {
      HandLineBack(window);
    }
  }

  bool PrepareRelated(fab::Window& window, std::string_view target,
                      fab::ContextoChamada& destino) override {
    fab::inq::ContextKey to(destino);
    // The frame has checked the selection for the windows that need one.
    const std::string_view row = RowText(window.selected_row());
    auto from_row = [&](std::size_t position, std::size_t first, std::size_t last) {
      to.At(position, row.substr(first - 1, last - first + 1));
    };
    auto option = [&](std::string_view value) { to.Option(value); };
    // The receipt note as INQP7190 and INQP7310 take it.
    auto note_and_line = [&] {
      to.Field(217, dados_.num_nrm);
      to.Field(227, dados_.cab_nrm_1);
      to.Field(228, dados_.cab_nrm_2);
      to.Field(233, dados_.cab_nrm_9);
      from_row(253, 1, 3);
    };
    // The purchase-order line as INQP7290 and INQP7120 take it.
    auto order_line = [&] {
      option(row.substr(22, 1));
      from_row(217, 24, 33);
      from_row(227, 146, 169);
      from_row(251, 34, 35);
      from_row(253, 5, 20);
      from_row(269, 123, 130);
      from_row(277, 63, 117);
      from_row(332, 36, 37);
    };
    // Positions 216-415 arrive as spaces: a space to write is left as it is.
    if (target == "INQP7200") {
      option("1");
      to.Field(217, dados_.cab_nrm_10);
    } else if (target == "INQP7190") {
      option("1");
      note_and_line();
    } else if (target == "INQP7320" || target == "INQP7280") {
      to.Field(217, dados_.num_nrm);
      from_row(227, 1, 3);
    } else if (target == "INQP7210") {
      option("2");
      from_row(218, 53, 62);
      to.Field(228, dados_.num_nrm);
    } else if (target == "INQP7310") {
      option("1");
      note_and_line();
      to.At(257, "00000000000");
    } else if (target == "INQP7050") {
      option(row.substr(22, 1));
      from_row(217, 24, 33);
    } else if (target == "INQP7290" || target == "INQP7120") {
      order_line();
    } else if (target == "INQP7130") {
      option("1");
      from_row(217, 23, 33);
      from_row(228, 146, 169);
    } else if (target == "INQP7330") {
      from_row(217, 23, 33);
    } else if (target == "INQP7070" || target == "INQP7060") {
      from_row(217, 23, 35);
    } else if (target == "INQP7020") {
      option("2");
      from_row(218, 5, 22);
    } else if (target == "INQP7270") {
      option(row.substr(22, 1));
      from_row(217, 24, 33);
      from_row(227, 146, 169);
      from_row(251, 34, 35);
    } else if (target == "INQP7090") {
      option("1");
      to.Field(217, dados_.cab_nrm_1);
      to.Field(218, dados_.cab_nrm_2);
    } else if (target == "INQP7100") {
      option("1");
      from_row(217, 38, 52);
    } else if (target == "INQP7010") {
      option("3");
      from_row(218, 5, 20);
    } else if (target == "INQP7250") {
      option("2");
      to.At(217, "0000000000");
      to.Field(227, dados_.num_nrm);
      from_row(237, 1, 3);
    } else if (target == "INQP7140") {
      option("3");
      from_row(218, 23, 33);
    }
    return true;
  }

  void AfterRelated(fab::Window& /*window*/, std::string_view target,
                    const fab::ContextoChamada& destino) override {
    if (target == "INQP7200")
      std::memcpy(dados_.cab_nrm_10.bytes, destino.chave_chamada.bytes, sizeof dados_.cab_nrm_10);
  }

 private:
  void CallService(fab::Window& window) {
    fab::ContextoChamada& context = window.received();
    Inqp7180Tela& d = dados_;
    inqv7180_(d.evento_tela, d.num_nrm, d.cab_nrm_1, d.cab_nrm_2, d.cab_nrm_3, d.cab_nrm_4,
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

  // Page row `selected` (1-22) as text; spaces when there is none.
  std::string_view RowText(std::size_t selected) const {
    static const fab::Text<sizeof(Inqv7180Row)> kNoRow;
    if (selected < 1 || selected > fab::kPageRows) return kNoRow.View();
    return {reinterpret_cast<const char*>(&dados_.pagina_consulta[selected - 1]),
            sizeof(Inqv7180Row)};
  }

  // The chosen line goes back in positions 253-255 of the caller's record.
  void HandLineBack(fab::Window& window) {
    const std::size_t selected = window.RequireSelectedRow();
    if (selected == 0) return;
    fab::inq::ContextKey(window.destination()).At(253, RowText(selected).substr(0, 3));
    window.HandBackKey();
  }

  Inqp7180Tela& dados_;
  fab::CallSite inqv7180_{"PGMS\\INQ\\INQV7180.DLL"};
};

}  // namespace

FAB_WINDOW_PROGRAM(INQP7180, Inqp7180Tela, Steps, kDefinition)
