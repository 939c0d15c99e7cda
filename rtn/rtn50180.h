// RTN50180 ("PGMS\RTN\RTN50180.DLL"): one production order of CPRAOPSF, by
// company, unit and order number, with the description, unit of measure and
// origin of its item where the function asks for them.
#ifndef FABRICA_RTN_RTN50180_H_
#define FABRICA_RTN_RTN50180_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50180_PARAMETERS(X)                          \
  X(funcao, "FUNCAO", fab::Text<1>)                     \
  X(num_op, "NUM-OP", fab::Digits<10>)                  \
  X(cod_item, "COD-ITEM", fab::Text<16>)                \
  X(tipo_op, "TIPO-OP", fab::Text<1>)                   \
  X(revisao, "REVISAO", fab::Text<2>)                   \
  X(aplicacao, "APLICACAO", fab::Text<15>)              \
  X(cod_projeto, "COD-PROJETO", fab::Text<50>)          \
  X(area_livre_op, "AREA-LIVRE-OP", fab::Text<10>)      \
  X(lote, "LOTE", fab::Text<15>)                        \
  X(data_emissao, "DATA-EMISSAO", fab::Digits<8>)       \
  X(data_efet, "DATA-EFET", fab::Digits<8>)             \
  X(hora_efet, "HORA-EFET", fab::Digits<10>)            \
  X(data_ini, "DATA-INI", fab::Digits<8>)               \
  X(hora_ini, "HORA-INI", fab::Digits<10>)              \
  X(data_enc, "DATA-ENC", fab::Digits<8>)               \
  X(data_ter, "DATA-TER", fab::Digits<8>)               \
  X(num_ult_parc, "NUM-ULT-PARC", fab::Digits<2>)       \
  X(qtd_fabricar, "QTD-FABRICAR", fab::Digits<11, 3>)   \
  X(qtd_fabricada, "QTD-FABRICADA", fab::Digits<11, 3>) \
  X(rev_fo, "REV-FO", fab::Text<2>)                     \
  X(descricao_item, "DESCRICAO-ITEM", fab::Text<55>)    \
  X(unid_medida, "UNID-MEDIDA", fab::Text<4>)           \
  X(procedencia, "PROCEDENCIA", fab::Text<1>)           \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)     \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50180Params, RTN50180_PARAMETERS);
static_assert(Rtn50180Params::kCount == 29);

// The order is not on file (or its item has no item data).
inline constexpr const char* kRtn50180OrderNotFound = "00195";
// The order is closed or finished (functions "2" and "4").
inline constexpr const char* kRtn50180OrderClosed = "00231";

#endif  // FABRICA_RTN_RTN50180_H_
