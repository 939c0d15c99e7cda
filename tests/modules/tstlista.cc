/*
 * Serves the rows of TSTALIST as an inquiry list. Run opens a database session for the call, wraps
 * it with the parameters in a FixtureList and lets the stored list object drive the overridden
 * steps. The row buffer, SQL text and statement handle sit in ws because they must outlast the
 * service object, which lives for one call.
 */
#include "tests/modules/tstlista.h"

#include <cstdint>

#include "frame/base/numbers.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// All columns are fetched as text, and FormatRow turns the two numeric ones into digits.
struct ListRecord {
  fab::Text<9> numero;
  fab::Text<20> texto;
  fab::Text<20> valor;
};

struct ProgramStorage {
  fab::InquiryList list;
  ListRecord row;
  fab::Text<20> header;
  fab::Binary4 handle_comando;
  fab::SqlText<512> texto_sql;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

template <std::size_t N, std::size_t D>
void PutNumber(const fab::Text<20>& text, fab::Digits<N, D>& out) {
  std::int64_t scaled = 0;
  fab::ParseNumberText(text.View(), &scaled);
  fab::MoveNumber(scaled, out);
}

class FixtureList final : public fab::ListService<ListRecord, TstlistaRow> {
 public:
  FixtureList(TstlistaParams& p, fab::DbSession& db)
      : ListService(ws.row, /*replace_nuls=*/true), p_(p), db_(db) {}

  void ReadHeader(fab::CodMensagem& cod_mensagem) override {
    ws.texto_sql.Begin() << "SELECT TLIST_TEXTO FROM TSTALIST WHERE TLIST_NUMERO = "
                         << fab::Quoted(p_.chave);
    fab::StatementCycle cycle(db_, ws.handle_comando);
    cycle.Open(ws.texto_sql, {fab::Col(ws.header)});
    if (cycle.FetchOne() == fab::Lookup::kFound) {
      // TITULO is assigned only when the row exists. Otherwise it keeps the caller's value and the
      // message tells of the failure.
      p_.titulo = ws.header;
      fab::ReplaceNuls(p_.titulo.bytes, sizeof(p_.titulo));
    } else {
      fab::SetMessage(cod_mensagem, fab::kInquiryHeaderNotFound);
    }
  }

  void OpenList(fab::StatementCycle& cycle) override {
    ws.texto_sql.Begin() << "SELECT TLIST_NUMERO,TLIST_TEXTO,TLIST_VALOR FROM TSTALIST ORDER BY 1";
    ListRecord& r = record();
    // The targets are matched by position, so they must follow the order of the SELECT columns.
    // Sorting on the integer column puts 9 before 10.
    cycle.Open(ws.texto_sql, {fab::Col(r.numero), fab::Col(r.texto), fab::Col(r.valor)});
  }

  void ResetRow(TstlistaRow& row) override {
    // The blank mark sets an unused row apart from a filled one, which carries "S".
    row.marca.Set("");
    row.numero.SetZero();
    row.texto.Set("");
    row.valor.SetZero();
  }

  void FormatRow(const ListRecord& r, TstlistaRow& row) override {
    row.marca.Set("S");
    // PutNumber takes a 20-character text, so the 9-character number is widened first.
    fab::Text<20> numero;
    numero.Set(r.numero.View());
    PutNumber(numero, row.numero);
    row.texto = r.texto;
    PutNumber(r.valor, row.valor);
  }

 private:
  TstlistaParams& p_;
  fab::DbSession& db_;
};

std::int16_t Run(TstlistaParams& p) {
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  FixtureList service(p, db);
  ws.list.Serve(p, service, db);
  // The session was given a reference to ws.status, so it is read only after Serve has finished.
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(TSTLISTA, TstlistaParams, Run)
