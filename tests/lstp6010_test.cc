// LSTP6010: the fixed option list of the purchase-requisition window, its
// first call, the look-ups by exact text, rebuilding, and the list kept
// between calls. It uses no database.
#include "lst/lstp6010.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/call/module.h"

namespace fab {
namespace {

constexpr const char* kPath = "PGMS\\LST\\LSTP6010.DLL";

// The fourteen options in Latin-1, as the list box shows them.
const struct {
  const char* texto;
  const char* programa;
} kOptions[] = {
    {"Arquivos Externos Associados ao N\372mero da RC", "INQP8410"},
    {"Beneficiamentos Programados", "INQP8420"},
    {"Coletas de Pre\347o por RC", "INQP8430"},
    {"Consultas por Aplica\347\343o", "INQP7100"},
    {"Consultas por C\363digo de Item", "INQP7010"},
    {"Consultas por Comprador", "INQP8440"},
    {"Dados Gerais da RC", "INQP8450"},
    {"Descri\347\343o Detalhada do Item na RC", "INQP7020"},
    {"Eventos do MRP", "INQP8460"},
    {"Observa\347\343o da RC", "INQP8470"},
    {"Ordens de Compra", "INQP8480"},
    {"Parcelas da RC", "INQP8490"},
    {"Solicita\347\365es de Materiais", "INQP8400"},
    {"\332ltima Cota\347\343o do Fornecedor para o Item", "INQP8405"},
};

std::string Padded(std::string_view text, std::size_t width) {
  std::string s(text);
  s.resize(width, ' ');
  return s;
}

// LISTA-OPCOES as it must come back: 14 entries of text and filler, then spaces.
std::string ExpectedList() {
  std::string list;
  for (const auto& option : kOptions) list += Padded(option.texto, 56);
  return Padded(list, 5544);
}

std::string ListOf(const Lstp6010Params::Values& v) {
  return std::string(reinterpret_cast<const char*>(&v.lista_opcoes), sizeof v.lista_opcoes);
}

class Lstp6010Test : public ::testing::Test {
 protected:
  void SetUp() override { UnloadModule(kPath); }
  void TearDown() override { UnloadModule(kPath); }

  // A call as INQP7110 makes it; the fields LSTP6010 may fill hold markers.
  static Lstp6010Params::Values Request(const char* funcao, std::string_view texto = "") {
    Lstp6010Params::Values v;
    v.funcao.Set(funcao);
    v.num_opcao.SetScaled(77);
    v.pgm_proprio.Set("INQP7110");
    v.texto_opcao.Set(texto);
    v.pgm_opcao.Set("ANTERIOR");
    v.nivel_opcao.SetScaled(3);
    v.qtd_opcoes.SetScaled(55);
    std::memset(static_cast<void*>(&v.lista_opcoes), '*', sizeof v.lista_opcoes);
    SetMessage(v.cod_mensagem, "12345");
    v.cod_empresa.Set("01");
    v.cod_unidade.Set("SP01");
    v.tipo_sgbd.Set("SQLITE");
    return v;
  }

  void Call(Lstp6010Params::Values& v) {
    auto argv = v.Argv();
    EXPECT_EQ(lstp6010_.Call(static_cast<std::int32_t>(argv.size()), argv.data()), 0);
    EXPECT_EQ(v.cod_mensagem.View(), "12345");
  }

