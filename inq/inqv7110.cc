// INQV7110: one purchase requisition, read for its window.
#include "inq/inqv7110.h"

#include "frame/base/dates.h"
#include "frame/db/number_column.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// The requisition record, columns in select-list order.
struct RequisitionRecord {
  // Columns are bound by position in ReadRequisition, so a field added or moved here needs the
  // same change in the select list and in the column list.
  fab::Digits<2> areqc_tipo;
  fab::Text<16> areqc_cod_item;
  fab::Text<55> aitcd_descricao;
  fab::Text<4> aitcd_unid_medida;
  fab::Text<2> areqc_situacao;
  fab::Text<1> areqc_urgente;
  fab::Text<2> areqc_rev_item;
  fab::Digits<8> areqc_data_emissao;
  fab::Digits<8> areqc_data_necess;
  // Held as the text the database returns; ConvertNumberColumn turns it into the 11.3 digits of
  // the QUANTIDADE parameter.
  fab::Text<13> areqc_quantidade;
  fab::Text<40> areqc_observacao;
  fab::Text<15> areqc_aplicacao;
  fab::Text<2> areqc_origem;
  fab::Text<20> areqc_requisitante;
  fab::Text<4> areqc_centro_custo;
  fab::Text<8> areqc_aprovador;
  fab::Text<20> areqc_departamento;
  fab::Text<2> areqc_grupo_compra;
  fab::Text<20> areqc_comprador;
};

// The storage outlives a call, so values from an earlier requisition are still here when the next
// call starts. Nothing may be read from the record before a successful fetch.
struct ProgramStorage {
  RequisitionRecord record;
  fab::Binary4 handle_comando;
  fab::SqlText<2000> texto_sql;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  fab::CallSite syauxd01{"PGMS\\SYAUXD01.DLL"};
};

ProgramStorage ws;

// Reads by company, unit and requisition number, and copies the record to the parameters only
// after a row is found. On the other outcomes it sets the message and returns early.
void ReadRequisition(Inqv7110Params& p) {
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  // The join needs the item in ENGAITCD as well: a requisition whose item has no row there yields
  // no row and is answered as not found.
  sql << "SELECT AREQC_TIPO,AREQC_COD_ITEM,AITCD_DESCRICAO,AITCD_UNID_MEDIDA,AREQC_SITUACAO,"
         "AREQC_URGENTE,AREQC_REV_ITEM,AREQC_DATA_EMISSAO,AREQC_DATA_NECESS,AREQC_QUANTIDADE,"
         "AREQC_OBSERVACAO,AREQC_APLICACAO,AREQC_ORIGEM,AREQC_REQUISITANTE,AREQC_CENTRO_CUSTO,"
         "AREQC_APROVADOR,AREQC_DEPARTAMENTO,AREQC_GRUPO_COMPRA,AREQC_COMPRADOR FROM "
         "SUPAREQC,ENGAITCD WHERE AREQC_EMPRESA = "
      << fab::Quoted(p.cod_empresa) << " AND AREQC_UNIDADE = " << fab::Quoted(p.cod_unidade)
      << " AND AREQC_NUM_RC = " << fab::Quoted(p.num_rc) << " AND AITCD_COD_ITEM = AREQC_COD_ITEM";
  RequisitionRecord& r = ws.record;
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(
      ws.texto_sql,
      {fab::Col(r.areqc_tipo), fab::Col(r.areqc_cod_item), fab::Col(r.aitcd_descricao),
       fab::Col(r.aitcd_unid_medida), fab::Col(r.areqc_situacao), fab::Col(r.areqc_urgente),
       fab::Col(r.areqc_rev_item), fab::Col(r.areqc_data_emissao), fab::Col(r.areqc_data_necess),
       fab::Col(r.areqc_quantidade), fab::Col(r.areqc_observacao), fab::Col(r.areqc_aplicacao),
       fab::Col(r.areqc_origem), fab::Col(r.areqc_requisitante), fab::Col(r.areqc_centro_custo),
       fab::Col(r.areqc_aprovador), fab::Col(r.areqc_departamento), fab::Col(r.areqc_grupo_compra),
       fab::Col(r.areqc_comprador)});
  // The outcome is kept in a variable so that the statement can be dropped once, before the
  // branches, whichever way the fetch ended.
  const fab::Lookup found = cycle.FetchOne();
  cycle.Drop();
  // Anything that is neither found nor not found counts as a failed read, so the caller can tell a
  // wrong number from a database error.
  if (found != fab::Lookup::kFound) {
    fab::SetMessage(p.cod_mensagem,
                    found == fab::Lookup::kNotFound ? kRequisitionNotFound : kRequisitionNotRead);
    return;
  }
  // Values shorter than their column come back NUL-ended from SQLite.
  fab::ReplaceNuls(reinterpret_cast<char*>(&r), sizeof r);
  p.tipo_rc = r.areqc_tipo;
  p.cod_item = r.areqc_cod_item;
  p.descricao = r.aitcd_descricao;
  p.unid_medida = r.aitcd_unid_medida;
  p.situacao = r.areqc_situacao;
  p.urgente = r.areqc_urgente;
  p.rev_item = r.areqc_rev_item;
  // The database holds dates year first and the window wants day first: 20070129 becomes 29012007.
  // Both sides stay 8 digits, without separators.
  fab::YmdToDmy(r.areqc_data_emissao, p.data_emissao);
  fab::YmdToDmy(r.areqc_data_necess, p.data_necess);
  fab::ConvertNumberColumn(ws.syauxd01, r.areqc_quantidade, p.quantidade);
  p.observacao = r.areqc_observacao;
  p.cod_aplicacao = r.areqc_aplicacao;
  p.origem = r.areqc_origem;
  p.requisitante = r.areqc_requisitante;
  p.centro_custo = r.areqc_centro_custo;
  p.aprovador = r.areqc_aprovador;
  p.departamento = r.areqc_departamento;
  p.grupo_compra = r.areqc_grupo_compra;
  p.comprador = r.areqc_comprador;
}

std::int16_t Run(Inqv7110Params& p) {
  // Message and status are set before the function is tested, so a call with another function
  // still returns a defined result. Without the reset, ws.status would carry over the value of the
  // previous call.
  fab::SetMessage(p.cod_mensagem, "00000");
  ws.status = 0;
  if (p.funcao_consulta.Equals("NUMERO-RC")) ReadRequisition(p);
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(INQV7110, Inqv7110Params, Run)
