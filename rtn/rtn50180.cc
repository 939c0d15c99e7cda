// RTN50180: reads one production order of CPRAOPSF and hands back the fields
// its function code names, most functions with the item's description, unit
// of measure and origin (ENGAITCD, ENGAITDT). Fields a function does not name
// keep what the caller put in them.
#include "rtn/rtn50180.h"

#include <array>
#include <cstring>
#include <span>

#include "frame/base/dates.h"
#include "frame/db/number_column.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// The columns of LINHA-OP, in the order of the row area.
enum Column {
  // The values index kColumnNames and drive the switches in Bound and MoveColumn, so a new column
  // needs an entry in all of these. kColumnCount has to stay last because it sizes the arrays and
  // ends the loop in ResetRow.
  kCodItem,
  kTipoOp,
  kRevisao,
  kAplicacao,
  kCodProjeto,
  kLote,
  kDataEmissao,
  kDataEfet,
  kHoraEfet,
  kDataIni,
  kHoraIni,
  kDataEnc,
  kDataTer,
  kNumUltParc,
  kQtdFabricar,
  kQtdFabricad,
  kRevFo,
  kDescricao,
  kUnidMedida,
  kProcedencia,
  kColumnCount
};

// Indexed by Column. A name out of place would still compile, but its value would be read into
// another column's field. The last three names belong to the item tables and need the join that
// item_data switches on.
constexpr std::array<const char*, kColumnCount> kColumnNames = {
    "AOPSF_COD_ITEM",    "AOPSF_TIPO_OP",      "AOPSF_REVISAO",      "AOPSF_APLICACAO",
    "AOPSF_COD_PROJETO", "AOPSF_LOTE",         "AOPSF_DATA_EMISSAO", "AOPSF_DATA_EFET",
    "AOPSF_HORA_EFET",   "AOPSF_DATA_INI",     "AOPSF_HORA_INI",     "AOPSF_DATA_ENC",
    "AOPSF_DATA_TER",    "AOPSF_NUM_ULT_PARC", "AOPSF_QTD_FABRICAR", "AOPSF_QTD_FABRICAD",
    "AOPSF_REV_FO",      "AITCD_DESCRICAO",    "AITCD_UNID_MEDIDA",  "AITDT_PROCEDENCIA"};

// Each function code's columns, in select order; each column fills the
// parameter of the same name, so the list is also what the function writes.
struct Function {
  char funcao;
  // The entries from count onward are zero-filled, and zero is kCodItem, so reading past count
  // would select the item code again.
  std::array<Column, kColumnCount> columns;
  // Has to equal the number of columns listed: too small drops the last ones, too large adds
  // kCodItem.
  std::size_t count;
  // Must be true for a list that holds kDescricao, kUnidMedida or kProcedencia, since CPRAOPSF
  // alone does not supply them.
  bool item_data;  // joins ENGAITDT and ENGAITCD
};

// Shared by functions "4" and "6". They differ in Run, where "4" also reports a closed order by
// message.
constexpr std::array<Column, kColumnCount> kClosingColumns = {
    kCodItem,     kTipoOp,      kDataIni,   kHoraIni,    kDataEnc,    kDataTer,
    kQtdFabricar, kQtdFabricad, kDescricao, kUnidMedida, kProcedencia};

constexpr std::array<Function, 7> kFunctions = {{
    {'1',
     {kCodItem, kTipoOp, kRevisao, kAplicacao, kCodProjeto, kLote, kDataEfet, kHoraEfet, kDataEnc,
      kDataTer, kNumUltParc, kQtdFabricar, kQtdFabricad, kRevFo},
     14,
     false},
    {'2',
     {kCodItem, kRevisao, kAplicacao, kLote, kDataEmissao, kDataEfet, kDataTer, kQtdFabricar,
      kQtdFabricad, kDescricao, kUnidMedida, kProcedencia},
     12,
     true},
    {'3', {kQtdFabricar, kQtdFabricad}, 2, false},
    {'4', kClosingColumns, 11, true},
    {'5',
     {kCodItem, kTipoOp, kRevisao, kAplicacao, kLote, kDataEmissao, kDataEfet, kDataIni, kHoraIni,
      kDataTer, kQtdFabricar, kQtdFabricad, kDescricao, kUnidMedida, kProcedencia},
     15,
     true},
    {'6', kClosingColumns, 11, true},
    {'7', {kCodItem, kAplicacao, kDescricao, kUnidMedida, kProcedencia}, 5, true},
}};

