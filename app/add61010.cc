// ADD61010: inserts a production order with its allocations.
//
// The number comes from the counter row of the company and unit (GRLANUOP),
// raised by one with an UPDATE before it is read back (under PostgreSQL in
// the same statement, UPDATE ... RETURNING): under PostgreSQL the
// UPDATE locks the row until the caller's transaction ends, and under SQLite
// it takes the write lock, so two creators never read the same number. A unit
// without a counter row gets one, starting after its highest order number.
//
// Nothing here commits: the caller brackets the call (autocommit off,
// ADD61010, ADD61020, commit). NUM-OP stays as it came ("0000000000") when
// the order could not be written; the return code is then -1 (also when an
// allocation could not be written: the order stands, the caller is told).
#include "app/add61010.h"

#include <cstdint>
#include <string>
#include <vector>

#include <sql.h>

#include "app/order_quantities.h"
#include "frame/dates.h"
#include "frame/numbers.h"
#include "frame/report.h"
#include "frame/sql_text.h"
#include "frame/statement_cycle.h"

namespace {

// One component of the product structure, as fetched.
struct StructureRow {
  fab::Text<16> aeste_cod_comp;
  fab::Text<2> aeste_rev_comp;
  fab::Text<20> aeste_qtd_util;
  fab::Text<3> aeste_seq_montagem;
  fab::Text<3> aeste_lista;
  fab::Text<3> aeste_linha;
  fab::Text<3> aeste_compl;
};

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<2000> texto_sql;
  fab::Text<20> numero_lido;
  fab::Digits<10> num_op_novo;
  StructureRow estrutura;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
};

ProgramStorage ws;

void CompanyAndUnit(fab::SqlTextBuilder& sql, const Add61010Params& p, const char* prefix) {
  sql << " WHERE " << prefix << "_EMPRESA = " << fab::Quoted(p.cod_empresa) << " AND " << prefix
      << "_UNIDADE = " << fab::Quoted(p.cod_unidade);
}

// Reads a single number column. A value that is not a number is a failure.
// A change that hands back its row says at once when it matched nothing.
fab::Lookup ReadNumber(fab::DbSession& db, std::int64_t* scaled, bool change = false) {
  fab::StatementCycle cycle(db, ws.handle_comando,
                            fab::CycleRules{.execute_accepts_no_data = change});
  cycle.Open(ws.texto_sql, {fab::Col(ws.numero_lido)});
  const fab::Lookup lookup =
      change && cycle.execute_result() == SQL_NO_DATA ? fab::Lookup::kNotFound : cycle.FetchOne();
  cycle.Drop();
  if (lookup != fab::Lookup::kFound) return lookup;
  // MAX over no rows is NULL: the field stays blank and counts as zero.
  *scaled = 0;
  if (ws.numero_lido.IsBlank()) return lookup;
  if (fab::ParseNumberText(ws.numero_lido.View(), scaled)) return lookup;
  fab::Report("ADD61010", "the counter or highest order number " +
                              std::string(ws.numero_lido.Trimmed()) + " is not a number");
  return fab::Lookup::kFailed;
}

enum class Raised { kRaised, kNoCounter, kFailed };

Raised RaiseCounter(fab::DbSession& db, const Add61010Params& p) {
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "UPDATE GRLANUOP SET ANUOP_ULTIMO = ANUOP_ULTIMO + 1";
    CompanyAndUnit(sql, p, "ANUOP");
  }
  fab::StatementCycle cycle(db, ws.handle_comando);
  if (!cycle.Execute(ws.texto_sql)) return Raised::kFailed;
  // An UPDATE that matched nothing raised nothing, even if another creator
  // commits the unit's first counter before it is read: that number is theirs.
  return cycle.execute_result() == SQL_NO_DATA ? Raised::kNoCounter : Raised::kRaised;
}

fab::Lookup ReadCounter(fab::DbSession& db, const Add61010Params& p) {
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "SELECT ANUOP_ULTIMO FROM GRLANUOP";
    CompanyAndUnit(sql, p, "ANUOP");
  }
  std::int64_t scaled = 0;
  const fab::Lookup counter = ReadNumber(db, &scaled);
  if (counter == fab::Lookup::kFound) fab::MoveNumber(scaled, ws.num_op_novo);
  return counter;
}

// A counter for the unit, at its highest order number. Two first creators
// may both get here: under PostgreSQL the second INSERT waits for the first
// creator's commit and then does nothing (under SQLite the write lock keeps
// them apart), so neither fails and spoils its transaction. Other database
// kinds get the plain INSERT.
bool StartCounter(fab::DbSession& db, const Add61010Params& p) {
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "SELECT MAX(AOPSF_NUM_OP) FROM CPRAOPSF";
    CompanyAndUnit(sql, p, "AOPSF");
  }
  std::int64_t scaled = 0;
  if (ReadNumber(db, &scaled) != fab::Lookup::kFound) return false;
  fab::Digits<10> highest;
  fab::MoveNumber(scaled, highest);
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "INSERT INTO GRLANUOP (ANUOP_EMPRESA,ANUOP_UNIDADE,ANUOP_ULTIMO) VALUES ("
      << fab::Quoted(p.cod_empresa) << "," << fab::Quoted(p.cod_unidade) << ","
      << fab::Quoted(highest) << ")";
  if (p.tipo_sgbd.Equals("POSTGRESQL") || p.tipo_sgbd.Equals("SQLITE"))
    sql << " ON CONFLICT DO NOTHING";
  fab::StatementCycle cycle(db, ws.handle_comando);
  return cycle.Execute(ws.texto_sql);
}

