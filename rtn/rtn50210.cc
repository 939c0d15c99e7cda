// RTN50210: whether an application is an active one of the item (ENGAAPLI).
#include "rtn/rtn50210.h"

#include "frame/call/unknown_function.h"
#include "mrp/generation/generation_messages.h"
#include "rtn/item_applications.h"

namespace {

struct ProgramStorage {
  fab::ApplicationStorage aplicacoes;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

std::int16_t Run(Rtn50210Params& p) {
  // The storage outlives the call, so a failure left by an earlier one is cleared first.
  ws.status = 0;
  fab::SetMessage(p.cod_mensagem, "00000");
  if (!p.funcao.Equals("1")) {
    RefuseUnknownFunction("RTN50210", p.funcao, p.cod_mensagem);
    return 0;
  }
  // A blank application is refused without a read, with the same message as one the item does not
  // have.
  if (p.aplicacao.IsBlank()) {
    fab::SetMessage(p.cod_mensagem, kInvalidApplication);
    return 0;
  }
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  // IND-PADRAO is handed straight to the search as its output. An application not found is a
  // normal answer and returns 0; a failed read returns -1.
  switch (fab::FindApplication(db, ws.aplicacoes, p.cod_item, p.aplicacao, p.ind_padrao)) {
    case fab::Lookup::kFound:
      break;
    case fab::Lookup::kNotFound:
      fab::SetMessage(p.cod_mensagem, kInvalidApplication);
      break;
    case fab::Lookup::kFailed:
      fab::SetMessage(p.cod_mensagem, kRoutineDatabaseFailure);
      return -1;
  }
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50210, Rtn50210Params, Run)
