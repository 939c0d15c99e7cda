// RTN50130 ("PGMS\RTN\RTN50130.DLL"): an application (the project or customer
// order production is made for) from the application register GRLAAPLC.
// Function "1": its eighteen data fields and thirteen one-character flags
// ("S"/"N"); the fourth flag tells whether production orders may be made for
// it. An application not registered gets kRtn50130NotRegistered and the
// output fields are left as they were.
#ifndef FABRICA_RTN_RTN50130_H_
#define FABRICA_RTN_RTN50130_H_

#include "frame/base/fields.h"
#include "frame/call/params.h"

#define RTN50130_PARAMETERS(X)                            \
  X(funcao, "FUNCAO", fab::Text<1>)                       \
  X(cod_aplicacao, "COD-APLICACAO", fab::Text<15>)        \
  X(descricao, "DESCRICAO", fab::Text<40>)                \
  X(sigla, "SIGLA", fab::Text<10>)                        \
  X(tipo_aplicacao, "TIPO-APLICACAO", fab::Text<2>)       \
  X(cod_cliente, "COD-CLIENTE", fab::Text<10>)            \
  X(nome_cliente, "NOME-CLIENTE", fab::Text<40>)          \
  X(pedido_cliente, "PEDIDO-CLIENTE", fab::Text<15>)      \
  X(cod_projeto, "COD-PROJETO", fab::Text<15>)            \
  X(responsavel, "RESPONSAVEL", fab::Text<15>)            \
  X(centro_custo, "CENTRO-CUSTO", fab::Text<10>)          \
  X(conta_contabil, "CONTA-CONTABIL", fab::Text<20>)      \
  X(data_inicio, "DATA-INICIO", fab::Digits<8>)           \
  X(data_fim, "DATA-FIM", fab::Digits<8>)                 \
  X(data_cadastro, "DATA-CADASTRO", fab::Digits<8>)       \
  X(qtd_prevista, "QTD-PREVISTA", fab::Digits<11, 3>)     \
  X(valor_previsto, "VALOR-PREVISTO", fab::Digits<15, 2>) \
  X(moeda, "MOEDA", fab::Text<3>)                         \
  X(prioridade, "PRIORIDADE", fab::Digits<1>)             \
  X(situacao, "SITUACAO", fab::Text<1>)                   \
  X(ind_ativa, "IND-ATIVA", fab::Text<1>)                 \
  X(ind_vendas, "IND-VENDAS", fab::Text<1>)               \
  X(ind_compras, "IND-COMPRAS", fab::Text<1>)             \
  X(ind_producao, "IND-PRODUCAO", fab::Text<1>)           \
  X(ind_estoque, "IND-ESTOQUE", fab::Text<1>)             \
  X(ind_custos, "IND-CUSTOS", fab::Text<1>)               \
  X(ind_faturamento, "IND-FATURAMENTO", fab::Text<1>)     \
  X(ind_engenharia, "IND-ENGENHARIA", fab::Text<1>)       \
  X(ind_qualidade, "IND-QUALIDADE", fab::Text<1>)         \
  X(ind_manutencao, "IND-MANUTENCAO", fab::Text<1>)       \
  X(ind_exportacao, "IND-EXPORTACAO", fab::Text<1>)       \
  X(ind_garantia, "IND-GARANTIA", fab::Text<1>)           \
  X(ind_bloqueio, "IND-BLOQUEIO", fab::Text<1>)           \
  X(cod_mensagem, "COD-MENSAGEM", fab::CodMensagem)       \
  FAB_TRAILING_PARAMETERS(X)
FAB_DECLARE_PARAMETERS(Rtn50130Params, RTN50130_PARAMETERS);
static_assert(Rtn50130Params::kCount == 2 + 31 + 1 + 5);

// The application is not registered.
inline constexpr const char* kRtn50130NotRegistered = "09084";

#endif  // FABRICA_RTN_RTN50130_H_
