// INQV7030: the stock lots of a location, from ADMAESTQ with the dates of the
// two lot-record tables (CGQARCRD, CGQAMDLC) and, for lots in neither, the
// stock's own entry date. Paging is the inquiry list protocol's.
#include "inq/inqv7030.h"

#include <cstring>
#include <string_view>

#include "frame/base/dates.h"
#include "frame/db/number_column.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// The row record, columns bound as fetched; it is also what the cache keeps.
// Rows are not cleaned of NULs: only the validity date is, on the page.
struct LotRecord {
  fab::Text<16> aestq_cod_item;
  fab::Text<15> aestq_lote;
  fab::Text<8> data_entrada;
  fab::Text<13> aestq_qtd_estoque;
  fab::Text<8> data_validade;
  fab::Text<55> aitcd_descricao;
  fab::Text<4> aitcd_unid_medida;
};

struct ProgramStorage {
  fab::InquiryList list;
  LotRecord row;
  fab::SqlText<4096> texto_sql;
  fab::Text<21> data_hora;
  fab::Text<8> data_hoje;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  fab::CallSite syauxd01{"PGMS\\SYAUXD01.DLL"};
  fab::CallSite sytoday{"PGMS\\SYTODAY.DLL"};
};

ProgramStorage ws;

// "ORDEM-LISTA": the column the list is ordered by; lot for any other value.
std::string_view Ordering(const fab::Text<1>& ordem) {
  switch (ordem.bytes[0]) {
    case '1':
      return "ORDER BY 1";
    case '2':
      return "ORDER BY 3";
    case '3':
      return "ORDER BY 3 DESC";
    case '4':
      return "ORDER BY 5";
    case '5':
      return "ORDER BY 5 DESC";
    default:
      return "ORDER BY 2";
  }
}

// A date of the database, YYYYMMDD, as dd/mm/yyyy.
void PutSlashedDate(const char* ymd, fab::Text<10>& out) {
  char dmy[8];
  fab::YmdToDmy(ymd, dmy);
  std::memcpy(out.bytes, dmy, 2);
  out.bytes[2] = '/';
  std::memcpy(out.bytes + 3, dmy + 2, 2);
  out.bytes[5] = '/';
  std::memcpy(out.bytes + 6, dmy + 4, 4);
}

class StockLots final : public fab::ListService<LotRecord, Inqv7030Row> {
 public:
  explicit StockLots(Inqv7030Params& p) : ListService(ws.row, /*replace_nuls=*/false), p_(p) {}