// LINHA-OP. Texts reset to spaces; dates, hours, the installment number and
// the quantities (in the character form the driver gives) to zeros.
struct RowArea {
  fab::Text<16> aopsf_cod_item;
  fab::Text<1> aopsf_tipo_op;
  fab::Text<2> aopsf_revisao;
  fab::Text<15> aopsf_aplicacao;
  fab::Text<50> aopsf_cod_projeto;
  fab::Text<15> aopsf_lote;
  fab::Digits<8> aopsf_data_emissao;
  fab::Digits<8> aopsf_data_efet;
  fab::Digits<10> aopsf_hora_efet;
  fab::Digits<8> aopsf_data_ini;
  fab::Digits<10> aopsf_hora_ini;
  fab::Digits<8> aopsf_data_enc;
  fab::Digits<8> aopsf_data_ter;
  fab::Digits<2> aopsf_num_ult_parc;
  // Thirteen characters as fetched, not yet a number the parameters can take. Run converts both
  // quantities into the fields of ProgramStorage.
  fab::Digits<13> aopsf_qtd_fabricar;
  fab::Digits<13> aopsf_qtd_fabricad;
  fab::Text<2> aopsf_rev_fo;
  fab::Text<55> aitcd_descricao;
  fab::Text<4> aitcd_unid_medida;
  fab::Text<1> aitdt_procedencia;
};

struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<10000> texto_sql;
  RowArea linha_op;
  // ResetRow does not touch these two. They hold the current order's values only after the
  // conversion in Run, which therefore comes before MoveColumn and before the arithmetic of
  // function "3".
  fab::Digits<11, 3> qtd_fabricar;  // the converted quantities
  fab::Digits<11, 3> qtd_fabricada;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  fab::CallSite syauxd01{"PGMS\\SYAUXD01.DLL"};
};

// Lives on between calls, so the row area still holds the previous order until ResetRow clears it.
ProgramStorage ws;

// Ties a Column to its field in the row area. Both the reset and the binding of the select go
// through here, so the two cannot disagree about a field's place or width.
fab::Column Bound(Column column) {
  RowArea& r = ws.linha_op;
  switch (column) {
    case kCodItem:
      return fab::Col(r.aopsf_cod_item);
    case kTipoOp:
      return fab::Col(r.aopsf_tipo_op);
    case kRevisao:
      return fab::Col(r.aopsf_revisao);
    case kAplicacao:
      return fab::Col(r.aopsf_aplicacao);
    case kCodProjeto:
      return fab::Col(r.aopsf_cod_projeto);
    case kLote:
      return fab::Col(r.aopsf_lote);
    case kDataEmissao:
      return fab::Col(r.aopsf_data_emissao);
    case kDataEfet:
      return fab::Col(r.aopsf_data_efet);
    case kHoraEfet:
      return fab::Col(r.aopsf_hora_efet);
    case kDataIni:
      return fab::Col(r.aopsf_data_ini);
    case kHoraIni:
      return fab::Col(r.aopsf_hora_ini);
    case kDataEnc:
      return fab::Col(r.aopsf_data_enc);
    case kDataTer:
      return fab::Col(r.aopsf_data_ter);
    case kNumUltParc:
      return fab::Col(r.aopsf_num_ult_parc);
    case kQtdFabricar:
      return fab::Col(r.aopsf_qtd_fabricar);
    case kQtdFabricad:
      return fab::Col(r.aopsf_qtd_fabricad);
    case kRevFo:
      return fab::Col(r.aopsf_rev_fo);
    case kDescricao:
      return fab::Col(r.aitcd_descricao);
    case kUnidMedida:
      return fab::Col(r.aitcd_unid_medida);
    case kProcedencia:
      return fab::Col(r.aitdt_procedencia);
    case kColumnCount:
      break;
  }
  // Reached for kColumnCount, which is no column. The zero width would make a memset on it do
  // nothing.
  return fab::Column{nullptr, 0, ' '};
}

