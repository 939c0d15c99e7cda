// INQV7180: the lines of a receipt note. The list statement stays open
// between calls and rows are fetched as the pages reach them; the rows
// already fetched are kept, so paging back runs nothing.
#include "inq/inqv7180.h"

#include <sql.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame/base/dates.h"
#include "frame/db/number_column.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// The list row record, columns in select-list order.
struct LineRecord {
  fab::Digits<3> anrmi_linha_nrm;
  fab::Text<16> anrmi_cod_item;
  fab::Text<2> anrmi_rev_item;
  fab::Text<1> anrmi_tipo_oc;
  fab::Text<10> anrmi_num_oc;
  fab::Text<2> anrmi_linha_oc;
  fab::Text<2> anrmi_entrega;
  fab::Text<15> anrmi_aplicacao;
  fab::Text<10> anrmi_num_rc;
  fab::Text<55> aitcd_descricao;
  fab::Text<4> aitcd_unid_medida;
  fab::Digits<8> anrmi_data_entrega;
  fab::Text<13> anrmi_qtd_recebida;
  fab::Text<13> anrmi_qtd_aceita;
  fab::Text<24> anrmi_ref_fornec;
  fab::Text<1> anrmi_situacao;
  fab::Digits<8> anrmi_data_conf;
};

struct ProgramStorage {
  ProgramStorage() = default;
  ProgramStorage(const ProgramStorage&) = delete;
  ProgramStorage& operator=(const ProgramStorage&) = delete;
  // Unloaded with the list still open (the window never closed it).
  ~ProgramStorage() { list.DropQuietly(); }

  LineRecord record;
  fab::inq::ReceiptNoteHeader header;
  fab::Text<15> conhecimento;
  fab::Text<10> contagem;
  fab::Binary4 handle_comando;
  fab::SqlText<4000> texto_sql;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  fab::CallSite syauxd01{"PGMS\\SYAUXD01.DLL"};
  // The trailing group the open list was run with: the list outlives the
  // call that opened it, and with it the caller's fields.
  fab::Text<15> tipo_sgbd;
  fab::Binary4 ambiente_odbc;
  fab::Binary4 conexao_odbc;
  fab::Binary4 handle_lista;
  fab::DbSession list_session{tipo_sgbd, ambiente_odbc, conexao_odbc, sysqler, status};
  fab::StatementCycle list{list_session, handle_lista};
  std::vector<LineRecord> rows;  // fetched so far, in list order
  std::size_t counted = 0;       // QTD-LINHAS
  std::size_t ind_linha = 0;     // list row in the last page row
};

ProgramStorage ws;

void AppendWhere(fab::SqlTextBuilder& sql, const Inqv7180Params& p) {
  sql << " FROM ADMANRMI,ENGAITCD WHERE ANRMI_EMPRESA = " << fab::Quoted(p.cod_empresa)
      << " AND ANRMI_UNIDADE = " << fab::Quoted(p.cod_unidade)
      << " AND ANRMI_NUM_NRM = " << fab::Quoted(p.num_nrm)
      << " AND AITCD_COD_ITEM = ANRMI_COD_ITEM";
  if (p.filtro_oc.Equals("C")) sql << " AND ANRMI_NUM_OC <> '          '";
  if (p.filtro_oc.Equals("I")) sql << " AND ANRMI_NUM_OC = '          '";
  if (p.filtro_situacao.Equals("A") || p.filtro_situacao.Equals("C"))
    sql << " AND ANRMI_SITUACAO = " << fab::Quoted(p.filtro_situacao);
  if (p.ind_lista_2.Equals("N")) sql << " AND ANRMI_QTD_ACEITA < ANRMI_QTD_RECEBIDA";
}

void AppendOrder(fab::SqlTextBuilder& sql, const Inqv7180Params& p) {
  if (p.ordem_lista.Equals("2")) {
    sql << " ORDER BY ANRMI_TIPO_OC,ANRMI_NUM_OC,ANRMI_LINHA_OC,ANRMI_ENTREGA,ANRMI_LINHA_NRM";
  } else if (p.ordem_lista.Equals("3")) {
    sql << " ORDER BY ANRMI_COD_ITEM,ANRMI_LINHA_NRM";
  } else if (p.ordem_lista.Equals("4")) {
    sql << " ORDER BY ANRMI_APLICACAO,ANRMI_LINHA_NRM";
  } else {
    sql << " ORDER BY ANRMI_LINHA_NRM";
  }
}

void CloseList() {
  ws.list.Drop();
  ws.rows.clear();
  ws.counted = 0;
  ws.ind_linha = 0;
}

