// The message list: one entry per item the run could not handle, with the
// text of the status that stopped it.
#include "app/window_services.h"
#include "mrp/mrpvmogn_engine.h"

void AddMessage(EngineStorage& ws, MrpvmognParams& p, const fab::Text<16>& cod_item,
                const fab::Text<2>& revisao) {
  const std::uint64_t count = p.qtd_mensagens.Scaled();
  if (count >= kMrpvmognMaxEntries) {
    fab::SetMessage(p.cod_mensagem, kMrpvmognListFull);
    return;
  }
  p.qtd_mensagens.SetScaled(count + 1);
  SynoteParams::Values note;
  note.cod_mensagem = p.cod_mensagem;
  ws.synote.CallWith(note);
  MensagemEntry& entry = p.tab_mensagens[count];
  entry.cod_item = cod_item;
  entry.revisao = revisao;
  entry.texto = note.texto_mensagem;
  fab::SetMessage(p.cod_mensagem, "00000");
}
