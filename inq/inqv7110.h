// INQV7110 ("PGMS\INQ\INQV7110.DLL"): the data service of the purchase-
// requisition window INQP7110. Function "NUMERO-RC" reads requisition NUM-RC
// of the company and unit (SUPAREQC, the item's description and unit from
// ENGAITCD) into the requisition fields; a requisition not on file gives
// "09060" and one that cannot be read "09061" (reported), the fields left as
// they were. Any other function does nothing.
#ifndef FABRICA_INQ_INQV7110_H_
#define FABRICA_INQ_INQV7110_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"
#include "frame/window/inquiry_list.h"

#define INQV7110_PARAMETERS(X)                      \
  FAB_INQUIRY_FUNCTION_PARAMETER(X)                 \
  X(num_rc, "NUM-RC", fab::Digits<10>)              \
  X(tipo_rc, "TIPO-RC", fab::Digits<2>)             \
  X(cod_item, "COD-ITEM", fab::Text<16>)            \
  X(descricao, "DESCRICAO", fab::Text<55>)          \
  X(unid_medida, "UNID-MEDIDA", fab::Text<4>)       \
  X(situacao, "SITUACAO", fab::Text<2>)             \
  X(urgente, "URGENTE", fab::Text<1>)               \
  X(rev_item, "REV-ITEM", fab::Text<2>)             \
  X(data_emissao, "DATA-EMISSAO", fab::Digits<8>)   \
  X(data_necess, "DATA-NECESS", fab::Digits<8>)     \
  X(quantidade, "QUANTIDADE", fab::Digits<11, 3>)   \
  X(observacao, "OBSERVACAO", fab::Text<40>)        \
  X(cod_aplicacao, "COD-APLICACAO", fab::Text<15>)  \
  X(origem, "ORIGEM", fab::Text<2>)                 \
  X(requisitante, "REQUISITANTE", fab::Text<20>)    \
  X(centro_custo, "CENTRO-CUSTO", fab::Text<4>)     \
  X(aprovador, "APROVADOR", fab::Text<8>)           \
  X(departamento, "DEPARTAMENTO", fab::Text<20>)    \
  X(grupo_compra, "GRUPO-COMPRA", fab::Text<2>)     \
  X(comprador, "COMPRADOR", fab::Text<20>)          \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem) \
  X(pgm_proprio, "PGM-PROPRIO", fab::Text<8>)       \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Inqv7110Params, INQV7110_PARAMETERS);
static_assert(Inqv7110Params::kCount == 28);

// The requisition is not on file.
inline constexpr const char* kRequisitionNotFound = "09060";
// The requisition could not be read (the database error was reported).
inline constexpr const char* kRequisitionNotRead = "09061";

#endif  // FABRICA_INQ_INQV7110_H_
