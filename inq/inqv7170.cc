// INQV7170: the billing instalments of one freight document of a receipt
// note, through the inquiry list protocol.
#include "inq/inqv7170.h"

#include "frame/base/dates.h"
#include "frame/db/number_column.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// The list row record, columns in select-list order; the last 5 spare.
struct InstalmentRecord {
  // Bound by position to the four columns selected in OpenList; the spare field is left out of the
  // binding.
  fab::Digits<8> anrfr_data_venc;
  fab::Text<5> anrfr_moeda;
  fab::Text<14> anrfr_valor;
  fab::Text<48> anrfr_boleto;
  fab::Text<5> spare;
};
// 8 + 5 + 14 + 48 characters of columns and 5 spare make 80.
static_assert(sizeof(InstalmentRecord) == 80);

// The freight document header record, columns in select-list order.
struct FreightHeader {
  // Kept apart from the parameters so that a fetch without a row leaves the caller's fields alone.
  // ReadFreightHeader copies it over only when the row was found.
  fab::Text<1> anrfe_tipo_trans;
  fab::Digits<5> anrfe_cod_trans;
  fab::Text<3> anrfe_tipo_nf;
  fab::Text<3> anrfe_serie_nf;
  fab::Text<10> anrfe_num_nf;
  fab::Digits<15> aempr_cgc;
  fab::Digits<11> aempr_cpf;
  fab::Text<1> aempr_cgc_cpf;
  fab::Text<20> aempr_nome_abrev;
};

// The ordering clause is a 30-character piece, its trailing spaces sent.
using OrderingClause = fab::Text<30>;

// Lives on between calls, so the ordering clause and the records still hold the last call's values
// until they are set again.
struct ProgramStorage {
  fab::InquiryList list;
  InstalmentRecord record;
  fab::inq::ReceiptNoteHeader note_header;
  FreightHeader freight_header;
  OrderingClause ordering_clause;
  // One handle serves the statements of both header reads, which therefore have to run one after
  // the other, each finished before the next opens.
  fab::Binary4 handle_comando;
  fab::SqlText<10000> texto_sql;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  fab::CallSite syauxd01{"PGMS\\SYAUXD01.DLL"};
};

ProgramStorage ws;

// Differs from a plain note list in having two headers, the receipt note's and the freight
// document's, and in keying its rows by both numbers.
class InstalmentList : public fab::ListService<InstalmentRecord, Inqv7170Row> {
 public:
  InstalmentList(Inqv7170Params& p, fab::DbSession& db)
      : ListService(ws.record, /*replace_nuls=*/true), p_(p), db_(db) {}

  // The note comes first: if its header is not read, the freight document is not looked up and
  // this step sets no message of its own. Only a note that was read can lead to the freight
  // message.
  void ReadHeader(fab::CodMensagem& cod_mensagem) override {
    if (!fab::inq::ReadReceiptNoteHeader(p_, db_, ws.handle_comando, ws.texto_sql, ws.note_header))
      return;
    if (!ReadFreightHeader()) fab::SetMessage(cod_mensagem, kInqv7170FreightNotFound);
  }

  void OpenList(fab::StatementCycle& cycle) override {
    if (p_.ordenacao.Equals("1")) {
      ws.ordering_clause.Set(" ORDER BY ANRFR_DATA_VENC");
    } else if (p_.ordenacao.Equals("2")) {
      // This clause is exactly 30 characters, 10 for " ORDER BY ", 15 for the column and 5 for "
      // DESC", so it just fits OrderingClause. A longer column name or a second column needs a
      // wider type.
      ws.ordering_clause.Set(" ORDER BY ANRFR_DATA_VENC DESC");
    } else {
      // The blank fill is needed because ws keeps the clause of the previous call. The statement
      // then ends in spaces, which SQL ignores, and the row order is left to the database.
      ws.ordering_clause.Fill(' ');
    }
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    // Company, unit, receipt note and freight document number together select the instalments.
    sql << "SELECT ANRFR_DATA_VENC,ANRFR_MOEDA,ANRFR_VALOR,ANRFR_BOLETO FROM ADMANRFR WHERE "
           "ANRFR_EMPRESA = "
        << fab::Quoted(p_.cod_empresa) << " AND ANRFR_UNIDADE = " << fab::Quoted(p_.cod_unidade)
        << " AND ANRFR_NUM_NRM = " << fab::Quoted(p_.num_nrm)
        << " AND ANRFR_CONHECIMENTO = " << fab::Quoted(p_.num_conhec) << " "
        << ws.ordering_clause.View();
    InstalmentRecord& r = record();
    cycle.Open(ws.texto_sql, {fab::Col(r.anrfr_data_venc), fab::Col(r.anrfr_moeda),
                              fab::Col(r.anrfr_valor), fab::Col(r.anrfr_boleto)});
  }

