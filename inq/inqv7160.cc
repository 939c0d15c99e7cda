// INQV7160: the freight documents of a receipt note, through the inquiry list
// protocol. Needs no number conversion.
#include "inq/inqv7160.h"

#include "frame/base/dates.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// The list row record, columns in select-list order; the last 5 spare.
struct FreightRecord {
  // The first twelve fields pair by position with the select list in OpenList, so the two change
  // together. The spare field has no column and is not bound.
  fab::Text<11> anrfe_conhecimento;
  fab::Text<1> anrfe_tipo_trans;
  fab::Digits<5> anrfe_cod_trans;
  fab::Digits<8> anrfe_data_cad;
  fab::Digits<8> anrfe_data_emi;
  fab::Digits<8> anrfe_data_che;
  fab::Digits<10> anrfe_num_lanc;
  fab::Text<4> anrfe_cod_fiscal;
  fab::Text<3> anrfe_tipo_nf;
  fab::Text<3> anrfe_serie_nf;
  fab::Text<10> anrfe_num_nf;
  fab::Text<20> aempr_nome_abrev;
  fab::Text<5> spare;
};
// The twelve columns take 91 characters and the spare 5, which makes 96.
static_assert(sizeof(FreightRecord) == 96);

// Kept between calls, with the list protocol's own state in it. Header and list queries are built
// in the same texto_sql, so neither may count on its text once the other has been built.
struct ProgramStorage {
  fab::InquiryList list;
  FreightRecord record;
  fab::inq::ReceiptNoteHeader header;
  fab::Binary4 handle_comando;
  fab::SqlText<10000> texto_sql;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

// Supplies the steps that InquiryList::Serve works with: the note header, the list query, and the
// clearing and filling of a page row. It owns nothing: the record is in ws, and the parameters and
// session belong to Run.
class FreightList : public fab::ListService<FreightRecord, Inqv7160Row> {
 public:
  FreightList(Inqv7160Params& p, fab::DbSession& db)
      : ListService(ws.record, /*replace_nuls=*/true), p_(p), db_(db) {}

  // The result is not used, since no second header read depends on it as in INQV7170.
  void ReadHeader(fab::CodMensagem&) override {
    fab::inq::ReadReceiptNoteHeader(p_, db_, ws.handle_comando, ws.texto_sql, ws.header);
  }

  // Any other ordering sends no clause at all.
  void OpenList(fab::StatementCycle& cycle) override {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    // SUPAEMPR is joined on type and code to give the short name. A freight document without a
    // matching row there does not appear in the list.
    sql << "SELECT ANRFE_CONHECIMENTO,ANRFE_TIPO_TRANS,ANRFE_COD_TRANS,ANRFE_DATA_CAD,"
           "ANRFE_DATA_EMI,ANRFE_DATA_CHE,ANRFE_NUM_LANC,ANRFE_COD_FISCAL,ANRFE_TIPO_NF,"
           "ANRFE_SERIE_NF,ANRFE_NUM_NF,AEMPR_NOME_ABREV FROM ADMANRFE,SUPAEMPR WHERE "
           "ANRFE_EMPRESA = "
        << fab::Quoted(p_.cod_empresa) << " AND ANRFE_UNIDADE = " << fab::Quoted(p_.cod_unidade)
        << " AND ANRFE_NUM_NRM = " << fab::Quoted(p_.num_nrm)
        << " AND AEMPR_TIPO = ANRFE_TIPO_TRANS AND AEMPR_CODIGO = ANRFE_COD_TRANS";
    // Dates are stored year first, so ordering by the column is calendar order: "1" gives the
    // oldest issue date first, "2" the newest. With no clause the database chooses the order,
    // which may differ between calls.
    if (p_.ordenacao.Equals("1")) {
      sql << " ORDER BY ANRFE_DATA_EMI";
    } else if (p_.ordenacao.Equals("2")) {
      sql << " ORDER BY ANRFE_DATA_EMI DESC";
    } else if (p_.ordenacao.Equals("3")) {
      sql << " ORDER BY ANRFE_CONHECIMENTO";
    }
    FreightRecord& r = record();
    cycle.Open(
        ws.texto_sql,
        {fab::Col(r.anrfe_conhecimento), fab::Col(r.anrfe_tipo_trans), fab::Col(r.anrfe_cod_trans),
         fab::Col(r.anrfe_data_cad), fab::Col(r.anrfe_data_emi), fab::Col(r.anrfe_data_che),
         fab::Col(r.anrfe_num_lanc), fab::Col(r.anrfe_cod_fiscal), fab::Col(r.anrfe_tipo_nf),
         fab::Col(r.anrfe_serie_nf), fab::Col(r.anrfe_num_nf), fab::Col(r.aempr_nome_abrev)});
  }

  // Gives an unfilled row its resting state, zeros in digit fields and spaces in text. The blank
  // marca_linha is what tells it from a row holding a document.
  void ResetRow(Inqv7160Row& row) override {
    row.marca_linha.Fill(' ');
    row.conhecimento.Fill(' ');
    row.tipo_trans.Fill(' ');
    row.cod_trans.SetZero();
    row.separador.Fill(' ');
    row.nome_transp.Fill(' ');
    row.data_cad.SetZero();
    row.data_emi.SetZero();
    row.data_che.SetZero();
    row.num_lanc.SetZero();
    row.cod_fiscal.Fill(' ');
    row.tipo_nf.Fill(' ');
    row.num_nf.Fill(' ');
    row.serie_nf.Fill(' ');
  }

  // Sets every field that ResetRow clears, so nothing of an earlier document stays in the row.
  // Number and series are in the opposite order in record and row, so the copy must go field by
  // field.
  void FormatRow(const FreightRecord& r, Inqv7160Row& row) override {
    row.conhecimento = r.anrfe_conhecimento;
    row.tipo_trans = r.anrfe_tipo_trans;
    row.cod_trans = r.anrfe_cod_trans;
    row.nome_transp = r.aempr_nome_abrev;
    // Turned from year first to day first, 20070129 to 29012007, without slashes.
    fab::YmdToDmy(r.anrfe_data_cad, row.data_cad);
    fab::YmdToDmy(r.anrfe_data_emi, row.data_emi);
    fab::YmdToDmy(r.anrfe_data_che, row.data_che);
    row.num_lanc = r.anrfe_num_lanc;
    row.cod_fiscal = r.anrfe_cod_fiscal;
    row.tipo_nf = r.anrfe_tipo_nf;
    row.num_nf = r.anrfe_num_nf;
    row.serie_nf = r.anrfe_serie_nf;
    row.separador.Set("-");
    row.marca_linha.Set("S");
  }

 private:
  Inqv7160Params& p_;
  fab::DbSession& db_;
};

// The session is built before the service because the service keeps a reference to it. Both are
// locals and must live until Serve returns.
std::int16_t Run(Inqv7160Params& p) {
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  FreightList service(p, db);
  ws.list.Serve(p, service, db);
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(INQV7160, Inqv7160Params, Run)