// PostgreSQL raises the counter and hands it back in one statement; no row
// means the unit has no counter yet.
fab::Lookup RaiseAndReadCounter(fab::DbSession& db, const Add61010Params& p) {
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "UPDATE GRLANUOP SET ANUOP_ULTIMO = ANUOP_ULTIMO + 1";
    CompanyAndUnit(sql, p, "ANUOP");
    sql << " RETURNING ANUOP_ULTIMO";
  }
  std::int64_t scaled = 0;
  const fab::Lookup counter = ReadNumber(db, &scaled, /*change=*/true);
  if (counter == fab::Lookup::kFound) fab::MoveNumber(scaled, ws.num_op_novo);
  return counter;
}

// The next order number into ws.num_op_novo; false when it cannot be had.
bool NextNumber(fab::DbSession& db, const Add61010Params& p) {
  // The SQLite driver hands back no rows for an UPDATE, RETURNING or not.
  if (p.tipo_sgbd.Equals("POSTGRESQL")) {
    const fab::Lookup counter = RaiseAndReadCounter(db, p);
    if (counter != fab::Lookup::kNotFound) return counter == fab::Lookup::kFound;
    return StartCounter(db, p) && RaiseAndReadCounter(db, p) == fab::Lookup::kFound;
  }
  const Raised raised = RaiseCounter(db, p);
  if (raised == Raised::kFailed) return false;
  if (raised == Raised::kRaised) {
    const fab::Lookup counter = ReadCounter(db, p);
    if (counter != fab::Lookup::kNotFound) return counter == fab::Lookup::kFound;
  }
  // The unit's first order through the counter: start after its last order.
  return StartCounter(db, p) && RaiseCounter(db, p) == Raised::kRaised &&
         ReadCounter(db, p) == fab::Lookup::kFound;
}

// A DDMMYYYY date of the call as the database holds dates.
fab::Digits<8> Ymd(const fab::Digits<8>& dmy) {
  fab::Digits<8> ymd;
  fab::DmyToYmd(dmy, ymd);
  return ymd;
}

bool InsertOrder(fab::DbSession& db, const Add61010Params& p) {
  const std::string quantidade = fab::DecimalText(p.qtd_fabricar.View(), 3);
  const std::string zero = "0";
  const fab::Text<2> parcela("00");
  ws.texto_sql.Begin()
      << "INSERT INTO CPRAOPSF (AOPSF_EMPRESA,AOPSF_UNIDADE,AOPSF_NUM_OP,AOPSF_COD_ITEM,"
         "AOPSF_TIPO_OP,AOPSF_REVISAO,AOPSF_APLICACAO,AOPSF_COD_PROJETO,AOPSF_LOTE,"
         "AOPSF_DATA_EMISSAO,AOPSF_DATA_EFET,AOPSF_HORA_EFET,AOPSF_DATA_INI,AOPSF_HORA_INI,"
         "AOPSF_DATA_ENC,AOPSF_DATA_TER,AOPSF_NUM_ULT_PARC,AOPSF_QTD_FABRICAR,AOPSF_QTD_FABRICAD,"
         "AOPSF_REV_FO,AOPSF_CODIGO_FO_1,AOPSF_CODIGO_FO_2,AOPSF_IND_ESTRUTURA,AOPSF_DATA_NEC,"
         "AOPSF_MATRICULA) VALUES ("
      << fab::Quoted(p.cod_empresa) << "," << fab::Quoted(p.cod_unidade) << ","
      << fab::Quoted(ws.num_op_novo) << "," << fab::Quoted(p.cod_item) << ","
      << fab::Quoted(p.tipo_op) << "," << fab::Quoted(p.revisao) << "," << fab::Quoted(p.aplicacao)
      << "," << fab::Quoted(p.cod_projeto) << "," << fab::Quoted(p.area_op_1) << ","
      << fab::Quoted(Ymd(p.data_emissao)) << "," << fab::Quoted(Ymd(p.data_efet)) << ","
      << fab::Quoted(p.hora_efet) << "," << fab::Quoted(Ymd(p.data_ini)) << ","
      << fab::Quoted(p.hora_ini) << "," << fab::Quoted(Ymd(p.data_enc)) << ","
      << fab::Quoted(Ymd(p.data_ter)) << "," << fab::Quoted(parcela) << ","
      << fab::QuotedValue{quantidade} << "," << fab::QuotedValue{zero} << ","
      << fab::Quoted(p.rev_fo) << "," << fab::Quoted(p.codigo_fo_1) << ","
      << fab::Quoted(p.codigo_fo_2) << "," << fab::Quoted(p.ind_estrutura) << ","
      << fab::Quoted(Ymd(p.data_nec)) << "," << fab::Quoted(p.matricula) << ")";
  fab::StatementCycle cycle(db, ws.handle_comando);
  return cycle.Execute(ws.texto_sql);
}