// Covers the whole row area, not just the columns of the function asked for, so a field that is
// not selected reads as spaces or zeros instead of the previous order's value.
void ResetRow() {
  for (int column = 0; column < kColumnCount; ++column) {
    const fab::Column field = Bound(static_cast<Column>(column));
    std::memset(field.field, field.reset, field.width);
  }
}

// One column into its parameter, dates rearranged to DDMMYYYY.
void MoveColumn(Column column, Rtn50180Params& p) {
  const RowArea& r = ws.linha_op;
  switch (column) {
    case kCodItem:
      p.cod_item = r.aopsf_cod_item;
      break;
    case kTipoOp:
      p.tipo_op = r.aopsf_tipo_op;
      break;
    case kRevisao:
      p.revisao = r.aopsf_revisao;
      break;
    case kAplicacao:
      p.aplicacao = r.aopsf_aplicacao;
      break;
    case kCodProjeto:
      p.cod_projeto = r.aopsf_cod_projeto;
      break;
    case kLote:
      p.lote = r.aopsf_lote;
      break;
    case kDataEmissao:
      // For example, 20240315 in the row goes out as 15032024. The other dates below are turned
      // the same way.
      fab::YmdToDmy(r.aopsf_data_emissao, p.data_emissao);
      break;
    case kDataEfet:
      fab::YmdToDmy(r.aopsf_data_efet, p.data_efet);
      break;
    case kHoraEfet:
      p.hora_efet = r.aopsf_hora_efet;
      break;
    case kDataIni:
      fab::YmdToDmy(r.aopsf_data_ini, p.data_ini);
      break;
    case kHoraIni:
      p.hora_ini = r.aopsf_hora_ini;
      break;
    case kDataEnc:
      fab::YmdToDmy(r.aopsf_data_enc, p.data_enc);
      break;
    case kDataTer:
      fab::YmdToDmy(r.aopsf_data_ter, p.data_ter);
      break;
    case kNumUltParc:
      p.num_ult_parc = r.aopsf_num_ult_parc;
      break;
    case kQtdFabricar:
      // Taken from the converted quantity, not from the characters in the row area.
      p.qtd_fabricar = ws.qtd_fabricar;
      break;
    case kQtdFabricad:
      p.qtd_fabricada = ws.qtd_fabricada;
      break;
    case kRevFo:
      p.rev_fo = r.aopsf_rev_fo;
      break;
    case kDescricao:
      p.descricao_item = r.aitcd_descricao;
      break;
    case kUnidMedida:
      p.unid_medida = r.aitcd_unid_medida;
      break;
    case kProcedencia:
      p.procedencia = r.aitdt_procedencia;
      break;
    case kColumnCount:
      break;
  }
}

// A date of zeros, which is also what ResetRow leaves, means the event has not happened.
bool IsSet(const fab::Digits<8>& date) {
  return date.Scaled() != 0;
}

const Function* FindFunction(const fab::Text<1>& funcao) {
  for (const Function& function : kFunctions)
    if (funcao.bytes[0] == function.funcao) return &function;
  return nullptr;
}

