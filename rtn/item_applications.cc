/*
 * Looks up an item's applications and records orders against them, all through storage the caller
 * owns. Each function builds its SQL in the shared text and runs it on the shared handle, so a
 * call overwrites the text the one before left. The lookups change the caller's field only when a
 * row is found, while the registration reads first and inserts only when no row exists.
 */
#include "rtn/item_applications.h"

#include "frame/base/clock.h"

namespace fab {

Lookup FindApplication(DbSession& db, ApplicationStorage& ws, const Text<16>& item,
                       const Text<15>& aplicacao, Text<1>& padrao) {
  ws.texto_sql.Begin() << "SELECT AAPLI_PADRAO FROM ENGAAPLI WHERE AAPLI_COD_ITEM = "
                       << Quoted(item) << " AND AAPLI_APLICACAO = " << Quoted(aplicacao)
                       << " AND AAPLI_ATIVA = 'S'";
  ws.aapli_padrao.Set("");
  StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {Col(ws.aapli_padrao)});
  const Lookup lookup = cycle.FetchOne();
  // Any mark other than "S" is handed back as "N".
  if (lookup == Lookup::kFound) padrao.Set(ws.aapli_padrao.Equals("S") ? "S" : "N");
  return lookup;
}

Lookup DefaultApplication(DbSession& db, ApplicationStorage& ws, const Text<16>& item,
                          Text<15>& aplicacao) {
  // A CASE rather than ORDER BY AAPLI_PADRAO DESC: databases sort NULL
  // differently.
  ws.texto_sql.Begin() << "SELECT AAPLI_APLICACAO FROM ENGAAPLI WHERE AAPLI_COD_ITEM = "
                       << Quoted(item)
                       << " AND AAPLI_ATIVA = 'S' ORDER BY CASE WHEN AAPLI_PADRAO = 'S' THEN 0 "
                          "ELSE 1 END,AAPLI_APLICACAO";
  StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {Col(ws.aapli_aplicacao)});
  // Only one row is fetched, so the sort decides: with A unmarked and B marked "S", B sorts as 0
  // and wins; with neither marked, A wins by code.
  const Lookup lookup = cycle.FetchOne();
  if (lookup == Lookup::kFound) {
    ReplaceNuls(ws.aapli_aplicacao.bytes, sizeof ws.aapli_aplicacao.bytes);
    aplicacao = ws.aapli_aplicacao;
  }
  return lookup;
}

bool RegisterOrder(DbSession& db, ApplicationStorage& ws, const Text<2>& empresa,
                   const Text<8>& unidade, const Text<15>& aplicacao, const Text<16>& item,
                   const Digits<10>& num_op) {
  ws.texto_sql.Begin() << "SELECT AOPAP_DATA FROM CPRAOPAP WHERE AOPAP_EMPRESA = "
                       << Quoted(empresa) << " AND AOPAP_UNIDADE = " << Quoted(unidade)
                       << " AND AOPAP_APLICACAO = " << Quoted(aplicacao)
                       << " AND AOPAP_COD_ITEM = " << Quoted(item)
                       << " AND AOPAP_NUM_OP = " << Quoted(num_op);
  Lookup lookup;
  {
    // The block ends the read's cycle before the insert starts another on the same handle.
    StatementCycle cycle(db, ws.handle_comando);
    cycle.Open(ws.texto_sql, {Col(ws.aopap_data)});
    lookup = cycle.FetchOne();
  }
  // A row found returns true without writing and a failed read returns false, so only a missing
  // row reaches the insert.
  if (lookup != Lookup::kNotFound) return lookup == Lookup::kFound;
  ws.aopap_data.Set(ClockNow().Date());
  ws.texto_sql.Begin() << "INSERT INTO CPRAOPAP (AOPAP_EMPRESA,AOPAP_UNIDADE,AOPAP_APLICACAO,"
                          "AOPAP_COD_ITEM,AOPAP_NUM_OP,AOPAP_DATA) VALUES ("
                       << Quoted(empresa) << "," << Quoted(unidade) << "," << Quoted(aplicacao)
                       << "," << Quoted(item) << "," << Quoted(num_op) << ","
                       << Quoted(ws.aopap_data) << ")";
  StatementCycle cycle(db, ws.handle_comando);
  return cycle.Execute(ws.texto_sql);
}

}  // namespace fab
