// ADD61010 ("PGMS\ADD\ADD61010.DLL"): inserts a production order. Numbers it
// from the counter GRLANUOP (unique under concurrent creators: the counter row
// stays locked until the caller commits), writes the CPRAOPSF row and the
// order's allocations in ADMAALOC from the product structure ENGAESTE, and
// returns the new number in NUM-OP. All on the caller's connection, inside
// the caller's transaction. Dates are DDMMYYYY.
#ifndef FABRICA_ADD_ADD61010_H_
#define FABRICA_ADD_ADD61010_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define ADD61010_PARAMETERS(X)                            \
  X(num_op, "NUM-OP", fab::Digits<10>)                    \
  X(cod_item, "COD-ITEM", fab::Text<16>)                  \
  X(revisao, "REVISAO", fab::Text<2>)                     \
  X(area_op_1, "AREA-OP-1", fab::Text<15>)                \
  X(cod_projeto, "COD-PROJETO", fab::Text<50>)            \
  X(aplicacao, "APLICACAO", fab::Text<15>)                \
  X(matricula, "MATRICULA", fab::Text<15>)                \
  X(data_emissao, "DATA-EMISSAO", fab::Digits<8>)         \
  X(data_efet, "DATA-EFET", fab::Digits<8>)               \
  X(data_ini, "DATA-INI", fab::Digits<8>)                 \
  X(hora_ini, "HORA-INI", fab::Digits<10>)                \
  X(data_nec, "DATA-NEC", fab::Digits<8>)                 \
  X(data_enc, "DATA-ENC", fab::Digits<8>)                 \
  X(data_ter, "DATA-TER", fab::Digits<8>)                 \
  X(hora_efet, "HORA-EFET", fab::Digits<10>)              \
  X(qtd_fabricar, "QTD-FABRICAR", fab::Digits<11, 3>)     \
  X(rev_fo, "REV-FO", fab::Text<2>)                       \
  X(codigo_fo_1, "CODIGO-FO-1", fab::Text<15>)            \
  X(codigo_fo_2, "CODIGO-FO-2", fab::Text<15>)            \
  X(tipo_op, "TIPO-OP", fab::Text<1>)                     \
  X(ind_estrutura, "IND-ESTRUTURA", fab::Text<1>)         \
  X(ind_gera_alocacao, "IND-GERA-ALOCACAO", fab::Text<1>) \
  X(ind_op_1, "IND-OP-1", fab::Text<1>)                   \
  X(ind_op_2, "IND-OP-2", fab::Text<1>)                   \
  X(ind_reservado, "IND-RESERVADO", fab::Text<1>)         \
  X(ind_op_6, "IND-OP-6", fab::Text<1>)                   \
  X(ind_op_3, "IND-OP-3", fab::Text<1>)                   \
  X(ind_op_4, "IND-OP-4", fab::Text<1>)                   \
  X(ind_op_5, "IND-OP-5", fab::Text<1>)                   \
  X(ind_op_principal, "IND-OP-PRINCIPAL", fab::Text<1>)   \
  X(seq_op_1, "SEQ-OP-1", fab::Digits<5>)                 \
  X(seq_op_2, "SEQ-OP-2", fab::Digits<5>)                 \
  X(usa_aplicacao, "USA-APLICACAO", fab::Text<1>)         \
  X(busca_aplicacao, "BUSCA-APLICACAO", fab::Text<1>)     \
  X(reserva_aplicacao, "RESERVA-APLICACAO", fab::Text<1>) \
  X(chave_aplicacao, "CHAVE-APLICACAO", fab::Text<15>)    \
  X(ind_op_7, "IND-OP-7", fab::Text<1>)                   \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Add61010Params, ADD61010_PARAMETERS);

#endif  // FABRICA_ADD_ADD61010_H_
