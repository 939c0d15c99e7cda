// RTN50240: registers an order against an application of its item
// (CPRAOPAP). Order number zeros is a reservation made before the order
// exists; the application must be an active one of the item (ENGAAPLI).
#include "rtn/rtn50240.h"

#include <string>

#include "frame/base/report.h"
#include "frame/call/unknown_function.h"
#include "mrp/generation/generation_messages.h"
#include "rtn/item_applications.h"

namespace {

struct ProgramStorage {
  fab::ApplicationStorage aplicacoes;
  fab::Text<1> padrao;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

std::int16_t Run(Rtn50240Params& p) {
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("2")) {
    RefuseUnknownFunction("RTN50240", p.funcao, p.cod_mensagem);
    return 0;
  }
  if (!p.num_op.IsNumeric()) {
    fab::Report("RTN50240", "order number \"" + std::string(p.num_op.View()) +
                                "\" is not 10 digits; nothing registered");
    fab::SetMessage(p.cod_mensagem, kIncompleteCall);
    return 0;
  }
  if (p.aplicacao.IsBlank()) {
    fab::SetMessage(p.cod_mensagem, kInvalidApplication);
    return 0;
  }
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  const fab::Lookup lookup =
      fab::FindApplication(db, ws.aplicacoes, p.cod_item, p.aplicacao, ws.padrao);
  if (lookup == fab::Lookup::kNotFound) {
    fab::SetMessage(p.cod_mensagem, kInvalidApplication);
    return 0;
  }
  if (lookup == fab::Lookup::kFailed ||
      !fab::RegisterOrder(db, ws.aplicacoes, p.cod_empresa, p.cod_unidade, p.aplicacao, p.cod_item,
                          p.num_op)) {
    fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
    return -1;
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50240, Rtn50240Params, Run)