  // The blank mark and zero amount stand for a line with no instalment; FormatRow overwrites all
  // five fields when there is one.
  void ResetRow(Inqv7170Row& row) override {
    row.marca_linha.Fill(' ');
    row.data_venc.SetZero();
    row.moeda.Fill(' ');
    row.valor.SetZero();
    row.boleto.Fill(' ');
  }

  void FormatRow(const InstalmentRecord& r, Inqv7170Row& row) override {
    fab::YmdToDmy(r.anrfr_data_venc, row.data_venc);
    row.moeda = r.anrfr_moeda;
    // The amount arrives as text and goes through the SYAUXD01 converter; a plain copy would not
    // give the digit layout of the row.
    fab::ConvertNumberColumn(ws.syauxd01, r.anrfr_valor, row.valor);
    row.boleto = r.anrfr_boleto;
    row.marca_linha.Set("S");
  }

 private:
  // A row found fills fields 13 to 21; otherwise they stay as they were.
  bool ReadFreightHeader() {
    FreightHeader& h = ws.freight_header;
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    // The join to SUPAEMPR must also match: a freight document whose type and code have no row
    // there counts as not found.
    sql << "SELECT ANRFE_TIPO_TRANS,ANRFE_COD_TRANS,ANRFE_TIPO_NF,ANRFE_SERIE_NF,ANRFE_NUM_NF,"
           "AEMPR_CGC,AEMPR_CPF,AEMPR_CGC_CPF,AEMPR_NOME_ABREV FROM ADMANRFE,SUPAEMPR WHERE "
           "ANRFE_EMPRESA = "
        << fab::Quoted(p_.cod_empresa) << " AND ANRFE_UNIDADE = " << fab::Quoted(p_.cod_unidade)
        << " AND ANRFE_NUM_NRM = " << fab::Quoted(p_.num_nrm)
        << " AND ANRFE_CONHECIMENTO = " << fab::Quoted(p_.num_conhec)
        << " AND AEMPR_TIPO = ANRFE_TIPO_TRANS AND AEMPR_CODIGO = ANRFE_COD_TRANS";
    fab::StatementCycle cycle(db_, ws.handle_comando);
    cycle.Open(
        ws.texto_sql,
        {fab::Col(h.anrfe_tipo_trans), fab::Col(h.anrfe_cod_trans), fab::Col(h.anrfe_tipo_nf),
         fab::Col(h.anrfe_serie_nf), fab::Col(h.anrfe_num_nf), fab::Col(h.aempr_cgc),
         fab::Col(h.aempr_cpf), fab::Col(h.aempr_cgc_cpf), fab::Col(h.aempr_nome_abrev)});
    // Only kFound passes. A failed read is treated like a missing document, so both lead
    // ReadHeader to the same message.
    const bool found = cycle.FetchOne() == fab::Lookup::kFound;
    // Dropped before the early return, so the shared handle is released whether or not a row came
    // back.
    cycle.Drop();
    if (!found) return false;
    // Assigned only past the check above, so the caller gets either the whole set of fields or no
    // change at all.
    p_.tipo_transp = h.anrfe_tipo_trans;
    p_.cod_transp = h.anrfe_cod_trans;
    p_.tipo_nf_conhec = h.anrfe_tipo_nf;
    p_.serie_nf_conhec = h.anrfe_serie_nf;
    p_.num_nf_conhec = h.anrfe_num_nf;
    p_.cgc_transp = h.aempr_cgc;
    p_.cpf_transp = h.aempr_cpf;
    p_.ind_cgc_cpf_transp = h.aempr_cgc_cpf;
    p_.nome_transp = h.aempr_nome_abrev;
    return true;
  }

  Inqv7170Params& p_;
  fab::DbSession& db_;
};

// Session, then service, then Serve: the service holds references to the session and the
// parameters. ws.status is read last, once the list has been served.
std::int16_t Run(Inqv7170Params& p) {
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  InstalmentList service(p, db);
  ws.list.Serve(p, service, db);
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(INQV7170, Inqv7170Params, Run)
