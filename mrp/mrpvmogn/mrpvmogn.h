// MRPVMOGN ("PGMS\MRP\MRPVMOGN.DLL"), the production-order generation engine:
// one order for a requested manufactured item, then, pass after pass, one
// order for every manufactured component the new orders allocate, until a
// pass creates nothing. It answers only its window's calls; every other
// caller (the multi-level routine, the window's list events) passes a short
// list and gets nothing done.
#ifndef FABRICA_MRP_MRPVMOGN_MRPVMOGN_H_
#define FABRICA_MRP_MRPVMOGN_MRPVMOGN_H_

#include <cstddef>

#include "frame/base/fields.h"
#include "frame/call/params.h"

// One entry of TAB-ORDENS, filled in creation order; entry 1 is the order of
// the requested item.
struct OrdemEntry {
  fab::Digits<10> num_op;
  fab::Text<16> cod_item;
  fab::Text<2> revisao;
  fab::Text<55> descricao;
  fab::Text<4> unid_medida;
  fab::Digits<11, 3> qtd_fabricar;
  fab::Digits<11, 3> lt_economico;
  fab::Digits<11, 3> ped_multiplo;
  fab::Text<15> referencia;
  fab::Text<1> explodida;  // space: allocations not read yet; "X": read
};
static_assert(sizeof(OrdemEntry) == 136);
static_assert(offsetof(OrdemEntry, cod_item) == 10);
static_assert(offsetof(OrdemEntry, descricao) == 28);
static_assert(offsetof(OrdemEntry, qtd_fabricar) == 87);
static_assert(offsetof(OrdemEntry, referencia) == 120);
static_assert(offsetof(OrdemEntry, explodida) == 135);

// One entry of TAB-MENSAGENS: an item the run could not handle.
struct MensagemEntry {
  fab::Text<16> cod_item;
  fab::Text<2> revisao;
  fab::Text<62> texto;  // as SYNOTE gives it for the status that stopped the item
};
static_assert(sizeof(MensagemEntry) == 80);

// The two lists hold at most this many entries; a run that would add one more
// stops with kMrpvmognListFull. TAB-MENSAGENS has one spare entry.
inline constexpr std::size_t kMrpvmognMaxEntries = 9999;
using TabOrdens = fab::Table<OrdemEntry, 9999>;
using TabMensagens = fab::Table<MensagemEntry, 10000>;
static_assert(sizeof(TabOrdens) == std::size_t{9999} * 136);
static_assert(sizeof(TabMensagens) == std::size_t{10000} * 80);

// The only caller the engine works for; compared on all 18 characters.
inline constexpr const char* kMrpvmognWindowName = "WIN-MRPPMOGN      ";

// Either list is full: the run stops there.
inline constexpr const char* kMrpvmognListFull = "00597";

// The item, its quantities and references: the run of fields the generation
// window keeps in its record in the same order as the engine takes them.
#define MRPVMOGN_ITEM_FIELDS(X)                       \
  X(cod_item, "COD-ITEM", fab::Text<16>)              \
  X(revisao, "REVISAO", fab::Text<2>)                 \
  X(descricao, "DESCRICAO", fab::Text<55>)            \
  X(unid_medida, "UNID-MEDIDA", fab::Text<4>)         \
  X(procedencia, "PROCEDENCIA", fab::Text<1>)         \
  X(prz_entrega, "PRZ-ENTREGA", fab::Digits<4>)       \
  X(ciclo_fab, "CICLO-FAB", fab::Digits<4>)           \
  X(lt_economico, "LT-ECONOMICO", fab::Digits<11, 3>) \
  X(ped_multiplo, "PED-MULTIPLO", fab::Digits<11, 3>) \
  X(qtd_fabricar, "QTD-FABRICAR", fab::Digits<11, 3>) \
  X(cod_aplicacao, "COD-APLICACAO", fab::Text<15>)    \
  X(cod_projeto, "COD-PROJETO", fab::Text<50>)        \
  X(cod_referencia, "COD-REFERENCIA", fab::Text<15>)  \
  X(data_nec, "DATA-NEC", fab::Digits<8>)             \
  X(cod_eng_a, "COD-ENG-A", fab::Text<2>)             \
  X(cod_eng_b, "COD-ENG-B", fab::Text<15>)            \
  X(cod_eng_c, "COD-ENG-C", fab::Text<15>)