std::int16_t Run(Rtn50180Params& p) {
  // The row area reset.
  ResetRow();

  // The function asked for.
  const Function* function = FindFunction(p.funcao);
  // An unknown code ends here without a read, and no parameter is changed, the message included.
  if (function == nullptr) return ws.status;
  // Cuts the list to its used part. The select list, the binding and the move to the parameters
  // all run over this span.
  const std::span<const Column> columns(function->columns.data(), function->count);
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  sql << "SELECT ";
  // Function "3", for example, gives SELECT AOPSF_QTD_FABRICAR,AOPSF_QTD_FABRICAD.
  for (std::size_t i = 0; i < columns.size(); ++i)
    sql << (i == 0 ? "" : ",") << kColumnNames[columns[i]];
  sql << (function->item_data ? " FROM CPRAOPSF,ENGAITDT,ENGAITCD WHERE " : " FROM CPRAOPSF WHERE ")
      << "AOPSF_EMPRESA = " << fab::Quoted(p.cod_empresa)
      << " AND AOPSF_UNIDADE = " << fab::Quoted(p.cod_unidade)
      << " AND AOPSF_NUM_OP = " << fab::Quoted(p.num_op);
  if (function->item_data) {
    // These are inner joins: an order whose item lacks a row in ENGAITDT or ENGAITCD yields no row
    // and is answered as not found.
    sql << " AND AITDT_EMPRESA = AOPSF_EMPRESA AND AITDT_UNIDADE = AOPSF_UNIDADE AND "
           "AITDT_COD_ITEM = AOPSF_COD_ITEM AND AITCD_COD_ITEM = AITDT_COD_ITEM";
  }

  // The read.
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::StatementCycle cycle(db, ws.handle_comando);
  std::array<fab::Column, kColumnCount> bound{};
  // Same order as the select list, because result column i is stored through bound[i].
  for (std::size_t i = 0; i < columns.size(); ++i) bound[i] = Bound(columns[i]);
  cycle.Open(ws.texto_sql, std::span<const fab::Column>(bound.data(), columns.size()));
  ResetRow();
  const bool found = cycle.Fetch();
  // The row is already in the row area, so the statement can go before the values are used.
  cycle.Drop();

  // No row: the function's answer for an unknown key.
  if (!found) {
    // Function "3" stays silent here: its caller gets no message and finds both quantities as it
    // left them.
    if (function->funcao != '3') fab::SetMessage(p.cod_mensagem, kRtn50180OrderNotFound);
    return ws.status;
  }

  // A row: its columns into the parameters.
  if (function->funcao != '7') {
    // Function "7" is skipped because its list has no quantities, so there is nothing fetched to
    // convert.
    fab::ConvertNumberColumn(ws.syauxd01, ws.linha_op.aopsf_qtd_fabricar, ws.qtd_fabricar);
    fab::ConvertNumberColumn(ws.syauxd01, ws.linha_op.aopsf_qtd_fabricad, ws.qtd_fabricada);
  }
  if (function->funcao == '3') {
    // What is left to make; nothing when more was made than ordered. Equal
    // widths of digits compare as the numbers do.
    p.qtd_fabricar = ws.qtd_fabricar;
    // QTD-FABRICADA carries the remainder out, not the quantity made. With 100 ordered and 30 made
    // it becomes 70; with 120 made it becomes zero. Comparing first keeps the subtraction from
    // going below zero.
    if (ws.qtd_fabricada.View() > ws.qtd_fabricar.View())
      p.qtd_fabricada.SetZero();
    else
      p.qtd_fabricada.SetScaled(ws.qtd_fabricar.Scaled() - ws.qtd_fabricada.Scaled());
    return ws.status;
  }
  for (const Column column : columns) MoveColumn(column, p);
  // No column feeds this parameter, so the loop above cannot fill it; function "1" blanks it.
  if (function->funcao == '1') p.area_livre_op.Set("");
  const RowArea& r = ws.linha_op;
  // Function "2" does not select AOPSF_DATA_ENC, so it can judge by AOPSF_DATA_TER alone, while
  // "4" reads both and either one is enough. The message is extra: the order's fields have already
  // gone out.
  if ((function->funcao == '2' && IsSet(r.aopsf_data_ter)) ||
      (function->funcao == '4' && (IsSet(r.aopsf_data_enc) || IsSet(r.aopsf_data_ter)))) {
    fab::SetMessage(p.cod_mensagem, kRtn50180OrderClosed);
  }

  // The return code of the last failure, if any.
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50180, Rtn50180Params, Run)