  CallSite lstp6010_{kPath};
};

// The first call hands the whole list over, with option 1's program and
// level, whatever the function; a look-up asked on it is then made.
TEST_F(Lstp6010Test, FirstCallHandsTheListOverWhateverTheFunction) {
  const struct {
    const char* funcao;
    std::string texto;
    const char* num_opcao;
    const char* pgm_opcao;
    std::string texto_after;
  } kCases[] = {
      {" ", "Ordens de Compra", "77", "INQP8410", Padded("", 55)},
      {"R", "Ordens de Compra", "77", "INQP8410", Padded("Ordens de Compra", 55)},
      {"X", "Ordens de Compra", "77", "INQP8410", Padded("Ordens de Compra", 55)},
      {"C", "Ordens de Compra", "11", "INQP8480", Padded("Ordens de Compra", 55)},
      {"D", "ordens de compra", "77", "INQP8410", Padded("ordens de compra", 55)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.funcao);
    UnloadModule(kPath);
    Lstp6010Params::Values v = Request(c.funcao, c.texto);
    Call(v);
    EXPECT_EQ(ListOf(v), ExpectedList());
    EXPECT_EQ(v.qtd_opcoes.View(), "14");
    EXPECT_EQ(v.num_opcao.View(), c.num_opcao);
    EXPECT_EQ(v.pgm_opcao.View(), c.pgm_opcao);
    EXPECT_EQ(v.nivel_opcao.View(), "9");
    EXPECT_EQ(v.texto_opcao.View(), c.texto_after);
  }
}

// Every text finds its option, "C" and "D" alike; a text that differs in
// any character, letter case included, finds nothing and changes nothing.
TEST_F(Lstp6010Test, LookUpByTheExactText) {
  Lstp6010Params::Values first = Request(" ");
  Call(first);
  for (const char* funcao : {"C", "D"}) {
    for (std::size_t n = 0; n < std::size(kOptions); ++n) {
      SCOPED_TRACE(std::string(funcao) + " " + std::to_string(n + 1));
      Lstp6010Params::Values v = Request(funcao, kOptions[n].texto);
      Call(v);
      EXPECT_EQ(v.num_opcao.Scaled(), n + 1);
      EXPECT_EQ(v.pgm_opcao.View(), kOptions[n].programa);
      EXPECT_EQ(v.nivel_opcao.View(), "9");
      // A look-up hands nothing else over.
      EXPECT_EQ(v.qtd_opcoes.View(), "55");
      EXPECT_EQ(ListOf(v), std::string(5544, '*'));
      EXPECT_EQ(v.texto_opcao.View(), Padded(kOptions[n].texto, 55));
    }
  }
  const std::string kMisses[] = {
      "\332LTIMA COTA\307\303O DO FORNECEDOR PARA O ITEM",
      "Ultima Cotacao do Fornecedor para o Item",
      " Ordens de Compra",
      "Ordens de Compra.",
      "",
      Padded("", 55),
      std::string("Ordens de Compra\0", 17),
  };
  for (const std::string& miss : kMisses) {
    SCOPED_TRACE(miss);
    Lstp6010Params::Values v = Request("C", miss);
    Call(v);
    EXPECT_EQ(v.num_opcao.View(), "77");
    EXPECT_EQ(v.pgm_opcao.View(), "ANTERIOR");
    EXPECT_EQ(v.nivel_opcao.View(), "3");
  }
}

// " " blanks the text and hands over the list and option 1; "R" rebuilds and
// hands over the list only; any other function does nothing once loaded.
TEST_F(Lstp6010Test, FunctionsAfterTheFirstCall) {
  Lstp6010Params::Values first = Request("X");
  Call(first);
  const struct {
    const char* funcao;
    bool list;
    const char* pgm_opcao;
    const char* nivel_opcao;
    std::string texto_after;
  } kCases[] = {
      {" ", true, "INQP8410", "9", Padded("", 55)},
      {"R", true, "ANTERIOR", "3", Padded("Eventos do MRP", 55)},
      {"X", false, "ANTERIOR", "3", Padded("Eventos do MRP", 55)},
      {"r", false, "ANTERIOR", "3", Padded("Eventos do MRP", 55)},
      {"d", false, "ANTERIOR", "3", Padded("Eventos do MRP", 55)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.funcao);
    Lstp6010Params::Values v = Request(c.funcao, "Eventos do MRP");
    Call(v);
    EXPECT_EQ(ListOf(v), c.list ? ExpectedList() : std::string(5544, '*'));
    EXPECT_EQ(v.qtd_opcoes.View(), c.list ? "14" : "55");
    EXPECT_EQ(v.num_opcao.View(), "77");
    EXPECT_EQ(v.pgm_opcao.View(), c.pgm_opcao);
    EXPECT_EQ(v.nivel_opcao.View(), c.nivel_opcao);
    EXPECT_EQ(v.texto_opcao.View(), c.texto_after);
  }
}

// The list lives in the module's storage from one call to the next: what the
// caller does to its copy does not reach it, and after unloading the next
// call is a first call again.
TEST_F(Lstp6010Test, TheListStaysLoadedUntilTheModuleIsUnloaded) {
  Lstp6010Params::Values v = Request(" ");
  Call(v);
  std::memset(static_cast<void*>(&v.lista_opcoes), '#', sizeof v.lista_opcoes);
  v.funcao.Set("X");
  Call(v);
  EXPECT_EQ(ListOf(v), std::string(5544, '#'));
  v.funcao.Set("D");
  v.texto_opcao.Set("Parcelas da RC");
  Call(v);
  EXPECT_EQ(v.pgm_opcao.View(), "INQP8490");
  v.funcao.Set(" ");
  Call(v);
  EXPECT_EQ(ListOf(v), ExpectedList());

  UnloadModule(kPath);
  Lstp6010Params::Values again = Request("X");
  Call(again);
  EXPECT_EQ(ListOf(again), ExpectedList());
  EXPECT_EQ(again.pgm_opcao.View(), "INQP8410");
}

// A call with fewer parameters than the list is refused, nothing written.
TEST_F(Lstp6010Test, ShortCallIsRefused) {
  Lstp6010Params::Values v = Request(" ");
  auto argv = v.Argv();
  EXPECT_EQ(lstp6010_.Call(8, argv.data()), -1);
  EXPECT_EQ(ListOf(v), std::string(5544, '*'));
}

}  // namespace
}  // namespace fab
