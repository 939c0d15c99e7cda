// INQP7110: the purchase-requisition window. Reads one requisition through
// INQV7110 and offers fourteen related inquiries through the option list of
// LSTP6010; confirming an option opens the window bound to it, after the
// check of the option's access level against the user's.
#include <cstring>
#include <string_view>

#include "frame/window/context_key.h"
#include "frame/window/window.h"
#include "inq/inqp7110_tela.h"

namespace {

// Runs the window as steps driven by the event held in the shared record. Opening sets the first
// event and goes straight into the 'R' action, which fills the option list and, if the received
// option is "1", reads the requisition given by the key. The services leave their results in the
// record. COD-MENSAGEM is the gate: once it holds a message, LoadOptions and ReadRequisition
// return without calling. A confirmed option leads through kRelatedKeys, which turns record fields
// into the next window's key.
constexpr fab::RelatedWindow kRelated[] = {{"INQP7260", false, false}};
constexpr fab::WindowDefinition kDefinition{"INQP7110",
                                            "01.00",
                                            "09/06/97",
                                            "PGMS\\INQ\\INQP7110",
                                            "RPTD",
                                            {},
                                            kRelated,
                                            /*unloads_after_use=*/false,
                                            /*busy_with_number=*/false};

// The requisition, or another key of it, by the target's program id (the
// option list may name any program: those not listed get the requisition).
// Positions 216-415 arrive as spaces: a space to write is left as it is.
constexpr fab::KeyParts kRequisition = {fab::KeyOption("1"), fab::KeyField(217, "NUM-RC")};
// Key positions follow from field widths. For INQP8420 the ten digits of NUM-RC fill 217-226, so
// the fixed "00" goes to 227; for INQP7020 the 16 characters of COD-ITEM fill 218-233, so CAB-RC-5
// goes to 234. A width changed in the record means new positions here.
constexpr fab::RelatedKey kRelatedKeys[] = {
    {"INQP7260", kRequisition},
    {"INQP8480", kRequisition},
    {"INQP7010", {fab::KeyOption("3"), fab::KeyField(218, "COD-ITEM")}},
    {"INQP8405", {fab::KeyField(218, "COD-ITEM")}},
    {"INQP7100", {fab::KeyOption("1"), fab::KeyField(217, "COD-APLICACAO")}},
    {"INQP8440",
     {fab::KeyOption("1"), fab::KeyField(217, "CAB-RC-15"), fab::KeyField(219, "CAB-RC-16")}},
    {"INQP7020",
     {fab::KeyOption("2"), fab::KeyField(218, "COD-ITEM"), fab::KeyField(234, "CAB-RC-5")}},
    {"INQP8420", {fab::KeyOption("2"), fab::KeyField(217, "NUM-RC"), fab::KeyText(227, "00")}},
    {"INQP8460", {fab::KeyField(217, "NUM-RC"), fab::KeyText(227, "00")}},
    {nullptr, {fab::KeyField(217, "NUM-RC")}},
};
// Fields are named by strings, so this check makes a name the record lacks a build error.
static_assert(fab::NamesFieldsOf<Inqp7110Tela>(kRelatedKeys));

// No option in the list.
constexpr const char* kNoOptions = "00330";
// The option's level is lower than the user's.
constexpr const char* kLevelTooLow = "00255";

class Steps : public fab::WindowSteps {
 public:
  explicit Steps(Inqp7110Tela& dados) : dados_(dados) {}

  void Open(fab::Window& window) override {
    dados_.marca_auto = window.received().opcao_chamada;
    dados_.evento_tela.Set("PRINCIPAL");
    Action(window, 'R');
  }

  void Close(fab::Window& /*window*/) override {}

  void Action(fab::Window& window, char action) override {
    if (action == 'R') {
      window.ShowBusy();
      if (window.Is("PRINCIPAL")) {
        LoadOptions(window);
        if (!fab::HasMessage(dados_.cod_mensagem) && dados_.marca_auto.Equals("1")) {
          std::memcpy(dados_.num_rc.bytes, window.received().chave_chamada.bytes,
                      sizeof dados_.num_rc);
          // ReadRequisition hands evento_tela to the service, so the event must already be
          // NUMERO-RC, as it is when Command makes the same call.
          dados_.evento_tela.Set("NUMERO-RC");
          ReadRequisition(window);
        }
      } else if (window.Is("WIN-INQP7110")) {
        LoadOptions(window);
      }
      // Reached on each path of the 'R' action, also after a load has set a message. A return
      // added above would leave the busy state on.
      window.HideBusy();
    } else if (action == 'P' && window.Is("WIN-INQP7110")) {
      if (LevelTooLow(window)) {
        fab::SetMessage(dados_.cod_mensagem, kLevelTooLow);
        return;
      }
      window.OpenRelated(dados_.pgm_opcao.View());
    }
  }

