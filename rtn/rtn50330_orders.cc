// RTN50330: the application of an order, its creation in a transaction of its
// own with its link and lock, and the short calls to the generation engine.
#include <string>

#include "add/add61010.h"
#include "frame/call/checked_call.h"
#include "mrp/generation/generation_messages.h"
#include "mrp/generation/order_creation.h"
#include "mrp/mrpvmogn/mrpvmogn.h"
#include "rtn/rtn50210.h"
#include "rtn/rtn50240.h"
#include "rtn/rtn50320.h"
#include "rtn/rtn50330_steps.h"
#include "rtn/rtn50330_storage.h"

namespace fab::rtn50330 {

namespace {

bool IsZeros(const Digits<10>& field) {
  return field.View() == "0000000000";
}

// A refusal of an application routine: the order goes on without one.
void DropApplicationOnMessage(Rtn50330Params& p) {
  if (!HasMessage(p.cod_mensagem)) return;
  SetMessage(p.cod_mensagem, "00000");
  ws.aplic_op.Set("");
}

}  // namespace

void CheckApplication(Rtn50330Params& p) {
  if (HasMessage(p.cod_mensagem)) return;
  if (!ws.aplic_op.IsBlank() && p.usa_aplicacao.Equals("S")) {
    CallChecked<FAB_PARAM_WIDTHS(RTN50210_PARAMETERS)>(
        ws.rtn50210, ws.k.funcao_1, ws.cod_item, ws.aplic_op, ws.ind_padrao, p.cod_mensagem,
        p.cod_empresa, p.cod_unidade, p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
    DropApplicationOnMessage(p);
  } else if (p.reserva_aplicacao.Equals("S")) {
    ws.num_op.SetZero();
    CallChecked<FAB_PARAM_WIDTHS(RTN50240_PARAMETERS)>(
        ws.rtn50240, ws.k.funcao_2, ws.num_op, ws.cod_item, ws.aplic_op, p.cod_mensagem,
        p.cod_empresa, p.cod_unidade, p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
    DropApplicationOnMessage(p);
  }
}

void ChooseComponentApplication(Rtn50330Params& p) {
  ws.aplic_op.Set("");
  if (HasMessage(p.cod_mensagem)) return;
  if (p.repete_aplicacao.Equals("S")) {
    ws.aplic_op = p.aplicacao;
  } else if (p.usa_aplicacao.Equals("S") && p.busca_aplicacao.Equals("S")) {
    // The order does not exist yet: the number of the one made before it
    // must not be registered against this application.
    ws.num_op.SetZero();
    CallChecked<FAB_PARAM_WIDTHS(RTN50320_PARAMETERS)>(
        ws.rtn50320, ws.k.funcao_1_aplicacao, ws.cod_item, ws.aplic_op, ws.num_op,
        p.chave_aplicacao, p.reserva_aplicacao, ws.k.tipo_ordem_f, p.cod_mensagem, p.cod_empresa,
        p.cod_unidade, p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
    DropApplicationOnMessage(p);
  }
}

void CreateOrder(Rtn50330Params& p, DbSession& db) {
  // Checked before the insert: an order past the limit would be neither
  // counted nor released.
  if (p.qtd_ops.Scaled() >= kMaxOrders) {
    ws.primeira_op.SetZero();
    SetMessage(p.cod_mensagem, kRtn50330LimitReached);
    ws.para_geracao.Set("1");
    return;
  }
  const OrderOutcome outcome = CreateOrderInTransaction(
      db, p, ws.sites, ws.lock, ws.num_op, ws.num_op_pai, p.cod_usuario, p.pgm_chamador,
      RefusedLock::kIgnored, [&] {
        CallChecked<FAB_PARAM_WIDTHS(ADD61010_PARAMETERS)>(
            ws.add61010, ws.num_op, ws.cod_item, ws.revisao, p.area_op_1, p.cod_projeto,
            ws.aplic_op, p.cod_usuario, ws.data_emissao, ws.k.zeros_8, ws.data_ini_op,
            ws.k.zeros_10, ws.data_nec_op, ws.k.zeros_8, ws.k.zeros_8, ws.k.zeros_10, ws.quantidade,
            ws.rev_fo, ws.codigo_fo_1, ws.codigo_fo_2, ws.k.tipo_op_p, ws.ind_estrutura, ws.k.sim,
            p.ind_op_1, p.ind_op_2, ws.k.espaco, p.ind_op_6, p.ind_op_3, p.ind_op_4, p.ind_op_5,
            ws.k.op_principal, ws.k.zeros_5, ws.k.zeros_5, p.usa_aplicacao, p.busca_aplicacao,
            p.reserva_aplicacao, p.chave_aplicacao, p.ind_op_7, p.cod_empresa, p.cod_unidade,
            p.tipo_sgbd, p.ambiente_odbc, p.conexao_odbc);
      });
  if (outcome != OrderOutcome::kCreated) {
    // Nothing to lock or count; the orders made before stay, and the locks
    // of this level are released on the way out.
    StopAfterFailedOrder("RTN50330", p, outcome, ws.cod_item, ws.revisao);
    ws.primeira_op.SetZero();
    ws.para_geracao.Set("1");
    ws.connection_lost = outcome == OrderOutcome::kConnectionLost;
    return;
  }
  ws.locks_pending = true;
  ws.ancestry.Add(ws.num_op, ws.cod_item, ws.revisao, ws.num_op_pai);
  if (IsZeros(ws.primeira_op)) ws.primeira_op = ws.num_op;
  ws.ultima_op = ws.num_op;
  p.qtd_ops.SetScaled(p.qtd_ops.Scaled() + 1);
  CallEngine(p, ws.k.funcao_numero_op);
}

void CallEngine(Rtn50330Params& p, Text<18>& funcao) {
  CallChecked<FAB_PARAM_WIDTHS(MRPVMOGN_SHORT_PARAMETERS)>(
      ws.mrpvmogn, funcao, ws.num_op, ws.cod_item, ws.revisao, ws.descricao, ws.quantidade,
      ws.texto_mensagem, p.qtd_ops, p.pagina_ops, ws.k.zeros_9, ws.k.zeros_9, ws.k.zeros_9,
      p.qtd_erros, p.pagina_erros, ws.k.zeros_9, ws.k.zeros_9, ws.k.zeros_9, p.tipo_sgbd,
      p.ambiente_odbc, p.conexao_odbc);
}

}  // namespace fab::rtn50330
