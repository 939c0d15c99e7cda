// RTN50150: reads one group of the stock and planning parameters of an item
// from ADMAPEST. A group that is not on file gets fixed defaults, so callers
// can always go on; function "A" instead reports the missing item.
#include "rtn/rtn50150.h"

#include <array>
#include <span>
#include <string_view>

#include "frame/base/dates.h"
#include "frame/db/number_column.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"

namespace {

// The columns of ADMAPEST, in the order of the full select list.
enum Column {
  // The values serve as indexes into kColumnNames, so a new column must go in at the same position
  // in both lists. It also needs a case in Bound, MoveColumn and SetDefault.
  kClassAbc,
  kFreqInv,
  kPercDifInv,
  kDataUltInv,
  kUsaLocal,
  kLocalizacao,
  kMaxLocal,
  kPallet,
  kPerPedidos,
  kPrzEntrega,
  kCicloFab,
  kAntecipacao,
  kTempoLtEco,
  kLtEconomico,
  kLoteMaximo,
  kEstqMinimo,
  kEstqMaximo,
  kPontoRessup,
  kPedMultiplo,
  kIndResEstq,
  kPercActRec,
  kPlanejador,
  kTipoAplc,
  // Not a column: as the last enumerator it equals the number of columns, 23, and sizes the arrays
  // below.
  kColumnCount
};

// Indexed by Column. A missing name would still compile and leave a null pointer in the last
// place, with the names after the gap shifted by one.
constexpr std::array<const char*, kColumnCount> kColumnNames = {
    "APEST_CLASS_ABC",    "APEST_FREQ_INV",     "APEST_PERC_DIF_INV", "APEST_DATA_ULT_INV",
    "APEST_USA_LOCAL",    "APEST_LOCALIZACAO",  "APEST_MAX_LOCAL",    "APEST_PALLET",
    "APEST_PER_PEDIDOS",  "APEST_PRZ_ENTREGA",  "APEST_CICLO_FAB",    "APEST_ANTECIPACAO",
    "APEST_TEMPO_LT_ECO", "APEST_LT_ECONOMICO", "APEST_LOTE_MAXIMO",  "APEST_ESTQ_MINIMO",
    "APEST_ESTQ_MAXIMO",  "APEST_PONTO_RESSUP", "APEST_PED_MULTIPLO", "APEST_IND_RES_ESTQ",
    "APEST_PERC_ACT_REC", "APEST_PLANEJADOR",   "APEST_TIPO_APLC"};

// Each function code's columns, in select order.
struct Group {
  // Compared with the first byte of FUNCAO, so upper and lower case differ: "A" has a group, "a"
  // has none.
  char funcao;
  // Only the first count entries mean anything. The rest are zero, which is kClassAbc, so a loop
  // running past count would select that column by mistake.
  std::array<Column, kColumnCount> columns;
  // Kept by hand next to the list. Too small a value silently drops the last columns from the
  // select, the binding and the moves alike.
  std::size_t count;
};

// Shared by functions "1" and "A", which read the same columns and differ only in what happens
// when there is no row.
constexpr std::array<Column, kColumnCount> kAllColumns = {
    kClassAbc,    kFreqInv,     kPercDifInv, kDataUltInv, kUsaLocal,   kLocalizacao,
    kMaxLocal,    kPallet,      kPerPedidos, kPrzEntrega, kCicloFab,   kAntecipacao,
    kTempoLtEco,  kLtEconomico, kLoteMaximo, kEstqMinimo, kEstqMaximo, kPontoRessup,
    kPedMultiplo, kIndResEstq,  kPercActRec, kPlanejador, kTipoAplc};

// One entry drives the whole call: its columns are selected, bound and then moved or defaulted in
// the same order. Giving a function another column therefore means changing its list and count
// here. The array size, 7, must grow with a new function.
constexpr std::array<Group, 7> kGroups = {{
    {'1', kAllColumns, kColumnCount},
    {'A', kAllColumns, kColumnCount},
    {'2', {kUsaLocal, kLocalizacao, kMaxLocal, kPercActRec}, 4},
    {'3', {kPlanejador}, 1},
    {'4', {kTempoLtEco, kLtEconomico, kLoteMaximo, kPedMultiplo}, 4},
    {'5', {kPontoRessup}, 1},
    {'7',
     {kPrzEntrega, kCicloFab, kAntecipacao, kTempoLtEco, kLtEconomico, kPedMultiplo, kIndResEstq,
      kTipoAplc},
     8},
}};

// The row area: one field per column, as wide as its bound text. The date and
// the two four-character codes reset to zeros, every other column to spaces.
struct RowArea {
  // Amounts and percentages are held as text, like perc_dif_inv and max_local, and become numbers
  // only in MoveColumn.
  fab::Text<1> apest_class_abc;
  fab::Text<1> apest_freq_inv;
  fab::Text<6> apest_perc_dif_inv;
  fab::Digits<8> apest_data_ult_inv;
  fab::Text<1> apest_usa_local;
  fab::Text<10> apest_localizacao;
  fab::Text<13> apest_max_local;
  fab::Digits<4> apest_pallet;
  fab::Text<1> apest_per_pedidos;
  fab::Text<5> apest_prz_entrega;
  fab::Text<5> apest_ciclo_fab;
  fab::Digits<4> apest_antecipacao;
  fab::Text<1> apest_tempo_lt_eco;
  fab::Text<13> apest_lt_economico;
  fab::Text<13> apest_lote_maximo;
  fab::Text<13> apest_estq_minimo;
  fab::Text<13> apest_estq_maximo;
  fab::Text<13> apest_ponto_ressup;
  fab::Text<13> apest_ped_multiplo;
  fab::Text<6> apest_ind_res_estq;
  fab::Text<6> apest_perc_act_rec;
  fab::Text<2> apest_planejador;
  fab::Text<1> apest_tipo_aplc;
};

// Lives as long as the module and is reused by each call. Bound hands out columns over row, and
// MoveColumn reads the same row after the fetch, so calls must not overlap.
struct ProgramStorage {
  fab::Binary4 handle_comando;
  fab::SqlText<10000> texto_sql;
  RowArea row;
  std::int16_t status = 0;
  fab::CallSite sysqler{"PGMS\\SYSQLER.DLL"};
  fab::CallSite syauxd01{"PGMS\\SYAUXD01.DLL"};
};

ProgramStorage ws;

// Describes where a column's value is to be stored, pairing each enumerator with its field in
// ws.row. Run calls it in select order, because binding goes by position.
fab::Column Bound(Column column) {
  RowArea& r = ws.row;
  switch (column) {
    case kClassAbc:
      return fab::Col(r.apest_class_abc);
    case kFreqInv:
      return fab::Col(r.apest_freq_inv);
    case kPercDifInv:
      return fab::Col(r.apest_perc_dif_inv);
    case kDataUltInv:
      return fab::Col(r.apest_data_ult_inv);
    case kUsaLocal:
      return fab::Col(r.apest_usa_local);
    case kLocalizacao:
      return fab::Col(r.apest_localizacao);
    case kMaxLocal:
      return fab::Col(r.apest_max_local);
    case kPallet:
      return fab::Col(r.apest_pallet);
    case kPerPedidos:
      return fab::Col(r.apest_per_pedidos);
    case kPrzEntrega:
      return fab::Col(r.apest_prz_entrega);
    case kCicloFab:
      return fab::Col(r.apest_ciclo_fab);
    case kAntecipacao:
      return fab::Col(r.apest_antecipacao);
    case kTempoLtEco:
      return fab::Col(r.apest_tempo_lt_eco);
    case kLtEconomico:
      return fab::Col(r.apest_lt_economico);
    case kLoteMaximo:
      return fab::Col(r.apest_lote_maximo);
    case kEstqMinimo:
      return fab::Col(r.apest_estq_minimo);
    case kEstqMaximo:
      return fab::Col(r.apest_estq_maximo);
    case kPontoRessup:
      return fab::Col(r.apest_ponto_ressup);
    case kPedMultiplo:
      return fab::Col(r.apest_ped_multiplo);
    case kIndResEstq:
      return fab::Col(r.apest_ind_res_estq);
    case kPercActRec:
      return fab::Col(r.apest_perc_act_rec);
    case kPlanejador:
      return fab::Col(r.apest_planejador);
    case kTipoAplc:
      return fab::Col(r.apest_tipo_aplc);
    case kColumnCount:
      break;
  }
  // Reached for kColumnCount, which no group lists; it gives the function a value to return on
  // every path.
  return fab::Column{nullptr, 0, ' '};
}

// One column into its field.
void MoveColumn(Column column, Rtn50150Params& p) {
  // Reads what the fetch left in ws.row, so it may run only after a row was found, and only for
  // columns of the current group: the other fields were not part of this select.
  const RowArea& r = ws.row;
  fab::CallSite& syauxd01 = ws.syauxd01;
  switch (column) {
    case kClassAbc:
      p.classe_abc = r.apest_class_abc;
      break;
    case kFreqInv:
      p.freq_inv = r.apest_freq_inv;
      break;
    case kPercDifInv:
      fab::ConvertNumberColumn(syauxd01, r.apest_perc_dif_inv, p.perc_dif_inv);
      break;
    case kDataUltInv:
      // Turns the order of the date around: 20240315 goes out as 15032024.
      fab::YmdToDmy(r.apest_data_ult_inv, p.data_ult_inv);
      break;
    case kUsaLocal:
      p.usa_local = r.apest_usa_local;
      break;
    case kLocalizacao:
      p.localizacao = r.apest_localizacao;
      break;
    case kMaxLocal:
      fab::ConvertNumberColumn(syauxd01, r.apest_max_local, p.max_local);
      break;
    case kPallet:
      // The row field is Digits and the parameter Text, so the characters are passed on, not a
      // number; leading zeros such as "0012" stay. The same holds for antecipacao.
      p.pallet.Set(r.apest_pallet.View());
      break;
    case kPerPedidos:
      p.per_pedidos = r.apest_per_pedidos;
      break;
    case kPrzEntrega:
      fab::ConvertNumberColumn(syauxd01, r.apest_prz_entrega, p.prz_entrega);
      break;
    case kCicloFab:
      fab::ConvertNumberColumn(syauxd01, r.apest_ciclo_fab, p.ciclo_fab);
      break;
    case kAntecipacao:
      p.antecipacao.Set(r.apest_antecipacao.View());
      break;
    case kTempoLtEco:
      p.tempo_lt_eco = r.apest_tempo_lt_eco;
      break;
    case kLtEconomico:
      fab::ConvertNumberColumn(syauxd01, r.apest_lt_economico, p.lt_economico);
      break;
    case kLoteMaximo:
      fab::ConvertNumberColumn(syauxd01, r.apest_lote_maximo, p.lote_maximo);
      break;
    case kEstqMinimo:
      fab::ConvertNumberColumn(syauxd01, r.apest_estq_minimo, p.estq_minimo);
      break;
    case kEstqMaximo:
      fab::ConvertNumberColumn(syauxd01, r.apest_estq_maximo, p.estq_maximo);
      break;
    case kPontoRessup:
      fab::ConvertNumberColumn(syauxd01, r.apest_ponto_ressup, p.ponto_ressup);
      break;
    case kPedMultiplo:
      fab::ConvertNumberColumn(syauxd01, r.apest_ped_multiplo, p.ped_multiplo);
      break;
    case kIndResEstq:
      fab::ConvertNumberColumn(syauxd01, r.apest_ind_res_estq, p.ind_res_estq);
      break;
    case kPercActRec:
      fab::ConvertNumberColumn(syauxd01, r.apest_perc_act_rec, p.perc_act_rec);
      break;
    case kPlanejador:
      p.planejador = r.apest_planejador;
      break;
    case kTipoAplc:
      p.tipo_aplc = r.apest_tipo_aplc;
      break;
    case kColumnCount:
      break;
  }
}

// The column's field gets its default.
void SetDefault(Column column, Rtn50150Params& p) {
  // Stands in for MoveColumn when there is no row. Amounts and the date become zero, while codes
  // and flags get a fixed character, for example "N" for usa_local but "S" for tipo_aplc. The two
  // switches must cover the same columns, or a parameter would keep the caller's old value.
  switch (column) {
    case kClassAbc:
      p.classe_abc.Set("C");
      break;
    case kFreqInv:
      p.freq_inv.Set(" ");
      break;
    case kPercDifInv:
      p.perc_dif_inv.SetZero();
      break;
    case kDataUltInv:
      p.data_ult_inv.SetZero();
      break;
    case kUsaLocal:
      p.usa_local.Set("N");
      break;
    case kLocalizacao:
      p.localizacao.Set("");
      break;
    case kMaxLocal:
      p.max_local.SetZero();
      break;
    case kPallet:
      // Four zeros, the same text the row field resets to, so the parameter reads alike in both
      // cases.
      p.pallet.Set("0000");
      break;
    case kPerPedidos:
      p.per_pedidos.Set("9");
      break;
    case kPrzEntrega:
      p.prz_entrega.SetZero();
      break;
    case kCicloFab:
      p.ciclo_fab.SetZero();
      break;
    case kAntecipacao:
      p.antecipacao.Set("0000");
      break;
    case kTempoLtEco:
      p.tempo_lt_eco.Set("N");
      break;
    case kLtEconomico:
      p.lt_economico.SetZero();
      break;
    case kLoteMaximo:
      p.lote_maximo.SetZero();
      break;
    case kEstqMinimo:
      p.estq_minimo.SetZero();
      break;
    case kEstqMaximo:
      p.estq_maximo.SetZero();
      break;
    case kPontoRessup:
      p.ponto_ressup.SetZero();
      break;
    case kPedMultiplo:
      p.ped_multiplo.SetZero();
      break;
    case kIndResEstq:
      p.ind_res_estq.SetZero();
      break;
    case kPercActRec:
      p.perc_act_rec.SetZero();
      break;
    case kPlanejador:
      p.planejador.Set("");
      break;
    case kTipoAplc:
      p.tipo_aplc.Set("S");
      break;
    case kColumnCount:
      break;
  }
}

// Gives null for a code without a group, such as "6" or a blank. The pointer leads into kGroups,
// which is constant and outlives the call.
const Group* FindGroup(const fab::Text<1>& funcao) {
  for (const Group& group : kGroups)
    if (funcao.bytes[0] == group.funcao) return &group;
  return nullptr;
}

std::int16_t Run(Rtn50150Params& p) {
  // No message until something fails.
  fab::SetMessage(p.cod_mensagem, "00000");
  // Everything below depends on this group; parameters of columns outside it are not touched, so
  // callers of function "3" get only planejador.
  const Group* group = FindGroup(p.funcao);
  if (group == nullptr) return ws.status;

  // The select list of the function, then the same key condition for all.
  fab::SqlTextBuilder sql = ws.texto_sql.Begin();
  // For function "2" the loop gives
  // APEST_USA_LOCAL,APEST_LOCALIZACAO,APEST_MAX_LOCAL,APEST_PERC_ACT_REC: the comma goes before
  // each name but the first, so none is left before FROM.
  sql << "SELECT ";
  for (std::size_t i = 0; i < group->count; ++i)
    sql << (i == 0 ? "" : ",") << kColumnNames[group->columns[i]];
  sql << " FROM ADMAPEST WHERE APEST_EMPRESA = " << fab::Quoted(p.cod_empresa)
      << " AND APEST_UNIDADE = " << fab::Quoted(p.cod_unidade)
      << " AND APEST_COD_ITEM = " << fab::Quoted(p.cod_item);

  // Allocate, option, execute, bind.
  fab::DbSession db = fab::DbSession::Of(p, ws.sysqler, ws.status);
  fab::StatementCycle cycle(db, ws.handle_comando);
  // Sized for the largest group; the entries past count stay empty. The span given to Open stops
  // at count, so that as many columns are bound as were selected.
  std::array<fab::Column, kColumnCount> bound{};
  for (std::size_t i = 0; i < group->count; ++i) bound[i] = Bound(group->columns[i]);
  cycle.Open(ws.texto_sql, std::span<const fab::Column>(bound.data(), group->count));

  // Only the first row counts: the key is the table's full key.
  const bool found = cycle.Fetch();

  // When there is no row, only function "A" says so. The others fill in defaults and set no
  // message here, so a caller cannot tell defaults from stored values; one that must know has to
  // use "A", which leaves the data fields as they were.
  if (found) {
    // A row: its columns into the fields.
    for (std::size_t i = 0; i < group->count; ++i) MoveColumn(group->columns[i], p);
  } else if (group->funcao == 'A') {
    // No row, function "A": the item is not on file.
    fab::SetMessage(p.cod_mensagem, kRtn50150ItemNotOnFile);
  } else {
    // No row, any other function: the fields get their defaults.
    for (std::size_t i = 0; i < group->count; ++i) SetDefault(group->columns[i], p);
  }

  // The statement is done.
  cycle.Drop();
  // Read after Drop but before the destructors of cycle and db run, so the result reflects
  // ws.status as it stands at this point.
  return ws.status;
}

}  // namespace

FAB_MODULE_ENTRY(RTN50150, Rtn50150Params, Run)
