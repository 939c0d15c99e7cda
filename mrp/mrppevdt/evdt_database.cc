/*
 * Builds each SQL statement in one shared text buffer, runs it in a fixed statement slot and
 * records the outcome in one shared field. StartCall comes first, because it supplies the company
 * and unit that the event, item and update conditions use. A read presets the outcome to "00",
 * opens its cursor and fetches, and the outcome changes only when something is not found.
 * ReadCalendar and ReadEvent return a reference to that field, so the next read changes what an
 * earlier caller still holds.
 */
#include "mrp/mrppevdt/evdt_database.h"

#include <sql.h>

#include <cstring>

#include "frame/db/number_column.h"
#include "frame/db/odbc.h"

namespace fab::mrp {
namespace {

// Keyed reads accept an execution that finds nothing, count one with
// information as a failure, and leave the row area alone when no row comes.
constexpr CycleRules kReadRules{.execute_accepts_no_data = true, .reset_row_before_fetch = false};

}  // namespace

EvdtDatabase::Cursor::Cursor(DbSession& session, Binary4& slot)
    : cycle(session, slot, kReadRules) {}

// The cursors take references into slots_, so slots_ must stay declared ahead of them in the
// class: members are built in declaration order.
EvdtDatabase::EvdtDatabase(DbSession& session, CallSite& syauxd02)
    : session_(session),
      syauxd02_(syauxd02),
      calendario_(session, slot(kSlotCalendario)),
      evento_cursor_(session, slot(kSlotEvento)),
      periodo_(session, slot(kSlotPeriodo)),
      comando_(session, slot(kSlotComando), kReadRules) {}

void EvdtDatabase::StartCall(const Text<2>& cod_empresa, const Text<8>& cod_unidade) {
  cod_empresa_ = cod_empresa;
  cod_unidade_ = cod_unidade;
  // This overwrites handles without freeing them, so the call before must have ended in DropAll.
  for (Binary4& s : slots_) s.Set(0);
  situacao_.Set("00");
}

void EvdtDatabase::Open(Cursor& cursor, std::initializer_list<Column> columns) {
  cursor.cycle.Open(texto_sql_, columns);
  // The callers still run Fetch after this, and it sets the outcome again if no row comes.
  if (cursor.cycle.execute_result() == SQL_NO_DATA) situacao_.Set("23");
}

// Never sets "00" itself; the caller must have done so before.
bool EvdtDatabase::Fetch(Cursor& cursor, ModoLeitura modo) {
  if (cursor.cycle.Fetch()) return true;
  // Dropping at the end is what lets a further read of the next row find the cursor closed and
  // answer "10" again.
  cursor.cycle.Drop();
  situacao_.Set(modo == ModoLeitura::kProxima ? "10" : "23");
  return false;
}

// `lower_bound` counts only for a read by key, and it is inclusive; a read of the next row ignores
// it and goes on in date order.
const SituacaoLeitura& EvdtDatabase::ReadCalendar(ModoLeitura modo, const Digits<8>& lower_bound) {
  situacao_.Set("00");
  if (modo == ModoLeitura::kPorChave) {
    texto_sql_.Begin() << "SELECT ACALE_DATA,ACALE_ANO2,ACALE_SEQ_PROD,ACALE_SEQ_ADM,"
                          "ACALE_SEQ_ANO,ACALE_DATA_SEQ,ACALE_PERIODO FROM CPRACALE WHERE "
                          "ACALE_DATA >= "
                       << Quoted(lower_bound) << " ORDER BY ACALE_DATA";
    DiaCal& r = linha_calendario_;
    Open(calendario_,
         {Col(r.acale_data), Col(r.acale_ano2), Col(r.acale_seq_prod), Col(r.acale_seq_adm),
          Col(r.acale_seq_ano), Col(r.acale_data_seq), Col(r.acale_periodo)});
    // No selected column fills this field, so zeroing it once per opened statement holds for all
    // its rows.
    r.livre.SetZero();
  }
  // Reached with a closed cursor when the rows have run out ("10") or when the statement just
  // tried did not open ("23").
  if (!calendario_.cycle.is_open()) {
    situacao_.Set(modo == ModoLeitura::kProxima ? "10" : "23");
    return situacao_;
  }
  Fetch(calendario_, modo);
  return situacao_;
}

const SituacaoLeitura& EvdtDatabase::ReadEvent(const Text<10>& num_evento) {
  situacao_.Set("00");
  texto_sql_.Begin()
      << "SELECT AEVEN_NUM_EVENTO,AEVEN_PRIORIDADE,AEVEN_COD_ITEM,AEVEN_REVISAO_ITEM,"
         "AEVEN_DATA_INICIO,AEVEN_PROCEDENCIA,AEVEN_LEAD_TIME,AEVEN_DIAS_ANTECIP,"
         "AEVEN_DIAS_MINIMO,AEVEN_DATA_TERMINO,AEVEN_DATA_LIMITE,AEVEN_QTD_NEC,AEVEN_TIPO_ITEM,"
         "AEVEN_P_SUPERIOR,AEVEN_P_INFERIOR,AEVEN_P_DIREITA,AEVEN_TIPO_EVENTO,AEVEN_FLAG_REPL "
         "FROM PLNAEVEN WHERE AEVEN_EMPRESA = "
      << Quoted(cod_empresa_) << " AND AEVEN_UNIDADE = " << Quoted(cod_unidade_)
      << " AND AEVEN_NUM_EVENTO = " << Quoted(num_evento);
  Evento& e = evento_;
  // Columns are matched by position: this list must keep the order of the select list above, all
  // 18 of them.
  Open(evento_cursor_,
       {Col(e.aeven_num_evento), Col(e.aeven_prioridade), Col(e.aeven_cod_item),
        Col(e.aeven_revisao_item), Col(e.aeven_data_inicio), Col(e.aeven_procedencia),
        Col(e.texto_lead_time), Col(e.texto_dias_antecip), Col(e.texto_dias_minimo),
        Col(e.aeven_data_termino), Col(e.aeven_data_limite), Col(e.texto_qtd_nec),
        Col(e.aeven_tipo_item), Col(e.aeven_p_superior), Col(e.aeven_p_inferior),
        Col(e.aeven_p_direita), Col(e.aeven_tipo_evento), Col(e.aeven_flag_repl)});
  // The row area is not reset before a fetch, so without these zeros a miss would leave the number
  // texts of the previous event.
  e.texto_lead_time.Fill('0');
  e.texto_dias_antecip.Fill('0');
  e.texto_dias_minimo.Fill('0');
  e.texto_qtd_nec.Fill('0');
  // Returning before the conversions means that a miss leaves the converted numbers of the
  // previous event in place, although their texts are now zeros.
  if (!Fetch(evento_cursor_, ModoLeitura::kPorChave)) return situacao_;
  ConvertNumberColumn(syauxd02_, e.texto_lead_time, e.aeven_lead_time);
  ConvertNumberColumn(syauxd02_, e.texto_dias_antecip, e.aeven_dias_antecip);
  ConvertNumberColumn(syauxd02_, e.texto_dias_minimo, e.aeven_dias_minimo);
  ConvertNumberColumn(syauxd02_, e.texto_qtd_nec, e.aeven_qtd_nec);
  return situacao_;
}

Text<1> EvdtDatabase::ReadOrderPeriod(const Text<16>& cod_item) {
  situacao_.Set("00");
  texto_sql_.Begin() << "SELECT APEST_PER_PEDIDOS FROM ADMAPEST WHERE APEST_EMPRESA = "
                     << Quoted(cod_empresa_) << " AND APEST_UNIDADE = " << Quoted(cod_unidade_)
                     << " AND APEST_COD_ITEM = " << Quoted(cod_item);
  Open(periodo_, {Col(apest_per_pedidos_)});
  // On a miss the field still holds the period of the item read before, so it must be overwritten.
  // ComputeEvent takes "9" as a sign not to round the start to a period.
  if (!Fetch(periodo_, ModoLeitura::kPorChave)) apest_per_pedidos_.Set("9");
  return apest_per_pedidos_;
}

// Runs whatever texto_sql_ holds, so the caller builds the text just before. The command slot
// shares the rules of the reads, so an update that reports no data is accepted, and situacao_ is
// left untouched.
void EvdtDatabase::Execute() {
  // Slot 1 is free here: the cursors keep their statements in their own slots.
  comando_.Open(texto_sql_, std::span<const Column>());
  comando_.Drop();
}

void EvdtDatabase::UpdateEvent(const Text<10>& num_evento, const Digits<8>& inicio,
                               const Digits<8>& termino, const Digits<8>& limite) {
  texto_sql_.Begin() << "UPDATE PLNAEVEN SET AEVEN_DATA_INICIO = " << Quoted(inicio)
                     << ",AEVEN_DATA_TERMINO = " << Quoted(termino)
                     << ",AEVEN_DATA_LIMITE = " << Quoted(limite)
                     << " WHERE AEVEN_EMPRESA = " << Quoted(cod_empresa_)
                     << " AND AEVEN_UNIDADE = " << Quoted(cod_unidade_)
                     << " AND AEVEN_NUM_EVENTO = " << Quoted(num_evento);
  Execute();
}

void EvdtDatabase::UpdateForecastDelivery(const ChaveProgramacao& chave,
                                          const Digits<8>& entreg_prev) {
  texto_sql_.Begin() << "UPDATE VNDAMSET SET AMSET_ENTREG_PREV = " << Quoted(entreg_prev)
                     << " WHERE AMSET_EMPRESA = " << Quoted(cod_empresa_)
                     << " AND AMSET_UNIDADE = " << Quoted(cod_unidade_)
                     << " AND AMSET_APLICACAO = " << Quoted(chave.aplicacao)
                     << " AND AMSET_PRODUTO = " << Quoted(chave.produto)
                     << " AND AMSET_REV = " << Quoted(chave.revisao)
                     << " AND AMSET_ENTRE_CONT = " << Quoted(chave.data_entre_cont)
                     << " AND AMSET_PRIORIDADE = " << Quoted(chave.prioridade);
  Execute();
}

void EvdtDatabase::DropAll() {
  for (int n = 1; n <= kStatementSlots; ++n) {
    Binary4& handle = slot(n);
    // Zero marks a slot without a statement.
    if (handle.Get() == 0) continue;
    Cursor* owner = n == kSlotCalendario ? &calendario_
                    : n == kSlotEvento   ? &evento_cursor_
                    : n == kSlotPeriodo  ? &periodo_
                                         : nullptr;
    // An open cursor is dropped through its own cycle, not by its bare handle, so that the cycle
    // knows its statement is gone.
    if (owner != nullptr && owner->cycle.is_open()) {
      owner->cycle.Drop();
      continue;
    }
    if (n == kSlotComando && comando_.is_open()) {
      comando_.Drop();
      continue;
    }
    // Handles with no open cycle behind them are freed directly. The failure is reported before
    // the slot is zeroed, because the report needs the handle.
    if (odbc::FreeStmt(handle, SQL_DROP) != SQL_SUCCESS) session_.ReportFailure(handle);
    handle.Set(0);
  }
}

}  // namespace fab::mrp
