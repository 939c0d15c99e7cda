// RTN50330: the order of the requested item, then one level after another
// the orders of the manufactured components that the orders of the level
// before allocate, until a level creates nothing or a limit is reached.
#include "rtn/rtn50330.h"

#include <cstring>
#include <span>

#include "frame/base/dates.h"
#include "frame/call/checked_call.h"
#include "frame/db/number_column.h"
#include "frame/db/statement_cycle.h"
#include "mrp/generation/order_creation.h"
#include "mrp/generation/run_register.h"
#include "rem/rem63010.h"
#include "rtn/rtn50110.h"
#include "rtn/rtn50120.h"
#include "rtn/rtn50330_level_statement.h"
#include "rtn/rtn50330_steps.h"
#include "rtn/rtn50330_storage.h"
#include "rtn/rtn50350.h"
#include "sys/syslice.h"
#include "sys/window_services.h"

namespace fab::rtn50330 {

Storage ws;

namespace {

bool IsZeros(const Digits<10>& field) {
  return field.View() == "0000000000";
}

void ClearComponents() {
  std::memset(static_cast<void*>(&ws.tab_componentes), ' ', sizeof(ws.tab_componentes));
  ws.qtd_componentes.SetZero();
}

// A run starts from nothing: working fields, components, pages, counts.
void ClearRun(Rtn50330Params& p) {
  SetMessage(p.cod_mensagem, "00000");
  ws.status = 0;
  ws.num_op.SetZero();
  ws.num_op_pai.SetZero();
  ws.cod_item.Set("");
  ws.revisao.Set("");
  ws.descricao.Set("");
  ws.unid_medida.Set("");
  ws.aplic_op.Set("");
  ws.data_ini_op.SetZero();
  ws.data_nec_op.SetZero();
  ws.quantidade.SetZero();
  ws.ind_estrutura.Set("");
  ws.prz_entrega.SetZero();
  ws.ciclo_fab.SetZero();
  ws.lt_economico.SetZero();
  ws.ped_multiplo.SetZero();
  ws.usuario_sessao.Set("");
  ws.slice_chave_lock.Set("");
  ws.texto_mensagem.Set("");
  ws.primeira_op.SetZero();
  ws.ultima_op.SetZero();
  ws.para_geracao.Set("0");
  ClearComponents();
  ws.locks_pending = false;
  ws.connection_lost = false;
  ws.ancestry.Clear();
  p.pagina_ops = Table<Rtn50330OrderRow, 16>();
  p.pagina_erros = Table<Rtn50330RefusalRow, 16>();
  p.qtd_ops.SetZero();
  p.qtd_erros.SetZero();
}

// Today's date, and the engine told that a run begins.
void BeginRun(Rtn50330Params& p) {
  CallChecked<FAB_PARAM_WIDTHS(SYTODAY_PARAMETERS)>(ws.sytoday, ws.data_hora, p.cod_empresa,
                                                    p.cod_unidade, p.tipo_sgbd, p.ambiente_odbc,
                                                    p.conexao_odbc);
  ws.data_hoje.Set(ws.data_hora.View().substr(0, 8));
  YmdToDmy(ws.data_hoje, ws.data_emissao);
  CallEngine(p, ws.k.funcao_inicializa);
}

// The requested order, from the call.
void PrepareRequestedOrder(const Rtn50330Params& p) {
  ws.cod_item = p.cod_item;
  ws.revisao = p.revisao;
  ws.aplic_op = p.aplicacao;
  ws.data_nec_op = p.data_nec;
  ws.quantidade = p.qtd_fabricar;
  ws.rev_fo = p.rev_fo;
  ws.codigo_fo_1 = p.codigo_fo_1;
  ws.codigo_fo_2 = p.codigo_fo_2;
  ws.ind_estrutura = p.ind_estrutura;
  ws.tipo_proc = p.tipo_proc;
  ws.seq_origem = ws.k.seq_pedida;
  ws.num_op_pai.SetZero();
}

// The requested item's data, the session user, the dates and the
// application; the first routine that leaves a message ends the run.
void ReadRequestedItem(Rtn50330Params& p) {
  if (!HasMessage(p.cod_mensagem)) {
    CallChecked<FAB_PARAM_WIDTHS(RTN50110_PARAMETERS)>(
        ws.rtn50110, ws.k.funcao_1, ws.cod_item, ws.descricao, ws.unid_medida, ws.sts_docum,
        p.cod_mensagem, p.cod_empresa, p.cod_unidade, p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
  }
  if (!HasMessage(p.cod_mensagem)) {
    CallChecked<FAB_PARAM_WIDTHS(RTN50120_PARAMETERS)>(
        ws.rtn50120, ws.k.funcao_1, ws.cod_item, ws.procedencia, ws.cod_desenho, ws.rev_atual,
        ws.tipo_proc_item, p.cod_mensagem, p.cod_empresa, p.cod_unidade, p.tipo_sgbd,
        p.ambiente_odbc, p.conexao_odbc);
  }
  if (!HasMessage(p.cod_mensagem)) {
    // The planning fields the routine does not use land in ws.planejamento.
    Rtn50150Params::Values& v = ws.planejamento;
    CallChecked<FAB_PARAM_WIDTHS(RTN50150_PARAMETERS)>(
        ws.rtn50150, ws.k.funcao_7, ws.cod_item, v.classe_abc, v.freq_inv, v.perc_dif_inv,
        v.data_ult_inv, v.usa_local, v.localizacao, v.max_local, v.pallet, v.per_pedidos,
        v.prz_entrega, v.ciclo_fab, v.antecipacao, v.tempo_lt_eco, v.lt_economico, v.lote_maximo,
        v.estq_minimo, v.estq_maximo, v.ponto_ressup, v.ped_multiplo, v.ind_res_estq,
        v.perc_act_rec, v.planejador, v.tipo_aplc, p.cod_mensagem, p.cod_empresa, p.cod_unidade,
        p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
    ws.prz_entrega = v.prz_entrega;
    ws.ciclo_fab = v.ciclo_fab;
    ws.lt_economico = v.lt_economico;
    ws.ped_multiplo = v.ped_multiplo;
  }
  if (!HasMessage(p.cod_mensagem)) {
    ws.ind_sessao.Set("");
    ws.cod_estacao.Set("");
    ws.texto_sessao.Set("");
    ws.id_sessao.Set(0);
    CallChecked<FAB_PARAM_WIDTHS(RTN50350_PARAMETERS)>(
        ws.rtn50350, ws.k.funcao_c, ws.ind_sessao, p.cod_usuario, ws.cod_estacao, ws.texto_sessao,
        ws.usuario_sessao, p.cod_empresa, p.cod_unidade, p.tipo_sgbd, ws.id_sessao, p.ambiente_odbc,
        p.conexao_odbc);
  }
  if (!HasMessage(p.cod_mensagem)) {
    fab::ComputeStartDate(ws.sites.rtn50260, p, ws.seq_origem, ws.tipo_proc, ws.data_nec_op,
                          ws.prz_entrega, ws.ciclo_fab, ws.data_ini_op);
  }
  CheckApplication(p);
}

// Releases the locks of the level just read (and of any order since).
void ReleaseLocks(Rtn50330Params& p) {
  CallChecked<FAB_PARAM_WIDTHS(REM63010_PARAMETERS)>(
      ws.rem63010, ws.k.funcao_2, p.cod_usuario, p.pgm_chamador, ws.k.tabela_cpraopsf,
      ws.k.chave_em_branco, p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
  ws.locks_pending = false;
}

void ConvertRowNumbers() {
  const AllocationRow& row = ws.row;
  ConvertNumberColumn(ws.syauxd01, row.aaloc_qtd_req, ws.quantidade);
  ConvertNumberColumn(ws.syauxd01, row.apest_lt_economico, ws.lt_economico);
  ConvertNumberColumn(ws.syauxd01, row.apest_ped_multiplo, ws.ped_multiplo);
  ConvertNumberColumn(ws.syauxd01, row.apest_prz_entrega, ws.prz_entrega);
  ConvertNumberColumn(ws.syauxd01, row.apest_ciclo_fab, ws.ciclo_fab);
}

void ReadLevel(Rtn50330Params& p, DbSession& db) {
  if (ws.slice_chave_lock.IsBlank()) {
    CallChecked<FAB_PARAM_WIDTHS(SYSLICE_PARAMETERS)>(ws.syslice, p.tipo_sgbd, ws.slice_chave_lock,
                                                      ws.k.coluna_chave_lock, ws.k.slice_inicio,
                                                      ws.k.slice_tamanho);
  }
  const LevelKeys keys{p.cod_empresa,     p.cod_unidade,  ws.primeira_op,     ws.ultima_op,
                       ws.usuario_sessao, p.pgm_chamador, ws.slice_chave_lock};
  BuildLevelStatement(p.tipo_sgbd, keys, ws.texto_sql);
  const auto columns = ws.row.Columns();
  StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, std::span<const Column>(columns));
  ws.para_geracao.Set("0");
  while (!ws.para_geracao.Equals("1")) {
    if (!cycle.Fetch()) {
      ws.para_geracao.Set("1");
      break;
    }
    ConvertRowNumbers();
    if (ws.quantidade.Scaled() != 0) ProcessAllocationRow(p);
  }
  cycle.Drop();
  if (ws.status != 0 && StopIfConnectionLost("RTN50330", p)) {
    ws.connection_lost = true;
    ws.qtd_componentes.SetZero();
  }
}

// One level: read the allocations of the orders made in the level before,
// release their locks, then make the orders of the components kept.
void RunLevel(Rtn50330Params& p, DbSession& db) {
  ClearComponents();
  ReadLevel(p, db);
  if (ws.connection_lost) {
    ws.primeira_op.SetZero();
    return;
  }
  ReleaseLocks(p);
  ws.primeira_op.SetZero();
  ws.ultima_op.SetZero();
  ws.para_geracao.Set("0");
  const auto count = static_cast<std::size_t>(ws.qtd_componentes.Scaled());
  for (std::size_t i = 0; i < count && i < kMaxComponents && !ws.para_geracao.Equals("1"); ++i) {
    const ComponentEntry& entry = ws.tab_componentes[i];
    ws.cod_item = entry.cod_item;
    ws.revisao = entry.revisao;
    ws.descricao = entry.descricao;
    ws.data_ini_op = entry.data_ini;
    ws.data_nec_op = entry.data_nec;
    ws.quantidade = entry.quantidade;
    ws.rev_fo = entry.rev_fo;
    ws.codigo_fo_1 = entry.codigo_fo_1;
    ws.codigo_fo_2 = entry.codigo_fo_2;
    ws.aplic_op = entry.aplic_op;
    ws.num_op_pai = entry.num_op_pai;
    ws.ind_estrutura = entry.ind_estrutura;
    ChooseComponentApplication(p);
    CheckApplication(p);
    CreateOrder(p, db);
  }
}

std::int16_t Run(Rtn50330Params& p) {
  DbSession db = DbSession::Of(p, ws.sysqler, ws.status);
  ClearRun(p);
  RunRegister runs(db, p.cod_usuario, p.pgm_chamador);
  RunClaim claim = RunClaim::kFailed;
  if (!fab::StartRun("RTN50330", runs, p, &claim)) return ws.status;
  // A dead run of this user and program left its order locks behind: no live
  // run holds them, and the levels of this one must not read them.
  if (claim == RunClaim::kClaimedFromDeadRun) ReleaseLocks(p);
  BeginRun(p);
  PrepareRequestedOrder(p);
  ReadRequestedItem(p);
  if (!HasMessage(p.cod_mensagem)) CreateOrder(p, db);
  if (!HasMessage(p.cod_mensagem))
    while (!IsZeros(ws.primeira_op)) RunLevel(p, db);
  // A limit ends the levels before the last orders' locks were released.
  if (ws.locks_pending && !ws.connection_lost) ReleaseLocks(p);
  EndRun(runs, p);
  return ws.status;
}

}  // namespace

}  // namespace fab::rtn50330

FAB_MODULE_ENTRY(RTN50330, Rtn50330Params, fab::rtn50330::Run)