  void OpenList(fab::StatementCycle& cycle) override {
    // Today, as the database holds dates.
    ws.sytoday(ws.data_hora, p_.cod_empresa, p_.cod_unidade, p_.tipo_sgbd, p_.ambiente_odbc,
               p_.conexao_odbc);
    ws.data_hoje.Set(ws.data_hora.View().substr(0, 8));
    // The date condition of the two lot-record branches.
    const char filtro = p_.filtro_lote.bytes[0];
    const bool filtered = filtro == kInqv7030Expired || filtro == kInqv7030NotExpired;
    const std::string_view compare = filtro == kInqv7030Expired ? " < " : " >= ";

    // Three branches; the third, lots in neither lot-record table, is
    // never filtered by date.
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "SELECT AESTQ_COD_ITEM,AESTQ_LOTE,ARCRD_DATA_ENTR,AESTQ_QTD_ESTOQUE,ARCRD_DATA_VAL,"
           "AITCD_DESCRICAO,AITCD_UNID_MEDIDA FROM ADMAESTQ,CGQARCRD,ENGAITCD WHERE";
    KeyConditions(sql);
    sql << " AND ARCRD_EMPRESA = AESTQ_EMPRESA AND ARCRD_UNIDADE = AESTQ_UNIDADE AND "
           "ARCRD_COD_ITEM = AESTQ_COD_ITEM AND ARCRD_NS_MP = AESTQ_LOTE AND ";
    if (filtered) sql << "ARCRD_DATA_VAL" << compare << fab::Quoted(ws.data_hoje) << " AND ";
    sql << "AITCD_COD_ITEM = AESTQ_COD_ITEM";

    sql << " UNION SELECT AESTQ_COD_ITEM,AESTQ_LOTE,AMDLC_DATA_ENT,AESTQ_QTD_ESTOQUE,"
           "AMDLC_DATA_VAL,AITCD_DESCRICAO,AITCD_UNID_MEDIDA FROM ADMAESTQ,CGQAMDLC,ENGAITCD WHERE";
    KeyConditions(sql);
    sql << " AND AMDLC_EMPRESA = AESTQ_EMPRESA AND AMDLC_UNIDADE = AESTQ_UNIDADE AND "
           "AMDLC_COD_ITEM = AESTQ_COD_ITEM AND AMDLC_NS_MP = AESTQ_LOTE AND ";
    if (filtered) sql << "AMDLC_DATA_VAL" << compare << fab::Quoted(ws.data_hoje) << " AND ";
    sql << "AITCD_COD_ITEM = AESTQ_COD_ITEM";

    sql << " UNION SELECT AESTQ_COD_ITEM,AESTQ_LOTE,AESTQ_DATA_ENTRADA,AESTQ_QTD_ESTOQUE,"
           "'00000000',AITCD_DESCRICAO,AITCD_UNID_MEDIDA FROM ADMAESTQ,ENGAITCD WHERE";
    KeyConditions(sql);
    sql << " AND AITCD_COD_ITEM = AESTQ_COD_ITEM AND NOT EXISTS (SELECT * FROM CGQARCRD WHERE "
           "ARCRD_EMPRESA = ADMAESTQ.AESTQ_EMPRESA AND CGQARCRD.ARCRD_UNIDADE = "
           "ADMAESTQ.AESTQ_UNIDADE AND CGQARCRD.ARCRD_COD_ITEM = ADMAESTQ.AESTQ_COD_ITEM AND "
           "CGQARCRD.ARCRD_NS_MP = ADMAESTQ.AESTQ_LOTE) AND NOT EXISTS (SELECT * FROM CGQAMDLC "
           "WHERE AMDLC_EMPRESA = ADMAESTQ.AESTQ_EMPRESA AND CGQAMDLC.AMDLC_UNIDADE = "
           "ADMAESTQ.AESTQ_UNIDADE AND CGQAMDLC.AMDLC_COD_ITEM = ADMAESTQ.AESTQ_COD_ITEM AND "
           "CGQAMDLC.AMDLC_NS_MP = ADMAESTQ.AESTQ_LOTE)";
    // The order the list asks for.
    sql << " " << Ordering(p_.ordem_lista);

    LotRecord& r = record();
    cycle.Open(ws.texto_sql,
               {fab::Col(r.aestq_cod_item), fab::Col(r.aestq_lote), fab::Col(r.data_entrada),
                fab::Col(r.aestq_qtd_estoque), fab::Col(r.data_validade),
                fab::Col(r.aitcd_descricao), fab::Col(r.aitcd_unid_medida)});
  }

  void ResetRow(Inqv7030Row& row) override {
    row = Inqv7030Row{};
    row.qtd_estoque.SetZero();
  }

  void FormatRow(const LotRecord& r, Inqv7030Row& row) override {
    // A short or missing validity date shows zeros, not NULs.
    char validade[8];
    std::memcpy(validade, r.data_validade.bytes, 8);
    for (char& c : validade)
      if (c == '\0') c = '0';
    // To 4.
    row.marca_linha.Set("S");
    row.cod_item = r.aestq_cod_item;
    row.lote = r.aestq_lote;
    PutSlashedDate(validade, row.data_validade);
    PutSlashedDate(r.data_entrada.bytes, row.data_entrada);
    row.descricao_item = r.aitcd_descricao;
    row.unid_medida = r.aitcd_unid_medida;
    // Quantities through the number converter.
    fab::ConvertNumberColumn(ws.syauxd01, r.aestq_qtd_estoque, row.qtd_estoque);
  }

 private:
  // The key conditions every branch starts with.
  void KeyConditions(fab::SqlTextBuilder& sql) {
    sql << " AESTQ_EMPRESA = " << fab::Quoted(p_.cod_empresa)
        << " AND AESTQ_UNIDADE = " << fab::Quoted(p_.cod_unidade)
        << " AND AESTQ_LOCALIZACAO = " << fab::Quoted(p_.localizacao);
  }

  Inqv7030Params& p_;
};

std::int16_t Run(Inqv7030Params& p) {
  StockLots service(p);
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  ws.list.Serve(p, service, db);
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(INQV7030, Inqv7030Params, Run)
