// INQV7030 ("PGMS\INQ\INQV7030.DLL"): the data service of the stock-lot
// inquiry. Lists the item lots kept in one stock location, with entry and
// validity dates, description, unit and quantity, optionally only the expired
// lots or only those not yet expired, in one of six orders.
#ifndef FABRICA_INQ_INQV7030_H_
#define FABRICA_INQ_INQV7030_H_

#include "frame/fields.h"
#include "frame/inquiry_list.h"
#include "frame/params.h"

// One page row, one lot.
struct Inqv7030Row {
  fab::Text<1> marca_linha;  // "S" in a filled row
  fab::Text<16> cod_item;
  fab::Text<15> lote;
  fab::Text<10> data_validade;  // dd/mm/yyyy
  fab::Text<10> data_entrada;   // dd/mm/yyyy
  fab::Text<55> descricao_item;
  fab::Text<4> unid_medida;
  fab::Digits<11, 3> qtd_estoque;
};
static_assert(sizeof(Inqv7030Row) == 122);

#define INQV7030_PARAMETERS(X)                 \
  FAB_INQUIRY_FUNCTION_PARAMETER(X)            \
  X(localizacao, "LOCALIZACAO", fab::Text<10>) \
  X(filtro_lote, "FILTRO-LOTE", fab::Text<1>)  \
  X(ordem_lista, "ORDEM-LISTA", fab::Text<1>)  \
  FAB_INQUIRY_PAGE_PARAMETERS(X, Inqv7030Row)
FAB_DECLARE_PARAMETERS(Inqv7030Params, INQV7030_PARAMETERS);
static_assert(Inqv7030Params::kCount == 15);

// FILTRO-LOTE: expired lots only, lots not yet expired only; any other value
// (the window sends "T") lists every lot.
inline constexpr char kInqv7030Expired = 'V';
inline constexpr char kInqv7030NotExpired = 'A';

#endif  // FABRICA_INQ_INQV7030_H_
