// LSTP6010 ("PGMS\LST\LSTP6010.DLL"): the option list of the purchase-
// requisition window INQP7110. Fourteen related inquiries, each an option
// text bound to the program id of the window it opens and to an access
// level; the list is fixed in the module and uses no database.
//
// FUNCAO " " hands the list over with option 1's program and level (and
// blanks TEXTO-OPCAO), "R" rebuilds it and hands it over, "C" and "D" look
// TEXTO-OPCAO up (55 characters, exact) and give the option's number,
// program and level. The first call always hands the list over first.
// COD-MENSAGEM is never changed.
#ifndef FABRICA_LST_LSTP6010_H_
#define FABRICA_LST_LSTP6010_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

// One entry of LISTA-OPCOES: the option text and a filler character.
struct Lstp6010Option {
  fab::Text<55> texto;
  fab::Text<1> filler;
};
static_assert(sizeof(Lstp6010Option) == 56);

inline constexpr std::size_t kLstp6010Entries = 99;
using Lstp6010List = fab::Table<Lstp6010Option, kLstp6010Entries>;
static_assert(sizeof(Lstp6010List) == 5544);

#define LSTP6010_PARAMETERS(X)                      \
  X(funcao, "FUNCAO", fab::Text<1>)                 \
  X(num_opcao, "NUM-OPCAO", fab::Digits<2>)         \
  X(pgm_proprio, "PGM-PROPRIO", fab::Text<8>)       \
  X(texto_opcao, "TEXTO-OPCAO", fab::Text<55>)      \
  X(pgm_opcao, "PGM-OPCAO", fab::Text<8>)           \
  X(nivel_opcao, "NIVEL-OPCAO", fab::Digits<1>)     \
  X(qtd_opcoes, "QTD-OPCOES", fab::Digits<2>)       \
  X(lista_opcoes, "LISTA-OPCOES", Lstp6010List)     \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Lstp6010Params, LSTP6010_PARAMETERS);
static_assert(Lstp6010Params::kCount == 14);

#endif  // FABRICA_LST_LSTP6010_H_
