// INQV7030 ("PGMS\INQ\INQV7030.DLL"): the data service of the stock-lot
// inquiry. Lists the item lots kept in one stock location, with entry and
// validity dates, description, unit and quantity, optionally only the expired
// lots or only those not yet expired, in one of six orders.
#ifndef FABRICA_INQ_INQV7030_H_
#define FABRICA_INQ_INQV7030_H_

#include "frame/base/fields.h"
#include "frame/base/record.h"
#include "frame/call/params.h"
#include "frame/window/inquiry_list.h"

// One page row, one lot (a declared record, so a window's page of them is
// a table of typed rows). MARCA-LINHA is "S" in a filled row; the dates are
// dd/mm/yyyy.
#define INQV7030_ROW(X)                              \
  X(marca_linha, "MARCA-LINHA", fab::Text<1>)        \
  X(cod_item, "COD-ITEM", fab::Text<16>)             \
  X(lote, "LOTE", fab::Text<15>)                     \
  X(data_validade, "DATA-VALIDADE", fab::Text<10>)   \
  X(data_entrada, "DATA-ENTRADA", fab::Text<10>)     \
  X(descricao_item, "DESCRICAO-ITEM", fab::Text<55>) \
  X(unid_medida, "UNID-MEDIDA", fab::Text<4>)        \
  X(qtd_estoque, "QTD-ESTOQUE", fab::Digits<11, 3>)
FAB_DECLARE_RECORD(Inqv7030Row, INQV7030_ROW);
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
