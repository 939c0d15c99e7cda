// The message list: one entry per item the run could not handle, with the
// text of the status that stopped it.
#include "frame/call/checked_call.h"
#include "mrp/generation/order_creation.h"
#include "mrp/mrpvmogn/mrpvmogn_engine.h"
#include "sys/window_services.h"

void AddMessage(EngineStorage& ws, MrpvmognParams& p, const fab::Text<16>& cod_item,
                const fab::Text<2>& revisao) {
  // An item refused because the connection is gone is no item's fault: the
  // run stops instead.
  if (fab::StopIfConnectionLost("MRPVMOGN", p)) return;
  const std::uint64_t count = p.qtd_mensagens.Scaled();
  if (count >= kMrpvmognMaxEntries) {
    fab::SetMessage(p.cod_mensagem, kMrpvmognListFull);
    return;
  }
  p.qtd_mensagens.SetScaled(count + 1);
  ws.texto_mensagem.Set("");
  fab::CallChecked<FAB_PARAM_WIDTHS(SYNOTE_PARAMETERS)>(ws.synote, p.cod_mensagem,
                                                        ws.texto_mensagem);
  MensagemEntry& entry = p.tab_mensagens[count];
  entry.cod_item = cod_item;
  entry.revisao = revisao;
  entry.texto = ws.texto_mensagem;
  fab::SetMessage(p.cod_mensagem, "00000");
}
