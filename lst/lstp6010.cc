// LSTP6010: the fixed option list of the purchase-requisition window. Texts
// are Latin-1, one byte a character, as every record holds them.
#include "lst/lstp6010.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Option {
  const char* texto;
  const char* programa;
  char nivel;
};

// Octal escapes: a hex escape would swallow the letter after it.
constexpr Option kOptions[] = {
    {"Arquivos Externos Associados ao N\372mero da RC", "INQP8410", '9'},
    {"Beneficiamentos Programados", "INQP8420", '9'},
    {"Coletas de Pre\347o por RC", "INQP8430", '9'},
    {"Consultas por Aplica\347\343o", "INQP7100", '9'},
    {"Consultas por C\363digo de Item", "INQP7010", '9'},
    {"Consultas por Comprador", "INQP8440", '9'},
    {"Dados Gerais da RC", "INQP8450", '9'},
    {"Descri\347\343o Detalhada do Item na RC", "INQP7020", '9'},
    {"Eventos do MRP", "INQP8460", '9'},
    {"Observa\347\343o da RC", "INQP8470", '9'},
    {"Ordens de Compra", "INQP8480", '9'},
    {"Parcelas da RC", "INQP8490", '9'},
    {"Solicita\347\365es de Materiais", "INQP8400", '9'},
    {"\332ltima Cota\347\343o do Fornecedor para o Item", "INQP8405", '9'},
};
constexpr std::size_t kCount = sizeof kOptions / sizeof kOptions[0];
static_assert(kCount <= kLstp6010Entries);

// The filler of every list and program entry.
constexpr char kFiller = ' ';

// One entry of the program table, parallel to the list.
struct ProgramEntry {
  fab::Text<8> programa;
  fab::Digits<1> nivel;
  fab::Text<1> filler;
};

struct ProgramStorage {
  Lstp6010List lista;
  fab::Table<ProgramEntry, kLstp6010Entries> programas;
  fab::Digits<2> qtd_opcoes;
  fab::Text<1> carregada;  // "S" once the tables are built
};

ProgramStorage ws;

void BuildTables() {
  for (std::size_t n = 0; n < kLstp6010Entries; ++n) {
    Lstp6010Option& option = ws.lista[n];
    ProgramEntry& program = ws.programas[n];
    if (n < kCount) {
      option.texto.Set(kOptions[n].texto);
      option.filler.Fill(kFiller);
      program.programa.Set(kOptions[n].programa);
      program.nivel.Fill(kOptions[n].nivel);
      program.filler.Fill(kFiller);
    } else {
      option.texto.Fill(' ');
      option.filler.Fill(' ');
      program.programa.Fill(' ');
      program.nivel.SetZero();
      program.filler.Fill(' ');
    }
  }
  ws.qtd_opcoes.SetScaled(kCount);
  ws.carregada.Set("S");
}

void HandList(Lstp6010Params& p) {
  p.lista_opcoes = ws.lista;
  p.qtd_opcoes = ws.qtd_opcoes;
}

void HandFirstOption(Lstp6010Params& p) {
  p.pgm_opcao = ws.programas[0].programa;
  p.nivel_opcao = ws.programas[0].nivel;
}

// The first option whose text is TEXTO-OPCAO on all 55 characters; no match
// leaves the three fields as they were.
void LookUp(Lstp6010Params& p) {
  const std::size_t count = ws.qtd_opcoes.Scaled();
  for (std::size_t n = 0; n < count && n < kLstp6010Entries; ++n) {
    if (ws.lista[n].texto.View() != p.texto_opcao.View()) continue;
    p.num_opcao.SetScaled(n + 1);
    p.pgm_opcao = ws.programas[n].programa;
    p.nivel_opcao = ws.programas[n].nivel;
    return;
  }
}

std::int16_t Run(Lstp6010Params& p) {
  if (!ws.carregada.Equals("S")) {
    BuildTables();
    HandList(p);
    HandFirstOption(p);
  }
  switch (p.funcao.bytes[0]) {
    case ' ':
      p.texto_opcao.Fill(' ');
      HandList(p);
      HandFirstOption(p);
      break;
    case 'R':
      BuildTables();
      HandList(p);
      break;
    case 'C':
    case 'D':
      LookUp(p);
      break;
    default:
      break;
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(LSTP6010, Lstp6010Params, Run)