  void Command(fab::Window& window) override {
    if (window.Is("NUMERO-RC")) {
      ReadRequisition(window);
    } else if (window.Is("OPCAO-CONSULTA")) {
      // Must be set first, since funcao_lista is an argument of the call. This path bypasses
      // LoadOptions, so a count of "00" sets no message here.
      dados_.funcao_lista.Set("D");
      CallOptionList(window);
    } else if (window.Is("PRIO-MATRICULA")) {
      if (LevelTooLow(window)) fab::SetMessage(dados_.cod_mensagem, kLevelTooLow);
    }
  }

  bool PrepareRelated(fab::Window& window, std::string_view target,
                      fab::ContextoChamada& destino) override {
    fab::WriteRelatedKey(kRelatedKeys, target, window.record(), {}, destino);
    return true;
  }

  void AfterRelated(fab::Window& /*window*/, std::string_view target,
                    const fab::ContextoChamada& destino) override {
    if (target == "INQP7260")
      std::memcpy(dados_.num_rc.bytes, destino.chave_chamada.bytes, sizeof dados_.num_rc);
  }

 private:
  // NIVEL-OPCAO against the user's level (position 81), as characters.
  bool LevelTooLow(fab::Window& window) const {
    // The levels compare as digit characters, which sort in numeric order: option '2' with user
    // '3' is too low, '3' with '3' passes.
    return !fab::HasMessage(dados_.cod_mensagem) &&
           dados_.nivel_opcao.bytes[0] < window.received().nivel_usuario.bytes[0];
  }

  void LoadOptions(fab::Window& window) {
    if (fab::HasMessage(dados_.cod_mensagem)) return;
    CallOptionList(window);
    // A message set by the service is kept; the empty-list message is set only when there is none.
    if (!fab::HasMessage(dados_.cod_mensagem) && dados_.qtd_opcoes.View() == "00")
      fab::SetMessage(dados_.cod_mensagem, kNoOptions);
  }

  void CallOptionList(fab::Window& window) {
    fab::ContextoChamada& context = window.received();
    Inqp7110Tela& d = dados_;
    lstp6010_(d.funcao_lista, num_opcao_, window.pgm_proprio(), d.texto_opcao, d.pgm_opcao,
              d.nivel_opcao, d.qtd_opcoes, d.lista_opcoes, d.cod_mensagem, context.cod_empresa,
              context.cod_unidade, context.tipo_sgbd, window.environment(), window.connection());
  }

  void ReadRequisition(fab::Window& window) {
    if (fab::HasMessage(dados_.cod_mensagem)) return;
    fab::ContextoChamada& context = window.received();
    Inqp7110Tela& d = dados_;
    // Arguments go by position, and their order is not that of the record: texto_rc follows
    // cod_item, cab_rc_4 comes before cab_rc_3, and cab_rc_6 after cab_rc_10. Don't sort them; a
    // swap of fields of the same type, such as cab_rc_7 and cab_rc_8, still compiles and puts
    // values in the wrong fields.
    inqv7110_(d.evento_tela, d.num_rc, d.cab_rc_1, d.cod_item, d.texto_rc, d.cab_rc_2, d.cab_rc_4,
              d.cab_rc_3, d.cab_rc_5, d.cab_rc_7, d.cab_rc_8, d.cab_rc_11, d.cab_rc_12,
              d.cod_aplicacao, d.cab_rc_9, d.cab_rc_10, d.cab_rc_6, d.cab_rc_13, d.cab_rc_14,
              d.cab_rc_15, d.cab_rc_16, d.cod_mensagem, window.pgm_proprio(), context.cod_empresa,
              context.cod_unidade, context.tipo_sgbd, window.environment(), window.connection());
  }

  Inqp7110Tela& dados_;
  fab::Digits<2> num_opcao_;
  fab::CallSite lstp6010_{"PGMS\\LST\\LSTP6010.DLL"};
  fab::CallSite inqv7110_{"PGMS\\INQ\\INQV7110.DLL"};
};

}  // namespace

FAB_WINDOW_PROGRAM(INQP7110, Inqp7110Tela, Steps, kDefinition)
