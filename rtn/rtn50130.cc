// RTN50130: an application from the application register GRLAAPLC. Dates go
// out as DDMMYYYY (zeros where the row has none), quantity and value through
// the number converter. A flag is "S" only where the row says "S".
#include "rtn/rtn50130.h"

#include <array>

#include "frame/base/dates.h"
#include "frame/call/unknown_function.h"
#include "frame/db/number_column.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/generation_messages.h"

namespace {

// Receives one row of GRLAAPLC. The members follow the order of the select list in Run, and the
// row is also handled there as one run of bytes, so it may hold character fields only.
struct ApplicationRow {
  fab::Text<40> aaplc_descricao;
  fab::Text<10> aaplc_sigla;
  fab::Text<2> aaplc_tipo;
  fab::Text<10> aaplc_cod_cliente;
  fab::Text<40> aaplc_nome_cliente;
  fab::Text<15> aaplc_pedido_cliente;
  fab::Text<15> aaplc_cod_projeto;
  fab::Text<15> aaplc_responsavel;
  fab::Text<10> aaplc_centro_custo;
  fab::Text<20> aaplc_conta_contabil;
  fab::Digits<8> aaplc_data_inicio;
  fab::Digits<8> aaplc_data_fim;
  fab::Digits<8> aaplc_data_cadastro;
  // Quantity and value are fetched as text, so they pass through ConvertNumberColumn in Run before
  // they fit the numeric parameters.
  fab::Text<13> aaplc_qtd_prevista;
  fab::Text<18> aaplc_valor_previsto;
  fab::Text<3> aaplc_moeda;
  fab::Digits<1> aaplc_prioridade;
  fab::Text<1> aaplc_situacao;
  // Thirteen flags packed into one column, one byte each; the position alone tells which flag a
  // byte is.
  fab::Text<13> aaplc_indicadores;
};

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<600> texto_sql;
  ApplicationRow aplicacao;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  fab::CallSite syauxd01{"PGMS\\SYAUXD01.DLL"};
};

// Kept between calls and shared by them: each lookup reuses the same statement text and row, so
// two calls must not run at the same time.
ProgramStorage ws;

// Returns -1 only when the lookup fails; an unknown function or an unregistered application
// returns 0, so callers must read cod_mensagem as well.
std::int16_t Run(Rtn50130Params& p) {
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("1")) {
    RefuseUnknownFunction("RTN50130", p.funcao, p.cod_mensagem);
    return 0;
  }
  ApplicationRow& r = ws.aplicacao;
  // The application code alone selects the row, with no company or unit. The nineteen columns must
  // stay in step with the list given to Open, since they are matched by position.
  ws.texto_sql.Begin()
      << "SELECT AAPLC_DESCRICAO,AAPLC_SIGLA,AAPLC_TIPO,AAPLC_COD_CLIENTE,AAPLC_NOME_CLIENTE,"
         "AAPLC_PEDIDO_CLIENTE,AAPLC_COD_PROJETO,AAPLC_RESPONSAVEL,AAPLC_CENTRO_CUSTO,"
         "AAPLC_CONTA_CONTABIL,AAPLC_DATA_INICIO,AAPLC_DATA_FIM,AAPLC_DATA_CADASTRO,"
         "AAPLC_QTD_PREVISTA,AAPLC_VALOR_PREVISTO,AAPLC_MOEDA,AAPLC_PRIORIDADE,AAPLC_SITUACAO,"
         "AAPLC_INDICADORES FROM GRLAAPLC WHERE AAPLC_CODIGO = "
      << fab::Quoted(p.cod_aplicacao);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  // Declared outside the block so that the result outlives the cycle, which ends before any of the
  // returns below.
  fab::Lookup lookup;
  {
    fab::StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(
        ws.texto_sql,
        {fab::Col(r.aaplc_descricao), fab::Col(r.aaplc_sigla), fab::Col(r.aaplc_tipo),
         fab::Col(r.aaplc_cod_cliente), fab::Col(r.aaplc_nome_cliente),
         fab::Col(r.aaplc_pedido_cliente), fab::Col(r.aaplc_cod_projeto),
         fab::Col(r.aaplc_responsavel), fab::Col(r.aaplc_centro_custo),
         fab::Col(r.aaplc_conta_contabil), fab::Col(r.aaplc_data_inicio),
         fab::Col(r.aaplc_data_fim), fab::Col(r.aaplc_data_cadastro),
         fab::Col(r.aaplc_qtd_prevista), fab::Col(r.aaplc_valor_previsto), fab::Col(r.aaplc_moeda),
         fab::Col(r.aaplc_prioridade), fab::Col(r.aaplc_situacao), fab::Col(r.aaplc_indicadores)});
    lookup = cycle.FetchOne();
  }
  if (lookup == fab::Lookup::kFailed) {
    fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  if (lookup == fab::Lookup::kNotFound) {
    fab::SetMessage(p.cod_mensagem, kRtn50130NotRegistered);
    return 0;
  }
  // Runs after the failure tests and before the first copy, so that the fields below are taken
  // from the treated row.
  fab::ReplaceNuls(reinterpret_cast<char*>(&r), sizeof r);
  p.descricao = r.aaplc_descricao;
  p.sigla = r.aaplc_sigla;
  p.tipo_aplicacao = r.aaplc_tipo;
  p.cod_cliente = r.aaplc_cod_cliente;
  p.nome_cliente = r.aaplc_nome_cliente;
  p.pedido_cliente = r.aaplc_pedido_cliente;
  p.cod_projeto = r.aaplc_cod_projeto;
  p.responsavel = r.aaplc_responsavel;
  p.centro_custo = r.aaplc_centro_custo;
  p.conta_contabil = r.aaplc_conta_contabil;
  fab::MoveDateColumn(r.aaplc_data_inicio, p.data_inicio);
  fab::MoveDateColumn(r.aaplc_data_fim, p.data_fim);
  fab::MoveDateColumn(r.aaplc_data_cadastro, p.data_cadastro);
  fab::ConvertNumberColumn(ws.syauxd01, r.aaplc_qtd_prevista, p.qtd_prevista);
  fab::ConvertNumberColumn(ws.syauxd01, r.aaplc_valor_previsto, p.valor_previsto);
  p.moeda = r.aaplc_moeda;
  // The column may hold something other than a digit, such as a blank: "3" goes out as 3, a blank
  // as 0.
  if (r.aaplc_prioridade.IsNumeric()) {
    p.prioridade = r.aaplc_prioridade;
  } else {
    p.prioridade.SetZero();
  }
  p.situacao = r.aaplc_situacao;
  // Entry i takes byte i of aaplc_indicadores, so the order here is the column's layout. With
  // "SNNS" and blanks after it, ind_ativa and ind_producao (i = 3) become "S" and the other eleven
  // "N". A new flag needs a wider column field too.
  const std::array<fab::Text<1>*, 13> flags = {
      &p.ind_ativa,      &p.ind_vendas,      &p.ind_compras,    &p.ind_producao,  &p.ind_estoque,
      &p.ind_custos,     &p.ind_faturamento, &p.ind_engenharia, &p.ind_qualidade, &p.ind_manutencao,
      &p.ind_exportacao, &p.ind_garantia,    &p.ind_bloqueio};
  for (std::size_t i = 0; i < flags.size(); ++i) {
    flags[i]->Set(r.aaplc_indicadores.bytes[i] == 'S' ? "S" : "N");
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50130, Rtn50130Params, Run)
