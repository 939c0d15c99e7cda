// ADD61010: inserts a production order with its allocations.
//
// The number comes from the counter row of the company and unit (GRLANUOP),
// raised by one with an UPDATE before it is read back (under PostgreSQL in
// the same statement, UPDATE ... RETURNING): under PostgreSQL the
// UPDATE locks the row until the caller's transaction ends, and under SQLite
// it takes the write lock, so two creators never read the same number. A unit
// without a counter row gets one, starting after its highest order number.
//
// The allocations are written from the structure by one INSERT ... SELECT;
// when that fails the order is taken back out, so an order whose structure
// cannot be read is not written.
//
// Nothing here commits: the caller brackets the call (autocommit off,
// ADD61010, ADD61020, commit). NUM-OP stays as it came ("0000000000") when
// the order could not be written; the return code is then -1.
#include "add/add61010.h"

#include <cstdint>
#include <string>

#include <sql.h>

#include "frame/base/dates.h"
#include "frame/base/numbers.h"
#include "frame/base/report.h"
#include "frame/db/dialect.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<2000> texto_sql;
  fab::Text<20> numero_lido;
  fab::Digits<10> num_op_novo;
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
  if (fab::UsesOnConflictDoNothing(p.tipo_sgbd)) sql << " ON CONFLICT DO NOTHING";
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

// The structure columns an allocation takes, in the allocation's order.
constexpr const char* kComponentColumns =
    "AESTE_LISTA,AESTE_LINHA,AESTE_COMPL,AESTE_SEQ_MONTAGEM,AESTE_COD_COMP,AESTE_REV_COMP";

// A quantity per unit that is negative, missing or not a number counts as zero.
constexpr const char* kPerUnit = "CASE WHEN AESTE_QTD_UTIL > 0 THEN AESTE_QTD_UTIL ELSE 0 END";

void ComponentsOf(fab::SqlTextBuilder& sql, const Add61010Params& p) {
  sql << " FROM ENGAESTE WHERE AESTE_COD_PRODUTO = " << fab::Quoted(p.cod_item)
      << " AND AESTE_REV_PRODUTO = " << fab::Quoted(p.revisao);
}

// Each component's requirement as REQ: the quantity per unit times the order
// quantity, rounded half up to thousandths, exactly. SQLite computes in
// floating point, so there the quantity per unit is taken in integer units of
// 10^-8 (as a number read back as text would be) and multiplied in pieces
// small enough for 64 bits; REQ is then in thousandths.
void Requirements(fab::SqlTextBuilder& sql, const Add61010Params& p, bool sqlite) {
  const std::uint64_t order = p.qtd_fabricar.Scaled();
  if (!sqlite) {
    sql << "SELECT " << kComponentColumns << ",ROUND(" << kPerUnit << " * "
        << fab::DecimalText(p.qtd_fabricar.View(), 3) << ",3) AS REQ";
    ComponentsOf(sql, p);
    return;
  }
  sql << "SELECT " << kComponentColumns << ",PER_UNIT / 100000000 * " << std::to_string(order)
      << " + (PER_UNIT % 100000000 * " << std::to_string(order / 10000)
      << " + (PER_UNIT % 100000000 * " << std::to_string(order % 10000)
      << " + 50000000) / 10000) / 10000 AS REQ FROM (SELECT " << kComponentColumns << ",CAST(ROUND("
      << kPerUnit << " * 100000000) AS INTEGER) AS PER_UNIT";
  ComponentsOf(sql, p);
  sql << ") U";
}

// The allocations of the new order, one per component of the item's
// revision, in assembly order, written from the structure by one statement.
// A requirement that does not fit 11 digits gets no allocation.
bool InsertAllocations(fab::DbSession& db, const Add61010Params& p) {
  const bool sqlite = p.tipo_sgbd.Equals("SQLITE");
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "INSERT INTO ADMAALOC (AALOC_EMPRESA,AALOC_UNIDADE,AALOC_NUM_OP,AALOC_LISTA,"
           "AALOC_LINHA,AALOC_COMPL,AALOC_SEQ_MONTAGEM,AALOC_COD_ITEM,AALOC_REVISAO,"
           "AALOC_QTD_REQ) SELECT "
        << fab::Quoted(p.cod_empresa) << "," << fab::Quoted(p.cod_unidade) << ","
        << fab::Quoted(ws.num_op_novo) << "," << kComponentColumns << ",";
    // SQLite is handed the decimal text a row-by-row INSERT would send, so
    // the column stores exactly what it stored then.
    sql << (sqlite ? "printf('%d.%03d',REQ / 1000,REQ % 1000)" : "REQ") << " FROM (";
    Requirements(sql, p, sqlite);
    sql << ") R WHERE REQ < " << (sqlite ? "100000000000" : "100000000")
        << " ORDER BY AESTE_SEQ_MONTAGEM,AESTE_LISTA,AESTE_LINHA,AESTE_COMPL,AESTE_COD_COMP,"
           "AESTE_REV_COMP";
  }
  fab::StatementCycle cycle(db, ws.handle_comando);
  return cycle.Execute(ws.texto_sql);
}

// Takes back the order this call wrote when its allocations could not be
// written. This works inside the caller's transaction too: the PostgreSQL
// driver rolls back only the failed statement, not the transaction.
void DeleteOrder(fab::DbSession& db, const Add61010Params& p) {
  {
    fab::SqlTextBuilder sql = ws.texto_sql.Begin();
    sql << "DELETE FROM CPRAOPSF";
    CompanyAndUnit(sql, p, "AOPSF");
    sql << " AND AOPSF_NUM_OP = " << fab::Quoted(ws.num_op_novo);
  }
  fab::StatementCycle cycle(db, ws.handle_comando);
  cycle.Execute(ws.texto_sql);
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
  if (!InsertOrder(db, p)) return -1;
  if (!p.ind_gera_alocacao.Equals("N") && !InsertAllocations(db, p)) {
    fab::Report("ADD61010", "the allocations of the item could not be written; nothing written");
    DeleteOrder(db, p);
    return -1;
  }
  p.num_op = ws.num_op_novo;
  return 0;
}

}  // namespace

FAB_MODULE_ENTRY(ADD61010, Add61010Params, Run)
