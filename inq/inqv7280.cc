// INQV7280: the transfers of a receipt note, through the inquiry list
// protocol. Before each load the window's temporary storage is cleared
// through SYSCRAT.
#include "inq/inqv7280.h"

#include "frame/base/dates.h"
#include "frame/db/number_column.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "sys/syscrat.h"

namespace {

// The list row record, columns in select-list order; the last 5 spare.
struct TransferRecord {
  fab::Digits<3> anrtr_linha_nrm;
  fab::Text<16> anrtr_cod_item;
  fab::Text<5> anrtr_documento;
  fab::Text<10> anrtr_num_docum;
  fab::Text<10> anrtr_localizacao;
  fab::Text<15> anrtr_lote;
  fab::Digits<8> anrtr_data;
  fab::Digits<10> anrtr_hora;  // orders the list; not shown
  // Fetched as characters; FormatRow turns it into the numeric QTD-ESTOQUE of the page row.
  fab::Text<13> anrtr_qtd_estoque;
  fab::Text<55> aitcd_descricao;
  fab::Text<4> aitcd_unid_medida;
  fab::Text<1> aitdt_procedencia;
  fab::Text<5> spare;
};
// The twelve selected columns take 150 characters and the spare field 5, with no padding between
// them.
static_assert(sizeof(TransferRecord) == 155);

struct ProgramStorage {
  fab::InquiryList list;
  TransferRecord record;
  fab::inq::ReceiptNoteHeader header;
  fab::Binary4 handle_comando;
  fab::SqlText<10000> texto_sql;
  SyscratParams::Values syscrat_area;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  fab::CallSite syauxd01{"PGMS\\SYAUXD01.DLL"};
  fab::CallSite syscrat{"PGMS\\SYSCRAT.DLL"};
};

// One instance serves every call: the list and the fetch buffer live here because Run builds a new
// TransferList each time.
ProgramStorage ws;

class TransferList : public fab::ListService<TransferRecord, Inqv7280Row> {
 public:
  TransferList(Inqv7280Params& p, fab::DbSession& db)
      : ListService(ws.record, /*replace_nuls=*/true), p_(p), db_(db) {}

  // The result can be ignored: when the note is not found, the shared reader has already set the
  // message in p_ and left the header fields alone.
  void ReadHeader(fab::CodMensagem&) override {
    fab::inq::ReadReceiptNoteHeader(p_, db_, ws.handle_comando, ws.texto_sql, ws.header);
  }

  // The clearing comes first, so temporary storage is emptied before the new list's statement is
  // opened.
  void OpenList(fab::StatementCycle& cycle) override {
    ClearTemporaryStorage();
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "SELECT ANRTR_LINHA_NRM,ANRTR_COD_ITEM,ANRTR_DOCUMENTO,ANRTR_NUM_DOCUM,"
           "ANRTR_LOCALIZACAO,ANRTR_LOTE,ANRTR_DATA,ANRTR_HORA,ANRTR_QTD_ESTOQUE,AITCD_DESCRICAO,"
           "AITCD_UNID_MEDIDA,AITDT_PROCEDENCIA FROM ADMANRTR,ENGAITDT,ENGAITCD WHERE "
           "ANRTR_EMPRESA = "
        << fab::Quoted(p_.cod_empresa) << " AND ANRTR_UNIDADE = " << fab::Quoted(p_.cod_unidade)
        << " AND ANRTR_NUM_NRM = " << fab::Quoted(p_.num_nrm);
    if (p_.linha_nrm.View() != "000") sql << " AND ANRTR_LINHA_NRM = " << fab::Quoted(p_.linha_nrm);
    // Both joins are inner: a transfer whose item has no ENGAITDT row for the same company and
    // unit, or no ENGAITCD row, is not listed. Transfers with equal date and time have no fixed
    // order between them.
    sql << " AND AITDT_EMPRESA = ANRTR_EMPRESA AND AITDT_UNIDADE = ANRTR_UNIDADE AND "
           "AITDT_COD_ITEM = ANRTR_COD_ITEM AND AITCD_COD_ITEM = AITDT_COD_ITEM ORDER BY "
           "ANRTR_DATA,ANRTR_HORA";
    TransferRecord& r = record();
    // Binding goes by position, so these twelve must follow the select list exactly; a column
    // added to one must be added to the other at the same place.
    cycle.Open(ws.texto_sql,
               {fab::Col(r.anrtr_linha_nrm), fab::Col(r.anrtr_cod_item),
                fab::Col(r.anrtr_documento), fab::Col(r.anrtr_num_docum),
                fab::Col(r.anrtr_localizacao), fab::Col(r.anrtr_lote), fab::Col(r.anrtr_data),
                fab::Col(r.anrtr_hora), fab::Col(r.anrtr_qtd_estoque), fab::Col(r.aitcd_descricao),
                fab::Col(r.aitcd_unid_medida), fab::Col(r.aitdt_procedencia)});
  }

  void ResetRow(Inqv7280Row& row) override {
    row.linha_nrm.SetZero();
    row.cod_item.Fill(' ');
    row.unid_medida.Fill(' ');
    row.procedencia.Fill(' ');
    row.descricao.Fill(' ');
    row.documento.Fill(' ');
    row.num_docum.Fill(' ');
    row.localizacao.Fill(' ');
    row.lote.Fill(' ');
    row.data.SetZero();
    row.qtd_estoque.SetZero();
  }

  // Fills the same eleven fields that ResetRow empties; a field added to the row belongs in both.
  void FormatRow(const TransferRecord& r, Inqv7280Row& row) override {
    row.linha_nrm = r.anrtr_linha_nrm;
    row.cod_item = r.anrtr_cod_item;
    row.unid_medida = r.aitcd_unid_medida;
    row.procedencia = r.aitdt_procedencia;
    row.descricao = r.aitcd_descricao;
    row.documento = r.anrtr_documento;
    row.num_docum = r.anrtr_num_docum;
    row.localizacao = r.anrtr_localizacao;
    row.lote = r.anrtr_lote;
    // Stored year first, shown day first: 20240315 becomes 15032024.
    fab::YmdToDmy(r.anrtr_data, row.data);
    fab::ConvertNumberColumn(ws.syauxd01, r.anrtr_qtd_estoque, row.qtd_estoque);
  }

 private:
  // Function "I" for the calling window; nothing SYSCRAT returns is read.
  void ClearTemporaryStorage() {
    SyscratParams::Values& s = ws.syscrat_area;
    s.funcao.Set("I");
    s.pgm_proprio = p_.pgm_proprio;
    // The area is kept between calls, so key and record are blanked to keep earlier contents from
    // being passed again.
    s.chave_temp.Fill(' ');
    s.registro_temp.Fill(' ');
    s.tipo_sgbd = p_.tipo_sgbd;
    s.ambiente_odbc = p_.ambiente_odbc;
    s.conexao_odbc = p_.conexao_odbc;
    // This is the same status that the session was built on and that Run returns.
    ws.status = ws.syscrat.CallWith(s);
  }

  // Both references point to objects that outlive the service: the caller's parameters and the
  // session Run declares before it.
  Inqv7280Params& p_;
  fab::DbSession& db_;
};

std::int16_t Run(Inqv7280Params& p) {
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  TransferList service(p, db);
  ws.list.Serve(p, service, db);
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(INQV7280, Inqv7280Params, Run)
