// INQP7030, the stock-lot inquiry window "Itens armazenados na Localização":
// the lots kept in one stock location, filtered by expiry and in one of six
// orders (data service INQV7030), the location's texts (RTN50340), and the
// item and location inquiries opened from it. Filter and order are kept per
// user.
#include <cstring>
#include <string>
#include <string_view>

#include "frame/call/module.h"
#include "frame/window/inquiry_window.h"
#include "frame/window/window.h"
#include "inq/inqp7030_tela.h"

namespace {

constexpr fab::WindowSetting kSettings[] = {{"ORDEM-LISTA", "1"}, {"FILTRO-LOTE", "T"}};
// None of them is part of the system; the item inquiry takes its key from
// the selected row.
constexpr fab::RelatedWindow kRelated[] = {
    {"INQP7200", false, false},
    {"INQP7010", false, true},
    {"INQP7300", false, false},
};
constexpr fab::WindowDefinition kDefinition{"INQP7030",
                                            "01.02",
                                            "03/07/01",
                                            "PGMS\\INQ\\INQP7030",
                                            "",
                                            kSettings,
                                            kRelated,
                                            /*unloads_after_use=*/true,
                                            /*busy_with_number=*/true};

// Texts are ISO-8859-1, one byte a character.
constexpr std::string_view kTitle = "Itens armazenados na Localiza\xE7\xE3o";
constexpr std::size_t kTitleWidth = 33;  // the text and one space

struct OrderText {
  char code;
  std::string_view text;
};
constexpr OrderText kOrderTexts[] = {
    {'1',
     "ordenados pelo C\xF3"
     "digo de Item"},
    {'2', "ordenados pela Data de Entrada Crescente"},
    {'3', "ordenados pela Data de Entrada Decrescente"},
    {'4', "ordenados pela Data de Validade Crescente"},
    {'5', "ordenados pela Data de Validade Decrescente"},
    {'6', "ordenados pelo Lote"},
};

// The part of a title field before its first NUL.
template <class Field>
std::string_view BeforeNul(const Field& field) {
  const std::string_view text = field.View();
  return text.substr(0, text.find('\0'));
}

// A title part that says nothing: a NUL, then spaces.
template <class Field>
void SetEmptyPart(Field& field) {
  field.Fill(' ');
  field.bytes[0] = '\0';
}

// The keys of the related windows; the item is the selected row's.
constexpr fab::RelatedKey kRelatedKeys[] = {
    {"INQP7200", {fab::KeyOption("1"), fab::KeyField(218, "LOCALIZACAO")}},
    {"INQP7010", {fab::KeyOption("3"), fab::KeyRow(218, 2, 17)}},
    {"INQP7300", {fab::KeyOption("1"), fab::KeyField(217, "LOCALIZACAO")}},
};
static_assert(fab::NamesFieldsOf<Inqp7030Tela>(kRelatedKeys));
static_assert(Inqv7030Row::PositionOf("COD-ITEM") == 2 && sizeof(Inqv7030Row::cod_item) == 16);

constexpr fab::InquiryDefinition kInquiry{"PGMS\\INQ\\INQV7030.DLL",
                                          /*unloads_service=*/true, kRelatedKeys};

class Steps : public fab::InquiryWindowSteps {
 public:
  explicit Steps(Inqp7030Tela& dados) : InquiryWindowSteps(kInquiry), dados_(dados) {}

  void AfterRelated(fab::Window& /*window*/, std::string_view target,
                    const fab::ContextoChamada& destino) override {
    // The location inquiry may hand another location back.
    if (target == "INQP7200")
      std::memcpy(dados_.localizacao.bytes, destino.chave_chamada.bytes + 1,
                  sizeof dados_.localizacao.bytes);
  }

 private:
  void TakeKey(fab::Window& /*window*/, const fab::ContextoChamada& context) override {
    dados_.marca_auto = context.opcao_chamada;
    std::memcpy(dados_.localizacao.bytes, context.chave_chamada.bytes,
                sizeof dados_.localizacao.bytes);
  }