#define MRPVMOGN_PARAMETERS(X)                         \
  X(origem_chamada, "ORIGEM-CHAMADA", fab::Text<18>)   \
  X(num_op_consulta, "NUM-OP-CONSULTA", fab::Text<10>) \
  MRPVMOGN_ITEM_FIELDS(X)                              \
  X(ignora_erro_eng, "IGNORA-ERRO-ENG", fab::Text<1>)  \
  X(ind_estrutura, "IND-ESTRUTURA", fab::Text<1>)      \
  X(ind_planej_86, "IND-PLANEJ-86", fab::Text<1>)      \
  X(ind_saldo, "IND-SALDO", fab::Text<1>)              \
  X(ind_planej_89, "IND-PLANEJ-89", fab::Text<1>)      \
  X(ind_planej_90, "IND-PLANEJ-90", fab::Text<1>)      \
  X(ind_geracao, "IND-GERACAO", fab::Text<1>)          \
  X(usa_ref_item, "USA-REF-ITEM", fab::Text<1>)        \
  X(reserva_ref, "RESERVA-REF", fab::Text<1>)          \
  X(chave_ref, "CHAVE-REF", fab::Text<15>)             \
  X(copia_ref, "COPIA-REF", fab::Text<1>)              \
  X(ind_ref_35, "IND-REF-35", fab::Text<1>)            \
  X(exige_lote_econ, "EXIGE-LOTE-ECON", fab::Text<1>)  \
  X(tipo_proc, "TIPO-PROC", fab::Text<1>)              \
  X(ind_planej_123, "IND-PLANEJ-123", fab::Text<1>)    \
  X(aplica_lote_eco, "APLICA-LOTE-ECO", fab::Text<1>)  \
  X(aplica_multiplo, "APLICA-MULTIPLO", fab::Text<1>)  \
  X(aglutina, "AGLUTINA", fab::Text<1>)                \
  X(qtd_ordens, "QTD-ORDENS", fab::Digits<5>)          \
  X(tab_ordens, "TAB-ORDENS", TabOrdens)               \
  X(qtd_mensagens, "QTD-MENSAGENS", fab::Digits<5>)    \
  X(tab_mensagens, "TAB-MENSAGENS", TabMensagens)      \
  X(programa, "PROGRAMA", fab::Text<8>)                \
  X(matricula, "MATRICULA", fab::Text<15>)             \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)    \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(MrpvmognParams, MRPVMOGN_PARAMETERS);
static_assert(MrpvmognParams::kCount == 49);

// COD-MENSAGEM is parameter 44: a short call that passes it gets "00000".
inline constexpr std::size_t kMrpvmognMessagePosition = 44;

// The pages of the multi-level routine, handed on in the short list.
using PaginaOps = fab::Table<fab::Text<94>, 16>;
using PaginaErros = fab::Table<fab::Text<80>, 16>;

// The short list the multi-level routine RTN50330 passes on every order and
// refusal ("INICIALIZA", "NUMERO-OP", "ERROS" in FUNCAO). The engine changes
// none of it; it is declared so that the routine's calls have one shape.
#define MRPVMOGN_SHORT_PARAMETERS(X)                      \
  X(funcao, "FUNCAO", fab::Text<18>)                      \
  X(num_op, "NUM-OP", fab::Digits<10>)                    \
  X(cod_item, "COD-ITEM", fab::Text<16>)                  \
  X(revisao, "REVISAO", fab::Text<2>)                     \
  X(descricao, "DESCRICAO", fab::Text<55>)                \
  X(qtd_fabricar, "QTD-FABRICAR", fab::Digits<11, 3>)     \
  X(texto_mensagem, "TEXTO-MENSAGEM", fab::Text<62>)      \
  X(qtd_ops, "QTD-OPS", fab::Digits<9>)                   \
  X(pagina_ops, "PAGINA-OPS", PaginaOps)                  \
  X(contador_ops_1, "CONTADOR-OPS-1", fab::Digits<9>)     \
  X(contador_ops_2, "CONTADOR-OPS-2", fab::Digits<9>)     \
  X(contador_ops_3, "CONTADOR-OPS-3", fab::Digits<9>)     \
  X(qtd_erros, "QTD-ERROS", fab::Digits<9>)               \
  X(pagina_erros, "PAGINA-ERROS", PaginaErros)            \
  X(contador_erros_1, "CONTADOR-ERROS-1", fab::Digits<9>) \
  X(contador_erros_2, "CONTADOR-ERROS-2", fab::Digits<9>) \
  X(contador_erros_3, "CONTADOR-ERROS-3", fab::Digits<9>) \
  FAB_DATABASE_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(MrpvmognShortParams, MRPVMOGN_SHORT_PARAMETERS);
static_assert(MrpvmognShortParams::kCount == 20);

#endif  // FABRICA_MRP_MRPVMOGN_MRPVMOGN_H_
