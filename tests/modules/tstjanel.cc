// The test windows TSTJ7001 and TSTJ7003 (tstjanel.h), built from this file
// with TSTJANEL_ID naming the entry.
#include "tests/modules/tstjanel.h"

#include <charconv>
#include <cstring>
#include <string>

#include "frame/call/params.h"
#include "frame/window/window.h"

// Two steps are needed because # does not expand its operand. The outer macro expands TSTJANEL_ID
// first, giving for example "TSTJ7001"; using # directly would give "TSTJANEL_ID".
#define TSTJANEL_STRING_(id) #id
#define TSTJANEL_STRING(id) TSTJANEL_STRING_(id)

namespace {

// INQP7010 is the one entry with the last flag set, and also the one target for which
// PrepareRelated reads a page row.
constexpr fab::RelatedWindow kRelated[] = {
    {"INQP7200", true, false},
    {"INQP7999", false, false},
    {"INQP7010", true, true},
    {"TSTJ7001", true, false},
};

#if TSTJANEL_FULL
// The names are those of two one-character fields of TstjanelTela.
constexpr fab::WindowSetting kSettings[] = {{"ORDEM", "1"}, {"FILTRO", "T"}};
// The program path is built by joining adjacent string literals, so name and path both follow
// TSTJANEL_ID.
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
// The empty settings list is what makes Open and Close skip loading and saving. One Steps class
// therefore serves both variants without a preprocessor test of its own.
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

// The steps the window frame calls, which leave their traces in the screen record so that a test
// can read what arrived and what was done.
class Steps : public fab::WindowSteps {
 public:
  explicit Steps(TstjanelTela& dados) : dados_(dados) {}

  void Open(fab::Window& window) override {
    const fab::ContextoChamada& context = window.received();
    // Option and context are recorded before the "F" check, so they can be inspected even when the
    // opening fails.
    dados_.opcao_tela = context.opcao_chamada;
    // A raw copy of the whole structure, which must fit the 415 bytes of CONTEXTO-RECEBIDO.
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
    if (window.Is("MENSAGEM")) {
      fab::SetMessage(dados_.cod_mensagem, "00236");
    } else if (window.Is("CARREGA-GRUPO")) {
      // As many rows as CHAVE-TELA says.
      const std::string_view count = dados_.chave_tela.Trimmed();
      std::size_t rows = 0;
      // If the key is blank or does not begin with a digit, rows stays 0 and the page counts as
      // empty.
      std::from_chars(count.data(), count.data() + count.size(), rows);
      // The page table has 22 rows. A key of "30" fills 22 of them and sets QTD-LINHAS to 30, but
      // QTD-PAGINA and POS-PAGINA to 22.
      for (std::size_t i = 0; i < rows && i < 22; ++i) {
        std::string item = "ITEM-";
        item += std::to_string(i + 1);
        dados_.pagina_consulta[i].cod_item.Set(item);
        // The field has two decimals, so row 3 gets 300, which reads as 3.00.
        dados_.pagina_consulta[i].quantidade.SetScaled(100 * (i + 1));
        dados_.pagina_consulta[i].marca.Set("S");
      }
      dados_.qtd_linhas.SetScaled(rows);
      dados_.qtd_pagina.SetScaled(rows < 22 ? rows : 22);
      dados_.pos_pagina = dados_.qtd_pagina;
    } else if (window.Is("DEVOLVE")) {
      // Rows are numbered from 1 and 0 means none is selected, in which case nothing is handed
      // back.
      const std::size_t row = window.RequireSelectedRow();
      if (row == 0) return;
      // The item goes in after the first byte of the key, which keeps its value. The copy must
      // come before HandBackKey.
      std::memcpy(window.destination().chave_chamada.bytes + 1,
                  dados_.pagina_consulta[row - 1].cod_item.bytes, 16);
      window.HandBackKey();
    }
  }
  void Action(fab::Window& /*window*/, char action) override {
    // The array has no terminating NUL, so its length of 6 is passed along explicitly.
    const char text[] = {'A', 'C', 'A', 'O', ' ', action};
    dados_.chave_tela.Set(std::string_view(text, sizeof text));
  }
  bool PrepareRelated(fab::Window& window, std::string_view target,
                      fab::ContextoChamada& destino) override {
    // Returning false cancels the opening, here before the record or the target's context has been
    // changed.
    if (dados_.chave_tela.Equals("CANCELA")) return false;
    dados_.linha_vista.SetScaled(window.selected_row());
    destino.opcao_chamada.Set("1");
    if (target == "INQP7010") {
      // Needs a selected row of 1 or more, as row 1 is index 0. The first 10 of the item's 16
      // characters become the key.
      std::memcpy(destino.chave_chamada.bytes + 1,
                  dados_.pagina_consulta[window.selected_row() - 1].cod_item.bytes, 10);
    } else {
      std::memcpy(destino.chave_chamada.bytes + 1, dados_.chave_tela.bytes, 10);
    }
    return true;
  }
  void AfterRelated(fab::Window& /*window*/, std::string_view /*target*/,
                    const fab::ContextoChamada& destino) override {
    // Reads the same 10 key bytes that PrepareRelated filled, so CHAVE-TELA shows whatever the
    // related window left there.
    std::memcpy(dados_.chave_tela.bytes, destino.chave_chamada.bytes + 1, 10);
    // RETORNO packs two one-byte indicators: the call indicator first, then the start mode.
    dados_.retorno.bytes[0] = destino.ind_chamada.bytes[0];
    dados_.retorno.bytes[1] = destino.modo_inicio.bytes[0];
  }

 private:
  TstjanelTela& dados_;
};

}  // namespace

FAB_WINDOW_PROGRAM(TSTJANEL_ID, TstjanelTela, Steps, kDefinition)