// "INICIALIZA": the note's header, then its first freight document (blank
// when it has none).
void ReadHeader(Inqv7180Params& p, fab::DbSession& db) {
  if (!fab::inq::ReadReceiptNoteHeader(p, db, ws.handle_comando, ws.texto_sql, ws.header)) return;
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "SELECT MIN(ANRFE_CONHECIMENTO) FROM ADMANRFE WHERE ANRFE_EMPRESA = "
      << fab::Quoted(p.cod_empresa) << " AND ANRFE_UNIDADE = " << fab::Quoted(p.cod_unidade)
      << " AND ANRFE_NUM_NRM = " << fab::Quoted(p.num_nrm);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.conhecimento)});
  const bool found = cycle.FetchOne() == fab::Lookup::kFound;
  cycle.Drop();
  fab::ReplaceNuls(ws.conhecimento.bytes, sizeof ws.conhecimento);
  if (found) {
    p.num_conhec = ws.conhecimento;
  } else {
    p.num_conhec.Fill(' ');
  }
}

// The number of lines the list will have; 0 when the count failed (reported).
std::size_t CountLines(const Inqv7180Params& p, fab::DbSession& db) {
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "SELECT COUNT(*)";
  AppendWhere(sql, p);
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql, {fab::Col(ws.contagem)});
  const bool found = cycle.FetchOne() == fab::Lookup::kFound;
  cycle.Drop();
  if (!found) return 0;
  std::size_t count = 0;
  for (char c : ws.contagem.bytes) {
    if (c < '0' || c > '9') break;
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  return count;
}

// Fetches from the open list until `wanted` rows are kept; the list is
// dropped when it ends, fails or has given every row counted.
void FetchUpTo(std::size_t wanted) {
  while (ws.rows.size() < wanted && ws.list.is_open() && ws.status == 0) {
    if (!ws.list.Fetch() || ws.list.fetch_result() != SQL_SUCCESS) break;
    fab::ReplaceNuls(reinterpret_cast<char*>(&ws.record), sizeof ws.record);
    ws.rows.push_back(ws.record);
  }
  if (ws.list.is_open() && (ws.rows.size() < wanted || ws.rows.size() >= ws.counted))
    ws.list.Drop();
  // Fewer rows than counted (deleted since, or a failed fetch): the list
  // ends where the rows end.
  if (ws.rows.size() < wanted) ws.counted = ws.rows.size();
}

void ResetRow(Inqv7180Row& row) {
  row.linha_nrm.SetZero();
  for (auto* field : {&row.separador, &row.tipo_oc, &row.separador_2, &row.situacao})
    field->Fill(' ');
  row.cod_item.Fill(' ');
  row.rev_item.Fill(' ');
  row.num_oc.Fill(' ');
  row.linha_oc.Fill(' ');
  row.entrega.Fill(' ');
  row.cod_aplicacao.Fill(' ');
  row.num_rc.Fill(' ');
  row.descricao.Fill(' ');
  row.unid_medida.Fill(' ');
  row.data_entrega.SetZero();
  row.quantidade.SetZero();
  row.ref_fornec.Fill(' ');
  row.data_conf.SetZero();
  row.qtd_aceita.SetZero();
  row.reserva.Fill(' ');
}

void FormatRow(const LineRecord& r, const Inqv7180Params& p, Inqv7180Row& row) {
  ResetRow(row);
  row.linha_nrm = r.anrmi_linha_nrm;
  row.cod_item = r.anrmi_cod_item;
  row.rev_item = r.anrmi_rev_item;
  row.tipo_oc = r.anrmi_tipo_oc;
  row.num_oc = r.anrmi_num_oc;
  row.linha_oc = r.anrmi_linha_oc;
  row.entrega = r.anrmi_entrega;
  row.cod_aplicacao = r.anrmi_aplicacao;
  row.num_rc = r.anrmi_num_rc;
  row.descricao = r.aitcd_descricao;
  row.unid_medida = r.aitcd_unid_medida;
  fab::YmdToDmy(r.anrmi_data_entrega, row.data_entrega);
  fab::ConvertNumberColumn(ws.syauxd01,
                           p.ind_lista_1.Equals("A") ? r.anrmi_qtd_aceita : r.anrmi_qtd_recebida,
                           row.quantidade);
  row.ref_fornec = r.anrmi_ref_fornec;
  row.situacao = r.anrmi_situacao;
  fab::YmdToDmy(r.anrmi_data_conf, row.data_conf);
  fab::ConvertNumberColumn(ws.syauxd01, r.anrmi_qtd_aceita, row.qtd_aceita);
}

