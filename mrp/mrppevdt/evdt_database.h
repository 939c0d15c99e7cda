// The database side of MRPPEVDT: 244 statement slots, the three cursors kept
// in fixed slots (calendar, event, item period), the keyed-read protocol with
// its outcome, and the five statements.
//
// Outcomes of a read (SITUACAO-LEITURA): "00" a row; "10" no more rows after
// a read of the next row; "23" not found (no row for a read by key). A read
// that finds nothing leaves the row area as it was, except the numeric texts
// of the event, which are set to zeros before every fetch. A read by key
// drops the statement its cursor held; a cursor that reaches the end is
// dropped too; every statement still open is dropped by DropAll at the end
// of the call.
//
// Each cursor runs in its own slot; slot 1, HANDLE-COMANDO, runs the updates,
// which are executed and dropped at once. SYSQLER is handed the slot of the
// failing statement.
#ifndef FABRICA_MRP_MRPPEVDT_EVDT_DATABASE_H_
#define FABRICA_MRP_MRPPEVDT_EVDT_DATABASE_H_

#include <array>
#include <cstdint>
#include <initializer_list>

#include "frame/base/fields.h"
#include "frame/call/module.h"
#include "frame/db/sql_text.h"
#include "frame/db/statement_cycle.h"
#include "mrp/calendar/calendar.h"
#include "mrp/mrppevdt/evdt_records.h"

namespace fab::mrp {

inline constexpr int kStatementSlots = 244;
inline constexpr int kSlotComando = 1;
inline constexpr int kSlotCalendario = 2;
inline constexpr int kSlotEvento = 3;
inline constexpr int kSlotPeriodo = 4;

// MODO-LEITURA: a new read by key, or the next row of the open cursor.
enum class ModoLeitura : char { kPorChave = ' ', kProxima = 'N' };

// SITUACAO-LEITURA.
using SituacaoLeitura = Text<2>;

// The schedule-line key, DATA-ENTRE-CONT already as YYYYMMDD.
struct ChaveProgramacao {
  Text<15> aplicacao;
  Text<16> produto;
  Text<2> revisao;
  Digits<8> data_entre_cont;
  Text<1> prioridade;
};

class EvdtDatabase {
 public:
  // `session` and `syauxd02` live in the same program storage as this.
  EvdtDatabase(DbSession& session, CallSite& syauxd02);
  EvdtDatabase(const EvdtDatabase&) = delete;
  EvdtDatabase& operator=(const EvdtDatabase&) = delete;

  // Start of a call: the key parts of every statement, and every slot zero.
  void StartCall(const Text<2>& cod_empresa, const Text<8>& cod_unidade);

  // The calendar from `lower_bound` (YYYYMMDD) on: a read by key opens the
  // statement and gives the first row, each read of the next row one more.
  const SituacaoLeitura& ReadCalendar(ModoLeitura modo, const Digits<8>& lower_bound);
  // The row as a cached day, the two spare digits zeros.
  const DiaCal& calendar_row() const { return linha_calendario_; }

  // The event by its number into event(); when it is not found, the fields
  // other than the numeric texts keep the values of the event read before.
  const SituacaoLeitura& ReadEvent(const Text<10>& num_evento);
  Evento& event() { return evento_; }

  // The order period of an item; "9" when the item has no stock parameters.
  Text<1> ReadOrderPeriod(const Text<16>& cod_item);

  // The event's three dates (day numbers).
  void UpdateEvent(const Text<10>& num_evento, const Digits<8>& inicio, const Digits<8>& termino,
                   const Digits<8>& limite);

  // The schedule line's forecast delivery date (YYYYMMDD).
  void UpdateForecastDelivery(const ChaveProgramacao& chave, const Digits<8>& entreg_prev);

  // End of the call: slots 1 to 244 in order, each one holding a handle
  // dropped and set to zero.
  void DropAll();

  Binary4& slot(int n) { return slots_[static_cast<std::size_t>(n - 1)]; }
  const SituacaoLeitura& situacao() const { return situacao_; }

 private:
  // One cursor in its fixed slot.
  struct Cursor {
    Cursor(DbSession& session, Binary4& slot);
    StatementCycle cycle;
  };

  void Open(Cursor& cursor, std::initializer_list<Column> columns);
  // True on a row; otherwise the outcome is set and the statement dropped.
  bool Fetch(Cursor& cursor, ModoLeitura modo);
  void Execute();

  DbSession& session_;
  CallSite& syauxd02_;
  std::array<Binary4, kStatementSlots> slots_;
  SqlText<5000> texto_sql_;
  SituacaoLeitura situacao_;
  Text<2> cod_empresa_;
  Text<8> cod_unidade_;
  DiaCal linha_calendario_;
  Evento evento_;
  Text<1> apest_per_pedidos_;
  Cursor calendario_;
  Cursor evento_cursor_;
  Cursor periodo_;
  StatementCycle comando_;
};

}  // namespace fab::mrp

#endif  // FABRICA_MRP_MRPPEVDT_EVDT_DATABASE_H_