// The components of the item's revision, in assembly order.
bool ReadStructure(fab::DbSession& db, const Add61010Params& p, std::vector<StructureRow>* rows) {
  ws.texto_sql.Begin() << "SELECT AESTE_COD_COMP,AESTE_REV_COMP,AESTE_QTD_UTIL,AESTE_SEQ_MONTAGEM,"
                          "AESTE_LISTA,AESTE_LINHA,AESTE_COMPL FROM ENGAESTE WHERE "
                          "AESTE_COD_PRODUTO = "
                       << fab::Quoted(p.cod_item)
                       << " AND AESTE_REV_PRODUTO = " << fab::Quoted(p.revisao)
                       << " ORDER BY AESTE_SEQ_MONTAGEM,AESTE_LISTA,AESTE_LINHA,AESTE_COMPL,"
                          "AESTE_COD_COMP,AESTE_REV_COMP";
  StructureRow& r = ws.estrutura;
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Open(ws.texto_sql,
             {fab::Col(r.aeste_cod_comp), fab::Col(r.aeste_rev_comp), fab::Col(r.aeste_qtd_util),
              fab::Col(r.aeste_seq_montagem), fab::Col(r.aeste_lista), fab::Col(r.aeste_linha),
              fab::Col(r.aeste_compl)});
  while (cycle.Fetch()) {
    fab::ReplaceNuls(reinterpret_cast<char*>(&r), sizeof r);
    rows->push_back(r);
  }
  return cycle.fetch_result() == SQL_NO_DATA;
}

bool InsertAllocation(fab::DbSession& db, const Add61010Params& p, const StructureRow& row) {
  std::int64_t per_unit = 0;
  if (!row.aeste_qtd_util.IsBlank() &&
      !fab::ParseNumberText(row.aeste_qtd_util.View(), &per_unit)) {
    fab::Report("ADD61010", "quantity per unit \"" + std::string(row.aeste_qtd_util.Trimmed()) +
                                "\" of component " + std::string(row.aeste_cod_comp.Trimmed()) +
                                " is not a number; taken as zero");
    per_unit = 0;
  }
  fab::Digits<11, 3> required;
  if (!fab::SetRequiredQuantity(per_unit, p.qtd_fabricar, required)) {
    fab::Report("ADD61010", "the requirement of component " +
                                std::string(row.aeste_cod_comp.Trimmed()) +
                                " does not fit 11 digits; no allocation written for it");
    return true;
  }
  const std::string quantidade = fab::DecimalText(required.View(), 3);
  ws.texto_sql.Begin() << "INSERT INTO ADMAALOC (AALOC_EMPRESA,AALOC_UNIDADE,AALOC_NUM_OP,"
                          "AALOC_LISTA,AALOC_LINHA,AALOC_COMPL,AALOC_SEQ_MONTAGEM,AALOC_COD_ITEM,"
                          "AALOC_REVISAO,AALOC_QTD_REQ) VALUES ("
                       << fab::Quoted(p.cod_empresa) << "," << fab::Quoted(p.cod_unidade) << ","
                       << fab::Quoted(ws.num_op_novo) << "," << fab::Quoted(row.aeste_lista) << ","
                       << fab::Quoted(row.aeste_linha) << "," << fab::Quoted(row.aeste_compl) << ","
                       << fab::Quoted(row.aeste_seq_montagem) << ","
                       << fab::Quoted(row.aeste_cod_comp) << "," << fab::Quoted(row.aeste_rev_comp)
                       << "," << fab::QuotedValue{quantidade} << ")";
  fab::StatementCycle cycle(db, ws.handle_comando);
  return cycle.Execute(ws.texto_sql);
}

std::int16_t Run(Add61010Params& p) {
  ws.status = 0;
  if (p.cod_item.IsBlank() || !p.qtd_fabricar.IsNumeric()) {
    fab::Report("ADD61010", "an order needs an item and a quantity of 11 digits; nothing written");
    return -1;
  }
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  if (!NextNumber(db, p)) {
    fab::Report("ADD61010", "no order number could be had; nothing written");
    return -1;
  }
  // Read before writing: under PostgreSQL a statement that fails would
  // abort the caller's transaction, so the order is written only when its
  // structure could be read.
  std::vector<StructureRow> components;
  if (!p.ind_gera_alocacao.Equals("N") && !ReadStructure(db, p, &components)) {
    fab::Report("ADD61010", "the structure of the item could not be read; nothing written");
    return -1;
  }
  if (!InsertOrder(db, p)) return -1;
  p.num_op = ws.num_op_novo;
  for (const StructureRow& row : components)
    if (!InsertAllocation(db, p, row)) return -1;
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(ADD61010, Add61010Params, Run)