  // No list at start: option "*" looks the location up.
  void FirstQuery(fab::Window& window) override {
    if (!fab::HasMessage(dados_.cod_mensagem) && dados_.marca_auto.Equals("*")) {
      dados_.evento_tela.Set("LOCAL-ESTOQUE");
      LookUpLocation(window);
    }
  }

  void OwnCommand(fab::Window& window) override {
    if (window.Is("LOCAL-ESTOQUE")) {
      LookUpLocation(window);
    } else if (window.Is("MNT-CAB-STS")) {
      BuildFilterText();
      BuildTitle();
    } else if (window.Is("MNT-CAB-ORDER")) {
      BuildOrderText();
      BuildTitle();
    }
  }

  void LookUpLocation(fab::Window& window) {
    if (fab::HasMessage(dados_.cod_mensagem)) return;
    funcao_local_.Set("1");
    fab::ContextoChamada& context = window.received();
    rtn50340_(funcao_local_, dados_.localizacao, dados_.texto_local_1, dados_.texto_local_2,
              local_.indicador_1, local_.indicador_2, local_.indicador_3, local_.indicador_4,
              local_.indicador_5, local_.codigo_1, local_.indicador_6, local_.codigo_2,
              local_.quantidade_1, local_.quantidade_2, local_.quantidade_3, local_.indicador_7,
              dados_.cod_mensagem, context.cod_empresa, context.cod_unidade, context.tipo_sgbd,
              window.environment(), window.connection());
  }

  void CallService(fab::Window& window) override {
    fab::ContextoChamada& context = window.received();
    service()(dados_.evento_tela, dados_.localizacao, dados_.filtro_lote, dados_.ordem_lista,
              dados_.pagina_consulta, dados_.pos_pagina, dados_.qtd_linhas, dados_.qtd_pagina,
              dados_.cod_mensagem, window.pgm_proprio(), context.cod_empresa, context.cod_unidade,
              context.tipo_sgbd, window.environment(), window.connection());
  }

  void BuildFilterText() {
    if (dados_.filtro_lote.Equals("V")) {
      dados_.texto_filtro.Set("com lote vencido, ");
      dados_.texto_filtro.bytes[18] = '\0';
    } else if (dados_.filtro_lote.Equals("A")) {
      dados_.texto_filtro.Set("com lote a vencer, ");
    } else {
      SetEmptyPart(dados_.texto_filtro);
    }
  }

  void BuildOrderText() {
    for (const OrderText& order : kOrderTexts) {
      if (dados_.ordem_lista.bytes[0] == order.code) {
        dados_.texto_ordem.Set(order.text);
        return;
      }
    }
    SetEmptyPart(dados_.texto_ordem);
  }

  // The title never holds a NUL: an order part without text ends it.
  void BuildTitle() {
    std::string title(kTitle);
    title.resize(kTitleWidth, ' ');
    title += BeforeNul(dados_.texto_filtro);
    title += BeforeNul(dados_.texto_ordem);
    dados_.titulo_lista.Set(title);
  }

  // The outputs of RTN50340 that the window does not use.
  struct LocationOutputs {
    fab::Text<1> indicador_1, indicador_2, indicador_3, indicador_4, indicador_5;
    fab::Digits<5> codigo_1;
    fab::Text<1> indicador_6;
    fab::Digits<5> codigo_2;
    fab::Digits<11, 3> quantidade_1, quantidade_2, quantidade_3;
    fab::Text<1> indicador_7;
  };

  Inqp7030Tela& dados_;
  fab::Text<1> funcao_local_;
  LocationOutputs local_;
  fab::CallSite rtn50340_{"PGMS\\RTN\\RTN50340.DLL"};
};

}  // namespace

FAB_WINDOW_PROGRAM(INQP7030, Inqp7030Tela, Steps, kDefinition)
