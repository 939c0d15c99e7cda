// RTN50320: the application of an order. The key the caller proposes wins
// when it is an active application of the item; otherwise the item's
// default one. "1" and "1F" answer alike ("1F" is the engine's call).
#include "rtn/rtn50320.h"

#include "frame/call/unknown_function.h"
#include "mrp/generation/generation_messages.h"
#include "rtn/item_applications.h"

namespace {

struct ProgramStorage {
  fab::ApplicationStorage aplicacoes;
  fab::Text<1> padrao;
  fab::Text<15> escolhida;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

// The application into ws.escolhida.
fab::Lookup Choose(fab::DbSession& db, const Rtn50320Params& p) {
  if (!p.chave_aplicacao.IsBlank()) {
    const fab::Lookup proposed =
        fab::FindApplication(db, ws.aplicacoes, p.cod_item, p.chave_aplicacao, ws.padrao);
    if (proposed != fab::Lookup::kNotFound) {
      ws.escolhida = p.chave_aplicacao;
      return proposed;
    }
  }
  return fab::DefaultApplication(db, ws.aplicacoes, p.cod_item, ws.escolhida);
}

std::int16_t Run(Rtn50320Params& p) {
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("1") && !p.funcao.Equals("1F")) {
    RefuseUnknownFunction("RTN50320", p.funcao, p.cod_mensagem);
    return 0;
  }
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  const fab::Lookup lookup = Choose(db, p);
  if (lookup == fab::Lookup::kNotFound) {
    fab::SetMessage(p.cod_mensagem, kNoApplication);
    return 0;
  }
  if (lookup == fab::Lookup::kFailed) {
    fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  p.aplicacao = ws.escolhida;
  if (p.reserva_aplicacao.Equals("S") && p.num_op.IsNumeric() && p.num_op.Scaled() != 0 &&
      !fab::RegisterOrder(db, ws.aplicacoes, p.cod_empresa, p.cod_unidade, p.aplicacao, p.cod_item,
                          p.num_op)) {
    fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50320, Rtn50320Params, Run)