// The page ending at list row `position`; a list shorter than a page starts
// at its top.
void ShowPage(Inqv7180Params& p, std::size_t position) {
  const std::size_t first = position > fab::kPageRows ? position - fab::kPageRows : 0;
  for (std::size_t row = 0; row < fab::kPageRows; ++row) {
    Inqv7180Row& page_row = p.pagina_consulta[row];
    const std::size_t entry = first + row;  // 0-based
    if (entry < ws.rows.size() && entry < position) {
      FormatRow(ws.rows[entry], p, page_row);
    } else {
      ResetRow(page_row);
    }
  }
  ws.ind_linha = position;
  p.pos_pagina.SetScaled(position);
}

void Load(Inqv7180Params& p, fab::DbSession& db) {
  CloseList();
  for (std::size_t row = 0; row < fab::kPageRows; ++row) ResetRow(p.pagina_consulta[row]);
  p.qtd_linhas.SetZero();
  p.qtd_pagina.SetZero();
  p.pos_pagina.SetZero();
  std::size_t counted = CountLines(p, db);
  if (counted > fab::kCachedRowsMax) {
    counted = fab::kCachedRowsMax;
    fab::SetMessage(p.cod_mensagem, fab::kInquiryTooManyRows);
  }
  if (counted == 0) return;
  ws.counted = counted;
  ws.tipo_sgbd = p.tipo_sgbd;
  ws.ambiente_odbc = p.ambiente_odbc;
  ws.conexao_odbc = p.conexao_odbc;
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "SELECT ANRMI_LINHA_NRM,ANRMI_COD_ITEM,ANRMI_REV_ITEM,ANRMI_TIPO_OC,ANRMI_NUM_OC,"
         "ANRMI_LINHA_OC,ANRMI_ENTREGA,ANRMI_APLICACAO,ANRMI_NUM_RC,AITCD_DESCRICAO,"
         "AITCD_UNID_MEDIDA,ANRMI_DATA_ENTREGA,ANRMI_QTD_RECEBIDA,ANRMI_QTD_ACEITA,"
         "ANRMI_REF_FORNEC,ANRMI_SITUACAO,ANRMI_DATA_CONF";
  AppendWhere(sql, p);
  AppendOrder(sql, p);
  LineRecord& r = ws.record;
  ws.list.Open(
      ws.texto_sql,
      {fab::Col(r.anrmi_linha_nrm), fab::Col(r.anrmi_cod_item), fab::Col(r.anrmi_rev_item),
       fab::Col(r.anrmi_tipo_oc), fab::Col(r.anrmi_num_oc), fab::Col(r.anrmi_linha_oc),
       fab::Col(r.anrmi_entrega), fab::Col(r.anrmi_aplicacao), fab::Col(r.anrmi_num_rc),
       fab::Col(r.aitcd_descricao), fab::Col(r.aitcd_unid_medida), fab::Col(r.anrmi_data_entrega),
       fab::Col(r.anrmi_qtd_recebida), fab::Col(r.anrmi_qtd_aceita), fab::Col(r.anrmi_ref_fornec),
       fab::Col(r.anrmi_situacao), fab::Col(r.anrmi_data_conf)});
  const std::size_t first = std::min(counted, fab::kPageRows);
  FetchUpTo(first);
  const std::size_t shown = std::min(ws.counted, fab::kPageRows);
  p.qtd_linhas.SetScaled(ws.counted);
  p.qtd_pagina.SetScaled(shown);
  ShowPage(p, shown);
}

// A page further on fetches what it still needs; one already fetched runs
// nothing. A position outside the rows listed is clamped into them.
void Reposition(Inqv7180Params& p) {
  const std::size_t asked = static_cast<std::size_t>(p.pos_pagina.Scaled());
  FetchUpTo(std::min(asked, ws.counted));
  const std::size_t first = std::min(ws.counted, fab::kPageRows);
  const std::size_t position = std::clamp(asked, first, ws.counted);
  p.qtd_linhas.SetScaled(ws.counted);
  if (ws.counted == 0) {
    p.pos_pagina.SetZero();
    return;
  }
  if (position == ws.ind_linha) {
    p.pos_pagina.SetScaled(position);
    return;
  }
  ShowPage(p, position);
}

std::int16_t Run(Inqv7180Params& p) {
  fab::SetMessage(p.cod_mensagem, "00000");
  ws.status = 0;
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  const fab::Text<18>& funcao = p.funcao_consulta;
  if (funcao.Equals("INICIALIZA")) {
    CloseList();
    ReadHeader(p, db);
  } else if (funcao.Equals(kInqv7180Close)) {
    CloseList();
  } else if (funcao.Equals("CARREGA-GRUPO") || funcao.Equals("MONTA-GRUPO")) {
    if (p.pos_pagina.Scaled() == 0) {
      Load(p, db);
    } else {
      Reposition(p);
    }
  }
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(INQV7180, Inqv7180Params, Run)
