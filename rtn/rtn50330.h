// RTN50330 ("PGMS\RTN\RTN50330.DLL"): creates the production order of a
// requested item and then, level by level, the orders of every manufactured
// component that the orders just created allocate. The orders of a level are
// found again through the locks registered for them, each order is committed
// on its own, and the caller gets the count of orders and of refusals.
#ifndef FABRICA_RTN_RTN50330_H_
#define FABRICA_RTN_RTN50330_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

// A row of PAGINA-OPS: one created order.
struct Rtn50330OrderRow {
  fab::Digits<10> num_op;
  fab::Text<16> cod_item;
  fab::Text<2> revisao;
  fab::Text<55> descricao;
  fab::Digits<11, 3> qtd_fabricar;
};
static_assert(sizeof(Rtn50330OrderRow) == 94);

// A row of PAGINA-ERROS: one refused component and the text of its message.
struct Rtn50330RefusalRow {
  fab::Text<16> cod_item;
  fab::Text<2> revisao;
  fab::Text<62> texto_mensagem;
};
static_assert(sizeof(Rtn50330RefusalRow) == 80);

#define RTN50330_PARAMETERS(X)                                        \
  X(cod_item, "COD-ITEM", fab::Text<16>)                              \
  X(revisao, "REVISAO", fab::Text<2>)                                 \
  X(area_op_1, "AREA-OP-1", fab::Text<15>)                            \
  X(cod_projeto, "COD-PROJETO", fab::Text<50>)                        \
  X(aplicacao, "APLICACAO", fab::Text<15>)                            \
  X(data_nec, "DATA-NEC", fab::Digits<8>)                             \
  X(qtd_fabricar, "QTD-FABRICAR", fab::Digits<11, 3>)                 \
  X(rev_fo, "REV-FO", fab::Text<2>)                                   \
  X(codigo_fo_1, "CODIGO-FO-1", fab::Text<15>)                        \
  X(codigo_fo_2, "CODIGO-FO-2", fab::Text<15>)                        \
  X(ignora_estrutura, "IGNORA-ESTRUTURA", fab::Text<1>)               \
  X(ind_estrutura, "IND-ESTRUTURA", fab::Text<1>)                     \
  X(ind_op_1, "IND-OP-1", fab::Text<1>)                               \
  X(ind_op_2, "IND-OP-2", fab::Text<1>)                               \
  X(ind_op_3, "IND-OP-3", fab::Text<1>)                               \
  X(ind_op_4, "IND-OP-4", fab::Text<1>)                               \
  X(ind_op_5, "IND-OP-5", fab::Text<1>)                               \
  X(usa_aplicacao, "USA-APLICACAO", fab::Text<1>)                     \
  X(nao_usado, "NAO-USADO", fab::Text<1>)                             \
  X(busca_aplicacao, "BUSCA-APLICACAO", fab::Text<1>)                 \
  X(reserva_aplicacao, "RESERVA-APLICACAO", fab::Text<1>)             \
  X(chave_aplicacao, "CHAVE-APLICACAO", fab::Text<15>)                \
  X(repete_aplicacao, "REPETE-APLICACAO", fab::Text<1>)               \
  X(ind_op_6, "IND-OP-6", fab::Text<1>)                               \
  X(exige_lote_econ, "EXIGE-LOTE-ECON", fab::Text<1>)                 \
  X(tipo_proc, "TIPO-PROC", fab::Text<1>)                             \
  X(ind_op_7, "IND-OP-7", fab::Text<1>)                               \
  X(arredonda_lote, "ARREDONDA-LOTE", fab::Text<1>)                   \
  X(arredonda_mult, "ARREDONDA-MULT", fab::Text<1>)                   \
  X(qtd_ops, "QTD-OPS", fab::Digits<9>)                               \
  X(pagina_ops, "PAGINA-OPS", fab::Table<Rtn50330OrderRow, 16>)       \
  X(qtd_erros, "QTD-ERROS", fab::Digits<9>)                           \
  X(pagina_erros, "PAGINA-ERROS", fab::Table<Rtn50330RefusalRow, 16>) \
  X(pgm_chamador, "PGM-CHAMADOR", fab::Text<8>)                       \
  X(cod_usuario, "COD-USUARIO", fab::Text<15>)                        \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)                   \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50330Params, RTN50330_PARAMETERS);
static_assert(Rtn50330Params::kCount == 41);

// A component whose document status is inactive.
inline constexpr const char* kRtn50330InactiveComponent = "00063";
// A component below its economic lot where the lot is required.
inline constexpr const char* kRtn50330BelowEconomicLot = "00240";
// A limit of the run reached (orders, refusals or components of a level).
inline constexpr const char* kRtn50330LimitReached = "00597";
// A component that needs itself through the structure.
inline constexpr const char* kRtn50330Loop = "09030";

#endif  // FABRICA_RTN_RTN50330_H_
